// The walking player and its camera: turns and walks under the raw axes, fires its event trigger on every
// walking frame, faces forward again on `ResetRotation`; the camera chases the place and the heading.

#include <cmath>

#include "SampleFixture.h"
#include "platform/core/objects/SceneEvent.h"
#include "tutorial/TutorialEventTrigger.h"
#include "tutorial/samples/Player.h"
#include "tutorial/samples/PlayerFollower.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples::test {
namespace {

/// The character at the origin, facing +Z, with `fields` of its `Player`.
json Character(json fields = json::object()) {
    json player = {{"type", "Player"},
                   {"CharacterMover", {{"ref", "player"}, {"component", "CharacterController"}}},
                   {"MyTutorialEventTrigger", {{"ref", "player"}, {"component", "TutorialEventTrigger"}}}};
    player.update(fields);
    return {{"id", "player"},
            {"name", "Player"},
            {"components", {{{"type", "CharacterController"}}, {{"type", "TutorialEventTrigger"}}, player}}};
}

/// The camera rig 5 up and 10 behind the character, following it.
json Follower(json player = {{"ref", "player"}}) {
    return {{"name", "Rig"},
            {"transform", {{"position", {0, 5, -10}}}},
            {"components", {{{"type", "PlayerFollower"}, {"player", player}}}}};
}

class PlayerTest : public SampleTest {
protected:
    explicit PlayerTest(double secondsPerFrame = 0.02) : SampleTest(secondsPerFrame) {}

    void StartWith(json objects) {
        ASSERT_NO_FATAL_FAILURE(Start({{"format", 1}, {"objects", std::move(objects)}}));
        if (auto* trigger = Named("Player").Find<TutorialEventTrigger>()) {
            trigger->MyStandardEvent.AddBound(Named("Player"), [this] { ++fires; });
        }
    }
    platform::Transform& Body() { return Named("Player").GetTransform(); }
    /// The heading about the up axis in degrees, from +Z towards +X.
    float Yaw() {
        const platform::Vec3 f = Body().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    int fires = 0;
};

struct AxisCase {
    const char* name;
    float horizontal;
    float vertical;
    int frames;
    float yaw;                ///< degrees after the frames
    platform::Vec3 position;  ///< after the frames
    int fires;
};

void PrintTo(const AxisCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerAxisTest : public PlayerTest, public ::testing::WithParamInterface<AxisCase> {};

// 7 units a second along the heading of the frame's start, 0.5 degrees a frame of turn, 0.02 s frames.
TEST_P(PlayerAxisTest, TurnsAndWalksUnderTheRawAxes) {
    const AxisCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWith({Character()}));
    const int firesAtStart = fires;
    Body().SetRotation(platform::Quat(1, 0, 0, 0));
    Body().SetPosition({0, 0, 0});
    scripted->SetAxis("Horizontal", c.horizontal);
    scripted->SetAxis("Vertical", c.vertical);
    engine.RunFrames(c.frames);
    EXPECT_NEAR(Yaw(), c.yaw, 1e-3);
    EXPECT_NEAR(Body().GetPosition().x, c.position.x, 1e-4);
    EXPECT_NEAR(Body().GetPosition().y, c.position.y, 1e-4);
    EXPECT_NEAR(Body().GetPosition().z, c.position.z, 1e-4);
    EXPECT_EQ(fires - firesAtStart, c.fires);
}

INSTANTIATE_TEST_SUITE_P(
    Player, PlayerAxisTest,
    ::testing::Values(AxisCase{"TurnsRightInPlace", 1, 0, 10, 5, {0, 0, 0}, 0},
                      AxisCase{"TurnsLeftInPlace", -1, 0, 10, -5, {0, 0, 0}, 0},
                      AxisCase{"WalksBackwards", 0, -1, 10, 0, {0, 0, -1.4f}, 10},
                      AxisCase{"SixtyFramesOfWalking", 0, 1, 60, 0, {0, 0, 8.4f}, 60},
                      // The first frame walks straight on: its heading is taken before its turn.
                      AxisCase{"WalksThenTurns",
                               1,
                               1,
                               2,
                               1,
                               {0.14f * std::sin(glm::radians(0.5f)), 0,
                                0.14f + 0.14f * std::cos(glm::radians(0.5f))},
                               2},
                      AxisCase{"AWeakPushIsNone", 0.1f, 0.1f, 5, 0, {0, 0, 0}, 0},
                      // A half-tilted stick: half the speed and half the turn, still a walk.
                      AxisCase{"AHalfPushWalksAtHalfSpeed", 0, 0.5f, 50, 0, {0, 0, 3.5f}, 50},
                      AxisCase{"AHalfPushTurnsAtHalfRate", 0.5f, 0, 10, 2.5f, {0, 0, 0}, 0},
                      AxisCase{"AQuarterPushBackwards", 0, -0.25f, 10, 0, {0, 0, -0.35f}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ResetRotationWhileWalkingSendsTheNextStepAlongTheWorldsForward) {
    ASSERT_NO_FATAL_FAILURE(StartWith({Character()}));
    Body().SetEulerAngles({0, 90, 0});
    Body().SetPosition({0, 0, 0});
    scripted->SetAxis("Vertical", 1);
    engine.RunFrame();
    EXPECT_NEAR(Body().GetPosition().x, 0.14f, 1e-4);  // along +X, the heading then

    // Bound in scene data, as a control's click would call it.
    platform::SceneEvent click;
    ASSERT_TRUE(click.AddDataListener(*Named("Player").Find<Player>(), "ResetRotation", {}));
    click.Raise();
    engine.RunFrame();
    EXPECT_NEAR(Body().GetPosition().x, 0.14f, 1e-4);
    EXPECT_NEAR(Body().GetPosition().z, 0.14f, 1e-4);
    EXPECT_NEAR(Yaw(), 0, 1e-4);
}

TEST_F(PlayerTest, TheCharacterControllerStopsTheWalkAtAWall) {
    json wall = {{"name", "Wall"},
                 {"transform", {{"position", {0, 0, 3}}}},
                 {"components", {{{"type", "BoxCollider"}, {"Size", {4, 4, 1}}}}}};
    ASSERT_NO_FATAL_FAILURE(StartWith({Character(), wall}));
    scripted->SetAxis("Vertical", 1);
    engine.RunFrames(60);
    // The capsule (radius 0.5) stops at the wall's face at z = 2.5; walking into it still fires.
    EXPECT_NEAR(Body().GetPosition().z, 2.0f, 0.05f);
    EXPECT_GE(fires, 60);
}

// --- The camera ------------------------------------------------------------------------------------

struct FollowCase {
    const char* name;
    double frameSeconds;
    float share;  ///< of the way to its place that the camera closes in one frame
};

void PrintTo(const FollowCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerFollowerTest : public ::testing::WithParamInterface<FollowCase>, public PlayerTest {
protected:
    PlayerFollowerTest() : PlayerTest(GetParam().frameSeconds) {}
};

TEST_P(PlayerFollowerTest, ClosesFiveTimesTheFrameTimeOfTheWayAndHalfOfThatOfTheTurn) {
    const FollowCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWith({Character(), Follower()}));
    platform::Transform& rig = Named("Rig").GetTransform();
    EXPECT_EQ(rig.GetPosition(), platform::Vec3(0, 5, -10)) << "the offset is taken at the first frame";

    Body().SetPosition({10, 0, 0});
    Body().SetEulerAngles({0, 90, 0});
    engine.RunFrame();
    EXPECT_NEAR(rig.GetPosition().x, 10 * c.share, 1e-4);
    EXPECT_NEAR(rig.GetPosition().y, 5, 1e-4);
    EXPECT_NEAR(rig.GetPosition().z, -10, 1e-4) << "the offset stays in world axes";
    // The heading turns by a share of dt × 0.5 of the way: a little, and less than the place.
    const float turned = glm::degrees(glm::angle(rig.GetRotation()));
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 90 * float(c.frameSeconds) * 0.5f + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerFollowerTest,
                         ::testing::Values(FollowCase{"FiftiethOfASecond", 0.02, 0.1f},
                                           FollowCase{"TenthOfASecond", 0.1, 0.5f},
                                           FollowCase{"FifthOfASecond", 0.2, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Scene data the sample cannot work with ---------------------------------------------------------

struct BadPlayerCase {
    const char* name;
    json objects;
    const char* message;
};

void PrintTo(const BadPlayerCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerBadDataTest : public PlayerTest, public ::testing::WithParamInterface<BadPlayerCase> {};

// Said once, naming the object and the field; the frames go on.
TEST_P(PlayerBadDataTest, IsReportedAndTheSamplePlaysOn) {
    const BadPlayerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWith(c.objects));
    scripted->SetAxis("Vertical", 1);
    engine.RunFrames(10);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::HasSubstr(c.message));
}

INSTANTIATE_TEST_SUITE_P(Player, PlayerBadDataTest,
                         ::testing::Values(
                             BadPlayerCase{
                                 "NoCharacterController",
                                 {Character({{"CharacterMover", nullptr}})},
                                 "Player on 'Player': CharacterMover is not set; the character cannot walk"},
                             BadPlayerCase{"NoEventTrigger",
                                           {Character({{"MyTutorialEventTrigger", nullptr}})},
                                           "Player on 'Player': MyTutorialEventTrigger is not set"},
                             BadPlayerCase{"FollowerWithoutPlayer",
                                           {Character(), Follower(nullptr)},
                                           "PlayerFollower on 'Rig': player is not set"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reference to an object without the component is refused when the scene is read, with the file,
// the place and the object.
TEST_F(PlayerTest, AMoverThatIsNoCharacterControllerIsRefusedWithTheFileAndTheField) {
    json scene = {
        {"format", 1},
        {"objects",
         {{{"id", "stone"}, {"name", "Stone"}},
          Character({{"CharacterMover", {{"ref", "stone"}, {"component", "CharacterController"}}}})}}};
    auto loaded = platform::SceneLoader::FromJson(scene, "Walk.json", nullptr);
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr("Walk.json"));
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr("/CharacterMover"));
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr("'Stone' has no CharacterController"));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples::test
