// The world aids under a floor, as the player sees them: drawn over the scene they show through it, drawn
// with it the floor hides them. The hand is drawn over the scene unless told otherwise; the arrow and the
// 3D text stand in the world unless told otherwise.

#include <string>

#include "ModuleWindowFixture.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/data/AssetStore.h"
#include "platform/render/Camera.h"
#include "tutorial/modules/TutorialModule_Arrow.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"
#include "tutorial/modules/TutorialModule_Text3D.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Vec2;
using platform::Vec3;

/// The skin of the hand picture.
bool IsHandSkin(Pixel p) {
    return p.r > 220 && p.g > 165 && p.g < 225 && p.b > 120 && p.b < 190;
}
/// The floor's blue, lit.
bool IsBlueFloor(Pixel p) {
    return p.b > 120 && p.b > p.r + 60 && p.b > p.g + 20;
}
bool IsAidYellow(Pixel p) {
    return p.r > 170 && p.g > 140 && p.b < 90;
}

class DrawOverSceneWindowTest : public ModuleWindowTest {
protected:
    /// A camera above and in front of a wide blue floor whose top is at height 0.1, and `aids` beside it.
    void StartUnderFloor(const json& aids) {
        const json camera = {{"name", "Camera"},
                             {"tag", "MainCamera"},
                             {"transform", {{"position", {0, 4, -6}}, {"rotation", {30, 0, 0}}}},
                             {"components", {{{"type", "Camera"}}}}};
        const json floor = {
            {"name", "Floor"},
            {"transform", {{"scale", {10, 0.2, 10}}}},
            {"components", {{{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Material", "Materials/Blue"}}}}};
        // Under the floor, where the camera's view of it passes through the floor.
        const json spot = {{"id", "Spot"}, {"name", "Spot"}, {"transform", {{"position", {0, -1.2, 0}}}}};
        json others = {camera, floor, spot};
        for (const json& aid : aids) others.push_back(aid);
        auto loaded = platform::SceneLoader::FromJson(SceneWith(json::object(), json::array(), others),
                                                      "aids.json", &assets);
        ASSERT_TRUE(loaded) << loaded.error();
        engine.GetScene().Adopt(**loaded);
        engine.RunFrame();
    }
    /// How many pixels of the last drawing within `radius` pixels (a square) of `world` pass `test`.
    template <class Test>
    int CountAround(Vec3 world, int radius, Test test) const {
        const Vec3 s = platform::Camera::Main()->WorldToScreenPoint(world);
        int count = 0;
        for (int y = int(s.y) - radius; y <= int(s.y) + radius; ++y) {
            for (int x = int(s.x) - radius; x <= int(s.x) + radius; ++x) {
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && test(At(x, y))) ++count;
            }
        }
        return count;
    }
    /// Switches `name` off and on again (each switch-on reads the option) and lets it settle.
    void ShowAgain(const std::string& name, int frames) {
        Named(name).SetActive(false);
        engine.RunFrame();
        Named(name).SetActive(true);
        engine.RunFrames(frames);
    }

    platform::AssetStore assets{JELLY_ASSETS_DIR};
};

TEST_F(DrawOverSceneWindowTest, AWorldHandUnderTheFloorShowsOnlyWhenDrawnOverTheScene) {
    const json hand = {{"id", "Hand"},
                       {"name", "Hand"},
                       {"active", false},
                       {"components",
                        {{{"type", "TutorialModule_DynamicHand"},
                          {"TransformSpace", "ThreeD"},
                          {"Points", {{{"Point", {{"ref", "Spot"}}}, {"HandEventType", "Normal"}}}},
                          {"waitingTime", 5},
                          {"normalHand", "Sprites/HandOpen"},
                          {"clickHand", "Sprites/HandPress"},
                          {"hand", {{"ref", "HandPicture"}}}}}},
                       {"children",
                        {{{"id", "HandPicture"},
                          {"name", "HandPicture"},
                          {"components", {{{"type", "SpriteRenderer"}, {"Sprite", "Sprites/HandOpen"}}}}}}}};
    ASSERT_NO_FATAL_FAILURE(StartUnderFloor(json::array({hand})));
    auto& module = *Named("Hand").Find<TutorialModule_DynamicHand>();
    const Vec3 at{0, -1.2f, 0};

    // Scene data without the field: over the scene.
    Named("Hand").SetActive(true);
    engine.RunFrames(40);  // grown at its point
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_GT(CountAround(at, 30, IsHandSkin), 300) << "the hand shows through the floor";

    const struct {
        bool drawOverScene;
        bool shows;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawOverScene ? "drawn over the scene" : "drawn with the scene");
        module.drawOverScene = c.drawOverScene;
        ShowAgain("Hand", 40);
        ASSERT_NO_FATAL_FAILURE(Draw());
        if (c.shows) {
            EXPECT_GT(CountAround(at, 30, IsHandSkin), 300);
        } else {
            EXPECT_EQ(CountAround(at, 30, IsHandSkin), 0) << "the floor hides the hand";
            EXPECT_GT(CountAround(at, 30, IsBlueFloor), 3000) << "and is drawn where the hand is";
        }
    }
}

TEST_F(DrawOverSceneWindowTest, AnArrowAndA3DTextUnderTheFloorStayHiddenUnlessDrawnOverTheScene) {
    // A yellow arrow of a shaft and a head; a yellow label beside it.
    const json arrow = {
        {"id", "Arrow"},
        {"name", "Arrow"},
        {"active", false},
        {"transform", {{"position", {-1, -1.6, 0}}}},
        {"components", {{{"type", "TutorialModule_Arrow"}, {"ArrowType", "Static"}}}},
        {"children",
         {{{"name", "Shaft"},
           {"transform", {{"position", {0, 0.4, 0}}, {"scale", {0.3, 0.8, 0.3}}}},
           {"components",
            {{{"type", "MeshRenderer"}, {"Mesh", "Cylinder"}, {"Material", "Materials/Yellow"}}}}},
          {{"name", "Head"},
           {"transform", {{"rotation", {0, 0, 45}}, {"scale", {0.6, 0.6, 0.3}}}},
           {"components",
            {{{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Material", "Materials/Yellow"}}}}}}}};
    const json label = {{"id", "Label"},
                        {"name", "Label"},
                        {"active", false},
                        {"transform", {{"position", {1.2, -1.2, 0}}}},
                        {"components",
                         {{{"type", "WorldText"}, {"Size", 0.8}, {"Color", {1, 0.85, 0.2, 1}}},
                          {{"type", "TutorialModule_Text3D"},
                           {"text", "HERE"},
                           {"textContent", {{"ref", "Label"}, {"component", "WorldText"}}}}}}};
    ASSERT_NO_FATAL_FAILURE(StartUnderFloor(json::array({arrow, label})));
    auto& arrowModule = *Named("Arrow").Find<TutorialModule_Arrow>();
    auto& labelModule = *Named("Label").Find<TutorialModule_Text3D>();
    const Vec3 arrowAt{-1, -1.4f, 0}, labelAt{1.2f, -1.2f, 0};

    Named("Arrow").SetActive(true);
    Named("Label").SetActive(true);
    engine.RunFrames(2);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_EQ(CountAround(arrowAt, 20, IsAidYellow), 0)
        << "scene data without the field: the floor hides the arrow";
    EXPECT_EQ(CountAround(labelAt, 30, IsAidYellow), 0) << "and the label";

    arrowModule.drawOverScene = true;
    labelModule.drawOverScene = true;
    ShowAgain("Arrow", 2);
    ShowAgain("Label", 2);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_GT(CountAround(arrowAt, 20, IsAidYellow), 100) << "the arrow shows through the floor";
    EXPECT_GT(CountAround(labelAt, 30, IsAidYellow), 60) << "and so does the label";

    arrowModule.drawOverScene = false;
    labelModule.drawOverScene = false;
    ShowAgain("Arrow", 2);
    ShowAgain("Label", 2);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_EQ(CountAround(arrowAt, 20, IsAidYellow), 0) << "back in the world";
    EXPECT_EQ(CountAround(labelAt, 30, IsAidYellow), 0);
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
