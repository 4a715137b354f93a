// The quest marker as the player sees it: a red marker drawn by the renderer over a target in view, at
// the right edge for a target off the right side, and at the left edge for one behind the camera on
// its right.

#include <cmath>

#include "ModuleWindowFixture.h"
#include "tutorial/modules/TutorialModule_QuestMarker.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

bool IsRed(Pixel p) {
    return p.r > 180 && p.g < 80 && p.b < 80;
}

class QuestMarkerWindowTest : public ModuleWindowTest {
protected:
    /// Where the camera at the origin looking along +Z (60 degrees of vertical view) draws `p` on the
    /// 360 × 640 window, worked out by hand.
    static platform::Vec2 Projected(platform::Vec3 p) {
        const float halfHeight = std::tan(glm::radians(30.0f));
        const float halfWidth = halfHeight * float(kWidth) / float(kHeight);
        return {kWidth / 2.0f * (1 + p.x / (p.z * halfWidth)),
                kHeight / 2.0f * (1 + p.y / (p.z * halfHeight))};
    }
    void ExpectRed(int x, int y, const char* what) {
        EXPECT_TRUE(IsRed(At(x, y))) << At(x, y) << " at (" << x << ", " << y << "): " << what;
    }
    void ExpectBackground(int x, int y, const char* what) {
        EXPECT_TRUE(IsBackground(x, y)) << At(x, y) << " at (" << x << ", " << y << "): " << what;
    }
};

TEST_F(QuestMarkerWindowTest, TheMarkerSitsOverTheTargetOrAtTheScreenEdge) {
    // A red 100 × 60 marker on the 720 × 1280 interface, drawn at half size: 50 × 30 pixels.
    const json marker = {{"name", "Marker"},
                         {"active", false},
                         {"components",
                          {{{"type", "RectTransform"}, {"SizeDelta", {100, 60}}},
                           {{"type", "ScreenImage"}, {"Color", {0.9, 0.1, 0.1, 1}}},
                           {{"type", "TutorialModule_QuestMarker"},
                            {"Target", {{"ref", "target"}}},
                            {"ShowDistanceText", false}}}}};
    const json canvas = {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {marker}}};
    const json camera = {{"name", "Main Camera"},
                         {"tag", "MainCamera"},
                         {"components", {{{"type", "Camera"}, {"FieldOfView", 60}}}}};
    const json target = {{"id", "target"}, {"name", "Target"}, {"transform", {{"position", {1, 1, 10}}}}};
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {camera, canvas, target})));
    Named("Marker").SetActive(true);
    engine.RunFrames(2);

    // In view: the marker is centred on the target's projected point, (235.4, 375.4).
    const platform::Vec2 seen = Projected({1, 1, 10});
    const int sx = int(std::lround(seen.x)), sy = int(std::lround(seen.y));
    ASSERT_NO_FATAL_FAILURE(Draw());
    ExpectRed(sx, sy, "on the target");
    ExpectRed(sx - 22, sy - 13, "lower left part");
    ExpectRed(sx + 22, sy + 13, "upper right part");
    ExpectBackground(sx + 30, sy, "right of the marker");
    ExpectBackground(sx, sy + 20, "above the marker");
    ExpectBackground(kWidth - 5, sy, "nothing at the edge");

    // Off the right side, at the projected height (430.9): against the right edge, 310..360 across.
    Named("Target").GetTransform().SetPosition({30, 2, 10});
    engine.RunFrame();
    const int edgeY = int(std::lround(Projected({30, 2, 10}).y));
    ASSERT_NO_FATAL_FAILURE(Draw());
    ExpectRed(kWidth - 1, edgeY, "the screen's last column");
    ExpectRed(kWidth - 48, edgeY, "the marker's left part");
    ExpectBackground(kWidth - 55, edgeY, "left of the marker");
    ExpectBackground(sx, sy, "gone from the old place");

    // Behind the camera, its mirrored projection on the right half: against the left edge, at the
    // mirrored projection's height (264.6).
    Named("Target").GetTransform().SetPosition({-3, 1, -10});
    engine.RunFrame();
    const int behindY = int(std::lround(Projected({-3, 1, -10}).y));
    ASSERT_NO_FATAL_FAILURE(Draw());
    ExpectRed(0, behindY, "the screen's first column");
    ExpectRed(47, behindY, "the marker's right part");
    ExpectBackground(55, behindY, "right of the marker");
    ExpectBackground(kWidth - 1, edgeY, "gone from the right edge");
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
