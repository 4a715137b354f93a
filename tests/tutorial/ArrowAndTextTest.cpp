// The arrow and the floating 3D text modules on a fixed clock of 60 frames a second: the arrow's chase
// for each movement type, a target that jumps or goes missing, the label's text, the animations each
// switch-on restarts, and modules missing their target or their world text.

#include <cmath>
#include <string>

#include "TutorialFixture.h"
#include "platform/data/SceneWriter.h"
#include "platform/render/WorldText.h"
#include "tutorial/modules/TutorialModule_Arrow.h"
#include "tutorial/modules/TutorialModule_Text3D.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Quat;
using platform::Vec3;

constexpr float kArrowFrame = 1.0f / 60;

class ArrowAndTextTest : public TutorialTest {
protected:
    ArrowAndTextTest() : TutorialTest(kArrowFrame) {}

    /// A switched-off arrow "Arrow" (id "arrow") with `fields`, below a parent "Rig" placed at (0, 0, 5)
    /// and scaled 2, so that world and local placement differ.
    static json ArrowRig(json fields, json transform = json::object()) {
        json arrow = {{"type", "TutorialModule_Arrow"}};
        arrow.update(fields);
        json object = {{"id", "arrow"}, {"name", "Arrow"}, {"active", false}, {"components", {arrow}}};
        if (!transform.empty()) object["transform"] = transform;
        return {{"name", "Rig"},
                {"transform", {{"position", {0, 0, 5}}, {"scale", {2, 2, 2}}}},
                {"children", {object}}};
    }
    /// A target "Target" (id "target") at world (10, 0, 0): local (9, 0, 0) below a parent at (1, 0, 0).
    static json TargetRig() {
        return {
            {"name", "TargetParent"},
            {"transform", {{"position", {1, 0, 0}}}},
            {"children", {{{"id", "target"}, {"name", "Target"}, {"transform", {{"position", {9, 0, 0}}}}}}}};
    }
    /// A switched-off label "Label" (id "label") with `fields`, its world text "Caption" (id "caption")
    /// showing "Old" as a child.
    static json LabelObject(json fields) {
        json label = {{"type", "TutorialModule_Text3D"}, {"textContent", {{"ref", "caption"}}}};
        label.update(fields);
        return {{"id", "label"},
                {"name", "Label"},
                {"active", false},
                {"components", {label}},
                {"children",
                 {{{"id", "caption"},
                   {"name", "Caption"},
                   {"components", {{{"type", "WorldText"}, {"Text", "Old"}}}}}}}};
    }
    void StartWith(json others) {
        ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), others)));
    }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame();
    }
    platform::Transform& ArrowPlace() { return Named("Arrow").GetTransform(); }
    std::vector<TutorialLine> Errors() const {
        std::vector<TutorialLine> errors;
        for (const TutorialLine& line : TutorialLog())
            if (line.colour == kError) errors.push_back(line);
        return errors;
    }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

template <class Case>
class Table : public ArrowAndTextTest, public ::testing::WithParamInterface<Case> {};

// --- The arrow's follow step ----------------------------------------------------------------------

// Frame after frame the arrow's world position closes the share min(1, dt × followSpeed) of the way
// to the target's world position + followOffset: 10% a frame at followSpeed 6, all of it from the
// frame rate up, nothing at 0 or when the arrow is Static. The chase never turns the arrow, and a
// Static arrow needs no target.
struct FollowCase {
    const char* name;
    const char* arrowType;
    float followSpeed;
    bool withTarget;
    float share;  ///< of the remaining way closed each frame
};
using Follow = Table<FollowCase>;

TEST_P(Follow, ClosesItsShareOfTheWayEachFrame) {
    const FollowCase& c = GetParam();
    json fields = {{"ArrowType", c.arrowType}, {"followOffset", {0, 2, 0}}};
    if (c.followSpeed != 0) fields["followSpeed"] = c.followSpeed;
    if (c.withTarget) fields["Target"] = {{"ref", "target"}};
    StartWith({ArrowRig(fields, {{"position", {0, 0, 0}}, {"rotation", {0, 40, 0}}}), TargetRig()});
    const Vec3 start = ArrowPlace().GetPosition();
    const Quat rotation = ArrowPlace().GetRotation();
    ASSERT_EQ(start, Vec3(0, 0, 5));
    const Vec3 goal(10, 2, 0);

    Named("Arrow").SetActive(true);
    for (int frame = 1; frame <= 20; ++frame) {
        engine.RunFrame();
        const Vec3 expected = goal + (start - goal) * std::pow(1 - c.share, float(frame));
        ExpectNear(ArrowPlace().GetPosition(), expected, 1e-3f, "frame " + std::to_string(frame));
    }
    EXPECT_EQ(ArrowPlace().GetRotation(), rotation);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Arrow, Follow,
                         ::testing::Values(FollowCase{"TenPercentAtSpeed6", "Follow", 6, true, 0.1f},
                                           FollowCase{"OnTheGoalAtTheFrameRate", "Follow", 60, true, 1},
                                           FollowCase{"OnTheGoalAboveTheFrameRate", "Follow", 500, true, 1},
                                           FollowCase{"StillAtTheDefaultSpeed", "Follow", 0, true, 0},
                                           FollowCase{"StaticStaysPut", "Static", 6, true, 0},
                                           FollowCase{"StaticNeedsNoTarget", "Static", 6, false, 0}),
                         CaseName<FollowCase>);

// A target that jumps is glided after, 10% of the remaining way a frame at followSpeed 6; switched
// off, the arrow stands where it was, and switched on again it goes on from there.
TEST_F(ArrowAndTextTest, TheArrowGlidesAfterAJumpingTargetAndPausesWhileOff) {
    StartWith({ArrowRig({{"Target", {{"ref", "target"}}}, {"followSpeed", 6}}), TargetRig()});
    Named("Arrow").SetActive(true);
    RunFrames(600);
    ExpectNear(ArrowPlace().GetPosition(), Vec3(10, 0, 0), 1e-3f, "caught up");

    Named("Target").GetTransform().SetPosition(Vec3(10, 0, 20));
    engine.RunFrame();
    ExpectNear(ArrowPlace().GetPosition(), Vec3(10, 0, 2), 1e-3f, "one frame after the jump");
    engine.RunFrame();
    ExpectNear(ArrowPlace().GetPosition(), Vec3(10, 0, 3.8f), 1e-3f, "two frames after the jump");

    Named("Arrow").SetActive(false);
    RunFrames(30);
    ExpectNear(ArrowPlace().GetPosition(), Vec3(10, 0, 3.8f), 1e-3f, "while off");
    Named("Arrow").SetActive(true);
    engine.RunFrame();
    ExpectNear(ArrowPlace().GetPosition(), Vec3(10, 0, 3.8f + 1.62f), 1e-3f, "on again");
}

// A target that goes missing stops the chase, with the error line at every frame until a target is
// given back; that one resumes the chase, and going missing again is reported again.
TEST_F(ArrowAndTextTest, ATargetThatGoesMissingIsReportedEveryFrameUntilOneIsGiven) {
    StartWith({ArrowRig({{"Target", {{"ref", "target"}}}, {"followSpeed", 6}}),
               TargetRig(),
               {{"id", "spare"}, {"name", "Spare"}, {"transform", {{"position", {0, 0, -10}}}}}});
    auto& arrow = *Named("Arrow").Find<TutorialModule_Arrow>();
    Named("Arrow").SetActive(true);
    RunFrames(5);
    engine.Destroy(Named("TargetParent"));
    engine.RunFrame();
    const size_t before = Errors().size();
    const Vec3 stopped = ArrowPlace().GetPosition();
    RunFrames(30);
    EXPECT_EQ(ArrowPlace().GetPosition(), stopped);
    const TutorialLine line{kError, "(Arrow) Follow Target is null", "Arrow"};
    EXPECT_EQ(Errors().size(), before + 30);
    EXPECT_THAT(Errors(), ::testing::Each(line));

    arrow.Target = Named("Spare").GetTransform();
    RunFrames(600);
    ExpectNear(ArrowPlace().GetPosition(), Vec3(0, 0, -10), 1e-3f, "after the spare target");
    EXPECT_EQ(Errors().size(), before + 30) << "quiet while it has a target";
    arrow.Target = nullptr;
    RunFrames(30);
    EXPECT_EQ(Errors().size(), before + 60);
    EXPECT_THAT(Errors(), ::testing::Each(line));
}

// --- The 3D text ----------------------------------------------------------------------------------

// At set-up (the first switch-on of a switched-off label) a configured text shows on the world text;
// an empty one leaves the component's own text. Nothing writes it again afterwards.
struct LabelCase {
    const char* name;
    const char* text;
    const char* shown;
};
using Label = Table<LabelCase>;

TEST_P(Label, ShowsTheConfiguredText) {
    const LabelCase& c = GetParam();
    StartWith({LabelObject({{"text", c.text}})});
    auto& caption = *Named("Caption").Find<platform::WorldText>();
    EXPECT_EQ(caption.GetText(), "Old") << "before the set-up";
    Named("Label").SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(caption.GetText(), c.shown);

    caption.SetText("Changed by the game");
    Named("Label").SetActive(false);
    Named("Label").SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(caption.GetText(), "Changed by the game");
}

INSTANTIATE_TEST_SUITE_P(Text3D, Label,
                         ::testing::Values(LabelCase{"ConfiguredText", "Tap the jelly", "Tap the jelly"},
                                           LabelCase{"EmptyKeepsTheComponentsText", "", "Old"}),
                         CaseName<LabelCase>);

// --- Both modules ---------------------------------------------------------------------------------

// Each switch-on starts the module's TweenData on its object, and starting it again (a second
// switch-on, or ActiveTheModule while shown) replaces the spin rather than adding one: at Speed 0.25
// each step turns 1.5 degrees, the first at once and then one a frame.
struct AnimatedCase {
    const char* name;
    const char* type;
    const char* object;
};
using Animated = Table<AnimatedCase>;

TEST_P(Animated, EachStartSpinsOnceWithoutDoubling) {
    const AnimatedCase& c = GetParam();
    json tween = {{"Obj", {{"ref", "aid"}}}, {"rotate", true}, {"Speed", 0.25}};
    json module = {{"type", c.type}, {"TweenData", tween}};
    if (std::string(c.type) == "TutorialModule_Arrow") {
        module["ArrowType"] = "Static";
    } else {
        module["textContent"] = {{"ref", "aid"}};
    }
    StartWith({{{"id", "aid"},
                {"name", c.object},
                {"active", false},
                {"components", {module, {{"type", "WorldText"}}}}}});
    auto& host = *Named(c.object).Find<TutorialModule>();
    platform::Transform& spun = Named(c.object).GetTransform();
    const auto yaw = [&] { return glm::degrees(glm::eulerAngles(spun.GetLocalRotation()).y); };

    Named(c.object).SetActive(true);
    RunFrames(9);
    EXPECT_NEAR(yaw(), 10 * 1.5f, 1e-3f) << "the first start";

    Named(c.object).SetActive(false);
    RunFrames(5);
    EXPECT_NEAR(yaw(), 10 * 1.5f, 1e-3f) << "while off";
    Named(c.object).SetActive(true);
    RunFrames(9);
    EXPECT_NEAR(yaw(), 20 * 1.5f, 1e-3f) << "the second switch-on";

    host.ActiveTheModule();
    RunFrames(9);
    EXPECT_NEAR(yaw(), 30 * 1.5f, 1e-3f) << "started again while shown";
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modules, Animated,
                         ::testing::Values(AnimatedCase{"Arrow", "TutorialModule_Arrow", "Arrow"},
                                           AnimatedCase{"Text3D", "TutorialModule_Text3D", "Label"}),
                         CaseName<AnimatedCase>);

// A Follow arrow without a target (at every frame it shows) and a label without its world text (once)
// are reported, naming the object and the field, while a stage shows them; nothing moves, and the
// tutorial completes.
struct BadDataCase {
    const char* name;
    json module;  ///< the object "Aid" (id "aid")
    const char* message;
    bool everyFrame;  ///< said again at every frame the module shows, rather than once
};
using BadData = Table<BadDataCase>;

TEST_P(BadData, IsReportedAndTheTutorialGoesOn) {
    const BadDataCase& c = GetParam();
    json stage = StageObject(
        "S1", {{"StageEndTrigger", "AutomaticRun"}, {"endDelay", 1}, {"MyModules", {{{"ref", "aid"}}}}});
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), {TutorialObject("T", {stage})}, {c.module})));
    const Vec3 start = Named("Aid").GetTransform().GetPosition();
    RunUntil(0.9);
    EXPECT_TRUE(Named("Aid").Find<TutorialModule>()->GetIsActive());
    RunUntil(2);
    EXPECT_EQ(Named("Aid").GetTransform().GetPosition(), start);
    ASSERT_FALSE(Errors().empty());
    EXPECT_THAT(Errors(), ::testing::Each(TutorialLine{kError, c.message, "Aid"}));
    if (c.everyFrame) {
        EXPECT_GT(Errors().size(), 30u) << "about a second of frames shown";
    } else {
        EXPECT_EQ(Errors().size(), 1u);
    }
    EXPECT_THAT(Notes(), ::testing::Contains("T completed"));
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BadData,
    ::testing::Values(BadDataCase{"ArrowWithoutTarget",
                                  {{"id", "aid"},
                                   {"name", "Aid"},
                                   {"active", false},
                                   {"transform", {{"position", {1, 2, 3}}}},
                                   {"components", {{{"type", "TutorialModule_Arrow"}, {"followSpeed", 6}}}}},
                                  "(Aid) Follow Target is null",
                                  true},
                      BadDataCase{"Text3DWithoutWorldText",
                                  {{"id", "aid"},
                                   {"name", "Aid"},
                                   {"active", false},
                                   {"components", {{{"type", "TutorialModule_Text3D"}, {"text", "Tap"}}}}},
                                  "Aid: the Text3D's textContent is not set, so no label is shown",
                                  false}),
    CaseName<BadDataCase>);

// Both modules load their settings by name, dump and load back; an unknown movement type is refused.
TEST_F(ArrowAndTextTest, SettingsLoadDumpAndLoadBack) {
    json scene = SceneWith(json::object(), json::array(),
                           {ArrowRig({{"ArrowType", "Static"},
                                      {"Target", {{"ref", "target"}}},
                                      {"followOffset", {1, 2, 3}},
                                      {"followSpeed", 4},
                                      {"TweenData", {{"Obj", {{"ref", "arrow"}}}, {"yoyo", true}}}}),
                            TargetRig(), LabelObject({{"text", "Here"}})});
    auto loaded = platform::SceneLoader::FromJson(scene, "modules.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    auto loadedBack =
        platform::SceneLoader::FromJson(platform::SceneWriter::Write(**loaded), "dump.json", nullptr);
    ASSERT_TRUE(loadedBack) << loadedBack.error();
    for (platform::Scene* s : {loaded->get(), loadedBack->get()}) {
        const auto& arrow = *s->FindByName("Arrow")->Find<TutorialModule_Arrow>();
        EXPECT_EQ(arrow.ArrowType, ArrowMovementType::Static);
        EXPECT_EQ(arrow.Target.Get(), &s->FindByName("Target")->GetTransform());
        EXPECT_EQ(arrow.followOffset, Vec3(1, 2, 3));
        EXPECT_EQ(arrow.followSpeed, 4);
        EXPECT_EQ(arrow.TweenData.Obj.Get(), &s->FindByName("Arrow")->GetTransform());
        EXPECT_TRUE(arrow.TweenData.yoyo);
        const auto& label = *s->FindByName("Label")->Find<TutorialModule_Text3D>();
        EXPECT_EQ(label.text, "Here");
        EXPECT_EQ(label.textContent.Get(), s->FindByName("Caption")->Find<platform::WorldText>());
    }

    scene["objects"][2]["children"][0]["components"][0]["ArrowType"] = "Chase";
    auto refused = platform::SceneLoader::FromJson(scene, "modules.json", nullptr);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), ::testing::HasSubstr("ArrowType"));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
