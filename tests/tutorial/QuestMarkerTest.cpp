// The quest marker on a fixed clock of 60 frames a second, on the 720 × 1280 interface drawn 1:1: where
// the marker goes for targets in view, off the sides and behind the camera, the distance it writes,
// the references it finds for itself, and markers missing their target, camera or player.

#include <cmath>
#include <limits>
#include <string>

#include "TutorialFixture.h"
#include "platform/data/SceneWriter.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiLayout.h"
#include "tutorial/modules/TutorialModule_QuestMarker.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using platform::Vec2;
using platform::Vec3;

constexpr float W = 720, H = 1280;
/// Half the marker's size: it is 100 × 60 interface units, drawn 1:1.
constexpr float kHw = 50, kHh = 30;

/// Where the main camera of these scenes (at the origin, looking along +Z with +Y up, 60 degrees of
/// vertical view) draws the point `p`, worked out by hand from the field of view.
Vec2 Projected(Vec3 p) {
    const float halfHeight = std::tan(glm::radians(30.0f));
    const float halfWidth = halfHeight * W / H;
    return {W / 2 + W / 2 * p.x / (p.z * halfWidth), H / 2 + H / 2 * p.y / (p.z * halfHeight)};
}

class QuestMarkerTest : public TutorialTest {
protected:
    QuestMarkerTest() : TutorialTest(1.0 / 60) {}

    /// A canvas with a switched-off marker "Marker" (id "marker", a 100 × 60 image in the middle of the
    /// screen) with `fields`, and its distance text "Distance" (saying "Old") below it.
    static json Canvas(json fields) {
        json marker = {{"type", "TutorialModule_QuestMarker"}};
        marker.update(fields);
        const json distance = {{"id", "distance"},
                               {"name", "Distance"},
                               {"components",
                                {{{"type", "RectTransform"}, {"SizeDelta", {100, 40}}},
                                 {{"type", "ScreenText"}, {"Text", "Old"}}}}};
        const json markerObject = {
            {"id", "marker"},
            {"name", "Marker"},
            {"active", false},
            {"components",
             {{{"type", "RectTransform"}, {"SizeDelta", {100, 60}}}, {{"type", "ScreenImage"}}, marker}},
            {"children", {distance}}};
        return {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {markerObject}}};
    }
    /// The main camera "Main Camera" at the origin looking along +Z.
    static json MainCamera() {
        return {{"id", "cam"},
                {"name", "Main Camera"},
                {"tag", "MainCamera"},
                {"components", {{{"type", "Camera"}, {"FieldOfView", 60}}}}};
    }
    static json Object(const std::string& id, const std::string& name, Vec3 position) {
        return {
            {"id", id}, {"name", name}, {"transform", {{"position", {position.x, position.y, position.z}}}}};
    }
    /// The marker switched on, aimed at "Target" at `target`, in a scene with `others`.
    void StartAimedAt(Vec3 target, json fields, json others) {
        fields["Target"] = {{"ref", "target"}};
        others.push_back(Canvas(fields));
        others.push_back(Object("target", "Target", target));
        ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), others)));
        Named("Marker").SetActive(true);
        engine.RunFrame();
    }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame();
    }
    TutorialModule_QuestMarker& Marker() { return *Named("Marker").Find<TutorialModule_QuestMarker>(); }
    /// Where the marker's pivot is drawn, in screen pixels.
    Vec2 MarkerAt() {
        return platform::ScreenPivotOf(*Named("Marker").Find<platform::RectTransform>(), {W, H});
    }
    std::string DistanceShown() { return Named("Distance").Find<platform::ScreenText>()->GetText(); }
    std::vector<TutorialLine> Errors() const {
        std::vector<TutorialLine> errors;
        for (const TutorialLine& line : TutorialLog())
            if (line.colour == kError) errors.push_back(line);
        return errors;
    }
};

void ExpectAt(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f) << what << ": x";
    EXPECT_NEAR(actual.y, expected.y, 0.05f) << what << ": y";
}

template <class Case>
class Table : public QuestMarkerTest, public ::testing::WithParamInterface<Case> {};

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// --- Where the marker goes ------------------------------------------------------------------------

// The marker's pivot goes to the projection of target + Offset, kept hw..W − hw across and hh..H − hh
// up. A target behind the camera (the target itself, without the offset) sends the marker to the edge
// opposite to where its mirrored projection fell, at the mirrored projection's height.
struct PlaceCase {
    const char* name;
    Vec3 target;
    Vec3 offset;
    Vec2 expected;
};
using Place = Table<PlaceCase>;

TEST_P(Place, PutsTheMarkerOnTheProjectedPointKeptOnTheScreen) {
    const PlaceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        StartAimedAt(c.target, {{"Offset", {c.offset.x, c.offset.y, c.offset.z}}}, {MainCamera()}));
    ExpectAt(MarkerAt(), c.expected, "first frame");
    RunFrames(3);
    ExpectAt(MarkerAt(), c.expected, "later frames");
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    QuestMarker, Place,
    ::testing::Values(
        PlaceCase{"InViewOnTheProjectedPoint", {1, 2, 10}, {0, 0.5f, 0}, Projected({1, 2.5f, 10})},
        PlaceCase{"BeyondTheRightSideAtItsHeight", {30, 2, 10}, {}, {W - kHw, Projected({30, 2, 10}).y}},
        PlaceCase{"BeyondTheRightSideAndTheTop", {30, 20, 10}, {}, {W - kHw, H - kHh}},
        PlaceCase{"BelowTheBottom", {0, -30, 10}, {}, {W / 2, kHh}},
        PlaceCase{"BehindMirroredLeftGoesRight", {3, 1, -10}, {}, {W - kHw, Projected({3, 1, -10}).y}},
        PlaceCase{"BehindMirroredRightGoesLeft", {-3, 1, -10}, {}, {kHw, Projected({-3, 1, -10}).y}},
        // The offset point (2, 0, 4) is in front and to the right; the target itself is behind.
        PlaceCase{"BehindByTheTargetNotTheOffset", {2, 0, -1}, {0, 0, 5}, {kHw, H / 2}}),
    CaseName<PlaceCase>);

// The marker follows a moving target frame by frame and keeps its last place while switched off.
TEST_F(QuestMarkerTest, FollowsTheTargetAndKeepsItsPlaceWhileOff) {
    ASSERT_NO_FATAL_FAILURE(StartAimedAt({0, 0, 10}, json::object(), {MainCamera()}));
    ExpectAt(MarkerAt(), {W / 2, H / 2}, "centred");
    Named("Target").GetTransform().SetPosition({1, 1, 10});
    engine.RunFrame();
    ExpectAt(MarkerAt(), Projected({1, 1, 10}), "moved");

    Named("Marker").SetActive(false);
    Named("Target").GetTransform().SetPosition({-1, -1, 10});
    RunFrames(5);
    ExpectAt(MarkerAt(), Projected({1, 1, 10}), "while off");
    Named("Marker").SetActive(true);
    engine.RunFrame();
    ExpectAt(MarkerAt(), Projected({-1, -1, 10}), "on again");
}

// A target on the camera itself has no screen position: the marker stays where it was instead of
// taking a position that is not a number (from which it could never come back).
TEST_F(QuestMarkerTest, ATargetOnTheCameraLeavesTheMarkerWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(StartAimedAt({1, 1, 10}, json::object(), {MainCamera()}));
    Named("Target").GetTransform().SetPosition({0, 0, 0});
    RunFrames(2);
    ExpectAt(MarkerAt(), Projected({1, 1, 10}), "on the camera");
    EXPECT_EQ(DistanceShown(), "0m");
    Named("Target").GetTransform().SetPosition({0, 0, 10});
    engine.RunFrame();
    ExpectAt(MarkerAt(), {W / 2, H / 2}, "back in front");
}

// Set references are kept: a marker image on another object and a camera that is not the main one,
// here one that looks along +X, so that a target on +X is in the middle of the screen.
TEST_F(QuestMarkerTest, UsesTheImageAndCameraItIsGiven) {
    json canvas = Canvas({{"Target", {{"ref", "target"}}},
                          {"questMarkerImage", {{"ref", "icon"}, {"component", "ScreenImage"}}},
                          {"Cam", {{"ref", "side"}, {"component", "Camera"}}}});
    canvas["children"][0]["children"].push_back(
        {{"id", "icon"},
         {"name", "Icon"},
         {"components", {{{"type", "RectTransform"}, {"SizeDelta", {40, 40}}}, {{"type", "ScreenImage"}}}}});
    const json side = {{"id", "side"},
                       {"name", "Side Camera"},
                       {"transform", {{"rotation", {0, 90, 0}}}},
                       {"components", {{{"type", "Camera"}}}}};
    ASSERT_NO_FATAL_FAILURE(
        Start(SceneWith(json::object(), json::array(),
                        {MainCamera(), side, canvas, Object("target", "Target", {10, 0, 0})})));
    Named("Marker").SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(Marker().questMarkerImage.Get(), Named("Icon").Find<platform::ScreenImage>());
    EXPECT_EQ(Marker().Cam.Get(), Named("Side Camera").Find<platform::Camera>());
    ExpectAt(platform::ScreenPivotOf(*Named("Icon").Find<platform::RectTransform>(), {W, H}), {W / 2, H / 2},
             "the icon");
    EXPECT_EQ(Marker().PlayerTransform.Get(), &Named("Main Camera").GetTransform())
        << "the player is still the main camera";
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

// --- The distance ---------------------------------------------------------------------------------

// The distance from the player (the main camera when none is set) to the target, offset left out, in
// whole units truncated, followed by "m". Distances between far-apart finite positions are written in
// full, and one from a position that is not finite is unknown.
struct DistanceCase {
    const char* name;
    bool player;  ///< a "Player" at (0, 0, 2); else the distance is from the camera at the origin
    Vec3 target;
    const char* shown;
};
using Distance = Table<DistanceCase>;

TEST_P(Distance, WritesTheWholeUnitsAndM) {
    const DistanceCase& c = GetParam();
    json fields = {{"Offset", {0, 100, 0}}};
    json others = {MainCamera()};
    if (c.player) {
        fields["PlayerTransform"] = {{"ref", "player"}};
        others.push_back(Object("player", "Player", {0, 0, 2}));
    }
    ASSERT_NO_FATAL_FAILURE(StartAimedAt(c.target, fields, others));
    EXPECT_EQ(DistanceShown(), c.shown);
    EXPECT_EQ(Marker().PlayerTransform.Get(),
              c.player ? &Named("Player").GetTransform() : &Named("Main Camera").GetTransform());
}

INSTANTIATE_TEST_SUITE_P(
    QuestMarker, Distance,
    ::testing::Values(DistanceCase{"UnderOneUnitIsZero", true, {0, 0, 2.4f}, "0m"},
                      DistanceCase{"TruncatedNotRounded", true, {0, 0, 14.7f}, "12m"},
                      DistanceCase{"AWholeDistance", true, {3, 4, 2}, "5m"},
                      DistanceCase{"FromTheCameraWithoutAPlayer", false, {0, 0, 12.7f}, "12m"},
                      DistanceCase{"BehindTheCameraToo", false, {0, 0, -7.5f}, "7m"},
                      // 1e30 as a float is 1000000015047466219876688855040.
                      DistanceCase{
                          "BeyondAnyIntegerInFull", false, {1e30f, 0, 0}, "1000000015047466219876688855040m"},
                      DistanceCase{"AcrossTheWholeFloatRange",
                                   true,
                                   {0, 0, -std::numeric_limits<float>::max()},
                                   "340282346638528859811704183484516925440m"}),
    CaseName<DistanceCase>);

TEST_F(QuestMarkerTest, ADistanceFromAPositionThatIsNotFiniteIsUnknown) {
    ASSERT_NO_FATAL_FAILURE(StartAimedAt({0, 0, 5}, json::object(), {MainCamera()}));
    EXPECT_EQ(DistanceShown(), "5m");
    const Vec2 before = MarkerAt();
    Named("Target").GetTransform().SetPosition({std::numeric_limits<float>::infinity(), 0, 5});
    engine.RunFrame();
    EXPECT_EQ(DistanceShown(), "?m");
    Named("Target").GetTransform().SetPosition({0, 0, 5});
    engine.RunFrame();
    EXPECT_EQ(DistanceShown(), "5m");
    ExpectAt(MarkerAt(), before, "back");
}

// The first frame empties the text; with ShowDistanceText off it stays empty while the marker moves.
TEST_F(QuestMarkerTest, WithoutTheDistanceTheTextStaysEmpty) {
    ASSERT_NO_FATAL_FAILURE(
        Start(SceneWith(json::object(), json::array(),
                        {MainCamera(), Canvas({{"Target", {{"ref", "target"}}}, {"ShowDistanceText", false}}),
                         Object("target", "Target", {1, 1, 10})})));
    EXPECT_EQ(DistanceShown(), "Old") << "before the first frame";
    Named("Marker").SetActive(true);
    RunFrames(5);
    EXPECT_EQ(Marker().distanceText.Get(), Named("Distance").Find<platform::ScreenText>());
    EXPECT_EQ(DistanceShown(), "");
    ExpectAt(MarkerAt(), Projected({1, 1, 10}), "the marker still moves");
}

// --- Missing pieces -------------------------------------------------------------------------------

// No target: the error line at every frame and the marker stays put; a target given back is marked.
TEST_F(QuestMarkerTest, AMissingTargetIsReportedEveryFrame) {
    ASSERT_NO_FATAL_FAILURE(
        Start(SceneWith(json::object(), json::array(),
                        {MainCamera(), Canvas(json::object()), Object("target", "Target", {1, 1, 10})})));
    Named("Marker").SetActive(true);
    RunFrames(30);
    const TutorialLine line{kError, "Quest Marker (Marker)  --> Target Null !", "Marker"};
    EXPECT_EQ(Errors().size(), 30u);
    EXPECT_THAT(Errors(), ::testing::Each(line));
    ExpectAt(MarkerAt(), {W / 2, H / 2}, "not moved");
    EXPECT_EQ(DistanceShown(), "");

    Marker().Target = Named("Target").GetTransform();
    RunFrames(10);
    EXPECT_EQ(Errors().size(), 30u);
    ExpectAt(MarkerAt(), Projected({1, 1, 10}), "marked");
}

// No camera in the scene: one line naming Cam, and no update at all; the marker stays and the
// frames go on.
TEST_F(QuestMarkerTest, WithoutACameraItSaysSoOnceAndDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartAimedAt({1, 1, 10}, json::object(), json::array()));
    RunFrames(30);
    EXPECT_EQ(Marker().Cam.Get(), nullptr);
    EXPECT_EQ(Marker().PlayerTransform.Get(), nullptr);
    EXPECT_THAT(Errors(),
                ::testing::ElementsAre(TutorialLine{
                    kError,
                    "Quest Marker (Marker): Cam is not set and there was no main camera at the first "
                    "frame, so the marker is not placed",
                    "Marker"}));
    ExpectAt(MarkerAt(), {W / 2, H / 2}, "not moved");
    EXPECT_EQ(DistanceShown(), "");
}

// A camera given but no main camera to measure from: the marker is placed, and one line names
// PlayerTransform; the text stays empty.
TEST_F(QuestMarkerTest, WithoutAPlayerTheMarkerMovesAndTheDistanceIsLeftOut) {
    json camera = MainCamera();
    camera["active"] = false;  // not the main camera, but it still projects
    ASSERT_NO_FATAL_FAILURE(
        StartAimedAt({1, 1, 10}, {{"Cam", {{"ref", "cam"}, {"component", "Camera"}}}}, {camera}));
    RunFrames(30);
    EXPECT_EQ(Marker().PlayerTransform.Get(), nullptr);
    EXPECT_THAT(Errors(), ::testing::ElementsAre(TutorialLine{
                              kError,
                              "Quest Marker (Marker): PlayerTransform is not set and there was no main "
                              "camera at the first frame, so no distance is shown",
                              "Marker"}));
    ExpectAt(MarkerAt(), Projected({1, 1, 10}), "placed");
    EXPECT_EQ(DistanceShown(), "");
}

// A marker image that cannot be placed (no rectangle) or a distance with nowhere to go is said once,
// naming the field; what can still be done is: the distance is written, or the marker placed.
struct LackingCase {
    const char* name;
    bool rect;  ///< the marker keeps its rectangle
    bool text;  ///< the marker keeps its distance text
    const char* message;
};
using Lacking = Table<LackingCase>;

TEST_P(Lacking, SaysSoOnceAndDoesTheRest) {
    const LackingCase& c = GetParam();
    json canvas = Canvas({{"Target", {{"ref", "target"}}}});
    json& marker = canvas["children"][0];
    if (!c.text) marker["children"] = json::array();
    if (!c.rect) marker["components"].erase(0);
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(),
                                            {MainCamera(), canvas, Object("target", "Target", {1, 1, 10})})));
    Named("Marker").SetActive(true);
    RunFrames(30);
    EXPECT_THAT(Errors(), ::testing::ElementsAre(TutorialLine{kError, c.message, "Marker"}));
    if (c.text) {
        EXPECT_EQ(DistanceShown(), "10m");  // the square root of 102
    }
    if (c.rect) {
        ExpectAt(MarkerAt(), Projected({1, 1, 10}), "placed");
    }
}

INSTANTIATE_TEST_SUITE_P(
    QuestMarker, Lacking,
    ::testing::Values(LackingCase{"AnImageWithoutARectangle", false, true,
                                  "Quest Marker (Marker): the questMarkerImage's object \"Marker\" has no "
                                  "RectTransform, so the marker cannot be placed"},
                      LackingCase{"NoDistanceText", true, false,
                                  "Quest Marker (Marker): ShowDistanceText is on but distanceText is not set "
                                  "and no screen text is on the marker's object or under it, so no distance "
                                  "is shown"}),
    CaseName<LackingCase>);

// Without an image on its object and none given, the marker does nothing and says nothing, as the
// missing image is not worth a line; even a missing target goes unreported.
TEST_F(QuestMarkerTest, WithoutAnImageNothingHappens) {
    json canvas = Canvas(json::object());
    canvas["children"][0]["components"].erase(1);  // the ScreenImage
    ASSERT_NO_FATAL_FAILURE(Start(SceneWith(json::object(), json::array(), {MainCamera(), canvas})));
    Named("Marker").SetActive(true);
    RunFrames(10);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
    EXPECT_EQ(DistanceShown(), "") << "the first frame still empties the text";
}

// --- Scene data -----------------------------------------------------------------------------------

TEST_F(QuestMarkerTest, SettingsLoadDumpAndLoadBack) {
    json scene = SceneWith(json::object(), json::array(),
                           {MainCamera(), Object("player", "Player", {0, 0, 2}),
                            Canvas({{"Target", {{"ref", "target"}}},
                                    {"Offset", {1, 2, 3}},
                                    {"ShowDistanceText", false},
                                    {"questMarkerImage", {{"ref", "marker"}, {"component", "ScreenImage"}}},
                                    {"distanceText", {{"ref", "distance"}, {"component", "ScreenText"}}},
                                    {"Cam", {{"ref", "cam"}, {"component", "Camera"}}},
                                    {"PlayerTransform", {{"ref", "player"}}}}),
                            Object("target", "Target", {0, 0, 10})});
    auto loaded = platform::SceneLoader::FromJson(scene, "marker.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    auto loadedBack =
        platform::SceneLoader::FromJson(platform::SceneWriter::Write(**loaded), "dump.json", nullptr);
    ASSERT_TRUE(loadedBack) << loadedBack.error();
    for (platform::Scene* s : {loaded->get(), loadedBack->get()}) {
        const auto& marker = *s->FindByName("Marker")->Find<TutorialModule_QuestMarker>();
        EXPECT_EQ(marker.Target.Get(), &s->FindByName("Target")->GetTransform());
        EXPECT_EQ(marker.Offset, Vec3(1, 2, 3));
        EXPECT_FALSE(marker.ShowDistanceText);
        EXPECT_EQ(marker.questMarkerImage.Get(), s->FindByName("Marker")->Find<platform::ScreenImage>());
        EXPECT_EQ(marker.distanceText.Get(), s->FindByName("Distance")->Find<platform::ScreenText>());
        EXPECT_EQ(marker.Cam.Get(), s->FindByName("Main Camera")->Find<platform::Camera>());
        EXPECT_EQ(marker.PlayerTransform.Get(), &s->FindByName("Player")->GetTransform());
    }
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
