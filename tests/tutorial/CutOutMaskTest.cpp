// The cut-out mask module on a fixed clock of 60 frames a second: its layout over targets anchored in
// different ways, the hole closing in at each switch-on and keeping the configured scale afterwards, a
// target that moves while the mask is shown, which presses reach the target, pieces missing from the
// scene, and the module's fields through a dump.

#include <string>
#include <vector>

#include "CutOutMaskRig.h"
#include "TutorialFixture.h"
#include "platform/data/SceneWriter.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/UiLayout.h"
#include "tutorial/modules/TutorialModule_CutOutMask.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Vec2;

// A portrait screen at half the interface's 720 × 1280: one interface unit is half a screen pixel.
constexpr int kScreenWidth = 360;
constexpr int kScreenHeight = 640;
constexpr float kPixelsPerUnit = 0.5f;
const Vec2 kScreen(kScreenWidth, kScreenHeight);

/// A centred 200 × 80 target, pivoted in its middle, 100 units below the centre.
json CentredTarget() {
    return {{"SizeDelta", {200, 80}}, {"AnchoredPosition", {0, -100}}};
}

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

class CutOutMaskTest : public TutorialTest {
protected:
    explicit CutOutMaskTest(double secondsPerFrame = 1.0 / 60) : TutorialTest(secondsPerFrame) {
        platform::Screen::SetSize(kScreenWidth, kScreenHeight);
    }
    ~CutOutMaskTest() override {
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }

    void StartWith(json target, json fields = json::object()) {
        ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), MaskScene(target, fields))));
    }

    TutorialModule_CutOutMask& Mask() { return *Named("CutOut").Find<TutorialModule_CutOutMask>(); }
    platform::RectTransform& Rect(std::string_view name) {
        return *Named(name).Find<platform::RectTransform>();
    }
    /// Where `name`'s pivot is drawn, in screen pixels.
    Vec2 PivotOf(std::string_view name) { return platform::ScreenPivotOf(Rect(name), kScreen); }
    /// The drawn size of the hole, in screen pixels.
    Vec2 HoleSize() { return platform::ScreenRectOf(Rect("Shape"), kScreen).Size(); }
    /// The button a press at `point` (screen pixels) lands on: its name, or "" for none.
    std::string PressedAt(Vec2 point) {
        const platform::Button* button = platform::ButtonAt(engine.GetScene(), kScreen, point);
        return button != nullptr ? button->GetObject().GetName() : "";
    }
    std::vector<TutorialLine> Errors() const {
        std::vector<TutorialLine> errors;
        for (const TutorialLine& line : TutorialLog())
            if (line.colour == kError) errors.push_back(line);
        return errors;
    }
};

// The layout over targets anchored in different ways: the hole's rectangle, and where the blockers'
// pivots stand off the target's pivot (in interface units, drawn at half a pixel each). The hole grows
// by 20 × (HoleScale − 1) units; it shifts by half of that along an axis unless the target is anchored
// in the middle of it, to the left or down for anchors on the parent's left or bottom edge.
struct LayoutCase {
    const char* name;
    json target;
    float holeScale;
    Vec2 holeSize;
    Vec2 holePosition;
    /// How far the blockers below and above, and right and left, stand off the target's pivot.
    float vertical;
    float horizontal;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class CutOutMaskLayoutTest : public CutOutMaskTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(CutOutMaskLayoutTest, TheHoleCoversTheTargetAndTheBlockersStandAroundIt) {
    const LayoutCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWith(c.target, {{"HoleScale", c.holeScale}}));
    Mask().UpdateData();

    const platform::RectTransform& target = Rect("Target");
    const platform::RectTransform& hole = Rect("Shape");
    EXPECT_EQ(hole.AnchorMin, target.AnchorMin);
    EXPECT_EQ(hole.AnchorMax, target.AnchorMax);
    EXPECT_EQ(hole.Pivot, target.Pivot);
    EXPECT_EQ(hole.SizeDelta, c.holeSize);
    EXPECT_EQ(hole.AnchoredPosition, c.holePosition);

    const Vec2 t = PivotOf("Target");
    const struct {
        const char* blocker;
        Vec2 offset;
    } blockers[] = {{"Below", {0, -c.vertical}},
                    {"Above", {0, c.vertical}},
                    {"Right", {c.horizontal, 0}},
                    {"Left", {-c.horizontal, 0}}};
    for (const auto& b : blockers) ExpectNear(PivotOf(b.blocker), t + b.offset * kPixelsPerUnit, b.blocker);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CutOutMaskLayoutTest,
    ::testing::Values(
        // HoleScale 1: exactly the target, blockers 1260 + p × z units off.
        LayoutCase{"ScaleOne", CentredTarget(), 1, {200, 80}, {0, -100}, 1300, 1360},
        LayoutCase{"CentredScaleTwo", CentredTarget(), 2, {220, 100}, {0, -100}, 1310, 1370},
        LayoutCase{"LeftEdge",
                   {{"AnchorMin", {0, 0.5}},
                    {"AnchorMax", {0, 0.5}},
                    {"SizeDelta", {200, 80}},
                    {"AnchoredPosition", {150, 0}}},
                   2,
                   {220, 100},
                   {140, 0},
                   1310,
                   1370},
        // Bottom-right corner: right (min.x is not 0) and down (max.y is 0); the pivot in the target's
        // bottom-right corner counts its whole size as its extent.
        LayoutCase{"BottomRightCorner",
                   {{"AnchorMin", {1, 0}},
                    {"AnchorMax", {1, 0}},
                    {"Pivot", {1, 0}},
                    {"SizeDelta", {200, 80}},
                    {"AnchoredPosition", {-40, 40}}},
                   3,
                   {240, 120},
                   {-20, 20},
                   1280,
                   1480},
        // Stretched over its parent: left (min.x is 0) and up (max.y is not 0).
        LayoutCase{"Stretched",
                   {{"AnchorMin", {0, 0}}, {"AnchorMax", {1, 1}}, {"SizeDelta", {-100, -200}}},
                   2,
                   {-80, -180},
                   {-10, 10},
                   1170,
                   1220}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The corner rounding: (0.6 − HoleRadius) × 10, clamped to 0..10, whether or not a target is set; without
// one only the rounding and the fill's colour change, and the shape and the blockers stay as the scene has
// them.
TEST_F(CutOutMaskTest, RoundingAndColourAloneWithoutATarget) {
    ASSERT_NO_FATAL_FAILURE(StartWith(CentredTarget(), {{"TargetUI", nullptr}}));
    const Vec2 below = PivotOf("Below");
    for (const auto& [radius, multiplier] : std::vector<std::pair<float, float>>{
             {0.3f, 3}, {0.8f, 0}, {0, 6}, {0.6f, 0}, {-0.5f, 10}, {0.5f, 1}}) {
        Mask().HoleRadius = radius;
        Mask().UpdateData();
        EXPECT_NEAR(Named("Shape").Find<platform::ScreenImage>()->PixelsPerUnitMultiplier, multiplier, 1e-5)
            << "HoleRadius " << radius;
    }
    EXPECT_EQ(Named("Fill").Find<platform::ScreenImage>()->Tint, (platform::Color{0, 0, 0, 0.75f}));
    EXPECT_EQ(Rect("Shape").SizeDelta, Vec2(10, 10));
    EXPECT_EQ(Rect("Shape").AnchoredPosition, Vec2(5, 5));
    EXPECT_EQ(PivotOf("Below"), below);
    EXPECT_TRUE(Errors().empty());
}

// At each switch-on the hole starts far wider than the screen and closes in for one second (sixty
// steps, the first at the switch-on): HoleScale moves from 250 toward the configured value by the share
// t × 0.1 each frame, reaching about 11.6 for a configured 1, and the hole drawn shrinks every frame.
// Then HoleScale is the configured value again and the hole fits the target.
TEST_F(CutOutMaskTest, TheHoleClosesInOverOneSecondAndEndsAtTheConfiguredScale) {
    ASSERT_NO_FATAL_FAILURE(StartWith(CentredTarget()));
    Named("CutOut").SetActive(true);
    std::vector<float> scales{Mask().HoleScale};
    std::vector<float> widths{HoleSize().x};
    EXPECT_GT(scales[0], 240);
    EXPECT_LT(scales[0], 250);
    EXPECT_GT(widths[0], kScreenWidth * 5) << "the first hole is far wider than the screen";
    for (int frame = 1; frame < 60; ++frame) {
        engine.RunFrame();
        ASSERT_TRUE(Mask().IsFocusing()) << "frame " << frame;
        scales.push_back(Mask().HoleScale);
        widths.push_back(HoleSize().x);
        EXPECT_LT(scales.back(), scales[scales.size() - 2]) << "frame " << frame;
        EXPECT_LT(widths.back(), widths[widths.size() - 2]) << "frame " << frame;
    }
    EXPECT_NEAR(scales.back(), 11.58f, 0.05f);
    EXPECT_NEAR(widths.back(), (200 + 20 * (11.58f - 1)) * kPixelsPerUnit, 1);

    engine.RunFrame();
    EXPECT_FALSE(Mask().IsFocusing());
    EXPECT_EQ(Mask().HoleScale, 1);
    EXPECT_EQ(HoleSize(), Vec2(200, 80) * kPixelsPerUnit);
    EXPECT_EQ(platform::ScreenRectOf(Rect("Shape"), kScreen),
              platform::ScreenRectOf(Rect("Target"), kScreen));
    engine.RunFrames(30);
    EXPECT_EQ(Mask().HoleScale, 1);
    EXPECT_EQ(HoleSize(), Vec2(200, 80) * kPixelsPerUnit);
}

// The closing-in lasts one second of whole frames on every clock: fifty at 0.02 s, sixty at 1/60 s.
struct FocusCase {
    const char* name;
    double secondsPerFrame;
    int frames;
};
class CutOutMaskFocus : public CutOutMaskTest, public ::testing::WithParamInterface<FocusCase> {
protected:
    CutOutMaskFocus() : CutOutMaskTest(GetParam().secondsPerFrame) {}
};

TEST_P(CutOutMaskFocus, LastsOneSecond) {
    ASSERT_NO_FATAL_FAILURE(StartWith(CentredTarget()));
    Named("CutOut").SetActive(true);
    engine.RunFrames(GetParam().frames - 1);
    EXPECT_TRUE(Mask().IsFocusing());
    engine.RunFrame();
    EXPECT_FALSE(Mask().IsFocusing());
    EXPECT_EQ(Mask().HoleScale, 1);
}

INSTANTIATE_TEST_SUITE_P(CutOutMask, CutOutMaskFocus,
                         ::testing::Values(FocusCase{"FiftyFrames", 0.02, 50},
                                           FocusCase{"SixtyFrames", 1.0 / 60, 60}),
                         CaseName<FocusCase>);

// Switched off while the hole closes in, the module keeps its configured HoleScale, so the next showing
// closes in onto the same hole; a restart from a scene event in the middle starts over likewise.
TEST_F(CutOutMaskTest, SwitchOffOrRestartInTheMiddleKeepsTheConfiguredScale) {
    ASSERT_NO_FATAL_FAILURE(StartWith(CentredTarget(), {{"HoleScale", 2}}));
    Named("CutOut").SetActive(true);
    engine.RunFrames(20);
    ASSERT_GT(Mask().HoleScale, 20);
    Named("CutOut").SetActive(false);
    EXPECT_EQ(Mask().HoleScale, 2);
    EXPECT_FALSE(Mask().IsFocusing());

    Named("CutOut").SetActive(true);
    EXPECT_GT(Mask().HoleScale, 240);
    engine.RunFrames(20);
    Mask().ActiveTheModule();
    EXPECT_GT(Mask().HoleScale, 240) << "started over";
    engine.RunFrames(61);
    EXPECT_FALSE(Mask().IsFocusing());
    EXPECT_EQ(Mask().HoleScale, 2);
    EXPECT_EQ(Rect("Shape").SizeDelta, Vec2(220, 100));
}

// While the mask is shown, a target that moves or grows keeps its hole and its blockers around it.
TEST_F(CutOutMaskTest, TheHoleFollowsATargetThatMovesWhileShown) {
    ASSERT_NO_FATAL_FAILURE(StartWith(CentredTarget()));
    Named("CutOut").SetActive(true);
    engine.RunFrames(61);
    Rect("Target").AnchoredPosition = {120, 300};
    Rect("Target").SizeDelta = {100, 100};
    engine.RunFrame();
    EXPECT_EQ(platform::ScreenRectOf(Rect("Shape"), kScreen),
              platform::ScreenRectOf(Rect("Target"), kScreen));
    ExpectNear(PivotOf("Above"), PivotOf("Target") + Vec2(0, 1260 + 50) * kPixelsPerUnit, "above");
}

// With the mask on, a press anywhere outside the hole reaches no button, the transparent blockers alone
// (the fill switched off) included; a press on the target inside the hole presses it.
TEST_F(CutOutMaskTest, OnlyTheTargetInsideTheHoleTakesPresses) {
    ASSERT_NO_FATAL_FAILURE(StartWith(CentredTarget()));
    // The target is drawn over 130..230 × 250..290, the other button over 10..90 × 575..625.
    const Vec2 inside(180, 270), other(50, 600);
    const std::vector<Vec2> outside = {other, {180, 240}, {180, 300}, {120, 270}, {240, 270}, {5, 5}};
    EXPECT_EQ(PressedAt(inside), "Target");
    EXPECT_EQ(PressedAt(other), "Other") << "without the mask";

    Named("CutOut").SetActive(true);
    engine.RunFrames(61);
    for (const bool withFill : {true, false}) {
        Named("Fill").SetActive(withFill);
        EXPECT_EQ(PressedAt(inside), "Target") << "fill " << withFill;
        EXPECT_EQ(PressedAt({135, 255}), "Target") << "fill " << withFill;
        for (const Vec2 point : outside) {
            EXPECT_EQ(PressedAt(point), "") << "fill " << withFill << " at " << point.x << ", " << point.y;
        }
    }

    Named("CutOut").SetActive(false);
    EXPECT_EQ(PressedAt(other), "Other") << "the mask gone";
}

// While the hole is still closing in, from the very frame the mask is switched on, presses reach the
// target alone: a button right beside it and one in a corner of the screen are shielded at every step of
// the animation, and so they stay once it has ended.
TEST_F(CutOutMaskTest, OnlyTheTargetTakesPressesWhileTheHoleClosesIn) {
    ASSERT_NO_FATAL_FAILURE(StartWith(CentredTarget(), {{"HoleScale", 2}}));
    // "Other" moved beside the target, 50 units to the right of it: drawn over 265..345 × 245..295.
    platform::RectTransform& other = Rect("Other");
    other.AnchorMin = other.AnchorMax = Vec2(0.5f, 0.5f);
    other.AnchoredPosition = {250, -100};
    const Vec2 inside(180, 270), beside(305, 270), corner(5, 635);
    ASSERT_EQ(PressedAt(beside), "Other") << "without the mask";

    Named("CutOut").SetActive(true);
    for (int frame = 0; frame <= 61; ++frame) {
        if (frame > 0) engine.RunFrame();
        EXPECT_EQ(PressedAt(inside), "Target") << "frame " << frame;
        EXPECT_EQ(PressedAt(beside), "") << "frame " << frame << ", HoleScale " << Mask().HoleScale;
        EXPECT_EQ(PressedAt(corner), "") << "frame " << frame << ", HoleScale " << Mask().HoleScale;
    }
    EXPECT_FALSE(Mask().IsFocusing());
}

// A mask without its shape, its fill or some of its blockers says so once for each, naming the module
// and the field, and lays out what it has; the tutorial goes on.
TEST_F(CutOutMaskTest, MissingPiecesAreReportedOnceAndTheRestIsLaidOut) {
    json stages = json::array();
    for (const char* name : {"S1", "S2"}) {
        stages.push_back(StageObject(
            name,
            {{"StageEndTrigger", "AutomaticRun"}, {"endDelay", 1.5}, {"MyModules", {{{"ref", "cutout"}}}}}));
    }
    const json fields = {{"MaskObject", nullptr},
                         {"MaskFill", nullptr},
                         {"ClickBlockers", {{{"ref", "Below"}}, nullptr, {{"ref", "Right"}}}}};
    ASSERT_NO_FATAL_FAILURE(
        Start(SceneWith(json::object(), {TutorialObject("T", stages)}, MaskScene(CentredTarget(), fields))));
    RunUntil(5);
    EXPECT_THAT(
        Errors(),
        ::testing::ElementsAre(
            TutorialLine{kError, "CutOut: MaskObject is not set; no hole is cut over the target", "CutOut"},
            TutorialLine{kError, "CutOut: MaskFill is not set; the screen is not darkened", "CutOut"},
            TutorialLine{kError,
                         "CutOut: ClickBlockers has 2 of its 4 blockers (below, above, right, left of the "
                         "hole); presses outside the hole are not all stopped",
                         "CutOut"}));
    EXPECT_THAT(Notes(), ::testing::Contains("T completed"));
    ExpectNear(PivotOf("Below"), PivotOf("Target") + Vec2(0, -1300) * kPixelsPerUnit, "below");
    ExpectNear(PivotOf("Right"), PivotOf("Target") + Vec2(1360, 0) * kPixelsPerUnit, "right");
}

TEST_F(CutOutMaskTest, FieldsSurviveADump) {
    const json scene = SceneWith(json::object(), json::array(),
                                 MaskScene(CentredTarget(), {{"HoleScale", 1.5}, {"HoleRadius", 0.3}}));
    auto loaded = platform::SceneLoader::FromJson(scene, "mask.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    auto loadedBack =
        platform::SceneLoader::FromJson(platform::SceneWriter::Write(**loaded), "dump.json", nullptr);
    ASSERT_TRUE(loadedBack) << loadedBack.error();
    for (platform::Scene* s : {loaded->get(), loadedBack->get()}) {
        const auto& mask = *s->FindByName("CutOut")->Find<TutorialModule_CutOutMask>();
        EXPECT_EQ(mask.MaskObject.Get(), s->FindByName("Shape")->Find<platform::ScreenImage>());
        EXPECT_EQ(mask.MaskFill.Get(), s->FindByName("Fill")->Find<platform::ScreenImage>());
        ASSERT_EQ(mask.ClickBlockers.size(), 4u);
        EXPECT_EQ(mask.ClickBlockers[3].Get(), s->FindByName("Left")->Find<platform::ScreenImage>());
        EXPECT_EQ(mask.HoleScale, 1.5f);
        EXPECT_EQ(mask.HoleRadius, 0.3f);
        EXPECT_EQ(mask.MaskColor, (platform::Color{0, 0, 0, 0.75f}));
        EXPECT_EQ(mask.TargetUI.Get(), s->FindByName("Target")->Find<platform::RectTransform>());
    }
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
