// The pointing hand on a fixed clock of 60 frames a second, in the world and on the screen: its
// eased travel and the frames it takes, the appear and disappear, the gestures' pictures over time, the
// loop over a path, a moving target, restarts, and the messages for a hand set up wrongly.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TutorialFixture.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneWriter.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/UiLayout.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Vec2;
using platform::Vec3;

constexpr const char* kOpen = "Sprites/HandOpen";
constexpr const char* kPressed = "Sprites/HandPress";
/// The hand visual's configured scale in every scene here.
const Vec3 kHandScale(2, 3, 1);

json Array(Vec3 v) {
    return {v.x, v.y, v.z};
}

/// A point of the path at the object with id `id`.
json PathPoint(const std::string& id, const char* gesture = "Normal", Vec3 offset = Vec3(0)) {
    return {{"Point", {{"ref", id}}}, {"Offset", Array(offset)}, {"HandEventType", gesture}};
}

/// A world object with id and name `name` at `position`.
json Marker(const std::string& name, Vec3 position) {
    return {{"id", name}, {"name", name}, {"transform", {{"position", Array(position)}}}};
}

/// An object with id and name `name` on the canvas, its pivot `anchored` interface units from the
/// canvas's middle.
json ScreenMarker(const std::string& name, Vec2 anchored) {
    return {{"id", name},
            {"name", name},
            {"components", {{{"type", "RectTransform"}, {"AnchoredPosition", {anchored.x, anchored.y}}}}}};
}

json HandModule(json fields) {
    json module = {{"type", "TutorialModule_DynamicHand"}, {"normalHand", kOpen}, {"clickHand", kPressed}};
    module.update(fields);
    return module;
}

/// A switched-off world hand `name` (id the same) with `fields` and both pictures; its visual is a
/// sprite on the child `name` + "Visual" (id the same), scaled (2, 3, 1).
json WorldHand(json fields, const std::string& name = "Hand") {
    const std::string visual = name + "Visual";
    json module = HandModule({{"hand", {{"ref", visual}}}});
    module.update(fields);
    return {{"id", name},
            {"name", name},
            {"active", false},
            {"components", {module}},
            {"children",
             {{{"id", visual},
               {"name", visual},
               {"transform", {{"scale", Array(kHandScale)}}},
               {"components", {{{"type", "SpriteRenderer"}}}}}}}};
}

/// A canvas holding the `targets` and a switched-off screen hand "Hand" (id "Hand") with `fields`: a
/// rectangle of its own, and its image 128 units square on the child "HandVisual", scaled (2, 3, 1).
json ScreenHand(json fields, std::vector<json> objects) {
    // A vector, not a json: a braced list of one object would be read as that object by some compilers
    // and as a list of it by others.
    json targets(std::move(objects));
    json module = HandModule({{"TransformSpace", "UI"}, {"handImage", {{"ref", "HandVisual"}}}});
    module.update(fields);
    targets.push_back(
        {{"id", "Hand"},
         {"name", "Hand"},
         {"active", false},
         {"components", {{{"type", "RectTransform"}, {"SizeDelta", {0, 0}}}, module}},
         {"children",
          {{{"id", "HandVisual"},
            {"name", "HandVisual"},
            {"transform", {{"scale", Array(kHandScale)}}},
            {"components",
             {{{"type", "RectTransform"}, {"SizeDelta", {128, 128}}}, {{"type", "ScreenImage"}}}}}}}});
    return {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", targets}};
}

class HandTest : public TutorialTest {
protected:
    explicit HandTest(double secondsPerFrame = 1.0 / 60) : TutorialTest(secondsPerFrame) {}
    void TearDown() override {
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }

    /// Loads a scene with `others` beside the manager and the `tutorials` below it, with the game's
    /// assets at hand, and runs its first frame.
    void StartWith(json others, json tutorials = json::array()) {
        auto loaded = platform::SceneLoader::FromJson(SceneWith(json::object(), tutorials, others),
                                                      "hand.json", &assets);
        ASSERT_TRUE(loaded) << loaded.error();
        engine.GetScene().Adopt(**loaded);
        engine.RunFrame();
    }

    TutorialModule_DynamicHand& Hand() { return *Named("Hand").Find<TutorialModule_DynamicHand>(); }
    bool OnScreen() { return Hand().TransformSpace == TransformSpaceType::UI; }
    static Vec2 ScreenSize() { return {float(platform::Screen::Width()), float(platform::Screen::Height())}; }
    /// Where `name` is in the hand's space: world units, or screen pixels (its pivot) with z 0.
    Vec3 PlaceOf(const std::string& name) {
        platform::SceneObject& object = Named(name);
        if (const auto* rect = object.Find<platform::RectTransform>(); rect != nullptr && OnScreen())
            return Vec3(platform::ScreenPivotOf(*rect, ScreenSize()), 0);
        return object.GetTransform().GetPosition();
    }
    Vec3 HandPlace() { return PlaceOf("Hand"); }
    platform::SceneObject& Visual() { return Named("HandVisual"); }
    Vec3 VisualScale() { return Visual().GetTransform().GetLocalScale(); }
    /// The picture the hand shows: its asset path, empty for none.
    std::string Picture() {
        if (OnScreen()) return Visual().Find<platform::ScreenImage>()->GetSprite().GetPath();
        return Visual().Find<platform::SpriteRenderer>()->GetSprite().GetPath();
    }
    std::vector<TutorialLine> Errors() const {
        std::vector<TutorialLine> errors;
        for (const TutorialLine& line : TutorialLog())
            if (line.colour == kError) errors.push_back(line);
        return errors;
    }

    platform::AssetStore assets{JELLY_ASSETS_DIR};
};

// The travel eases in: at speed 1 the hand reaches a point 1, 5 and 500 units away in its 93rd, 111th
// and 151st step, one step a frame; in the world in world units, on the screen in pixels (the interface
// at its reference size, one pixel a unit). The travel starts when the wait at the first point ends,
// among the frame's timed routines, and its first round's end-of-frame wait falls in that same frame:
// that frame holds two steps, and the arrival comes steps − 2 frames later. The second point's offset
// (one unit in the world, ten interface units on the screen) is part of the way.
struct TravelCase {
    const char* name;
    bool screen;
    float distance;
    int steps;
};
class HandTravel : public HandTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(HandTravel, ReachesThePointInTheFiguresSteps) {
    const TravelCase& c = GetParam();
    if (c.screen) {
        const json path = {PathPoint("A"), PathPoint("B", "Normal", {10, 0, 0})};
        ASSERT_NO_FATAL_FAILURE(StartWith(
            {ScreenHand({{"Points", path}, {"waitingTime", 0}},
                        {ScreenMarker("A", {-250, 0}), ScreenMarker("B", {-250 + c.distance - 10, 0})})}));
    } else {
        const json path = {PathPoint("A"), PathPoint("B", "Normal", {1, 0, 0})};
        ASSERT_NO_FATAL_FAILURE(StartWith({WorldHand({{"Points", path}, {"waitingTime", 0}}),
                                           Marker("A", {0, 2, 0}), Marker("B", {c.distance - 1, 2, 0})}));
    }
    Named("Hand").SetActive(true);
    const Vec3 start = PlaceOf("A");
    const Vec3 goal = start + Vec3(c.distance, 0, 0);
    EXPECT_LT(glm::distance(HandPlace(), start), 1e-3f) << "placed on the first point at once";

    int left = -1, arrived = -1;
    float firstFrameShare = 0;
    for (int frame = 1; frame <= 600 && arrived < 0; ++frame) {
        engine.RunFrame();
        const float away = glm::distance(HandPlace(), start);
        if (left < 0 && away > 1e-4f) {
            left = frame;
            firstFrameShare = away / c.distance;
        }
        if (glm::distance(HandPlace(), goal) < 0.025f) arrived = frame;
    }
    ASSERT_GT(left, 0);
    ASSERT_GT(arrived, 0);
    // Two steps of the ease, t = 1/1200 and 2/1200 of the remaining way.
    const double twoSteps = 1 - (1 - 1.0 / 1200) * (1 - 2.0 / 1200);
    EXPECT_NEAR(firstFrameShare, twoSteps, twoSteps * 0.01) << "one step would be a third of it";
    EXPECT_EQ(arrived - left + 2, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Hand, HandTravel,
    ::testing::Values(TravelCase{"World1", false, 1, 93}, TravelCase{"World5", false, 5, 111},
                      TravelCase{"World500", false, 500, 151}, TravelCase{"Screen1", true, 1, 93},
                      TravelCase{"Screen5", true, 5, 111}, TravelCase{"Screen500", true, 500, 151}),
    CaseName<TravelCase>);

// The appear grows the hand from 0.001 to its configured scale, axis by axis, each frame by the share
// t0 = 2 × dt × (steps so far) of the remaining way, dt being the frame as game time counts it; the
// step that reaches half a second (the 30th at 60 frames a second, the 25th at 50) ends on it exactly,
// and at the next frame the open picture is put on.
struct AppearCase {
    const char* name;
    bool screen;
    double secondsPerFrame;
    int steps;
};
class HandAppear : public HandTest, public ::testing::WithParamInterface<AppearCase> {
protected:
    HandAppear() : HandTest(GetParam().secondsPerFrame) {}
};

TEST_P(HandAppear, GrowsToTheHandScaleInHalfASecond) {
    const AppearCase& c = GetParam();
    if (c.screen) {
        ASSERT_NO_FATAL_FAILURE(
            StartWith({ScreenHand({{"Points", {PathPoint("A")}}}, {ScreenMarker("A", {0, 0})})}));
    } else {
        ASSERT_NO_FATAL_FAILURE(
            StartWith({WorldHand({{"Points", {PathPoint("A")}}}), Marker("A", {4, 5, 6})}));
    }
    Named("Hand").SetActive(true);
    EXPECT_LT(glm::distance(HandPlace(), PlaceOf("A")), 1e-3f);
    const double frame = double(platform::GameTime::ToMicros(c.secondsPerFrame)) * 1e-6;
    glm::dvec3 expected(0.001);
    for (int step = 1; step <= c.steps; ++step) {
        if (step > 1) engine.RunFrame();
        const double share = std::min(1.0, 2 * frame * step);
        expected += (glm::dvec3(kHandScale) - expected) * share;
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_NEAR(VisualScale()[axis], expected[axis], 1e-5) << "step " << step << " axis " << axis;
        ASSERT_EQ(Picture(), "") << "the visual's own picture while growing, step " << step;
    }
    EXPECT_EQ(VisualScale(), kHandScale);
    engine.RunFrame();
    EXPECT_EQ(Picture(), kOpen);
    EXPECT_EQ(VisualScale(), kHandScale);
}

INSTANTIATE_TEST_SUITE_P(Hand, HandAppear,
                         ::testing::Values(AppearCase{"World", false, 1.0 / 60, 30},
                                           AppearCase{"Screen", true, 1.0 / 60, 30},
                                           AppearCase{"WorldAt50", false, 0.02, 25},
                                           AppearCase{"ScreenAt50", true, 0.02, 25}),
                         CaseName<AppearCase>);

// The gesture at a single point, seen as the pictures the hand shows over time, from the end of the
// appear: a tap presses for 0.25 s; a double tap presses 0.25, opens 0.15, presses 0.25; holding keeps
// the press until the hand is hidden 1.5 s later (1 s of waitingTime and the 0.5 s disappear), when
// the open picture is put back.
struct GestureCase {
    const char* name;
    const char* gesture;
    std::vector<std::pair<double, std::string>> changes;  ///< seconds after the appear, picture
};
class HandGesture : public HandTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(HandGesture, ShowsItsPicturesInTime) {
    const GestureCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWith(
        {WorldHand({{"Points", {PathPoint("A", c.gesture)}}, {"waitingTime", 1}}), Marker("A", {0, 0, 0})}));
    Named("Hand").SetActive(true);
    const double on = engine.GetTime().Time();
    std::vector<std::pair<double, std::string>> seen;
    std::string last = Picture();
    while (engine.GetTime().Time() < on + 2.8) {
        engine.RunFrame();
        if (Picture() != last) {
            last = Picture();
            seen.emplace_back(engine.GetTime().Time() - on, last);
        }
    }
    ASSERT_EQ(seen.size(), c.changes.size()) << ::testing::PrintToString(seen);
    const double appeared = seen[0].first;
    EXPECT_NEAR(appeared, 0.5, 1.5 * kFrame);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].second, c.changes[i].second) << "change " << i;
        EXPECT_NEAR(seen[i].first - appeared, c.changes[i].first, 1.5 * kFrame) << "change " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hand, HandGesture,
    ::testing::Values(GestureCase{"Normal", "Normal", {{0, kOpen}}},
                      GestureCase{"Click", "Click", {{0, kPressed}, {0.25, kOpen}}},
                      GestureCase{"DoubleClick",
                                  "DoubleClick",
                                  {{0, kPressed}, {0.25, kOpen}, {0.40, kPressed}, {0.65, kOpen}}},
                      GestureCase{"Holding", "Holding", {{0, kPressed}, {1.5, kOpen}}}),
    CaseName<GestureCase>);

// Holding then Normal reads as a drag: the hand travels to the second point with the pressing picture
// and opens on the frame it arrives.
TEST_F(HandTest, HoldingThenNormalIsADrag) {
    ASSERT_NO_FATAL_FAILURE(StartWith({WorldHand({{"Points", {PathPoint("A", "Holding"), PathPoint("B")}}}),
                                       Marker("A", {0, 0, 0}), Marker("B", {3, 0, 0})}));
    Named("Hand").SetActive(true);
    int pressedFrames = 0, travelledPressed = 0;
    bool arrived = false;
    for (int frame = 0; frame < 300 && !arrived; ++frame) {
        engine.RunFrame();
        arrived = glm::distance(HandPlace(), PlaceOf("B")) < 0.025f;
        if (arrived) break;
        if (Picture() == kPressed) {
            ++pressedFrames;
            if (HandPlace().x > 0.1f) ++travelledPressed;
        } else if (pressedFrames > 0) {
            ADD_FAILURE() << "opened at x " << HandPlace().x << " before arriving";
            break;
        }
    }
    ASSERT_TRUE(arrived);
    EXPECT_EQ(Picture(), kOpen) << "opens on the frame it arrives";
    EXPECT_GT(travelledPressed, 20) << "pressed on the way";
}

// A single point: the hand grows on it, waits, shrinks to a hundredth of its size, hides for
// waitTimeForReplay, grows again in place and repeats; it never leaves the point.
TEST_F(HandTest, ASinglePointLoopsInPlace) {
    ASSERT_NO_FATAL_FAILURE(
        StartWith({WorldHand({{"Points", {PathPoint("A")}}, {"waitingTime", 0.5}, {"waitTimeForReplay", 1}}),
                   Marker("A", {1, 2, 3})}));
    Named("Hand").SetActive(true);
    const double on = engine.GetTime().Time();
    std::vector<double> hidden, shown;
    bool visible = true;
    Vec3 scaleWhenHidden(0), largest(0);
    while (engine.GetTime().Time() < on + 6) {
        const Vec3 before = VisualScale();
        engine.RunFrame();
        ASSERT_LT(glm::distance(HandPlace(), Vec3(1, 2, 3)), 1e-5f) << "at " << engine.GetTime().Time() - on;
        largest = glm::max(largest, VisualScale());
        if (visible && !Visual().IsActiveSelf()) {
            hidden.push_back(engine.GetTime().Time() - on);
            scaleWhenHidden = before;
        } else if (!visible && Visual().IsActiveSelf()) {
            shown.push_back(engine.GetTime().Time() - on);
        }
        visible = Visual().IsActiveSelf();
    }
    EXPECT_EQ(largest, kHandScale);
    EXPECT_EQ(scaleWhenHidden, kHandScale * 0.01f) << "shrunk to a hundredth";
    // Appear 0.5 s, wait 0.5 s, disappear 0.5 s; hidden 1 s; grow 0.5 s and a frame, wait, shrink.
    ASSERT_EQ(hidden.size(), 2u);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_NEAR(hidden[0], 1.5, 3 * kFrame);
    EXPECT_NEAR(shown[0] - hidden[0], 1, 2 * kFrame);
    EXPECT_NEAR(hidden[1] - shown[0], 1.5 + kFrame, 3 * kFrame);
    EXPECT_NEAR(shown[1] - hidden[1], 1, 2 * kFrame);
    EXPECT_TRUE(Hand().IsLooping());
}

// A point whose target moves is chased every frame until the hand is within 0.025 of where it is.
TEST_F(HandTest, AMovingTargetIsChased) {
    ASSERT_NO_FATAL_FAILURE(
        StartWith({WorldHand({{"Points", {PathPoint("A"), PathPoint("B", "Click")}}, {"waitingTime", 0}}),
                   Marker("A", {0, 0, 0}), Marker("B", {5, 0, 0})}));
    Named("Hand").SetActive(true);
    engine.RunFrames(32);  // the appear, and the wait at the first point
    float farthest = 0;
    for (int frame = 0; frame < 600 && Picture() != kPressed; ++frame) {
        // The target walks away for the first second of the travel, from x 5 to 8.
        if (frame < 60) Named("B").GetTransform().SetPosition({5 + 0.05f * float(frame + 1), 0, 0});
        engine.RunFrame();
        farthest = std::max(farthest, HandPlace().x);
    }
    ASSERT_EQ(Picture(), kPressed) << "the tap at the moving point";
    EXPECT_LT(glm::distance(HandPlace(), Vec3(8, 0, 0)), 0.025f);
    EXPECT_GT(farthest, 7.9f);
}

// At speed 0 the hand never moves towards a point farther than 0.025 away and stays in that travel.
TEST_F(HandTest, AtSpeedZeroTheHandStaysInItsTravel) {
    ASSERT_NO_FATAL_FAILURE(
        StartWith({WorldHand({{"Points", {PathPoint("A", "Holding"), PathPoint("B")}}, {"speed", 0}}),
                   Marker("A", {0, 0, 0}), Marker("B", {5, 0, 0})}));
    Named("Hand").SetActive(true);
    for (int frame = 0; frame < 60 * 30; ++frame) {
        engine.RunFrame();
        ASSERT_EQ(HandPlace(), Vec3(0)) << "frame " << frame;
        ASSERT_TRUE(Visual().IsActiveSelf()) << "frame " << frame;
    }
    EXPECT_EQ(VisualScale(), kHandScale);
    EXPECT_EQ(Picture(), kPressed) << "the first point's gesture";
    EXPECT_TRUE(Hand().IsLooping());
}

// Switched off in the middle of a pass and on again, the hand starts afresh at the first point: shown
// at once, and grown to its configured size, whatever size or visibility it was left with.
struct RestartCase {
    const char* name;
    double offAfter;  ///< seconds after the switch-on
    bool hidden;      ///< the hand is hidden at the switch-off
};
class HandRestart : public HandTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(HandRestart, ShowsTheHandAtItsConfiguredSize) {
    const RestartCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWith({WorldHand({{"Points", {PathPoint("A"), PathPoint("B")}}}),
                                       Marker("A", {0, 0, 0}), Marker("B", {0.01f, 0, 0})}));
    Named("Hand").SetActive(true);
    RunUntil(engine.GetTime().Time() + c.offAfter);
    ASSERT_EQ(Visual().IsActiveSelf(), !c.hidden);
    ASSERT_NE(VisualScale(), kHandScale) << "caught while growing, shrinking or hidden";
    Named("Hand").SetActive(false);
    engine.RunFrames(5);
    Named("Hand").SetActive(true);
    EXPECT_TRUE(Visual().IsActiveSelf());
    EXPECT_EQ(HandPlace(), Vec3(0));
    engine.RunFrames(29);
    EXPECT_EQ(VisualScale(), kHandScale);
    EXPECT_TRUE(Hand().IsLooping());
}

// With two points 0.01 apart: appear 0–0.5 s, waits to 1 s and 1.5 s, disappear 1.5–2 s, hidden to 3 s.
INSTANTIATE_TEST_SUITE_P(Hand, HandRestart,
                         ::testing::Values(RestartCase{"WhileAppearing", 0.25, false},
                                           RestartCase{"WhileDisappearing", 1.75, false},
                                           RestartCase{"WhileHidden", 2.5, true}),
                         CaseName<RestartCase>);

// Each start runs one loop: starting the module again while it runs replaces its loop, so it grows
// exactly as a twin started once.
TEST_F(HandTest, StartingAgainReplacesTheLoop) {
    ASSERT_NO_FATAL_FAILURE(
        StartWith({WorldHand({{"Points", {PathPoint("A")}}}),
                   WorldHand({{"Points", {PathPoint("A")}}}, "Twin"), Marker("A", {0, 0, 0})}));
    platform::SceneObject& twinVisual = Named("TwinVisual");
    Named("Hand").SetActive(true);
    Hand().ActiveTheModule();
    Hand().ActiveTheModule();
    Named("Twin").SetActive(true);
    for (int frame = 0; frame < 20; ++frame) {
        engine.RunFrame();
        ASSERT_EQ(VisualScale(), twinVisual.GetTransform().GetLocalScale()) << "frame " << frame;
    }
}

// An empty path, or a first point without a target: "Point list is null!" at each start, with the
// module's object as context; no loop, and the hand stays as it was configured.
class HandNullPath : public HandTest, public ::testing::WithParamInterface<std::pair<const char*, json>> {};

TEST_P(HandNullPath, IsReportedAndNothingMoves) {
    ASSERT_NO_FATAL_FAILURE(StartWith({WorldHand({{"Points", GetParam().second}}), Marker("A", {5, 0, 0})}));
    for (int start = 1; start <= 2; ++start) {
        Named("Hand").SetActive(true);
        engine.RunFrames(40);
        EXPECT_FALSE(Hand().IsLooping());
        EXPECT_EQ(HandPlace(), Vec3(0));
        EXPECT_EQ(VisualScale(), kHandScale);
        EXPECT_TRUE(Visual().IsActiveSelf());
        EXPECT_EQ(Errors(),
                  std::vector<TutorialLine>(size_t(start), {kError, "Point list is null!", "Hand"}));
        Named("Hand").SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Hand, HandNullPath,
                         ::testing::Values(std::pair<const char*, json>{"Empty", json::array()},
                                           std::pair<const char*, json>{"FirstWithoutTarget",
                                                                        {{{"HandEventType", "Click"}}}}),
                         [](const auto& info) { return std::string(info.param.first); });

// A hand set up wrongly is reported once, naming the object and the field, however often its stage
// shows it; without a visual (or a visual it cannot hide on its own) nothing moves, a missing picture
// is simply not put on, a point without a target or off the screen is skipped; the tutorial goes on.
struct HandBadDataCase {
    const char* name;
    json objects;
    std::string message;
    bool loops;
};
class HandBadData : public HandTest, public ::testing::WithParamInterface<HandBadDataCase> {};

TEST_P(HandBadData, IsReportedOnceAndTheTutorialGoesOn) {
    const HandBadDataCase& c = GetParam();
    json stages = json::array();
    for (const char* stage : {"S1", "S2"}) {
        stages.push_back(StageObject(
            stage,
            {{"StageEndTrigger", "AutomaticRun"}, {"endDelay", 6}, {"MyModules", {{{"ref", "Hand"}}}}}));
    }
    ASSERT_NO_FATAL_FAILURE(StartWith(c.objects, {TutorialObject("T", stages)}));
    RunUntil(1);
    EXPECT_TRUE(Named("Hand").IsActiveSelf());
    EXPECT_EQ(Hand().IsLooping(), c.loops);
    RunUntil(14);
    EXPECT_THAT(Errors(), ::testing::ElementsAre(TutorialLine{kError, c.message, "Hand"}));
    EXPECT_THAT(Notes(), ::testing::Contains("T completed"));
}

json WithoutRectOnTheModule(json canvas) {
    json& components = canvas["children"].back()["components"];
    components.erase(components.begin());
    return canvas;
}

json WithVisualOnTheModule() {
    json hand = WorldHand({{"Points", {PathPoint("A")}}, {"hand", {{"ref", "Hand"}}}});
    hand["components"].push_back({{"type", "SpriteRenderer"}});
    return hand;
}

INSTANTIATE_TEST_SUITE_P(
    Hand, HandBadData,
    ::testing::Values(
        HandBadDataCase{
            "NoHand",
            {WorldHand({{"Points", {PathPoint("A")}}, {"hand", nullptr}}), Marker("A", {0, 0, 0})},
            "Hand: hand is not set, so the ThreeD hand is not shown",
            false},
        HandBadDataCase{
            "NoHandImage",
            {ScreenHand({{"Points", {PathPoint("A")}}, {"handImage", nullptr}}, {ScreenMarker("A", {0, 0})})},
            "Hand: handImage is not set, so the UI hand is not shown",
            false},
        HandBadDataCase{"VisualOnTheModule",
                        {WithVisualOnTheModule(), Marker("A", {0, 0, 0})},
                        "Hand: hand must sit on a child object, not on the module's own object",
                        false},
        HandBadDataCase{
            "NoRectOnTheModule",
            {WithoutRectOnTheModule(ScreenHand({{"Points", {PathPoint("A")}}}, {ScreenMarker("A", {0, 0})}))},
            "Hand: TransformSpace is UI but the module's object has no RectTransform to move",
            false},
        HandBadDataCase{"NoOpenPicture",
                        {WorldHand({{"Points", {PathPoint("A", "Click")}}, {"normalHand", nullptr}}),
                         Marker("A", {0, 0, 0})},
                        "Hand: normalHand is not set, so the open hand is not shown",
                        true},
        HandBadDataCase{"NoPressingPicture",
                        {ScreenHand({{"Points", {PathPoint("A", "Click")}}, {"clickHand", nullptr}},
                                    {ScreenMarker("A", {0, 0})})},
                        "Hand: clickHand is not set, so the pressing hand is not shown",
                        true},
        HandBadDataCase{
            "LaterPointWithoutTarget",
            {WorldHand({{"Points", {PathPoint("A"), {{"HandEventType", "Click"}}, PathPoint("A")}}}),
             Marker("A", {0, 0, 0})},
            "Hand: Points[1].Point is not set, so the hand skips that point",
            true},
        HandBadDataCase{
            "WorldPointWithoutCamera",
            {ScreenHand({{"Points", {PathPoint("A"), PathPoint("W")}}}, {ScreenMarker("A", {0, 0})}),
             Marker("W", {0, 0, 0})},
            "Hand: Points[1].Point is a world object and there is no main camera to put it on the "
            "screen, so the hand skips it",
            true}),
    CaseName<HandBadDataCase>);

// A point without a target is left out of the pass: the hand goes on to the next one and gestures there.
TEST_F(HandTest, APointWithoutATargetIsSkipped) {
    ASSERT_NO_FATAL_FAILURE(StartWith(
        {WorldHand({{"Points", {PathPoint("A"), {{"HandEventType", "Holding"}}, PathPoint("C", "Click")}}}),
         Marker("A", {0, 0, 0}), Marker("C", {2, 0, 0})}));
    Named("Hand").SetActive(true);
    RunUntil(engine.GetTime().Time() + 1.05);  // the appear and the first point's wait
    for (int frame = 0; frame < 300 && Picture() != kPressed; ++frame) engine.RunFrame();
    EXPECT_EQ(Picture(), kPressed);
    EXPECT_LT(glm::distance(HandPlace(), PlaceOf("C")), 0.025f) << "the tap at C, not a hold on the way";
}

// On the screen the offset is in interface units: on a 360 × 640 screen (half the reference size) it
// counts half in pixels. A world object on the path is shown where the main camera sees it. The
// hand's image takes no presses, so it never hides the control it points at.
TEST_F(HandTest, OnTheScreenOffsetsAreInterfaceUnitsAndWorldPointsAreProjected) {
    platform::Screen::SetSize(360, 640);
    json camera = {{"name", "Camera"},
                   {"tag", "MainCamera"},
                   {"transform", {{"position", {0, 0, -10}}}},
                   {"components", {{{"type", "Camera"}}}}};
    ASSERT_NO_FATAL_FAILURE(
        StartWith({ScreenHand({{"Points", {PathPoint("A", "Normal", {20, -40, 0}), PathPoint("W", "Click")}},
                               {"waitingTime", 0}},
                              {ScreenMarker("A", {100, 200})}),
                   camera, Marker("W", {0, 0, 0})}));
    Named("Hand").SetActive(true);
    EXPECT_LT(glm::distance(HandPlace(), Vec3(180 + 50 + 10, 320 + 100 - 20, 0)), 1e-3f);
    EXPECT_FALSE(Visual().Find<platform::ScreenImage>()->TakesPresses);
    for (int frame = 0; frame < 300 && Picture() != kPressed; ++frame) engine.RunFrame();
    ASSERT_EQ(Picture(), kPressed);
    EXPECT_LT(glm::distance(HandPlace(), Vec3(180, 320, 0)), 0.025f) << "the world origin, mid-screen";
}

// The settings load by name with their pictures, dump and load back; an unknown gesture is refused.
TEST_F(HandTest, SettingsLoadDumpAndLoadBack) {
    json scene = SceneWith(
        json::object(), json::array(),
        {WorldHand({{"TransformSpace", "ThreeD"},
                    {"Points", {PathPoint("A", "DoubleClick", {1, 2, 3}), PathPoint("B", "Holding")}},
                    {"speed", 2},
                    {"waitingTime", 0.25},
                    {"waitTimeForReplay", 3}}),
         Marker("A", {0, 0, 0}), Marker("B", {1, 0, 0})});
    auto loaded = platform::SceneLoader::FromJson(scene, "hand.json", &assets);
    ASSERT_TRUE(loaded) << loaded.error();
    auto loadedBack =
        platform::SceneLoader::FromJson(platform::SceneWriter::Write(**loaded), "dump.json", &assets);
    ASSERT_TRUE(loadedBack) << loadedBack.error();
    for (platform::Scene* s : {loaded->get(), loadedBack->get()}) {
        const auto& hand = *s->FindByName("Hand")->Find<TutorialModule_DynamicHand>();
        EXPECT_EQ(hand.TransformSpace, TransformSpaceType::ThreeD);
        ASSERT_EQ(hand.Points.size(), 2u);
        EXPECT_EQ(hand.Points[0].Point.Get(), &s->FindByName("A")->GetTransform());
        EXPECT_EQ(hand.Points[0].Offset, Vec3(1, 2, 3));
        EXPECT_EQ(hand.Points[0].HandEventType, HandEventType::DoubleClick);
        EXPECT_EQ(hand.Points[1].Point.Get(), &s->FindByName("B")->GetTransform());
        EXPECT_EQ(hand.Points[1].HandEventType, HandEventType::Holding);
        EXPECT_EQ(hand.speed, 2);
        EXPECT_EQ(hand.waitingTime, 0.25f);
        EXPECT_EQ(hand.waitTimeForReplay, 3);
        EXPECT_EQ(hand.normalHand.GetPath(), kOpen);
        ASSERT_TRUE(hand.clickHand);
        EXPECT_EQ(hand.clickHand->width, 128);
        EXPECT_EQ(hand.clickHand->height, 128);
        EXPECT_EQ(hand.hand.Get(), s->FindByName("HandVisual")->Find<platform::SpriteRenderer>());
    }

    scene["objects"][2]["components"][0]["Points"][0]["HandEventType"] = "Tap";
    auto refused = platform::SceneLoader::FromJson(scene, "hand.json", &assets);
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), ::testing::HasSubstr("HandEventType"));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
