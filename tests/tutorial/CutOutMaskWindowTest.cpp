// The cut-out mask as the player sees it: the screen darkened except a rounded hole over the target
// button, closing in from very wide, and clicks outside the hole that press nothing while a click on
// the target inside it presses it, in the pixels the renderer draws and through the real pointer path.

#include <filesystem>

#include "CutOutMaskRig.h"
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
    const json target = {{"SizeDelta", {200, 80}}, {"AnchoredPosition", {0, -100}}};
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(
        json::object(), json::array(),
        MaskScene(target, {{"MaskColor", {0, 0, 0, 0.8}}}, {0.1, 0.8, 0.2, 1}, {0.9, 0.1, 0.1, 1}))));

    // The hole's shape: the project's rounded picture.
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path() / "../../assets/Sprites/MaskShape.png";
    auto sprite = platform::AssetKind<platform::Sprite>::Read(file, "Sprites/MaskShape");
    ASSERT_TRUE(sprite) << sprite.error();
    Named("Shape").Find<platform::ScreenImage>()->Picture =
        platform::AssetRef<platform::Sprite>("Sprites/MaskShape", *sprite);

    ClickAt({50, 600});
    EXPECT_THAT(Notes(), ::testing::ElementsAre("other")) << "pressable without the mask";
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
    EXPECT_THAT(Notes(), ::testing::ElementsAre("target"));

    Named("CutOut").SetActive(false);
    engine.RunFrame();
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_TRUE(IsRed(At(50, 600))) << At(50, 600) << " the mask gone";
    EXPECT_TRUE(IsBackground(180, 100)) << At(180, 100);
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
