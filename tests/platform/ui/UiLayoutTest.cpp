// Where interface rectangles land: anchors, pivot, size delta and anchored position inside a parent, the
// canvas's scale for different screens, and nesting through parents up to the canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiTestScene.h"
#include "platform/ui/UiLayout.h"

namespace platform {
namespace {

// The edges are checked one by one without stopping at the first miss, so a failure shows which of
// them are off. The tolerance covers float rounding.
void ExpectRect(const ScreenRect& actual, const ScreenRect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance);
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance);
}

struct RectCase {
    std::string name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    ScreenRect expected;
};

// The size is the span between the anchors plus SizeDelta, and the pivot lies at its own fraction
// between the anchors, moved by AnchoredPosition. In the last row the anchors stand at x 200 and
// 400, so the width is 200 + 20 = 220; with pivot 0 the left edge is 200 + 5 = 205 and the right
// 425. In y the anchors meet at 600, so the height is SizeDelta's 60, from 605 to 665.
TEST(RectTransformTest, PlacesTheRectangleInItsParent) {
    // The parent sits away from the origin so every case also checks it is measured from parent.min.
    const ScreenRect parent{{100, 200}, {500, 1000}};  // 400 x 800
    const RectCase cases[] = {
        {"centred point anchor",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {{250, 575}, {350, 625}}},
        {"anchored position moves the pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {20, -30},
         {{270, 545}, {370, 595}}},
        {"pivot at the top-left corner",
         {0, 1},
         {0, 1},
         {0, 1},
         {80, 40},
         {10, -10},
         {{110, 950}, {190, 990}}},
        {"pivot at the bottom-right", {1, 0}, {1, 0}, {1, 0}, {80, 40}, {0, 0}, {{420, 200}, {500, 240}}},
        {"stretched to the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{100, 200}, {500, 1000}}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -20},
         {0, 0},
         {{120, 210}, {480, 990}}},
        {"stretched across the top strip",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 100},
         {0, -10},
         {{100, 890}, {500, 990}}},
        {"anchors apart, pivot off centre, moved",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0, 0},
         {20, 60},
         {5, 5},
         {{205, 605}, {425, 665}}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new RectTransform for each row lets no setting carry over. RectIn is handed the parent
        // rectangle, so no scene or canvas is needed.
        RectTransform rect;
        rect.AnchorMin = c.anchorMin;
        rect.AnchorMax = c.anchorMax;
        rect.Pivot = c.pivot;
        rect.SizeDelta = c.sizeDelta;
        rect.AnchoredPosition = c.anchoredPosition;
        ExpectRect(rect.RectIn(parent), c.expected);
    }
}

// The expected scale is (width / 720)^(1 - match) times (height / 1280)^match. For 1440 x 640 the
// ratios are 2 and 0.5: an even blend gives 1, where a plain average would give 1.25, and match
// 0.25 gives 2^0.75 x 0.5^0.25 = 2^0.5.
TEST(CanvasTest, ScaleFollowsWidthHeightOrTheirLogarithmicBlend) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    const Case cases[] = {
        {{720, 1280}, 0.5f, 1},
        {{1440, 2560}, 0.5f, 2},
        {{1440, 2560}, 0, 2},
        {{1080, 1920}, 1, 1.5f},
        // Landscape 1920 x 1080: width says 1920/720, height says 1080/1280.
        {{1920, 1080}, 0, 1920.0f / 720},
        {{1920, 1080}, 1, 1080.0f / 1280},
        {{1920, 1080}, 0.5f, std::sqrt((1920.0f / 720) * (1080.0f / 1280))},
        // Twice as wide and half as tall balances out at an even blend.
        {{1440, 640}, 0.5f, 1},
        {{1440, 640}, 0.25f, std::pow(2.0f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        Canvas canvas;
        canvas.ReferenceResolution = {720, 1280};
        canvas.MatchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFor(c.screen), c.expected, 1e-4f);
    }
}

class ScreenRectTest : public test::UiSceneTest {};

// Corner's anchor must resolve against Panel through Holder. Panel's pivot is the canvas middle
// plus 100 up, (360, 740), which gives 160..560 x 640..840, and Corner's 50 x 50 ends at (560,
// 840).
TEST_F(ScreenRectTest, NestedRectanglesScaleWithTheCanvasAndObjectsWithoutOneFillTheirParent) {
    SceneObject& panel = Piece("Panel", *canvasObject, {0.5f, 0.5f}, {400, 200}, {0, 100});
    SceneObject& holder = engine.CreateObject("Holder", &panel.GetTransform());  // no rectangle
    SceneObject& corner = Piece("Corner", holder, {1, 1}, {50, 50});
    // Piece leaves the pivot in the middle, which would hang part of Corner outside Panel; at {1,
    // 1} its own top-right corner meets the anchor.
    corner.Find<RectTransform>()->Pivot = {1, 1};

    const struct {
        Vec2 screen;
        ScreenRect panel, corner;
    } cases[] = {
        {{720, 1280}, {{160, 640}, {560, 840}}, {{510, 790}, {560, 840}}},
        {{1440, 2560}, {{320, 1280}, {1120, 1680}}, {{1020, 1580}, {1120, 1680}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.x);
        ExpectRect(ScreenRectOf(*panel.Find<RectTransform>(), c.screen), c.panel);
        ExpectRect(ScreenRectOf(*corner.Find<RectTransform>(), c.screen), c.corner);
    }

    // Landscape 1920 x 1080 at an even match: scale s, the canvas spans the whole screen in pixels.
    const float s = canvas->ScaleFor({1920, 1080});
    const Vec2 middle{960, 540};
    // Panel's offset of 100 up cancels half its height, so its lower edge lies on the middle line
    // of the screen. With s = 1.5 it spans 660..1260 x 540..840.
    ExpectRect(ScreenRectOf(*panel.Find<RectTransform>(), {1920, 1080}),
               {middle + Vec2(-200, 0) * s, middle + Vec2(200, 200) * s});

    // Outside any canvas a rectangle is the whole screen.
    SceneObject& loose = engine.CreateObject("Loose");
    ExpectRect(ScreenRectOf(*loose.AddComponent<RectTransform>(), {720, 1280}), {{0, 0}, {720, 1280}});
}

// Local position and scale act on top of the layout, about the panel's pivot at (360, 740). At
// half size the panel's top-right corner comes to (460, 790); the badge, centred there, shrinks to
// 50 x 25 and spans 435..485 x 777.5..802.5. At scale 0 both collapse onto the panel's pivot.
TEST_F(ScreenRectTest, TransformsMoveAndScaleObjectsAboutTheirPivotWithEverythingUnderThem) {
    // A 400 x 200 panel in the middle of the portrait screen (160..560 x 540..740), with a 100 x 50
    // badge at its top-right corner.
    SceneObject& panel = Piece("Panel", *canvasObject, {0.5f, 0.5f}, {400, 200}, {0, 100});
    SceneObject& badge = Piece("Badge", panel, {1, 1}, {100, 50});
    const auto* panelRect = panel.Find<RectTransform>();
    const auto* badgeRect = badge.Find<RectTransform>();
    const struct {
        const char* name;
        Vec3 panelPosition, panelScale;
        ScreenRect panel, badge;
    } cases[] = {
        {"as laid out", {0, 0, 0}, {1, 1, 1}, {{160, 640}, {560, 840}}, {{510, 815}, {610, 865}}},
        {"moved up by 100", {0, 100, 0}, {1, 1, 1}, {{160, 740}, {560, 940}}, {{510, 915}, {610, 965}}},
        {"half size about the middle",
         {0, 0, 0},
         {0.5f, 0.5f, 1},
         {{260, 690}, {460, 790}},
         {{435, 777.5f}, {485, 802.5f}}},
        {"scaled to nothing", {0, 0, 0}, {0, 0, 1}, {{360, 740}, {360, 740}}, {{360, 740}, {360, 740}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are set for each row because one panel serves them all, and a value left from the
        // row before would shift the result.
        panel.GetTransform().SetLocalPosition(c.panelPosition);
        panel.GetTransform().SetLocalScale(c.panelScale);
        ExpectRect(ScreenRectOf(*panelRect, screen), c.panel);
        ExpectRect(ScreenRectOf(*badgeRect, screen), c.badge);
    }

    // On a screen twice the size, a move of 100 interface units is 200 pixels.
    panel.GetTransform().SetLocalScale({1, 1, 1});
    // The last row left the scale at 0, hence the reset first. The lower edge is then (640 + 100)
    // x 2 = 1480.
    panel.GetTransform().SetLocalPosition({0, 100, 0});
    ExpectRect(ScreenRectOf(*panelRect, {1440, 2560}), {{320, 1480}, {1120, 1880}});
}

// ScreenPivotOf must read back the point given to MovePivotTo. The panel's scale differs between x
// and y, so mixing up the axes would show. One marker serves all nine moves, so each starts where
// the last one ended.
TEST_F(ScreenRectTest, APivotMovedToAScreenPointLandsThereThroughScaledParents) {
    SceneObject& panel = Piece("Panel", *canvasObject, {0.5f, 0.5f}, {400, 200});
    panel.GetTransform().SetLocalScale({0.5f, 2, 1});
    SceneObject& marker = Piece("Marker", panel, {0, 0}, {40, 40});
    auto* rect = marker.Find<RectTransform>();
    for (const Vec2 screenSize : {Vec2(720, 1280), Vec2(1440, 2560), Vec2(1920, 1080)}) {
        SCOPED_TRACE(screenSize.x);
        for (const Vec2 point : {Vec2(0, 0), Vec2(100, 900), Vec2(700, 20)}) {
            MovePivotTo(*rect, point, screenSize);
            const Vec2 at = ScreenPivotOf(*rect, screenSize);
            EXPECT_NEAR(at.x, point.x, 1e-2f);
            EXPECT_NEAR(at.y, point.y, 1e-2f);
            // The marker is drawn around its pivot at the parents' scale.
            const ScreenRect drawn = ScreenRectOf(*rect, screenSize);
            const Vec2 scale = ScreenScaleAt(*rect, screenSize);
            // At 720 x 1280 the canvas scale is 1, so the panel's scale alone makes the marker 20
            // x 80.
            EXPECT_NEAR(drawn.Size().x, 40 * scale.x, 1e-2f);
            EXPECT_NEAR(drawn.Size().y, 40 * scale.y, 1e-2f);
            EXPECT_NEAR((drawn.min.x + drawn.max.x) / 2, point.x, 1e-2f);
        }
    }
}

}  // namespace
}  // namespace platform
