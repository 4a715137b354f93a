// Taking the last drop back with the undo button, and the pause panel with its switches, all pressed
// through the pointer as a player presses them.

#include <filesystem>

#include "PuzzleFixture.h"
#include "platform/data/StringTables.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiLayout.h"
#include "puzzle/DropUndo.h"
#include "shell/PlaySession.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/SceneManagement.h"

namespace jelly::test {
namespace {

using platform::Vec2;
using platform::Vec3;

class UndoTest : public PuzzleTest {
protected:
    UndoTest() { engine.AddSystem(std::make_unique<PlaySession>()); }

    platform::SceneObject& Named(std::string_view name) {
        platform::SceneObject* found = engine.GetScene().FindByName(name);
        if (found == nullptr) throw std::runtime_error("no object named " + std::string(name));
        return *found;
    }
    bool On(std::string_view name) { return Named(name).IsActiveInHierarchy(); }
    /// Presses the button `name` with the pointer at the middle of where it is laid out, and lets go.
    void Click(std::string_view name) {
        const auto* rect = Named(name).Find<platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << name;
        const platform::ScreenRect drawn = platform::ScreenRectOf(*rect, platform::Screen::Size());
        scripted->Press((drawn.min + drawn.max) * 0.5f);
        engine.RunFrame();
        Release();
    }
    DropUndo& Undo() { return *Named("UndoButton").Find<DropUndo>(); }
    Pipe& Current() { return *Slots().GetCurrentPipe(); }
    std::string Label(Pipe& pipe) { return pipe.GetLabel()->GetText(); }
    /// A jelly of `color` free to be taken (placed nowhere, nothing above it).
    Jelly& FreeJelly(JellyColor color) {
        for (Jelly* j : Jellies())
            if (j->JellyColor == color && !j->Disabled() && !j->Covered()) return *j;
        throw std::runtime_error("no free jelly of that colour");
    }
    /// Drags `jelly` into the drop zone through the pointer and lets go; it must be placed.
    void Drop(Jelly& jelly) {
        Drag(jelly, DropZone());
        Release();
        ASSERT_TRUE(jelly.Disabled()) << "the drop zone did not take the jelly";
    }
    /// How far, in screen pixels, the jelly's centre is from its place in the field.
    float PixelsFromHome(const Jelly& jelly) {
        return glm::distance(Screen(jelly.GetCenter()->GetTransform().GetPosition()),
                             Screen(jelly.GetLastPos()));
    }
    Slot* RowSlotOf(const Jelly& jelly) {
        for (const platform::Ref<Slot>& slot : Slots().Slots)
            if (slot && slot->MyObject.Get() == &jelly) return slot.Get();
        return nullptr;
    }
    int FreeRowSlots() {
        int n = 0;
        for (const platform::Ref<Slot>& slot : Slots().Slots) n += slot && !slot->IsFull() ? 1 : 0;
        return n;
    }
};

// A drop into the pipe or into the waiting row, taken back once it has arrived or while it is still on
// its way: the jelly floats back to its own place in the field, the pipe's count and label or the
// waiting slot are as before the drop, and the jelly can be taken and dropped again. Level 1: the red
// pipe in front.
TEST_F(UndoTest, UndoPutsTheJellyBackInItsPlaceAndTheCountsBack) {
    struct Case {
        const char* what;
        JellyColor color;
        bool intoPipe;
        double wait;  // seconds between the drop and the undo
    };
    for (const Case& c : {Case{"pipe, arrived", JellyColor::Red, true, 1.5},
                          Case{"pipe, on its way", JellyColor::Red, true, 0.1},
                          Case{"row, arrived", JellyColor::Blue, false, 1.5},
                          Case{"row, on its way", JellyColor::Blue, false, 0.3}}) {
        SCOPED_TRACE(c.what);
        StartLevel(1);
        Jelly& jelly = FreeJelly(c.color);
        platform::Transform* parent = jelly.GetTransform().GetParent();
        const Vec3 root = jelly.GetTransform().GetPosition();
        const int freeBefore = FreeRowSlots();
        EXPECT_FALSE(Undo().LooksUsable()) << "nothing to take back yet";
        Drop(jelly);
        RunFor(c.wait);
        if (c.intoPipe) {
            EXPECT_EQ(Current().AcceptedCount(), 1);
        } else {
            EXPECT_NE(RowSlotOf(jelly), nullptr);
            EXPECT_EQ(FreeRowSlots(), freeBefore - 1);
        }
        EXPECT_TRUE(Undo().LooksUsable());
        Click("UndoButton");
        EXPECT_FALSE(jelly.Disabled());
        EXPECT_EQ(jelly.GetTransform().GetParent(), parent);
        EXPECT_LT(glm::distance(jelly.GetTransform().GetPosition(), root), kEps);
        EXPECT_EQ(Current().AcceptedCount(), 0);
        EXPECT_EQ(Current().SlotOf(jelly), nullptr);
        EXPECT_EQ(RowSlotOf(jelly), nullptr);
        EXPECT_EQ(FreeRowSlots(), freeBefore);
        RunFor(2);
        EXPECT_LE(PixelsFromHome(jelly), 1.0f);
        // In its shape again: every point on its spring, touching what it touches in play.
        const Vec3 centre = jelly.GetCenter()->GetTransform().GetPosition();
        for (const PointData& point : jelly.PointDatas) {
            EXPECT_NEAR(glm::distance(point.PointBody->GetTransform().GetPosition(), centre), point.Distance,
                        0.05f);
            EXPECT_FALSE(point.PointBody->IsKinematic);
            EXPECT_TRUE(point.PointBody->GetObject().Find<platform::SphereCollider>()->IsEnabled());
            EXPECT_FALSE(point.MiniSphereCollider->IsEnabled()) << "switched on, as it never is in play";
        }
        EXPECT_EQ(Label(Current()), "0/3");
        EXPECT_FALSE(jelly.Disabled());
        EXPECT_EQ(jelly.GetTransform().GetParent(), parent) << "a carrying step handed it to a slot";
        EXPECT_FALSE(Undo().LooksUsable()) << "the drop has been taken back";

        // Back in play as before: taken and dropped again, it goes where the first drop sent it.
        Drop(jelly);
        RunFor(1.5);
        if (c.intoPipe) {
            EXPECT_EQ(Current().AcceptedCount(), 1);
            EXPECT_EQ(Label(Current()), "1/3");
        } else {
            EXPECT_NE(RowSlotOf(jelly), nullptr);
        }
    }
}

// Each drop is taken back once: a second press finds nothing to undo and charges nothing. The first
// undo of a level is free, each later one costs its price, and without the coins it is refused (the
// jelly stays, no coin goes) and says why, the button showing itself too dear.
TEST_F(UndoTest, EachDropIsTakenBackOnceTheFirstFreeLaterOnesForCoins) {
    engine.GetSettings().SetInt("coin", 25);
    StartLevel(1);
    DataManager& store = DataManager::Require();
    const int price = Undo().GetPrice();
    ASSERT_EQ(price, 20);
    Jelly& jelly = FreeJelly(JellyColor::Blue);

    Drop(jelly);
    RunFor(1);
    EXPECT_TRUE(Undo().NextIsFree());
    Click("UndoButton");
    EXPECT_FALSE(jelly.Disabled());
    EXPECT_EQ(store.Coin(), 25) << "the first undo is free";
    RunFor(1);
    Click("UndoButton");
    EXPECT_EQ(store.Coin(), 25) << "nothing left to take back";
    EXPECT_FALSE(jelly.Disabled());
    EXPECT_EQ(FreeRowSlots(), int(Slots().Slots.size()));

    Drop(jelly);
    RunFor(1);
    EXPECT_FALSE(Undo().NextIsFree());
    EXPECT_FALSE(Undo().LooksTooDear());
    Click("UndoButton");
    EXPECT_FALSE(jelly.Disabled());
    EXPECT_EQ(store.Coin(), 25 - price);

    RunFor(1);
    Drop(jelly);
    RunFor(1);
    engine.RunFrame();
    EXPECT_TRUE(Undo().LooksTooDear());
    EXPECT_FALSE(Undo().LooksUsable());
    Click("UndoButton");
    EXPECT_TRUE(jelly.Disabled()) << "refused without the coins";
    EXPECT_NE(RowSlotOf(jelly), nullptr);
    EXPECT_EQ(store.Coin(), 25 - price);
    EXPECT_TRUE(On("UndoNotEnough"));
    EXPECT_EQ(Named("UndoNotEnough").FindInDescendants<platform::ScreenText>()->GetText(),
              "Not enough coins: 20 needed");
    RunFor(2.5);
    EXPECT_FALSE(On("UndoNotEnough"));

    // With the coins again, the same drop can still be taken back.
    store.AddCoin(price);
    engine.RunFrame();
    EXPECT_TRUE(Undo().LooksUsable());
    Click("UndoButton");
    EXPECT_FALSE(jelly.Disabled());
    EXPECT_EQ(store.Coin(), 25 - price);
}

// Undo is refused once the pipe the jelly went into has left (the jelly goes with it); the drop that
// filled a pipe, taken back while the pipe waits to leave, keeps it in front. Nor is there an undo
// while a jelly is in the hand, or once the level is over.
TEST_F(UndoTest, WhatCanBeTakenBack) {
    StartLevel(1);
    Pipe& red = Current();
    for (int i = 0; i < 3; ++i) {
        Drop(FreeJelly(JellyColor::Red));
        RunFor(0.3);
    }
    ASSERT_TRUE(red.PipeIsFull());
    Click("UndoButton");  // within the 1.5 s the full pipe waits
    EXPECT_EQ(red.AcceptedCount(), 2);
    EXPECT_FALSE(red.PipeIsFull());
    RunFor(3);
    EXPECT_EQ(Slots().GetCurrentPipeIndex(), 0) << "the pipe left without its third jelly";
    EXPECT_EQ(&Current(), &red);

    Jelly& third = FreeJelly(JellyColor::Red);
    Drop(third);
    RunFor(2);  // the pipe has left
    ASSERT_EQ(Slots().GetCurrentPipeIndex(), 1);
    EXPECT_FALSE(Slots().CanUndo());
    Click("UndoButton");
    EXPECT_TRUE(third.Disabled());
    EXPECT_EQ(red.AcceptedCount(), 3);

    // Not while another jelly is held; once it is let go, the drop can be taken back.
    Jelly& blue = FreeJelly(JellyColor::Blue);
    Drop(blue);
    RunFor(1);
    Jelly& other = FreeJelly(JellyColor::Green);
    Press(other);
    EXPECT_FALSE(Slots().CanUndo());
    EXPECT_FALSE(Undo().UndoLastDrop());
    Release();
    RunFor(1);
    EXPECT_TRUE(Slots().CanUndo());

    // Not once the level is lost.
    Game().Fail();
    EXPECT_FALSE(Slots().CanUndo());
    EXPECT_FALSE(Undo().UndoLastDrop());
    EXPECT_TRUE(blue.Disabled());
}

// A jelly dropped into the row is carried off into the next pipe of its colour when that comes forward;
// the drop is then no longer there to take back.
TEST_F(UndoTest, AJellyThatMovedOnFromTheRowIsNotTakenBack) {
    StartLevel(1);
    Jelly& blue = FreeJelly(JellyColor::Blue);
    Drop(blue);
    RunFor(1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Current().SetTheSlot(FreeJelly(JellyColor::Red)));
    }
    Slots().CallLater("GetNextPipe", 0);
    RunFor(1);
    ASSERT_EQ(Current().JellyColor, JellyColor::Blue);
    ASSERT_NE(Current().SlotOf(blue), nullptr);
    EXPECT_FALSE(Slots().CanUndo());
    Click("UndoButton");
    EXPECT_TRUE(blue.Disabled());
    EXPECT_EQ(Current().AcceptedCount(), 1);
}

// The pause button holds play: no jelly can be taken and the fail check's 2.5 s do not run out, however
// long the pause; Resume goes on where play stood, and the check ends the level 2.5 s of play after
// the drop.
TEST_F(UndoTest, PauseHoldsPlayAndResumeGoesOn) {
    StartLevel(5);
    // Every waiting slot taken by jellies of other colours than the current pipe's.
    for (Jelly* j : Jellies()) {
        if (FreeRowSlots() == 0) break;
        if (!j->Disabled() && j->JellyColor != Current().JellyColor) {
            ASSERT_TRUE(Slots().SetToEmptySlot(*j));
        }
    }
    Jelly* other = nullptr;
    for (Jelly* j : Jellies())
        if (!j->Disabled() && !j->Covered() && j->JellyColor != Current().JellyColor) other = j;
    ASSERT_NE(other, nullptr);
    // Dragged into the zone until it finds no room there.
    Press(*other);
    for (int i = 0; i < 60 && !On("NoRoom"); ++i) DragTo(DropZone(), 1);
    ASSERT_TRUE(On("NoRoom"));
    const double dropped = Now();
    Release();
    ASSERT_FALSE(other->Disabled()) << "there was room";
    RunFor(1);

    Click("PauseButton");
    EXPECT_EQ(Game().GameStatus, GameStatus::Pause);
    EXPECT_TRUE(On("PausePanel"));
    const double pausedAt = Now();
    Press(*other);  // back in its place by now
    EXPECT_FALSE(other->Selected()) << "a jelly taken while paused";
    Release();
    RunFor(6);
    EXPECT_EQ(Game().GameStatus, GameStatus::Pause) << "the fail check ran out while paused";
    EXPECT_EQ(Now(), pausedAt);

    Click("Resume");
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_FALSE(On("PausePanel"));
    while (Game().GameStatus == GameStatus::Playing && Now() < dropped + 4) engine.RunFrame();
    EXPECT_EQ(Game().GameStatus, GameStatus::GameOver);
    EXPECT_NEAR(Now() - dropped, 2.5, 0.1);
}

// Restart on the pause panel loads the same level again, playing at once with the clock running.
TEST_F(UndoTest, RestartFromThePauseReloadsTheSameLevel) {
    StartLevel(3);
    Jelly* free = nullptr;
    for (Jelly* j : Jellies())
        if (!j->Covered()) free = j;
    ASSERT_NE(free, nullptr);
    Drop(*free);
    Click("PauseButton");
    ASSERT_TRUE(engine.GetTime().IsHeld());
    Click("RestartLevel");
    engine.RunFrames(3);
    EXPECT_EQ(SceneManagement::loadLastIndex(), 3);
    EXPECT_FALSE(engine.GetTime().IsHeld());
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
    EXPECT_FALSE(On("PausePanel"));
    for (Jelly* j : Jellies()) EXPECT_FALSE(j->Disabled()) << j->GetObject().GetName();
    EXPECT_EQ(Current().AcceptedCount(), 0);
    const double at = Now();
    RunFor(0.5);
    EXPECT_GT(Now(), at);
}

// The switches on the pause panel flip the stored settings, and both switch screens show it.
TEST_F(UndoTest, ThePauseSwitchesFlipTheStoredSettings) {
    StartLevel(1);
    Click("PauseButton");
    struct Case {
        const char* button;
        const char* key;
        const char* titleSwitch;
        const char* on;
        const char* off;
    };
    auto picture = [&](std::string_view name) {
        return Named(name).Find<platform::ScreenImage>()->GetSprite().GetPath();
    };
    for (const Case& c :
         {Case{"PauseSound", "sound", "SoundSwitch", "Sprites/SoundOn", "Sprites/SoundOff"},
          Case{"PauseVibrate", "vibrate", "VibrateSwitch", "Sprites/VibrateOn", "Sprites/VibrateOff"}}) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(picture(c.button), c.on);
        Click(c.button);
        EXPECT_EQ(engine.GetSettings().GetInt(c.key, -1), 1);
        EXPECT_EQ(picture(c.button), c.off);
        EXPECT_EQ(picture(c.titleSwitch), c.off);
        Click(c.button);
        EXPECT_EQ(engine.GetSettings().GetInt(c.key, -1), 0);
        EXPECT_EQ(picture(c.button), c.on);
        EXPECT_EQ(picture(c.titleSwitch), c.on);
    }
    EXPECT_FALSE(audio->IsPaused());
    Click("PauseSound");
    EXPECT_TRUE(audio->IsPaused());
    EXPECT_EQ(Game().GameStatus, GameStatus::Pause);
}

// The language button on the pause panel goes round the languages the string tables have, keeping the
// choice in the stored settings; every keyed text shows the new words at once, on the screen and in the
// world, the level's numbered label too, and its own label names the language it switches to next.
TEST_F(UndoTest, ThePauseLanguageButtonGoesRoundTheLanguages) {
    engine.AddSystem(
        std::make_unique<platform::StringTables>(std::filesystem::path(JELLY_ASSETS_DIR) / "Strings"));
    StartLevel(2);
    engine.RunFrame();
    Click("PauseButton");
    ASSERT_TRUE(On("PauseLanguage"));
    auto screen = [&](std::string_view name) { return Named(name).Find<platform::ScreenText>()->GetText(); };
    auto world = [&](std::string_view name) { return Named(name).Find<platform::WorldText>()->GetText(); };
    struct Case {
        const char* language;
        const char* paused;
        const char* level;
        const char* next;
        const char* noRoom;
        const char* button;
    };
    const Case english{"en", "Paused", "Level 2", "Next", "No room:", "Deutsch"};
    const Case german{"de", "Pausiert", "Stufe 2", "Als Nächstes", "Kein Platz:", "English"};
    auto expect = [&](const Case& c) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(screen("PauseTitle"), c.paused);
        EXPECT_EQ(screen("LevelText"), c.level);
        EXPECT_EQ(screen("PauseLanguageLabel"), c.button);
        EXPECT_EQ(world("PreviewTitle"), c.next);
        EXPECT_EQ(world("ZoneNoRoomTitle"), c.noRoom) << "switched off until a drop would lose";
    };
    // The drop zone's warning is set up when it first shows; the language switch writes it at once.
    EXPECT_EQ(screen("PauseTitle"), english.paused);
    EXPECT_EQ(screen("LevelText"), english.level);
    EXPECT_EQ(world("PreviewTitle"), english.next);
    for (const Case* c : {&german, &english, &german}) {
        Click("PauseLanguage");
        EXPECT_EQ(engine.GetSettings().GetString(platform::StringTables::kSettingsKey), c->language);
        expect(*c);
    }
    EXPECT_EQ(Game().GameStatus, GameStatus::Pause) << "the switch leaves the game paused";
}

}  // namespace
}  // namespace jelly::test
