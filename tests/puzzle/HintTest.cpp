// The first level teaches itself: a pointing hand, made of tutorial system components in the level's
// own data, drags from a jelly of the front pipe's colour to the drop zone until the player's first
// drop; a stored flag keeps it away afterwards, and no other level has it.

#include <algorithm>
#include <limits>

#include "PuzzleFixture.h"
#include "platform/render/SpriteRenderer.h"
#include "shell/Level.h"
#include "shell/PlaySession.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"

namespace jelly::test {
namespace {

using platform::Vec3;
using QUORVANT::TUTORIAL_SYSTEM::TutorialManager;
using QUORVANT::TUTORIAL_SYSTEM::TutorialModule_DynamicHand;

/// Where the hint keeps its flag: the tutorial manager's completed key with the level's save key.
constexpr const char* kHintFlag = "qv_tutorialManagerCompleted_FirstLevelHint";

class FirstLevelHintTest : public PuzzleTest {
protected:
    /// Every hand module of the level, switched off or not (the game scene's own hint has another).
    std::vector<TutorialModule_DynamicHand*> Hands() {
        std::vector<TutorialModule_DynamicHand*> found;
        for (platform::Transform* root : engine.GetScene().GetRoots()) {
            if (root->GetObject().Find<Level>() == nullptr) continue;
            for (auto* hand : root->GetObject().FindAllInDescendants<TutorialModule_DynamicHand>(true))
                found.push_back(hand);
        }
        return found;
    }
    TutorialModule_DynamicHand& Hand() {
        std::vector<TutorialModule_DynamicHand*> hands = Hands();
        if (hands.size() != 1)
            throw std::runtime_error("expected one hand, found " + std::to_string(hands.size()));
        return *hands.front();
    }
    /// Whether the hand can be seen: its module on and its picture on.
    bool HandShown() {
        for (TutorialModule_DynamicHand* hand : Hands()) {
            const platform::SpriteRenderer* picture = hand->hand.Get();
            if (hand->GetObject().IsActiveInHierarchy() && picture != nullptr &&
                picture->GetObject().IsActiveInHierarchy())
                return true;
        }
        return false;
    }
    /// P(i) of the hand's path: the point's target plus its offset.
    Vec3 PathPoint(size_t i) {
        const auto& point = Hand().Points.at(i);
        return point.Point->GetPosition() + point.Offset;
    }
    /// The jelly the hand starts from.
    Jelly& HintedJelly() {
        Jelly* j = Hand().Points.at(0).Point->GetObject().Find<Jelly>();
        if (j == nullptr) throw std::runtime_error("the hand does not start on a jelly");
        return *j;
    }
    int Flag() { return engine.GetSettings().GetInt(kHintFlag, 0); }
};

TEST_F(FirstLevelHintTest, AFreshStartShowsTheHandDraggingToTheDropZone) {
    StartLevel(1);
    TutorialModule_DynamicHand& hand = Hand();
    ASSERT_EQ(hand.Points.size(), 2u);
    // From a jelly of the front pipe's colour, held, to the drop zone, let go.
    EXPECT_EQ(HintedJelly().JellyColor, Slots().GetCurrentPipe()->JellyColor);
    EXPECT_EQ(hand.Points[0].HandEventType, QUORVANT::TUTORIAL_SYSTEM::HandEventType::Holding);
    EXPECT_EQ(hand.Points[1].HandEventType, QUORVANT::TUTORIAL_SYSTEM::HandEventType::Normal);
    const Vec3 zone = DropZone();
    EXPECT_NEAR(PathPoint(1).x, zone.x, 1e-4);
    EXPECT_NEAR(PathPoint(1).y, zone.y, 1e-4);
    // In front of the jellies, towards the camera.
    EXPECT_LT(PathPoint(0).z, -0.3f);
    EXPECT_LT(PathPoint(1).z, -0.3f);

    // Over eight seconds the hand goes from the jelly to the zone, pressing on the way there, and plays
    // its path again after hiding: it loops for as long as nothing is dropped.
    float nearJelly = std::numeric_limits<float>::max(), nearZone = nearJelly;
    bool pressedOnTheWay = false;
    int appearances = 0;
    bool wasShown = HandShown();
    for (int frame = 0; frame < 400; ++frame) {
        engine.RunFrame();
        const bool shown = HandShown();
        appearances += shown && !wasShown;
        wasShown = shown;
        if (!shown) continue;
        const Vec3 at = hand.GetTransform().GetPosition();
        nearJelly = std::min(nearJelly, glm::distance(at, PathPoint(0)));
        nearZone = std::min(nearZone, glm::distance(at, PathPoint(1)));
        const bool between = at.y > PathPoint(0).y + 0.3f && at.y < PathPoint(1).y - 0.3f;
        if (between && hand.hand->GetSprite() == hand.clickHand) pressedOnTheWay = true;
    }
    EXPECT_LT(nearJelly, 0.05f);
    EXPECT_LT(nearZone, 0.05f);
    EXPECT_TRUE(pressedOnTheWay);
    EXPECT_GE(appearances, 2) << "the hand shows once at the start and again after each pass";
    EXPECT_EQ(Flag(), 0);
}

// On the title screen the hand stays away, however long the title shows; it starts once the level is
// played, whether by the Play button or by a level that starts playing at once (after Next or Retry).
TEST_F(FirstLevelHintTest, TheHandWaitsForPlay) {
    for (const bool playAtOnce : {false, true}) {
        SCOPED_TRACE(playAtOnce ? "playing from the first frame" : "the title, then Play");
        engine.GetSettings().DeleteAll();
        if (playAtOnce) {
            // The title passed earlier in the run: the level plays from its first frame.
            engine.AddSystem(std::make_unique<PlaySession>()).TitlePassed = true;
            StartLevel(1, false);
            ASSERT_TRUE(Game().IsPlaying());
        } else {
            StartLevel(1, false);
            for (int frame = 0; frame < 250; ++frame) {
                engine.RunFrame();
                ASSERT_FALSE(HandShown()) << "the hand shows on the title after " << frame << " frames";
            }
            Game().Play();
        }
        bool shown = false;
        for (int frame = 0; frame < 150 && !shown; ++frame) {
            engine.RunFrame();
            shown = HandShown();
        }
        EXPECT_TRUE(shown);
    }
}

/// The first drop ends the hint whichever way it goes: into the pipe or into the waiting row.
struct FirstDrop {
    const char* name;
    bool hintedJelly;  // the jelly the hand points at, else one of another colour than the front pipe's
};

class FirstDropTest : public FirstLevelHintTest, public ::testing::WithParamInterface<FirstDrop> {};

TEST_P(FirstDropTest, EndsTheHintForGood) {
    StartLevel(1);
    // Until the hand stands on its jelly, pressing it.
    for (int frame = 0; frame < 200 && !(HandShown() && Hand().hand->GetSprite() == Hand().clickHand);
         ++frame)
        engine.RunFrame();
    ASSERT_TRUE(HandShown());

    Jelly* dropped = &HintedJelly();
    if (!GetParam().hintedJelly) {
        for (Jelly* j : Jellies())
            if (j->JellyColor != Slots().GetCurrentPipe()->JellyColor) dropped = j;
    }
    // The hand stands in front of its jelly, the finger over the jelly's lower half, and takes no press:
    // a press on the jelly's lowest point, under the finger, lifts the jelly.
    platform::Vec3 pressAt = dropped->Points.front()->GetTransform().GetPosition();
    for (const auto& point : dropped->Points)
        if (point->GetTransform().GetPosition().y < pressAt.y) pressAt = point->GetTransform().GetPosition();
    scripted->Press(Screen(pressAt));
    engine.RunFrame();
    ASSERT_TRUE(dropped->Selected()) << "the press did not reach the jelly";
    for (int frame = 0; frame < 60 && !dropped->Disabled(); ++frame) DragTo(DropZone(), 1);
    ASSERT_TRUE(dropped->Disabled()) << "the jelly was not dropped";
    engine.RunFrame();
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Hand().GetObject().IsActiveInHierarchy());
    EXPECT_EQ(Flag(), 1);
    Release();
    RunFor(3);
    EXPECT_FALSE(HandShown());

    // The next start of level 1 (a retry, or the program started again) keeps to the stored flag.
    StartLevel(1);
    ASSERT_EQ(Hands().size(), 1u);
    for (int frame = 0; frame < 250; ++frame) {
        engine.RunFrame();
        ASSERT_FALSE(HandShown()) << "frame " << frame;
    }
    ASSERT_NE(TutorialManager::Instance.Get(), nullptr);
    EXPECT_FALSE(TutorialManager::Instance->GetObject().IsActiveInHierarchy());
    // And the level plays as before: its jellies are taken.
    Drag(HintedJelly(), DropZone());
    EXPECT_TRUE(HintedJelly().Disabled());
}

INSTANTIATE_TEST_SUITE_P(Drops, FirstDropTest,
                         ::testing::Values(FirstDrop{"IntoThePipe", true},
                                           FirstDrop{"IntoTheWaitingRow", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirstLevelHintTest, NoOtherLevelHasIt) {
    // A fresh player whose counter stands at level 2 (or any other): no hand, no tutorial, and the
    // first level's flag is not touched.
    for (int level : {2, 3, 20}) {
        StartLevel(level);
        EXPECT_TRUE(Hands().empty()) << "level " << level;
        EXPECT_TRUE(engine.GetScene().FindAllActive<TutorialManager>().empty()) << "level " << level;
        RunFor(2);
        EXPECT_FALSE(HandShown()) << "level " << level;
        EXPECT_EQ(Flag(), 0);
    }
}

}  // namespace
}  // namespace jelly::test
