// The cut-out mask as the player sees it: the screen darkened except a rounded hole over the target
// button, closing in from very wide, and clicks outside the hole that press nothing while a click on
// the target inside it presses it, in the pixels the renderer draws and through the real pointer path.

#include <filesystem>

#include "ModuleWindowFixture.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/ScreenImage.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

bool IsGreen(Pixel p) {
    return p.g > 160 && p.r < 80 && p.b < 80;
}
bool IsRed(Pixel p) {
    return p.r > 180 && p.g < 80 && p.b < 80;
}

class CutOutMaskWindowTest : public ModuleWindowTest {
protected:
    /// Whether the pixel is at most a third as bright as the background the renderer clears to there.
    bool IsDarkened(int x, int y) const {
        const platform::Color c = renderer->BackgroundAt((float(y) + 0.5f) / float(kHeight));
        return At(x, y).Brightness() * 3 < int((c.r + c.g + c.b) * 255);
    }
};

TEST_F(CutOutMaskWindowTest, TheScreenIsDarkExceptTheHoleAndOnlyTheTargetTakesClicks) {
    // On the 720 × 1280 interface drawn at half size: a green 200 × 80 target in the middle, 100 units
    // down (screen 130..230 × 250..290), and a red 160 × 100 button in the top-left corner (screen
    // 10..90 × 575..625).
    const auto button = [](const char* name, json rect, json colour) {
        json placement = {{"type", "RectTransform"}};
        placement.update(rect);
        return json{{"name", name},
                    {"components",
                     {placement,
                      {{"type", "ScreenImage"}, {"Color", colour}},
                      {{"type", "Button"}, {"OnClick", {Note(name)}}}}}};
    };
    json target =
        button("Target", {{"SizeDelta", {200, 80}}, {"AnchoredPosition", {0, -100}}}, {0.1, 0.8, 0.2, 1});
    target["id"] = "target";
    const json other = button("Other",
                              {{"AnchorMin", {0, 1}},
                               {"AnchorMax", {0, 1}},
                               {"SizeDelta", {160, 100}},
                               {"AnchoredPosition", {100, -80}}},
                              {0.9, 0.1, 0.1, 1});
    const json game = {
        {"name", "GameCanvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {target, other}}};
    const json fill = {{"id", "fill"},
                       {"name", "Fill"},
                       {"components",
                        {{{"type", "RectTransform"},
                          {"AnchorMin", {0, 0}},
                          {"AnchorMax", {1, 1}},
                          {"SizeDelta", {6000, 6000}}},
                         {{"type", "ScreenImage"}}}}};
    const json shape = {{"id", "shape"},
                        {"name", "Shape"},
                        {"components",
                         {{{"type", "RectTransform"}},
                          {{"type", "ScreenImage"}, {"Type", "Sliced"}, {"SliceBorder", {32, 32, 32, 32}}},
                          {{"type", "Mask"}, {"Inverted", true}, {"ShowMaskGraphic", false}}}},
                        {"children", {fill}}};
    json children = {shape};
    json blockers = json::array();
    for (const char* name : {"Below", "Above", "Right", "Left"}) {
        const bool upright = name[0] == 'R' || name[0] == 'L';
        children.push_back(
            {{"id", name},
             {"name", name},
             {"components",
              {{{"type", "RectTransform"}, {"SizeDelta", upright ? json{2500, 5000} : json{5000, 2500}}},
               {{"type", "ScreenImage"}, {"Color", {0, 0, 0, 0}}}}}});
        blockers.push_back({{"ref", name}});
    }
    const json cutOut = {
        {"name", "CutOut"},
        {"active", false},
        {"components",
         {{{"type", "RectTransform"}, {"AnchorMin", {0, 0}}, {"AnchorMax", {1, 1}}, {"SizeDelta", {0, 0}}},
          {{"type", "TutorialModule_CutOutMask"},
           {"MaskObject", {{"ref", "shape"}}},
           {"MaskFill", {{"ref", "fill"}}},
           {"ClickBlockers", blockers},
           {"MaskColor", {0, 0, 0, 0.8}},
           {"TargetUI", {{"ref", "target"}}}}}},
        {"children", children}};
    const json maskCanvas = {{"name", "MaskCanvas"},
                             {"components", {{{"type", "Canvas"}, {"SortOrder", 10}}}},
                             {"children", {cutOut}}};
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {game, maskCanvas})));

    // The hole's shape: the project's rounded picture.
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path() / "../../assets/Sprites/MaskShape.png";
    auto sprite = platform::AssetKind<platform::Sprite>::Read(file, "Sprites/MaskShape");
    ASSERT_TRUE(sprite) << sprite.error();
    Named("Shape").Find<platform::ScreenImage>()->Picture =
        platform::AssetRef<platform::Sprite>("Sprites/MaskShape", *sprite);

    ClickAt({50, 600});
    EXPECT_THAT(Notes(), ::testing::ElementsAre("Other")) << "pressable without the mask";
    Notes().clear();

    Named("CutOut").SetActive(true);
    engine.RunFrames(2);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(IsRed(At(50, 600))) << At(50, 600) << " the hole starts wider than the screen";
    EXPECT_TRUE(IsGreen(At(180, 270))) << At(180, 270);

    engine.RunFrames(60);  // closed in
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(IsGreen(At(180, 270))) << At(180, 270) << " the target shows through the hole";
    EXPECT_TRUE(IsGreen(At(135, 270))) << At(135, 270);
    EXPECT_TRUE(IsGreen(At(180, 252))) << At(180, 252);
    EXPECT_FALSE(IsGreen(At(131, 251))) << At(131, 251) << " the hole's corners are round";
    EXPECT_LT(At(131, 251).g, 80) << At(131, 251);
    EXPECT_FALSE(IsRed(At(50, 600))) << At(50, 600) << " the other button is darkened";
    EXPECT_GT(At(50, 600).r, 20) << At(50, 600) << " but still shows";
    for (const auto& [x, y] : {std::pair{180, 100}, {180, 240}, {180, 300}, {100, 270}, {260, 270}, {5, 635}})
        EXPECT_TRUE(IsDarkened(x, y)) << At(x, y) << " at " << x << ", " << y;

    ClickAt({50, 600});
    EXPECT_TRUE(Notes().empty()) << "the button outside the hole is not pressed";
    ClickAt({180, 270});
    EXPECT_THAT(Notes(), ::testing::ElementsAre("Target"));

    Named("CutOut").SetActive(false);
    engine.RunFrame();
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(IsRed(At(50, 600))) << At(50, 600) << " the mask gone";
    EXPECT_TRUE(IsBackground(180, 100)) << At(180, 100);
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
