// The hint bought with coins: pressed in the middle of a level, the pointing hand drags from the jelly
// the level search would drop next, from where play stands, to the drop zone; it costs its price, is
// refused without enough coins, and where no order of drops wins any more it says so and costs nothing.

#include <string>

#include "PuzzleFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenText.h"
#include "puzzle/HintShop.h"
#include "shell/managers/DataManager.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"

namespace jelly::test {
namespace {

using platform::Vec3;
using QUORVANT::TUTORIAL_SYSTEM::TutorialModule_DynamicHand;

/// Red pipe in front, then blue; the jellies in one row, red and blue in turn.
const LevelSpec kRedThenBlue{.pipes = {{{2, 5.5f, 0}, "Red"}, {{0, 5.5f, 0}, "Blue"}},
                             .jellies = {{{-2.5f, 0.25f, 0}, "Red"},
                                         {{-1.5f, 0.25f, 0}, "Blue"},
                                         {{-0.5f, 0.25f, 0}, "Red"},
                                         {{0.5f, 0.25f, 0}, "Blue"},
                                         {{1.5f, 0.25f, 0}, "Red"},
                                         {{2.5f, 0.25f, 0}, "Blue"}}};

/// Red, blue, then green. The red jelly on the left is under a green one; parking the three blue and two
/// of the green jellies fills the waiting row, after which that red one can no longer be freed.
const LevelSpec kCoveredRed{.pipes = {{{4, 5.5f, 0}, "Red"}, {{2, 5.5f, 0}, "Blue"}, {{0, 5.5f, 0}, "Green"}},
                            .jellies = {{{-4, 0.25f, 0}, "Red"},
                                        {{-4, 1.2f, 0}, "Green"},
                                        {{-3, 0.25f, 0}, "Green"},
                                        {{-2, 0.25f, 0}, "Blue"},
                                        {{-1, 0.25f, 0}, "Blue"},
                                        {{0, 0.25f, 0}, "Blue"},
                                        {{1, 0.25f, 0}, "Green"},
                                        {{2, 0.25f, 0}, "Red"},
                                        {{3, 0.25f, 0}, "Red"}}};

class HintShopTest : public PuzzleTest {
protected:
    platform::SceneObject& Named(std::string_view name) {
        platform::SceneObject* found = engine.GetScene().FindByName(name);
        if (found == nullptr) throw std::runtime_error("no object named " + std::string(name));
        return *found;
    }
    HintShop& Shop() { return *Named("NextDropHint").Find<HintShop>(); }
    TutorialModule_DynamicHand& Hand() {
        auto hands = Named("NextDropHint").FindAllInDescendants<TutorialModule_DynamicHand>(true);
        if (hands.size() != 1) throw std::runtime_error("expected the hint's one hand");
        return *hands.front();
    }
    bool HandOn() { return Hand().GetObject().IsActiveInHierarchy(); }
    /// The point the hand's path goes through: its target plus its offset.
    Vec3 PathPoint(size_t i) { return Hand().Points.at(i).Point->GetPosition() + Hand().Points.at(i).Offset; }
    /// Presses the hint's button, as the player's press on it does, and runs the frame.
    void PressHint() {
        platform::Button* button = platform::Button::FindLive(engine.GetScene(), "Hint");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Press());
        engine.RunFrame();
    }
    int Coins() { return DataManager::Require().Coin(); }
    bool MessageShows(const std::string& line) {
        platform::SceneObject& message = Named("HintMessage");
        const auto* text = message.FindInDescendants<platform::ScreenText>();
        return message.IsActiveInHierarchy() && text != nullptr && text->GetText() == line;
    }
    /// Drags `j` into the drop zone and lets go, then lets the game settle.
    void DropJelly(Jelly& j) {
        Drag(j, DropZone());
        ASSERT_TRUE(j.Disabled()) << j.GetObject().GetName() << " was not dropped";
        Release();
        RunFor(0.6);
    }
    Jelly& At(float x, float y) {
        for (Jelly* j : Jellies()) {
            const Vec3 p = j->GetLastPos();
            if (std::abs(p.x - x) < 0.1f && std::abs(p.y - y) < 0.1f) return *j;
        }
        throw std::runtime_error("no jelly there");
    }
    /// The jellies of the field (not yet dropped) of `color`.
    std::vector<Jelly*> FieldOf(JellyColor color) {
        std::vector<Jelly*> found;
        for (Jelly* j : Jellies())
            if (!j->Disabled() && j->JellyColor == color) found.push_back(j);
        return found;
    }
};

// Mid-level: one blue waits in the row and the red pipe holds two. The one red left in the field is the
// drop that counts from here; the hand drags from it to the zone, the price is paid, and the hand goes
// once that jelly is taken. A second hint, for the next drop, ends by itself after its few seconds.
TEST_F(HintShopTest, PointsFromTheNextDropOfThePlanToTheZoneAndCostsItsPrice) {
    engine.GetSettings().SetInt("coin", 50);
    StartLevelFrom(kRedThenBlue);
    DropJelly(At(0.5f, 0.25f));   // blue: into the waiting row
    DropJelly(At(-0.5f, 0.25f));  // red: into the pipe
    DropJelly(At(1.5f, 0.25f));   // red: into the pipe
    ASSERT_EQ(Slots().GetCurrentPipe()->AcceptedCount(), 2);
    const std::vector<Jelly*> reds = FieldOf(JellyColor::Red);
    ASSERT_EQ(reds.size(), 1u);
    Jelly& lastRed = *reds.front();
    EXPECT_FALSE(HandOn());

    const int price = Shop().GetPrice();
    ASSERT_GT(price, 0);
    PressHint();
    EXPECT_EQ(Coins(), 50 - price);
    ASSERT_TRUE(HandOn());
    EXPECT_EQ(Shop().GetHintedJelly(), &lastRed);
    ASSERT_EQ(Hand().Points.size(), 2u);
    const Vec3 jelly = lastRed.GetCenter()->GetTransform().GetPosition();
    EXPECT_NEAR(PathPoint(0).x, jelly.x, 1e-3);
    EXPECT_NEAR(PathPoint(0).y, jelly.y, 1e-3);
    EXPECT_NEAR(PathPoint(1).x, DropZone().x, 1e-4);
    EXPECT_NEAR(PathPoint(1).y, DropZone().y, 1e-4);
    EXPECT_LT(PathPoint(0).z, jelly.z) << "in front of the jelly, towards the camera";
    // The hand is drawn and travels from the jelly to the zone.
    float nearJelly = 1e9f, nearZone = 1e9f;
    bool drawn = false;
    for (int frame = 0; frame < 150; ++frame) {
        engine.RunFrame();
        if (!Hand().hand->GetObject().IsActiveInHierarchy()) continue;
        drawn = true;
        const Vec3 at = Hand().GetTransform().GetPosition();
        nearJelly = std::min(nearJelly, glm::distance(at, PathPoint(0)));
        nearZone = std::min(nearZone, glm::distance(at, PathPoint(1)));
    }
    EXPECT_TRUE(drawn);
    EXPECT_LT(nearJelly, 0.05f);
    EXPECT_LT(nearZone, 0.05f);
    // A press while it shows neither pays nor moves it.
    PressHint();
    EXPECT_EQ(Coins(), 50 - price);
    EXPECT_EQ(Shop().GetHintedJelly(), &lastRed);

    DropJelly(lastRed);
    EXPECT_FALSE(HandOn()) << "the hinted jelly is taken";
    RunFor(2);  // the red pipe leaves; the blue one draws in the waiting blue

    PressHint();
    EXPECT_EQ(Coins(), 50 - 2 * price);
    ASSERT_TRUE(HandOn());
    ASSERT_NE(Shop().GetHintedJelly(), nullptr);
    EXPECT_EQ(Shop().GetHintedJelly()->JellyColor, JellyColor::Blue);
    RunFor(4.9);
    EXPECT_TRUE(HandOn());
    RunFor(0.2);
    EXPECT_FALSE(HandOn()) << "the hint shows for a few seconds";
}

// Too few coins: nothing is paid, no hand, the offer is dimmed and the press says why; with enough the
// offer looks as before.
TEST_F(HintShopTest, IsRefusedWithoutEnoughCoins) {
    engine.GetSettings().SetInt("coin", 5);
    StartLevelFrom(kRedThenBlue);
    engine.RunFrame();
    EXPECT_TRUE(Shop().LooksUnaffordable());
    PressHint();
    EXPECT_EQ(Coins(), 5);
    EXPECT_FALSE(HandOn());
    const std::string line = "Not enough coins: " + std::to_string(Shop().GetPrice()) + " needed";
    EXPECT_TRUE(MessageShows(line));
    RunFor(3);
    EXPECT_FALSE(Named("HintMessage").IsActiveInHierarchy()) << "the line goes after a while";

    DataManager::Require().AddCoin(Shop().GetPrice());
    engine.RunFrame();
    EXPECT_FALSE(Shop().LooksUnaffordable());
    PressHint();
    EXPECT_TRUE(HandOn());
    EXPECT_EQ(Coins(), 5);
}

// With the row full and the last red jelly under a green one, no order wins: the press says so and,
// coins or not, costs nothing.
TEST_F(HintShopTest, SaysSoWhenTheLevelCanNoLongerBeWon) {
    engine.GetSettings().SetInt("coin", 50);
    StartLevelFrom(kCoveredRed);
    PressHint();
    EXPECT_TRUE(HandOn()) << "from the start the level can be won";
    const int paid = 50 - Coins();
    EXPECT_EQ(paid, Shop().GetPrice());
    RunFor(5.5);
    ASSERT_FALSE(HandOn());

    for (auto [x, y] :
         {std::pair{0.0f, 0.25f}, {-1.0f, 0.25f}, {-2.0f, 0.25f}, {1.0f, 0.25f}, {-3.0f, 0.25f}})
        DropJelly(At(x, y));
    ASSERT_EQ(Slot::FirstFree(Slots().Slots), nullptr) << "the waiting row is full";
    ASSERT_EQ(Game().GameStatus, GameStatus::Playing);

    PressHint();
    EXPECT_FALSE(HandOn());
    EXPECT_EQ(Coins(), 50 - paid);
    EXPECT_TRUE(MessageShows(HintShop::kNoWinLine));
}

}  // namespace
}  // namespace jelly::test
