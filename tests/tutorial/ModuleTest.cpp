// The module base (switch-on, switch-off, the activation routine), the manager's module catalogue, and
// TweenData's four looping animations, on a fixed clock of 60 frames a second.

#include <algorithm>
#include <cmath>

#include "TutorialFixture.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/data/SceneWriter.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TweenData.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Quat;
using platform::Vec3;

/// A module whose activation counts its starts and its ends (it waits 0.05 s in between).
class ProbeModule : public TutorialModule {
public:
    int started = 0;
    int finished = 0;
    platform::Routine ActiveTheModuleEnum() override {
        ++started;
        co_await platform::WaitSeconds(0.05f);
        ++finished;
    }
};

/// A module that animates with its TweenData when it is switched on, as the world-space modules do.
class TweenModule : public TutorialModule {
public:
    TweenData Tween;
    static void Describe(platform::ClassBuilder<TweenModule>& c) {
        c.Inherit<TutorialModule>();
        c.Field("Tween", &TweenModule::Tween);
    }
    platform::Routine ActiveTheModuleEnum() override {
        Tween.TweenAnimation(*this);
        co_await platform::EndOfFrame();
    }
};

class ModuleTest : public TutorialTest {
protected:
    explicit ModuleTest(double secondsPerFrame = kFrame) : TutorialTest(secondsPerFrame) {
        static const bool registered = [] {
            auto& registry = platform::ClassRegistry::Global();
            registry.Register<ProbeModule>();
            registry.Register<TweenModule>();
            return true;
        }();
        (void)registered;
    }

    /// A switched-off object "Aid" (id "aid") with a TweenModule animating itself with `tween`.
    static json TweenObject(json tween, json transform = json::object()) {
        tween["Obj"] = {{"ref", "aid"}};
        json object = {{"id", "aid"},
                       {"name", "Aid"},
                       {"active", false},
                       {"components", {{{"type", "TweenModule"}, {"Tween", tween}}}}};
        if (!transform.empty()) object["transform"] = transform;
        return object;
    }
    /// A scene with the manager (no tutorials) and `others`, started.
    void StartWith(json others) {
        ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), others)));
    }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame();
    }
    platform::Transform& Aid() { return Named("Aid").GetTransform(); }
    TweenModule& AidModule() { return *Named("Aid").Find<TweenModule>(); }
    std::vector<TutorialLine> Errors() const {
        std::vector<TutorialLine> errors;
        for (const TutorialLine& line : TutorialLog())
            if (line.colour == kError) errors.push_back(line);
        return errors;
    }
};

bool SameRotation(Quat a, Quat b) {
    return std::abs(glm::dot(a, b)) > 0.99999f;
}

// --- The module base -----------------------------------------------------------------------------

// Every switch-on starts the activation routine from its beginning; a switch-off ends it where it
// stands, and IsActive follows the object's switch.
TEST_F(ModuleTest, EachSwitchOnRunsTheActivationAfresh) {
    StartWith({{{"name", "Aid"}, {"active", false}, {"components", {{{"type", "ProbeModule"}}}}}});
    auto& module = *Named("Aid").Find<ProbeModule>();
    EXPECT_FALSE(module.GetIsActive());

    Named("Aid").SetActive(true);
    EXPECT_TRUE(module.GetIsActive());
    EXPECT_EQ(module.started, 1);
    engine.RunFrame();
    Named("Aid").SetActive(false);
    EXPECT_FALSE(module.GetIsActive());
    RunFrames(10);
    EXPECT_EQ(module.finished, 0) << "the routine ended with the switch-off";

    Named("Aid").SetActive(true);
    RunFrames(10);
    EXPECT_EQ(module.started, 2);
    EXPECT_EQ(module.finished, 1);
}

// ActiveTheModule, called from a scene event, starts the activation again without touching IsActive;
// the base activation waits 0.01 s (the next frame at 60 a second) and ends.
TEST_F(ModuleTest, ActiveTheModuleFromASceneEventRestartsTheActivation) {
    StartWith({{{"name", "Probe"}, {"components", {{{"type", "ProbeModule"}}}}},
               {{"name", "Base"}, {"components", {{{"type", "TutorialModule"}}}}}});
    auto& probe = *Named("Probe").Find<ProbeModule>();
    platform::SceneEvent click;
    ASSERT_TRUE(click.AddDataListener(probe, "ActiveTheModule"));
    click.Raise();
    EXPECT_EQ(probe.started, 2);
    EXPECT_TRUE(probe.GetIsActive());

    auto& base = *Named("Base").Find<TutorialModule>();
    base.ActiveTheModule();
    EXPECT_EQ(base.RoutineCount(), 1u);
    engine.RunFrame();
    EXPECT_EQ(base.RoutineCount(), 0u);
}

// A stage shows a module of a derived class listed in MyModules: its activation runs, and the stage's
// completion switches it off again.
TEST_F(ModuleTest, AStageShowsAndHidesADerivedModule) {
    json stage = StageObject(
        "S1", {{"StageEndTrigger", "AutomaticRun"}, {"endDelay", 0.5}, {"MyModules", {{{"ref", "aid"}}}}});
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(
        json::object(), {TutorialObject("T", {stage})},
        {{{"id", "aid"}, {"name", "Aid"}, {"active", false}, {"components", {{{"type", "ProbeModule"}}}}}})));
    auto& probe = *Named("Aid").Find<ProbeModule>();
    RunUntil(0.3);
    EXPECT_TRUE(probe.GetIsActive());
    EXPECT_EQ(probe.started, 1);
    RunUntil(1.0);
    EXPECT_FALSE(probe.GetIsActive());
    EXPECT_THAT(Notes(), ::testing::Contains("S1 end"));
}

// The manager's catalogue of module templates loads, dumps and loads back; an unknown space is refused.
TEST_F(ModuleTest, TheModuleCatalogueLoadsAndDumps) {
    json scene = SceneWith({{"TutorialModulePrefabs",
                             {{{"Name", "PopUp"}, {"WorldType", "UI"}, {"TutorialModule", {{"ref", "aid"}}}},
                              {{"Name", "Arrow"}, {"WorldType", 0}}}}},
                           json::array(),
                           {{{"id", "aid"}, {"name", "Aid"}, {"components", {{{"type", "ProbeModule"}}}}}});
    auto loaded = platform::SceneLoader::FromJson(scene, "catalogue.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    auto loadedBack =
        platform::SceneLoader::FromJson(platform::SceneWriter::Write(**loaded), "dump.json", nullptr);
    ASSERT_TRUE(loadedBack) << loadedBack.error();

    for (platform::Scene* s : {loaded->get(), loadedBack->get()}) {
        const auto& catalogue = s->FindByName("Manager")->Find<TutorialManager>()->TutorialModulePrefabs;
        ASSERT_EQ(catalogue.size(), 2u);
        EXPECT_EQ(catalogue[0].Name, "PopUp");
        EXPECT_EQ(catalogue[0].WorldType, TransformSpaceType::UI);
        EXPECT_EQ(catalogue[0].TutorialModule.Get(), s->FindByName("Aid")->Find<ProbeModule>());
        EXPECT_EQ(catalogue[1].WorldType, TransformSpaceType::ThreeD);
        EXPECT_FALSE(catalogue[1].TutorialModule);
    }

    scene["objects"][1]["components"][0]["TutorialModulePrefabs"][0]["WorldType"] = "Screen";
    auto refused = platform::SceneLoader::FromJson(scene, "catalogue.json", nullptr);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), ::testing::HasSubstr("WorldType"));
}

// --- TweenData -----------------------------------------------------------------------------------

template <class Case>
class ModuleTable : public ModuleTest, public ::testing::WithParamInterface<Case> {};

// The spin turns about the object's own up axis, Speed turns a second: after one second (the first
// step at the switch-on, then one a frame) a tilted object has turned about its tilted up axis by
// 360 × Speed × 1 s degrees.
struct SpinCase {
    const char* name;
    float speed;
};
using Spin = ModuleTable<SpinCase>;

TEST_P(Spin, TurnsAboutTheLocalUpAxis) {
    const float speed = GetParam().speed;
    StartWith({TweenObject({{"rotate", true}, {"Speed", speed}}, {{"rotation", {30, 0, 0}}})});
    const Quat start = Aid().GetLocalRotation();
    Named("Aid").SetActive(true);
    RunFrames(59);
    EXPECT_TRUE(SameRotation(Aid().GetLocalRotation(), start * platform::QuatFromEuler({0, 360 * speed, 0})));
    EXPECT_NEAR(glm::dot(Aid().Up(), start * Vec3(0, 1, 0)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(TweenData, Spin,
                         ::testing::Values(SpinCase{"QuarterTurn", 0.25f}, SpinCase{"DefaultHalfTurn", 0.5f},
                                           SpinCase{"StandsStillAtZero", 0.0f}),
                         CaseName<SpinCase>);

// The pulse keeps one-second phases and moves a Speed-dependent share of the way each frame, so at
// 60 frames a second it settles, relative to the rest scale, between about 0.866 and 0.885 at the
// default 0.5, 0.794 and 0.956 at 5, and pulses fully between 0.75 and 1 at 20; at 0 it never moves.
// The rest scale here is uneven, so every axis must keep its own proportion.
struct PulseCase {
    const char* name;
    float speed;
    float low, high;  ///< the settled extremes, as fractions of the rest scale
};
using Pulse = ModuleTable<PulseCase>;

TEST_P(Pulse, SettlesBetweenTheFiguresOfItsSpeed) {
    const PulseCase& c = GetParam();
    const Vec3 rest(2, 1, 0.5f);
    StartWith({TweenObject({{"scale", true}, {"Speed", c.speed}}, {{"scale", {rest.x, rest.y, rest.z}}})});
    Named("Aid").SetActive(true);
    RunUntil(90);  // about 44 cycles: the slowest case has settled to 1e-6
    float low = 10, high = 0;
    for (int frame = 0; frame < 4 * 60 + 12; ++frame) {
        engine.RunFrame();
        const Vec3 ratio = Aid().GetLocalScale() / rest;
        ASSERT_NEAR(ratio.x, ratio.y, 1e-5f);
        ASSERT_NEAR(ratio.x, ratio.z, 1e-5f);
        low = std::min(low, ratio.x);
        high = std::max(high, ratio.x);
    }
    EXPECT_NEAR(low, c.low, 0.0015f);
    EXPECT_NEAR(high, c.high, 0.0015f);
}

INSTANTIATE_TEST_SUITE_P(TweenData, Pulse,
                         ::testing::Values(PulseCase{"DefaultSpeed", 0.5f, 0.8655f, 0.8845f},
                                           PulseCase{"Speed5", 5, 0.7937f, 0.9563f},
                                           PulseCase{"FullFromSpeed20", 20, 0.7504f, 0.9996f},
                                           PulseCase{"StillAtZero", 0, 1, 1}),
                         CaseName<PulseCase>);

// Each pulse phase lasts one second whatever the Speed, as many frames as the clock gives a second
// (fifty frames of 0.02 s make the second exactly, as they do for a wait): at 20 the scale is at its
// smallest at the end of the first second and back near the rest scale at the end of the second.
struct PulsePhaseCase {
    const char* name;
    double secondsPerFrame;
    int framesPerSecond;
};
class PulsePhase : public ModuleTest, public ::testing::WithParamInterface<PulsePhaseCase> {
protected:
    PulsePhase() : ModuleTest(GetParam().secondsPerFrame) {}
};

TEST_P(PulsePhase, LastsOneSecondOfWholeFrames) {
    const int perSecond = GetParam().framesPerSecond;
    StartWith({TweenObject({{"scale", true}, {"Speed", 20}})});
    Named("Aid").SetActive(true);
    float smallest = 10;
    int smallestFrame = -1;
    for (int frame = 1; frame <= 2 * perSecond; ++frame) {
        engine.RunFrame();
        if (Aid().GetLocalScale().x < smallest) {
            smallest = Aid().GetLocalScale().x;
            smallestFrame = frame;
        }
    }
    // The first step ran at the switch-on, so the last step of the shrink is one frame short of the
    // second; the grow that follows starts from the smallest scale.
    EXPECT_EQ(smallestFrame, perSecond - 1);
    EXPECT_GT(Aid().GetLocalScale().x, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(TweenData, PulsePhase,
                         ::testing::Values(PulsePhaseCase{"SixtyFrames", 1.0 / 60, 60},
                                           PulsePhaseCase{"FiftyFrames", 0.02, 50}),
                         CaseName<PulsePhaseCase>);

// The bob runs a triangular wave between height 0 and the start height + 0.5 (not around the start
// height), keeping x and z; the object follows it with a short lag. A start height below -0.5 runs
// the wave below 0, and at Speed 0 the object glides to height 0 and stays.
struct BobCase {
    const char* name;
    float startHeight, speed;
    float low, high;
};
using Bob = ModuleTable<BobCase>;

TEST_P(Bob, RunsBetweenZeroAndTheTopHeight) {
    const BobCase& c = GetParam();
    StartWith({TweenObject({{"yoyo", true}, {"Speed", c.speed}}, {{"position", {3, c.startHeight, -1}}})});
    Named("Aid").SetActive(true);
    RunUntil(18);
    float low = 100, high = -100;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        engine.RunFrame();
        const Vec3 p = Aid().GetLocalPosition();
        ASSERT_FLOAT_EQ(p.x, 3);
        ASSERT_FLOAT_EQ(p.z, -1);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    // The lag of the follow keeps the object about 0.03 short of each turn of the wave.
    EXPECT_NEAR(low, c.low, 0.04f);
    EXPECT_NEAR(high, c.high, 0.04f);
}

INSTANTIATE_TEST_SUITE_P(TweenData, Bob,
                         ::testing::Values(BobCase{"RestingAtZero", 0, 0.5f, 0, 0.5f},
                                           BobCase{"AtHeight2", 2, 0.5f, 0, 2.5f},
                                           BobCase{"BelowTheFloor", -3, 0.5f, -2.5f, 0},
                                           BobCase{"GlidesToZeroAtSpeed0", 2, 0, 0, 0}),
                         CaseName<BobCase>);

// The look-at turns the object's forward axis towards the main camera, keeping it upright.
TEST_F(ModuleTest, LookAtTurnsTowardsTheMainCamera) {
    StartWith({{{"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"transform", {{"position", {5, 2, 5}}}},
                {"components", {{{"type", "Camera"}}}}},
               TweenObject({{"lookAtCamera", true}, {"Speed", 1}},
                           {{"position", {0, 0, 0}}, {"rotation", {0, 200, 0}}})});
    Named("Aid").SetActive(true);
    RunUntil(12);
    const Vec3 toCamera = glm::normalize(Vec3(5, 2, 5));
    EXPECT_GT(glm::dot(Aid().Forward(), toCamera), 0.9999f);
    EXPECT_NEAR(Aid().Right().y, 0, 1e-3f);
    EXPECT_GT(Aid().Up().y, 0);
    EXPECT_TRUE(Errors().empty());
}

// Spin and look-at together: one error line names the object and the refusal, the spin goes on, and
// the look-at never turns the object.
TEST_F(ModuleTest, LookAtRefusesToRunBesideTheSpin) {
    StartWith({{{"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"transform", {{"position", {0, 0, 10}}}},
                {"components", {{{"type", "Camera"}}}}},
               TweenObject({{"rotate", true}, {"lookAtCamera", true}, {"Speed", 0.25}})});
    Named("Aid").SetActive(true);
    RunFrames(59);
    EXPECT_THAT(Errors(), ::testing::ElementsAre(TutorialLine{
                              kError, "Aid: LookAt mode will not work because rotate mode is on", "Aid"}));
    EXPECT_TRUE(SameRotation(Aid().GetLocalRotation(), platform::QuatFromEuler({0, 90, 0})));
    EXPECT_TRUE(AidModule().Tween.IsRotating());
    EXPECT_FALSE(AidModule().Tween.IsLookingAtCamera());
}

// Starting the animations again stops the ones started before: three starts at the switch-on turn at
// 0.25 as one does (a quarter in a second, plus the 1.5 degrees of each restart's first step), and a
// restart with every flag off stops everything.
TEST_F(ModuleTest, RestartingNeverDoublesAnAnimation) {
    StartWith({TweenObject({{"rotate", true}, {"scale", true}, {"yoyo", true}, {"Speed", 0.25}})});
    Named("Aid").SetActive(true);
    AidModule().ActiveTheModule();
    AidModule().ActiveTheModule();
    RunFrames(59);
    EXPECT_TRUE(SameRotation(Aid().GetLocalRotation(), platform::QuatFromEuler({0, 90 + 2 * 1.5f, 0})));
    EXPECT_EQ(AidModule().RoutineCount(), 3u);

    TweenData& tween = AidModule().Tween;
    tween.rotate = tween.scale = tween.yoyo = false;
    tween.TweenAnimation(AidModule());
    EXPECT_EQ(AidModule().RoutineCount(), 0u);
    const Quat stopped = Aid().GetLocalRotation();
    RunFrames(30);
    EXPECT_EQ(Aid().GetLocalRotation(), stopped);
}

// Switching the module off ends its animations with it; switching it on starts them afresh.
TEST_F(ModuleTest, AnimationsEndWithTheModule) {
    StartWith({TweenObject({{"rotate", true}, {"Speed", 0.25}})});
    Named("Aid").SetActive(true);
    RunFrames(59);
    Named("Aid").SetActive(false);
    const Quat stopped = Aid().GetLocalRotation();
    RunFrames(30);
    EXPECT_EQ(Aid().GetLocalRotation(), stopped);
    EXPECT_FALSE(AidModule().Tween.IsRotating());
    Named("Aid").SetActive(true);
    RunFrames(59);
    EXPECT_TRUE(SameRotation(Aid().GetLocalRotation(), platform::QuatFromEuler({0, 180, 0})));
}

// Bad data is reported once, naming the object and what is missing, and the tutorial goes on: a
// flag on without Obj animates nothing; a look-at without a main camera waits for one.
struct BadTweenCase {
    const char* name;
    json tween;
    bool withObj;
    const char* message;
};
using BadTween = ModuleTable<BadTweenCase>;

TEST_P(BadTween, IsReportedOnceAndTheTutorialGoesOn) {
    const BadTweenCase& c = GetParam();
    json aid = TweenObject(c.tween);
    if (!c.withObj) aid["components"][0]["Tween"].erase("Obj");
    json stage = StageObject(
        "S1", {{"StageEndTrigger", "AutomaticRun"}, {"endDelay", 1}, {"MyModules", {{{"ref", "aid"}}}}});
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), {TutorialObject("T", {stage})}, {aid})));
    const Quat start = Aid().GetRotation();
    RunUntil(0.9);
    EXPECT_EQ(Aid().GetRotation(), start);
    RunUntil(2);
    EXPECT_THAT(Errors(), ::testing::ElementsAre(TutorialLine{kError, c.message, "Aid"}));
    EXPECT_THAT(Notes(), ::testing::Contains("T completed"));
}

INSTANTIATE_TEST_SUITE_P(
    TweenData, BadTween,
    ::testing::Values(BadTweenCase{"FlagWithoutObj",
                                   {{"rotate", true}, {"lookAtCamera", true}},
                                   false,
                                   "Aid: the TweenData's Obj is not set, so nothing is animated"},
                      BadTweenCase{"LookAtWithoutCamera",
                                   {{"lookAtCamera", true}},
                                   true,
                                   "Aid: lookAtCamera finds no main camera; it waits for one"}),
    CaseName<BadTweenCase>);

// A camera that appears later is looked at from then on, and one that goes missing again is reported
// again, once.
TEST_F(ModuleTest, LookAtPicksUpACameraThatAppearsLater) {
    StartWith({{{"name", "Main Camera"},
                {"active", false},
                {"tag", "MainCamera"},
                {"transform", {{"position", {0, 0, -10}}}},
                {"components", {{{"type", "Camera"}}}}},
               TweenObject({{"lookAtCamera", true}, {"Speed", 2}})});
    Named("Aid").SetActive(true);
    RunFrames(30);
    Named("Main Camera").SetActive(true);
    RunFrames(600);
    EXPECT_GT(glm::dot(Aid().Forward(), Vec3(0, 0, -1)), 0.9999f);
    Named("Main Camera").SetActive(false);
    RunFrames(30);
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
