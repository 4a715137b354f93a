// What the game shows the player around the rules: where a dragged jelly is going, the waiting row's
// warnings, the extra waiting slot bought with coins, and the part of the queue off the screen.

#include <functional>

#include "PuzzleFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiLayout.h"
#include "puzzle/DropGuide.h"
#include "puzzle/ExtraSlotShop.h"
#include "puzzle/QueuePreview.h"
#include "puzzle/RowWarning.h"
#include "puzzle/VisualManager.h"
#include "shell/managers/DataManager.h"

namespace jelly::test {
namespace {

using platform::Vec3;

class GuidanceTest : public PuzzleTest {
protected:
    platform::SceneObject& Named(std::string_view name) {
        platform::SceneObject* found = engine.GetScene().FindByName(name);
        if (found == nullptr) throw std::runtime_error("no object named " + std::string(name));
        return *found;
    }
    bool On(std::string_view name) { return Named(name).IsActiveInHierarchy(); }
    /// The glowing child of `pipe`.
    platform::SceneObject& GlowOf(Pipe& pipe) {
        for (platform::Transform* child : pipe.GetTransform().GetChildren())
            if (child->GetObject().GetName() == "Glow") return child->GetObject();
        throw std::runtime_error("the pipe has no glow");
    }
    Pipe& Current() { return *Slots().GetCurrentPipe(); }
    Pipe& PipeAt(size_t i) { return *Slots().GetPipes().at(i); }
    DropGuide& Guide() { return *Slots().GetObject().Find<DropGuide>(); }
    /// Fills the first `count` waiting slots with jellies that are not of the current pipe's colour.
    void FillRow(int count) {
        for (Jelly* j : Jellies()) {
            if (count == 0) return;
            if (j->Disabled() || j->JellyColor == Current().JellyColor) continue;
            ASSERT_TRUE(Slots().SetToEmptySlot(*j));
            --count;
        }
        ASSERT_EQ(count, 0) << "not enough jellies to fill the row";
    }
    /// Offers the first point of the held `jelly` to the drop zone, as the physics world would.
    void Touch(Jelly& jelly) {
        platform::SceneObject& point = jelly.Points.front()->GetObject();
        Slots().OnTriggerEnter(
            {point.Find<platform::Collider>(), point, Slots().GetObject().Find<platform::Collider>()});
    }
    size_t PlaysOf(std::string_view clip) {
        size_t n = 0;
        for (const auto& play : audio->GetPlays()) n += play.clip.find(clip) != std::string::npos ? 1 : 0;
        return n;
    }
};

// While a jelly is held, the drop zone glows in its colour; a jelly that fits the current pipe lights
// that pipe's glow, one that will go to the waiting row lights the row instead. Letting go puts it all
// out. Level 1: red pipe in front, then blue and green.
TEST_F(GuidanceTest, TheHeldJellyShowsWhereItGoes) {
    StartLevel(1);
    Pipe& red = Current();
    EXPECT_EQ(Guide().GetTarget(), DropGuide::Target::None);
    EXPECT_FALSE(On("ZoneGlow"));
    EXPECT_FALSE(GlowOf(red).IsActiveSelf());

    struct Case {
        JellyColor color;
        DropGuide::Target target;
        bool pipeGlows;
        bool rowGlows;
    };
    for (const Case& c : {Case{JellyColor::Red, DropGuide::Target::Pipe, true, false},
                          Case{JellyColor::Blue, DropGuide::Target::Row, false, true}}) {
        Jelly& jelly = FirstJelly(c.color);
        Press(jelly);
        DragTo(jelly.GetTransform().GetPosition() + Vec3(0, 0.5f, 0), 2);
        EXPECT_EQ(Guide().GetTarget(), c.target) << int(c.color);
        EXPECT_TRUE(On("ZoneGlow"));
        const platform::Color tint =
            Named("ZoneGlow").Find<platform::MeshRenderer>()->GetMaterial()->mainColor;
        const platform::Color own = VisualManager::Require().GetMaterial(int(c.color))->mainColor;
        EXPECT_NEAR(tint.r, own.r, 1e-4f);
        EXPECT_NEAR(tint.b, own.b, 1e-4f);
        EXPECT_EQ(GlowOf(red).IsActiveInHierarchy(), c.pipeGlows);
        EXPECT_EQ(On("RowGlow"), c.rowGlows);
        for (size_t i = 1; i < Slots().GetPipes().size(); ++i) EXPECT_FALSE(GlowOf(PipeAt(i)).IsActiveSelf());
        Release();
        EXPECT_EQ(Guide().GetTarget(), DropGuide::Target::None);
        EXPECT_FALSE(On("ZoneGlow"));
        EXPECT_FALSE(On("RowGlow"));
        EXPECT_FALSE(GlowOf(red).IsActiveSelf());
        RunFor(1.0);  // back to its place
    }
    // A jelly of the pipe's colour is guided to the row while the full pipe waits to leave.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(red.SetTheSlot(FirstJelly(JellyColor::Red)));
    Press(FirstJelly(JellyColor::Blue));
    EXPECT_EQ(Guide().GetTarget(), DropGuide::Target::Row);
    Release();
}

// With the waiting row full, a held jelly that fits nowhere shows what its drop would do before it is
// let go: the zone glows in the warning's colour instead of the jelly's, the row does not glow, and the
// warning's text shows beside the zone. One of the front pipe's colour, or one with a slot still free,
// is shown as ever. Let go away from the zone, the warned jelly goes home and the warning with it. On
// the shipped scene, through the pointer: the zone takes jellies on release. Level 1: red pipe in front.
class NoRoomWarningTest : public GuidanceTest {
protected:
    NoRoomWarningTest() { keepScenesDropZone = true; }
    platform::Color ZoneTint() {
        return Named("ZoneGlow").Find<platform::MeshRenderer>()->GetMaterial()->mainColor;
    }
    /// An uncovered jelly of the field that `wanted` accepts.
    Jelly& Free(const std::function<bool(const Jelly&)>& wanted) {
        for (Jelly* j : Jellies())
            if (!j->Disabled() && !j->Covered() && wanted(*j)) return *j;
        throw std::runtime_error("no such jelly in the field");
    }
    /// Fills waiting slots with jellies of other colours than the front pipe's, leaving `keep` in the
    /// field, until `free` slots are left.
    void FillRowBut(Jelly& keep, int free) {
        for (Jelly* j : Jellies()) {
            if (Slot::FirstFree(Slots().Slots) == nullptr || RowWarning::FreeSlots() == free) break;
            if (j == &keep || j->Disabled() || j->JellyColor == Current().JellyColor) continue;
            ASSERT_TRUE(Slots().SetToEmptySlot(*j));
        }
        ASSERT_EQ(RowWarning::FreeSlots(), free);
        RunFor(1.0);  // the jellies on their way settle in their slots
    }
    /// Presses on `j` and leads it up over the drop zone, still held.
    void HoldOverZone(Jelly& j) {
        const Vec3 from = j.GetCenter()->GetTransform().GetPosition();
        scripted->Press(Screen(from));
        engine.RunFrame();
        ASSERT_EQ(InputManager::Require().GetSelectedJelly(), &j);
        DragTo({from.x, DropZone().y - 1.6f, 0}, 20);
        DragTo(DropZone(), 30);
        ASSERT_TRUE(Slots().IsOverZone(j));
        ASSERT_FALSE(j.Disabled()) << "taken while still in the hand";
    }
    void ExpectShownAsEver(Jelly& j) {
        EXPECT_FALSE(On("ZoneNoRoom"));
        const platform::Color own = VisualManager::Require().GetMaterial(int(j.JellyColor))->mainColor;
        const platform::Color tint = ZoneTint();
        EXPECT_NEAR(tint.r, own.r, 1e-4f);
        EXPECT_NEAR(tint.g, own.g, 1e-4f);
        EXPECT_NEAR(tint.b, own.b, 1e-4f);
    }
};

TEST_F(NoRoomWarningTest, AHeldJellyWithNoRoomShowsThatItsDropLoses) {
    struct Case {
        const char* name;
        bool frontPipesColour;
        int freeSlots;
        DropGuide::Target target;
    };
    for (const Case& c : {Case{"fits nowhere", false, 0, DropGuide::Target::NoRoom},
                          Case{"of the front pipe's colour", true, 0, DropGuide::Target::Pipe},
                          Case{"with one slot free", false, 1, DropGuide::Target::Row}}) {
        SCOPED_TRACE(c.name);
        StartLevel(1);
        ASSERT_TRUE(Guide().WarnsOfNoRoom()) << "the game's scene warns";
        RunFor(1.0);
        const JellyColor red = Current().JellyColor;
        Jelly& held = Free([&](const Jelly& j) { return (j.JellyColor == red) == c.frontPipesColour; });
        FillRowBut(held, c.freeSlots);
        EXPECT_FALSE(On("ZoneNoRoom")) << "shown only while such a jelly is held";

        HoldOverZone(held);
        EXPECT_EQ(Guide().GetTarget(), c.target);
        EXPECT_TRUE(On("ZoneGlow"));
        EXPECT_FALSE(On("NoRoom")) << "the no-room message is for a drop, not a hold";
        if (c.target == DropGuide::Target::NoRoom) {
            EXPECT_TRUE(On("ZoneNoRoom"));
            const platform::Color tint = ZoneTint(), warning = Guide().GetNoRoomColor();
            EXPECT_NEAR(tint.r, warning.r, 1e-4f);
            EXPECT_NEAR(tint.g, warning.g, 1e-4f);
            EXPECT_NEAR(tint.b, warning.b, 1e-4f);
            EXPECT_FALSE(On("RowGlow")) << "nothing goes to the row";
            EXPECT_FALSE(GlowOf(Current()).IsActiveSelf());

            // Pulled back and let go in the field: nothing is dropped and the warning goes.
            const Vec3 home = held.GetLastPos();
            DragTo({home.x, DropZone().y - 1.6f, 0}, 30);
            Release();
            EXPECT_FALSE(On("ZoneNoRoom"));
            EXPECT_FALSE(On("ZoneGlow"));
            RunFor(3.0);
            EXPECT_FALSE(held.Disabled());
            EXPECT_FALSE(On("NoRoom"));
            EXPECT_EQ(Game().GameStatus, GameStatus::Playing);
        } else {
            ExpectShownAsEver(held);
            EXPECT_EQ(On("RowGlow"), c.target == DropGuide::Target::Row);
            EXPECT_EQ(GlowOf(Current()).IsActiveSelf(), c.target == DropGuide::Target::Pipe);
            Release();
            EXPECT_TRUE(held.Disabled()) << "let go over the zone, it went where the glow showed";
            EXPECT_FALSE(On("ZoneNoRoom"));
        }
    }
}

// A scene that does not ask for the warning shows a jelly with no room as one going to the row, in its
// own colour, as before.
TEST_F(NoRoomWarningTest, WithoutTheSettingAJellyWithNoRoomIsShownGoingToTheRow) {
    // The game's scene with the drop guide's warning settings taken out.
    const std::filesystem::path scene = folder.Root() / "Scenes" / "Game.json";
    nlohmann::json data = nlohmann::json::parse(std::ifstream(scene));
    int found = 0;
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& node) {
        if (node.is_object()) {
            if (node.value("type", "") == "DropGuide") {
                found += int(node.erase("WarnNoRoom"));
                node.erase("NoRoomColor");
                node.erase("NoRoomText");
            }
            for (auto& [key, value] : node.items()) strip(value);
        } else if (node.is_array()) {
            for (auto& value : node) strip(value);
        }
    };
    strip(data);
    ASSERT_EQ(found, 1);
    std::ofstream(scene) << data.dump(2);
    StartLevel(1);
    RunFor(1.0);
    DropGuide& guide = Guide();
    ASSERT_FALSE(guide.WarnsOfNoRoom());
    Jelly& held = Free([&](const Jelly& j) { return j.JellyColor != Current().JellyColor; });
    FillRowBut(held, 0);
    HoldOverZone(held);
    EXPECT_EQ(guide.GetTarget(), DropGuide::Target::NoRoom);
    ExpectShownAsEver(held);
    EXPECT_TRUE(On("RowGlow"));
    Release();
}

// The current pipe shows its particle effect, throwing out particles; the queued pipes' stay hidden.
TEST_F(GuidanceTest, TheCurrentPipeShowsItsParticles) {
    StartLevel(1);
    RunFor(0.5);
    auto* current = Current().GetParticle()->Find<platform::ParticleEffect>();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->IsLive());
    EXPECT_FALSE(current->GetParticles().empty());
    for (size_t i = 1; i < Slots().GetPipes().size(); ++i)
        EXPECT_FALSE(PipeAt(i).GetParticle()->IsActiveSelf());
}

// The row flashes while exactly one waiting slot is free (not with two, nor with none).
TEST_F(GuidanceTest, TheRowFlashesWhileOneSlotIsLeft) {
    StartLevel(5);
    const int slots = int(Slots().Slots.size());
    for (int filled = 0; filled <= slots; ++filled) {
        if (filled > 0) FillRow(1);
        engine.RunFrame();
        EXPECT_EQ(RowWarning::FreeSlots(), slots - filled);
        EXPECT_EQ(On("RowLastSlot"), slots - filled == 1) << filled << " filled";
    }
}

// A drop that finds no room says so in the frame it happens: the red flash, the message and one no-room
// sound (however many of the jelly's points enter); the level is still lost only 2.5 s later.
TEST_F(GuidanceTest, ANoRoomDropSaysSoAtOnce) {
    StartLevel(5);
    FillRow(int(Slots().Slots.size()));
    Jelly* other = nullptr;
    for (Jelly* j : Jellies())
        if (!j->Disabled() && !j->Covered() && j->JellyColor != Current().JellyColor) other = j;
    ASSERT_NE(other, nullptr);
    Press(*other);
    const double dropped = Now();
    Touch(*other);
    Touch(*other);
    EXPECT_TRUE(On("NoRoom"));
    EXPECT_TRUE(On("RowNoRoom"));
    EXPECT_FALSE(On("RowLastSlot"));
    EXPECT_EQ(PlaysOf("NoRoom"), 1u);
    while (Game().GameStatus == GameStatus::Playing && Now() < dropped + 3) engine.RunFrame();
    EXPECT_EQ(Game().GameStatus, GameStatus::GameOver);
    EXPECT_NEAR(Now() - dropped, 2.5, 0.03);
    RunFor(0.2);
    EXPECT_FALSE(On("NoRoom"));
}

// The extra slot is bought with coins, the store checking the price: too few coins change nothing; with
// enough the price is paid, the slot joins the end of the row and the offer goes; it sells once a level.
// Bought while a no-room drop waits for its check, it saves the level.
TEST_F(GuidanceTest, TheExtraSlotIsBoughtWithCoinsAndSavesATightSpot) {
    engine.GetSettings().SetInt("coin", 20);
    StartLevel(5);
    auto& shop = *Named("WaitingRow").Find<ExtraSlotShop>();
    ASSERT_EQ(shop.GetPrice(), 30);
    const size_t slots = Slots().Slots.size();
    EXPECT_FALSE(Named("WaitingSlot5").IsActiveSelf());
    EXPECT_FALSE(shop.BuyExtraSlot());
    EXPECT_EQ(DataManager::Require().Coin(), 20);
    EXPECT_EQ(Slots().Slots.size(), slots);
    EXPECT_TRUE(On("ExtraSlot"));

    FillRow(int(slots));
    engine.RunFrame();
    EXPECT_TRUE(Named("ExtraSlot").Find<Pulse>()->IsEnabled()) << "the offer throbs in a tight spot";
    Jelly* other = nullptr;
    for (Jelly* j : Jellies())
        if (!j->Disabled() && !j->Covered() && j->JellyColor != Current().JellyColor) other = j;
    ASSERT_NE(other, nullptr);
    Press(*other);
    Touch(*other);
    Release();
    RunFor(0.5);
    DataManager::Require().AddCoin(30);
    ASSERT_TRUE(Named("ExtraSlot").Find<platform::Button>()->Press());
    EXPECT_TRUE(shop.IsBought());
    EXPECT_EQ(DataManager::Require().Coin(), 20);
    ASSERT_EQ(Slots().Slots.size(), slots + 1);
    EXPECT_EQ(Slots().Slots.back().Get(), Named("WaitingSlot5").Find<Slot>());
    EXPECT_TRUE(Named("WaitingSlot5").IsActiveInHierarchy());
    EXPECT_FALSE(On("ExtraSlot"));
    EXPECT_FALSE(shop.BuyExtraSlot());
    EXPECT_EQ(DataManager::Require().Coin(), 20);

    RunFor(3);
    EXPECT_EQ(Game().GameStatus, GameStatus::Playing) << "the check found the bought slot free";
    // The slot takes the next jelly that finds no room in the pipe.
    ASSERT_TRUE(Slots().SetToEmptySlot(*other));
    EXPECT_EQ(Slots().Slots.back()->MyObject.Get(), other);
}

// Too few coins: the offer shows it is too dear (its pictures dimmed, its name still in its own colour so
// it stays readable, the price in the short colour, still on show), and a press on it through the pointer
// says why for two seconds and pays nothing. With enough coins it looks as it was made again.
TEST_F(GuidanceTest, TheExtraSlotShowsWhenItIsTooDearAndAPressSaysWhy) {
    engine.GetSettings().SetInt("coin", 30);
    StartLevel(5);
    const platform::Vec2 screen(float(platform::Screen::Width()), float(platform::Screen::Height()));
    auto& offer = Named("ExtraSlot");
    auto& image = *offer.Find<platform::ScreenImage>();
    auto& price = *Named("Price").Find<platform::ScreenText>();
    auto& label = *offer.GetTransform().GetChild(0)->GetObject().Find<platform::ScreenText>();
    ASSERT_EQ(label.GetText(), "+1 slot");
    EXPECT_EQ(price.GetText(), "30");
    EXPECT_TRUE(Named("PriceCoin").IsActiveInHierarchy()) << "the price keeps its coin";
    // Affordable, the offer shows the colours the scene gives it.
    const platform::Color ownTint = image.Tint, ownLabel = label.TextColor, ownPrice = price.TextColor;
    DataManager::Require().SetCoin(20);
    engine.RunFrame();
    const auto darker = [](platform::Color a, platform::Color b) {
        return a.r + a.g + a.b < b.r + b.g + b.b - 0.3f;
    };
    EXPECT_TRUE(darker(image.Tint, ownTint)) << "the offer is dimmed";
    EXPECT_TRUE(label.TextColor == ownLabel) << "and its name stays readable on it";
    EXPECT_FALSE(price.TextColor == ownPrice) << "the price shows it is short";

    const platform::ScreenRect at = platform::ScreenRectOf(*offer.Find<platform::RectTransform>(), screen);
    EXPECT_FALSE(On("NotEnoughCoins"));
    scripted->Press((at.min + at.max) * 0.5f);
    engine.RunFrame();
    Release();
    EXPECT_EQ(DataManager::Require().Coin(), 20) << "nothing is paid";
    EXPECT_FALSE(Named("WaitingSlot5").IsActiveSelf());
    ASSERT_TRUE(On("NotEnoughCoins")) << "the press says why it bought nothing";
    EXPECT_EQ(Named("NotEnoughCoins").FindInDescendants<platform::ScreenText>()->GetText(),
              "Not enough coins: 30 needed");
    const platform::ScreenRect message =
        platform::ScreenRectOf(*Named("NotEnoughCoins").Find<platform::RectTransform>(), screen);
    EXPECT_GE(message.min.x, 0);
    EXPECT_LE(message.max.x, screen.x);
    EXPECT_GE(message.min.y, at.max.y) << "above the offer, not over it";
    RunFor(1.5);
    EXPECT_TRUE(On("NotEnoughCoins"));
    RunFor(0.6);
    EXPECT_FALSE(On("NotEnoughCoins")) << "shown briefly";

    DataManager::Require().AddCoin(10);
    engine.RunFrame();
    EXPECT_TRUE(image.Tint == ownTint) << "affordable, the offer has its own colours again";
    EXPECT_TRUE(label.TextColor == ownLabel);
    EXPECT_TRUE(price.TextColor == ownPrice);
}

// Right of the front pipe, under "next", the marks show the colours of the pipes that come next, from the
// one right behind the front pipe, in queue order, and "+N" the rest, whatever part of the queue itself
// the screen shows. Level 13 has 12 pipes.
TEST_F(GuidanceTest, TheQueueOffTheScreenIsPreviewed) {
    struct Case {
        int width, height;
    };
    struct ScreenBack {
        ~ScreenBack() {
            platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
        }
    } back;
    for (const Case& c : {Case{720, 1280}, Case{1280, 720}}) {
        platform::Screen::SetSize(c.width, c.height);
        StartLevel(13);
        engine.RunFrame();
        const int first = QueuePreview::FirstHiddenPlace();
        // The place before the first hidden one is wholly on the screen, the first hidden one is not.
        auto* camera = platform::Camera::Main();
        const Vec3 last = Slots().PlaceOf(first - 1) - Vec3(SlotManager::kPipeHalfWidth, 0, 0);
        const Vec3 hidden = Slots().PlaceOf(first) - Vec3(SlotManager::kPipeHalfWidth, 0, 0);
        EXPECT_GE(camera->WorldToScreenPoint(last).x, 0) << c.width;
        EXPECT_LT(camera->WorldToScreenPoint(hidden).x, 0) << c.width;

        auto& preview = *Named("QueuePreview").Find<QueuePreview>();
        ASSERT_TRUE(preview.StartsAtNext()) << "the game's scene previews from the next pipe";
        const int pipes = int(Slots().GetPipes().size());
        const int marks = std::min(4, pipes - 1);
        EXPECT_EQ(preview.ShownCount(), marks) << c.width;
        for (int i = 0; i < marks; ++i) {
            auto* mark = Named("Mark" + std::to_string(i)).Find<platform::MeshRenderer>();
            EXPECT_TRUE(mark->IsLive());
            EXPECT_EQ(mark->GetMaterial(),
                      VisualManager::Require().GetMaterial(int(PipeAt(size_t(1 + i)).JellyColor)));
        }
        auto* more = Named("More").Find<platform::WorldText>();
        EXPECT_EQ(more->IsLive(), pipes - 1 > 4);
        if (pipes - 1 > 4) {
            EXPECT_EQ(more->GetText(), "+" + std::to_string(pipes - 1 - 4));
        }
    }
}

}  // namespace
}  // namespace jelly::test
