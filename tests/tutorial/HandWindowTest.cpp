// The pointing hand on the screen as the player sees it: the game's hand picture drawn at the first point
// of its path, then tapping the button at the second, which a click through the hand still presses.

#include <string>

#include "ModuleWindowFixture.h"
#include "platform/data/AssetStore.h"
#include "platform/ui/UiLayout.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Vec2;

/// The skin of the hand picture (its fill and the shade of the folded fingers).
bool IsSkin(Pixel p) {
    return p.r > 220 && p.g > 165 && p.g < 225 && p.b > 120 && p.b < 190;
}
/// The press ring of the pressing picture.
bool IsRing(Pixel p) {
    return p.r > 230 && p.g > 150 && p.g < 200 && p.b < 80;
}

class HandWindowTest : public ModuleWindowTest {
protected:
    void StartWithAssets(const json& scene) {
        auto loaded = platform::SceneLoader::FromJson(scene, "hand.json", &assets);
        ASSERT_TRUE(loaded) << loaded.error();
        engine.GetScene().Adopt(**loaded);
        engine.RunFrame();
    }
    /// How many pixels of the last drawing around `fingertip` pass `test`: the box the hand picture
    /// covers when its fingertip is there (64 pixels square on this screen, the tip near its top).
    template <class Test>
    int CountAround(Vec2 fingertip, Test test) const {
        int count = 0;
        for (int y = int(fingertip.y) - 56; y <= int(fingertip.y) + 8; ++y) {
            for (int x = int(fingertip.x) - 25; x <= int(fingertip.x) + 39; ++x) {
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && test(At(x, y))) ++count;
            }
        }
        return count;
    }
    Vec2 PivotOf(const std::string& name) {
        return platform::ScreenPivotOf(*Named(name).Find<platform::RectTransform>(),
                                       {float(kWidth), float(kHeight)});
    }

    platform::AssetStore assets{JELLY_ASSETS_DIR};
};

TEST_F(HandWindowTest, TheHandIsDrawnOnItsPathAndTapsTheButton) {
    // On the 720 × 1280 interface drawn at half size: the first point at screen (80, 470), a green
    // 200 × 100 button at (255, 170) that is the second. The hand's image has its pivot at the
    // picture's fingertip, so the fingertip is on the point.
    const json start = {{"id", "Start"},
                        {"name", "Start"},
                        {"components", {{{"type", "RectTransform"}, {"AnchoredPosition", {-200, 300}}}}}};
    const json button = {
        {"id", "Go"},
        {"name", "Go"},
        {"components",
         {{{"type", "RectTransform"}, {"SizeDelta", {200, 100}}, {"AnchoredPosition", {150, -300}}},
          {{"type", "ScreenImage"}, {"Color", {0, 0.8, 0, 1}}},
          {{"type", "Button"}, {"OnClick", {Note("pressed")}}}}}};
    const json hand = {{"id", "Hand"},
                       {"name", "Hand"},
                       {"active", false},
                       {"components",
                        {{{"type", "RectTransform"}, {"SizeDelta", {0, 0}}},
                         {{"type", "TutorialModule_DynamicHand"},
                          {"TransformSpace", "UI"},
                          {"Points",
                           {{{"Point", {{"ref", "Start"}}}, {"HandEventType", "Normal"}},
                            {{"Point", {{"ref", "Go"}}}, {"HandEventType", "Click"}}}},
                          {"speed", 4},
                          {"waitingTime", 1},
                          {"normalHand", "Sprites/HandOpen"},
                          {"clickHand", "Sprites/HandPress"},
                          {"handImage", {{"ref", "HandVisual"}}}}}},
                       {"children",
                        {{{"id", "HandVisual"},
                          {"name", "HandVisual"},
                          {"components",
                           {{{"type", "RectTransform"}, {"SizeDelta", {128, 128}}, {"Pivot", {0.39, 0.875}}},
                            {{"type", "ScreenImage"}}}}}}}};
    const json canvas = {
        {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {start, button, hand}}};
    ASSERT_NO_FATAL_FAILURE(StartWithAssets(SceneWith(json::object(), json::array(), {canvas})));
    const Vec2 first = PivotOf("Start");
    const Vec2 second = PivotOf("Go");
    ASSERT_NEAR(first.x, 80, 0.5f);
    ASSERT_NEAR(second.y, 170, 0.5f);

    Named("Hand").SetActive(true);
    engine.RunFrames(40);  // grown, resting at the first point
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_GT(CountAround(first, IsSkin), 300) << "the hand at the first point";
    EXPECT_EQ(CountAround(second, IsSkin), 0);
    EXPECT_TRUE(IsBackground(int(first.x) + 60, int(first.y))) << "nothing drawn beside it";

    TutorialModule_DynamicHand& module = *Named("Hand").Find<TutorialModule_DynamicHand>();
    for (int frame = 0; frame < 300; ++frame) {
        engine.RunFrame();
        if (module.handImage->GetSprite().GetPath() == "Sprites/HandPress") break;
    }
    ASSERT_EQ(module.handImage->GetSprite().GetPath(), "Sprites/HandPress") << "tapping at the second point";
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_GT(CountAround(second, IsSkin), 300) << "the hand on the button";
    EXPECT_GT(CountAround(second, IsRing), 20) << "with the press ring round its fingertip";
    EXPECT_EQ(CountAround(first, IsSkin), 0) << "and gone from the first point";

    // The player taps where the hand points, on the hand: the button takes it.
    ClickAt(second);
    EXPECT_THAT(Notes(), ::testing::ElementsAre("pressed"));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
