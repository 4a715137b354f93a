// Taking a jelly with the pointer, dragging it across the field and letting it go.

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PuzzleFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/SphereCollider.h"

namespace jelly::test {
namespace {

using platform::Vec2;
using platform::Vec3;

// Drives a two-jelly level through scripted pointer input and checks how a jelly is taken,
// dragged, blocked and let go. Most tests press at a jelly's first point, move the finger for a
// number of frames and compare the centre body with a position worked out beside the game. The
// drag aims at the floor point under the finger, not at the finger itself, so several tests cast
// the same ray against the floor layer to get the expected target. Frames last 0.02 s except in
// the frame-rate tests, which build their own engine because the clock is fixed when the engine is
// made. Game state changes as frames run, so a press or a move needs a frame after it before it
// can be checked.
constexpr uint32_t kGroundLayers = 1u << 9;  // the floor's layer in the game scene

/// A red jelly on the left and a blue one on the right, away from the drop zone.
const LevelSpec kTwoJellies{.pipes = {{{0, 5.5f, 0}, "Red"}},
                            .jellies = {{{-1.5f, 0, 0}, "Red"}, {{1.5f, 0, 0}, "Blue"}}};

// The jelly's place is read from its centre body, not from its root object, because the two can
// part: a tween in the last test moves the centre while the root stays put.
Vec3 CentreOf(const Jelly& j) {
    return j.GetCenter()->GetTransform().GetPosition();
}

// Adds short names and probes to the puzzle fixture; the tests derived from it with parameters
// share the same level and engine setup.
class DragTest : public PuzzleTest {
protected:
    Jelly& Red() { return FirstJelly(JellyColor::Red); }
    Jelly& Blue() { return FirstJelly(JellyColor::Blue); }
    InputManager& Input() { return InputManager::Require(); }
    /// Where the drag ray through the screen point of `world` meets the floor.
    Vec3 GroundUnder(Vec3 world) {
        const platform::Camera* camera = platform::Camera::Main();
        const platform::Ray ray = camera->ScreenPointToRay(Screen(world));
        platform::RaycastHit hit;
        // The parameter hides the fixture's physics world, hence the explicit this. A miss marks
        // the test failed but does not stop it, so the caller then goes on with the point of an
        // unfilled hit.
        EXPECT_TRUE(
            this->world->Raycast(ray.origin, ray.direction, InputManager::kRayLength, kGroundLayers, hit));
        return hit.point;
    }
    // The press is queued first and the frame run after it, so on return the game has already
    // acted on the press.
    void PressAt(Vec3 world) {
        scripted->Press(Screen(world));
        engine.RunFrame();
    }
    /// A collider standing on its own at `position`, on `layer`.
    platform::SceneObject& Wall(Vec3 position, Vec3 size, int layer, const char* tag = "Untagged") {
        platform::SceneObject& wall = engine.CreateObject("Wall");
        wall.SetLayer(layer);
        wall.SetTag(tag);
        wall.GetTransform().SetPosition(position);
        wall.AddComponent<platform::BoxCollider>()->Size = size;
        return wall;
    }
    // A joint alone is not enough: a held jelly keeps its joint but with no connected body, so the
    // joint must also lead to the jelly's own holder.
    static bool Anchored(const Jelly& j) {
        return j.GetAnchorJoint() != nullptr &&
               j.GetAnchorJoint()->ConnectedBody.Get() == j.GetAnchorHolder();
    }
};

// Separates the press from the drag: taking the jelly frees its anchor and makes the centre
// kinematic, yet leaves it exactly where it was until a drag frame comes.
TEST_F(DragTest, PressTakesTheJellyAndOnlyTheFirstDragFrameMovesIt) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    const Vec3 start = CentreOf(red);
    ASSERT_TRUE(Anchored(red));
    ASSERT_FALSE(Input().AnyJellySelected());

    Press(red);
    EXPECT_TRUE(Input().AnyJellySelected());
    EXPECT_EQ(Input().GetSelectedJelly(), &red);
    EXPECT_TRUE(red.Selected());
    EXPECT_FALSE(Blue().Selected());
    EXPECT_TRUE(red.GetCenter()->IsKinematic);
    ASSERT_NE(red.GetAnchorJoint(), nullptr);
    EXPECT_EQ(red.GetAnchorJoint()->ConnectedBody.Get(), nullptr);
    // Compared exactly, without a tolerance, since the press must not move the centre at all.
    EXPECT_EQ(CentreOf(red), start);

    // A single frame of 0.02 s covers about a quarter of the way to a target roughly a unit off,
    // so 0.1 is a loose lower bound that still tells a real move from settling.
    DragTo(start + Vec3(0, -1, 0), 1);
    EXPECT_GT(glm::distance(CentreOf(red), start), 0.1f);
}

/// What stands between the camera and the red jelly's first point when the pointer goes down there.
struct PressCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and made of letters
    // and digits.
    const char* name;
    int wallLayer;  ///< -1: no wall
    bool onJelly;   ///< whether the press is on the jelly's point or on the empty field
    bool taken;
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class DragPressTest : public DragTest, public ::testing::WithParamInterface<PressCase> {};

// The press ray sees only the layers of the jellies' points.
TEST_P(DragPressTest, RaySeesOnlyPointLayers) {
    // Runs one press and a ten-frame drag per case; the selection and the movement must both agree
    // with the expected outcome, so a jelly that is selected but stuck fails as well.
    const PressCase& c = GetParam();
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    const Vec3 point = red.Points.front()->GetTransform().GetPosition();
    // The camera looks along positive z, so three units towards negative z puts the wall in front
    // of the point. It is 3 by 3 units wide so that a slanting ray still crosses it.
    if (c.wallLayer >= 0) Wall(point + Vec3(0, 0, -3), {3, 3, 0.2f}, c.wallLayer);
    const Vec3 redStart = CentreOf(red);
    const Vec3 blueStart = CentreOf(Blue());

    // The other press point lies below and midway between the jellies, at x 0 while they stand at
    // -1.5 and 1.5.
    PressAt(c.onJelly ? point : Vec3(0, -2.5f, 0));
    EXPECT_EQ(Input().AnyJellySelected(), c.taken);
    EXPECT_EQ(red.Selected(), c.taken);
    DragTo(Vec3(-1.5f, -2, 0), 10);
    // Ten frames at 24% each leave 0.76^10, about 6% of the way, so a taken jelly ends far beyond
    // 0.5 from its start and one not taken stays well below it.
    EXPECT_EQ(glm::distance(CentreOf(red), redStart) > 0.5f, c.taken);
    // Blue must hold still in each case, including those where red is dragged.
    EXPECT_LT(glm::distance(CentreOf(Blue()), blueStart), 0.01f);
}

// The wall on layer 0 is passed through, while the one on layer 8 stops the ray even though it
// belongs to no jelly: the nearest hit decides, and nothing behind it is tried.
INSTANTIATE_TEST_SUITE_P(DragPress, DragPressTest,
                         ::testing::Values(PressCase{"OnThePoint", -1, true, true},
                                           PressCase{"BehindSceneryOnAnotherLayer", 0, true, true},
                                           PressCase{"BehindAnUntaggedColliderOnThePointLayer", 8, true,
                                                     false},
                                           PressCase{"OnTheEmptyField", -1, false, false}),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return info.param.name; });

// Follows the drag frame by frame against a model that closes a fixed share of the remaining
// distance, then takes the finger off the floor.
TEST_F(DragTest, DragFramesAimAtTheGroundUnderTheFingerAtDepthZero) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    Press(red);
    const Vec3 finger{-2.5f, -1.5f, 0};
    const Vec3 ground = GroundUnder(finger);
    ASSERT_GT(ground.z, 0.5f);  // the floor lies behind the jellies
    // The floor hit gives x and y only; its depth is replaced by 0, so that dragging cannot pull
    // the jelly back towards the floor.
    const Vec3 target{ground.x, ground.y, 0};
    Vec3 expected = CentreOf(red);
    for (int frame = 0; frame < 4; ++frame) {
        DragTo(finger, 1);
        // The share applies to what is left, not to the whole way: after the first frame 0.76 of
        // the distance remains, after the second 0.5776, after the fourth about 0.33.
        expected += (target - expected) * 0.24f;  // 12 × 0.02 s of the way
        EXPECT_LT(glm::distance(CentreOf(red), expected), 1e-3f) << "frame " << frame;
        EXPECT_NEAR(CentreOf(red).z, 0, 1e-5f);
    }

    // A finger off the floor finds no ground: the jelly stays where it is.
    const Vec3 held = CentreOf(red);
    for (int frame = 0; frame < 3; ++frame) {
        // So far to the left of the screen that the drag ray misses the floor.
        scripted->MoveTo({-20000, 640});
        engine.RunFrame();
    }
    EXPECT_LT(glm::distance(CentreOf(red), held), kEps);
    // Losing the floor pauses the movement but must not count as letting go.
    EXPECT_TRUE(red.Selected());
}

/// The game on a clock of `frameSeconds` a frame.
struct FrameCase {
    const char* name;
    double frameSeconds;
    float shareOfTheWay;  ///< of the remaining distance covered by each drag frame
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the engine and its systems by hand instead of using the puzzle fixture, so that the frame
// length can come from the test's parameter.
class DragFrameRateTest : public ::testing::TestWithParam<FrameCase> {
protected:
    static platform::EngineOptions Options(std::filesystem::path assets, double frameSeconds) {
        platform::EngineOptions options = ShellEngineOptions(std::move(assets));
        // The clock is replaced before the options reach the engine's constructor; the rest of the
        // shell's options stay as they are.
        options.clock = std::make_unique<platform::FixedClock>(frameSeconds);
        return options;
    }
    DragFrameRateTest() : engine(Options(folder.Root(), GetParam().frameSeconds)) {
        engine.AddSystem(std::make_unique<platform::UiInput>());
        // The engine owns the input and the input its source; the fixture keeps a plain pointer to
        // the source to script presses, valid as long as the engine lives.
        scripted = &engine.AddSystem(std::make_unique<platform::Input>())
                        .SetSource(std::make_unique<platform::ScriptedInput>());
        world = &engine.AddSystem(std::make_unique<platform::PhysicsWorld3D>());
        engine.AddSystem(std::make_unique<platform::PhysicsWorld2D>());
        engine.AddSystem(std::make_unique<platform::Tweens>());
        engine.AddSystem(std::make_unique<platform::SilentAudioOutput>());
        engine.AddSystem(std::make_unique<platform::Haptics>());
        engine.AddSystem(std::make_unique<platform::CapturingProgressionAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingPublisherAnalytics>(calls));
        engine.AddSystem(std::make_unique<platform::CapturingSocialService>(calls));
    }
    platform::Vec2 Screen(Vec3 at) {
        const Vec3 s = platform::Camera::Main()->WorldToScreenPoint(at);
        return {s.x, s.y};
    }

    platform::ScopedLogCapture log;
    // Declared before the engine because the engine's options read its root while the members are
    // being initialised. The folder and the call record are also destroyed after the engine, whose
    // systems were given that record.
    LevelFolder folder;
    platform::CallRecord calls;
    platform::Engine engine;
    platform::ScriptedInput* scripted = nullptr;
    platform::PhysicsWorld3D* world = nullptr;
};

// Checks that the share of the way depends on the frame's length and that a long frame lands on
// the target instead of shooting past it.
TEST_P(DragFrameRateTest, EachFrameCoversItsShareOfTheWayToTheFinger) {
    const FrameCase& c = GetParam();
    // The level file has to exist before the scene is opened and play begins, as the level is
    // loaded from it.
    folder.Write(1, kTwoJellies.ToJson());
    engine.GetSettings().SetInt("SceneSaved", 1);
    ASSERT_TRUE(engine.OpenScene("Game"));
    engine.RunFrame();
    GameManager::Require().Play();
    engine.RunFrame();

    Jelly* red = nullptr;
    // There is no break, so the last red jelly would win; the level holds just one.
    for (Jelly* j : engine.GetScene().FindByName("TestLevel")->FindAllInDescendants<Jelly>())
        if (j->JellyColor == JellyColor::Red) red = j;
    ASSERT_NE(red, nullptr);
    scripted->Press(Screen(red->Points.front()->GetTransform().GetPosition()));
    engine.RunFrame();
    ASSERT_TRUE(red->Selected());

    const Vec3 finger{-3, -2, 0};
    const platform::Ray ray = platform::Camera::Main()->ScreenPointToRay(Screen(finger));
    platform::RaycastHit hit;
    ASSERT_TRUE(world->Raycast(ray.origin, ray.direction, InputManager::kRayLength, kGroundLayers, hit));
    // Worked out once before the drag, so the comparison relies on the camera standing still
    // through the three frames.
    const Vec3 target{hit.point.x, hit.point.y, 0};
    Vec3 expected = CentreOf(*red);
    for (int frame = 0; frame < 3; ++frame) {
        scripted->MoveTo(Screen(finger));
        engine.RunFrame();
        // With a share of 1 the first frame reaches the target, and the later frames then add
        // nothing, which also checks that the jelly rests there.
        expected += (target - expected) * c.shareOfTheWay;
        EXPECT_LT(glm::distance(CentreOf(*red), expected), 1e-3f) << "frame " << frame;
    }
}

// The share is 12 times the frame's seconds, capped at 1: 12/60 gives 0.2, 12/50 gives 0.24 and
// 12/12 gives 1. At a fifth of a second it would be 2.4, so that case shows the cap.
INSTANTIATE_TEST_SUITE_P(DragFrameRates, DragFrameRateTest,
                         ::testing::Values(FrameCase{"Sixtieth", 1.0 / 60, 0.2f},
                                           FrameCase{"Fiftieth", 1.0 / 50, 0.24f},
                                           FrameCase{"Twelfth", 1.0 / 12, 1.0f},
                                           FrameCase{"Fifth", 1.0 / 5, 1.0f}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

/// What lies on each of the three feelers (straight on, turned -15 and +15 degrees) of a jelly moving
/// right.
enum class OnFeeler { Nothing, OtherJellysPoint, OwnPoint, Scenery, BelowOtherJellysPoint, OwnThenOther };

// Lists the obstacle for each feeler as straight on, then right (turned by minus the feeler
// angle), then left (plus the angle); whether the jelly may move is the expected outcome.
struct FeelerCase {
    const char* name;
    OnFeeler straight, right, left;
    bool moves;
};

void PrintTo(const FeelerCase& c, std::ostream* os) {
    *os << c.name;
}

// Puts small balls on the feelers' paths so that each feeler's hit can be chosen on its own.
class DragFeelerTest : public DragTest, public ::testing::WithParamInterface<FeelerCase> {
protected:
    /// A small ball `distance` units out along the feeler turned by `degrees`: by default just within the
    /// feeler's reach, just beyond the dragged jelly's solid core.
    void Place(OnFeeler what, float degrees, Jelly& own, Jelly& other,
               float distance = Jelly::kFeelerLength - 0.005f) {
        if (what == OnFeeler::Nothing) return;
        // Puts the jelly's own ball at 0.04 and the other jelly's near the end of the same feeler,
        // so the feeler must look past the first hit to find the one that blocks.
        if (what == OnFeeler::OwnThenOther) {
            Place(OnFeeler::OwnPoint, degrees, own, other, 0.04f);
            Place(OnFeeler::OtherJellysPoint, degrees, own, other);
            return;
        }
        // Turning the x axis about z by the given degrees yields the feeler's direction, since
        // these jellies are dragged to the right.
        const Vec3 at = CentreOf(own) + platform::QuatFromEuler({0, 0, degrees}) * Vec3(distance, 0, 0);
        platform::SceneObject& ball = engine.CreateObject("Ball");
        ball.GetTransform().SetPosition(at);
        platform::SceneObject* collider = &ball;
        // The collider goes on a child while the point component stays on the parent, so the
        // object that is hit carries no point itself; such a hit must not count as a jelly.
        if (what == OnFeeler::BelowOtherJellysPoint)
            collider = &engine.CreateObject("Inner", &ball.GetTransform());
        // With the default distance the ball reaches from 0.017 short of the feeler's end to 0.007
        // beyond it, so the feeler touches it just before running out.
        collider->AddComponent<platform::SphereCollider>()->Radius = 0.012f;
        if (what == OnFeeler::OtherJellysPoint || what == OnFeeler::BelowOtherJellysPoint)
            ball.AddComponent<JellyPoint>()->MyJelly = other;
        // Scenery matches none of these branches and stays a bare collider that belongs to no
        // jelly.
        if (what == OnFeeler::OwnPoint) ball.AddComponent<JellyPoint>()->MyJelly = own;
    }
};

// The jelly stops only when all three feelers touch another jelly.
TEST_P(DragFeelerTest, StopsOnlyWhenAllFeelersHitAJelly) {
    const FeelerCase& c = GetParam();
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    Jelly& blue = Blue();
    // Selects and moves the jelly directly, without the pointer, so the target is the exact point
    // handed to Move and not a floor hit.
    red.Select();
    RunFor(0.1);
    // Placed after the short run, so the balls are measured from where the centre is at the time
    // of the move.
    Place(c.straight, 0, red, blue);
    Place(c.right, -Jelly::kFeelerAngle, red, blue);
    Place(c.left, Jelly::kFeelerAngle, red, blue);

    const Vec3 from = CentreOf(red);
    const Vec3 finger = from + Vec3(1, 0, 0);
    // One call makes one drag step, using the 0.02 s of the last frame: with the finger 1 unit
    // away, a free jelly moves 0.24.
    red.Move(finger);
    // Free, straight at the finger, 12 × 0.02 s of the way; with a ball ahead the solid core stops at it
    // or slides along it, but moves; boxed in by all three feelers, not at all.
    const float moved = glm::distance(CentreOf(red), from);
    if (!c.moves) {
        EXPECT_LT(moved, kEps);
    } else if (c.straight == OnFeeler::Nothing && c.left == OnFeeler::Nothing &&
               c.right == OnFeeler::Nothing) {
        EXPECT_LT(glm::distance(CentreOf(red), from + (finger - from) * 0.24f), kEps);
    } else {
        // Only some movement is asked for here, since how far the core gets depends on how it
        // meets the ball.
        EXPECT_GT(moved, kEps);
    }
}

// One free feeler is enough to go on. Three blocked ones stop the jelly only if another jelly's
// point is on each; its own points, scenery and child colliders leave it free, and an own point in
// front does not hide another's behind it.
INSTANTIATE_TEST_SUITE_P(
    DragFeelers, DragFeelerTest,
    ::testing::Values(
        FeelerCase{"AllFree", OnFeeler::Nothing, OnFeeler::Nothing, OnFeeler::Nothing, true},
        FeelerCase{"StraightBlocked", OnFeeler::OtherJellysPoint, OnFeeler::Nothing, OnFeeler::Nothing, true},
        FeelerCase{"StraightAndRightBlocked", OnFeeler::OtherJellysPoint, OnFeeler::OtherJellysPoint,
                   OnFeeler::Nothing, true},
        FeelerCase{"StraightAndLeftBlocked", OnFeeler::OtherJellysPoint, OnFeeler::Nothing,
                   OnFeeler::OtherJellysPoint, true},
        FeelerCase{"SidesBlocked", OnFeeler::Nothing, OnFeeler::OtherJellysPoint, OnFeeler::OtherJellysPoint,
                   true},
        FeelerCase{"AllBlocked", OnFeeler::OtherJellysPoint, OnFeeler::OtherJellysPoint,
                   OnFeeler::OtherJellysPoint, false},
        FeelerCase{"AllOnOwnPoints", OnFeeler::OwnPoint, OnFeeler::OwnPoint, OnFeeler::OwnPoint, true},
        FeelerCase{"AllOnScenery", OnFeeler::Scenery, OnFeeler::Scenery, OnFeeler::Scenery, true},
        FeelerCase{"AllOnCollidersBelowAPoint", OnFeeler::BelowOtherJellysPoint,
                   OnFeeler::BelowOtherJellysPoint, OnFeeler::BelowOtherJellysPoint, true},
        FeelerCase{"OwnPointFirstOnEveryFeeler", OnFeeler::OwnThenOther, OnFeeler::OwnThenOther,
                   OnFeeler::OwnThenOther, false}),
    [](const ::testing::TestParamInfo<FeelerCase>& info) { return info.param.name; });

// Follows a release through its three stages: the wait, in which the jelly hangs where it was
// dropped, the anchoring, and the float home.
TEST_F(DragTest, ReleaseOverTheFieldReanchorsAfterTheDelayAndFloatsBackToTheStart) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    const Vec3 start = red.GetLastPos();
    ASSERT_LT(glm::distance(CentreOf(red), start), kEps);
    Press(red);
    DragTo({-3, -2, 0}, 20);
    const Vec3 dropped = CentreOf(red);
    ASSERT_GT(glm::distance(dropped, start), 1.5f);

    Release();
    EXPECT_FALSE(Input().AnyJellySelected());
    // The delay is 0.15 s, so seven frames (0.14 s) fall just short of it and the eighth (0.16 s)
    // passes it.
    engine.RunFrames(7);  // 0.14 s after the release
    EXPECT_TRUE(red.Selected());
    EXPECT_FALSE(Anchored(red));
    EXPECT_LT(glm::distance(CentreOf(red), dropped), kEps);

    engine.RunFrame();  // 0.16 s
    EXPECT_FALSE(red.Selected());
    EXPECT_TRUE(Anchored(red));
    RunFor(0.2);
    // The share of the way still to go 0.2 s after anchoring; the wide bounds show that it glides
    // rather than jumps, without fixing the shape of the motion.
    const float left = glm::distance(CentreOf(red), start) / glm::distance(dropped, start);
    EXPECT_GT(left, 0.2f);
    EXPECT_LT(left, 0.8f);
    // By now 0.52 s have passed since the anchoring and the jelly must be home; the further half
    // second checks that it stays there.
    RunFor(0.32);
    EXPECT_LT(glm::distance(CentreOf(red), start), 1e-3f);
    RunFor(0.5);
    EXPECT_LT(glm::distance(CentreOf(red), start), 1e-3f);
    EXPECT_FALSE(red.Selected());
}

// Let go beyond another jelly, the jelly floats home back along the way it was dragged round that one,
// never through it, and the other stays where it stands.
TEST_F(DragTest, ReleasedBeyondAnotherJellyItFloatsBackRoundItNotThroughIt) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    Jelly& blue = Blue();
    const Vec3 start = red.GetLastPos();
    const Vec3 blueAt = CentreOf(blue);
    Press(red);
    // Goes down, across below blue and up on its far side. Each leg lasts 25 frames, which leaves
    // about 0.1% of it (0.76^25), so the corners are really reached and not cut.
    for (const Vec3 corner : {Vec3(-1.5f, -1.5f, 0), Vec3(3, -1.5f, 0), Vec3(3, 0, 0)}) DragTo(corner, 25);
    // The straight way home is through blue.
    ASSERT_GT(CentreOf(red).x, blueAt.x + 0.9f);
    // Red has to be at about blue's height, or the straight line home would miss blue and the test
    // would prove nothing.
    ASSERT_LT(std::abs(CentreOf(red).y - blueAt.y), 0.3f);
    Release();

    float nearest = 1e9f;
    // 60 frames are 1.2 s, enough for the delay and the whole way back; the gap is measured after
    // each one, because a pass through blue would not show at the end.
    for (int frame = 0; frame < 60; ++frame) {
        engine.RunFrame();
        for (const auto& a : red.Points)
            for (const auto& b : blue.Points)
                nearest = std::min(
                    nearest, glm::distance(a->GetTransform().GetPosition(), b->GetTransform().GetPosition()));
    }
    EXPECT_LT(glm::distance(CentreOf(red), start), 1e-3f);
    EXPECT_LT(glm::distance(CentreOf(blue), blueAt), 1e-3f);
    const float across = red.Points.front()->GetTransform().GetLossyScale().x;  // a ball's diameter
    // Two balls of this size touch when their centres are one diameter apart, so the bound allows
    // an overlap of a tenth at most.
    EXPECT_GT(nearest, 0.9f * across) << "red's balls came within " << nearest << " of blue's";
}

// A jelly dragged past another, close enough to brush it (its feelers pass over it), pushes it aside by
// up to the give and goes by; the one pushed goes back to its place, and no ball enters another's.
TEST_F(DragTest, ABrushedJellyGivesWayAndGoesBackToItsPlace) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    Jelly& blue = Blue();
    const Vec3 blueAt = CentreOf(blue);
    const float across = red.Points.front()->GetTransform().GetLossyScale().x;  // a ball's diameter
    Press(red);
    DragTo(Vec3(-1.5f, 0.6f, 0), 20);
    float pushed = 0, nearest = 1e9f;
    auto watch = [&] {
        pushed = std::max(pushed, glm::distance(CentreOf(blue), blueAt));
        for (const auto& a : red.Points)
            for (const auto& b : blue.Points)
                nearest = std::min(
                    nearest, glm::distance(a->GetTransform().GetPosition(), b->GetTransform().GetPosition()));
    };
    for (int frame = 0; frame < 90; ++frame) {
        scripted->MoveTo(Screen(Vec3(-1.5f + 4.5f * float(frame + 1) / 90, 0.6f, 0)));
        engine.RunFrame();
        watch();
    }
    EXPECT_GT(CentreOf(red).x, 2.5f) << "went by";
    EXPECT_GT(pushed, 0.1f) << "blue gave way";
    // Within a thousandth of a unit (a tenth of a pixel): the centre's body follows its clamped place.
    EXPECT_LE(pushed, Jelly::kGiveDistance + 1e-3f);
    EXPECT_LT(CentreOf(blue).y, blueAt.y) << "pushed down, away from red";
    Release();
    for (int frame = 0; frame < 60; ++frame) {
        engine.RunFrame();
        watch();
    }
    EXPECT_LT(glm::distance(CentreOf(blue), blueAt), 1e-4f) << "back in its place";
    EXPECT_GT(nearest, 0.9f * across) << "red's balls came within " << nearest << " of blue's";
}

// Dragged out and brought back near its place, the jelly floats the last bit home, not round the loop.
TEST_F(DragTest, ALoopInTheWayIsLeftOutOfTheReturn) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    const Vec3 start = red.GetLastPos();
    Press(red);
    // Makes a way out of more than two units, so that a return retracing it would be easy to tell
    // from a direct one.
    DragTo(start + Vec3(0, -2.5f, 0), 25);
    ASSERT_GT(glm::distance(CentreOf(red), start), 2.0f);
    DragTo(start + Vec3(0.5f, -1, 0), 25);
    // The finger where the drag ray meets the floor right under the start.
    Vec3 finger = start;
    // The drag goes to the floor point under the finger, which is not the finger's own place. Each
    // pass shifts the finger by the error that remains, so after four the floor point lies almost
    // exactly under the start.
    for (int i = 0; i < 4; ++i) finger += start - Vec3(Vec2(GroundUnder(finger)), 0);
    DragTo(finger, 30);
    ASSERT_LT(glm::distance(CentreOf(red), start), 0.01f);
    Release();
    float farthest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        engine.RunFrame();
        farthest = std::max(farthest, glm::distance(CentreOf(red), start));
    }
    EXPECT_LT(glm::distance(CentreOf(red), start), 1e-3f);
    // Checks the largest distance during the return, not just the end: retracing the loop would
    // take the jelly over two units away.
    EXPECT_LT(farthest, 0.1f);
}

TEST_F(DragTest, PressingAgainWithinTheDelayKeepsTheJellyHeld) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    const Vec3 start = red.GetLastPos();
    Press(red);
    DragTo({-3, -2, 0}, 20);
    Release();
    // Four frames are 0.08 s, about half the delay, so the first release is still pending when the
    // jelly is pressed again.
    engine.RunFrames(4);
    Press(red);
    const Vec3 pressedAt = red.Points.front()->GetTransform().GetPosition();
    for (int frame = 0; frame < 15; ++frame) {  // 0.3 s, twice the delay
        // Keeps the finger on the spot that was pressed for longer than the first release had left
        // to run; had that release not been cancelled, the jelly would be let go within these
        // frames.
        DragTo(pressedAt, 1);
        ASSERT_TRUE(red.Selected()) << "frame " << frame;
    }
    EXPECT_TRUE(Input().AnyJellySelected());
    EXPECT_FALSE(Anchored(red));
    EXPECT_GT(glm::distance(CentreOf(red), start), 1.5f);

    // The second release counts in full.
    Release();
    // Covers the full 0.15 s delay and the half second or so of floating home.
    RunFor(0.7);
    EXPECT_FALSE(red.Selected());
    EXPECT_LT(glm::distance(CentreOf(red), start), 1e-3f);
}

TEST_F(DragTest, AJellyPlacedWhileHeldStaysAndCanBePressedWithoutEffect) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    Press(red);
    DragTo({-3, -2, 0}, 15);
    // Disabled in mid-drag with the pointer still down, so the drag frames and the release that
    // follow must find nothing to move or anchor.
    red.Disable();  // as the drop zone does
    const Vec3 placed = CentreOf(red);
    DragTo({-1, -1, 0}, 10);
    EXPECT_LT(glm::distance(CentreOf(red), placed), kEps);
    Release();
    RunFor(0.4);
    EXPECT_TRUE(red.Disabled());
    EXPECT_FALSE(red.Selected());
    // A normal release would have anchored the jelly again by now; a placed one stays without an
    // anchor joint.
    EXPECT_EQ(red.GetAnchorJoint(), nullptr);
    EXPECT_LT(glm::distance(CentreOf(red), placed), kEps);
    for (size_t i = 1; i < red.PointDatas.size(); ++i)
        EXPECT_EQ(red.PointDatas[i].Joint->ConnectedBody.Get(), nullptr) << "point " << i;

    Press(red);
    // The input manager and the jelly keep separate states: the press is recorded by the manager,
    // but the placed jelly does not become selected, so dragging leaves it in place.
    EXPECT_TRUE(Input().AnyJellySelected());
    EXPECT_EQ(Input().GetSelectedJelly(), &red);
    EXPECT_FALSE(red.Selected());
    DragTo({0, -2, 0}, 10);
    EXPECT_LT(glm::distance(CentreOf(red), placed), kEps);
    Release();
    EXPECT_FALSE(Input().AnyJellySelected());
    RunFor(0.4);
    EXPECT_FALSE(red.Selected());
    EXPECT_LT(glm::distance(CentreOf(red), placed), kEps);
}

class DragOutOfPlayTest : public DragTest, public ::testing::WithParamInterface<GameStatus> {};

// Leaves play in the middle of a drag; the release is ignored too, so the jelly stays selected and
// hangs where it was.
TEST_P(DragOutOfPlayTest, InputIsIgnoredAndTheHeldJellyStaysAsItIs) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    Press(red);
    DragTo({-2.5f, -1.5f, 0}, 5);
    // Set after the drag has begun, since a jelly could not be taken in these states.
    Game().GameStatus = GetParam();
    const Vec3 held = CentreOf(red);
    DragTo({-1, -2.5f, 0}, 10);
    EXPECT_LT(glm::distance(CentreOf(red), held), kEps);
    Release();
    RunFor(0.4);
    EXPECT_TRUE(red.Selected());
    EXPECT_EQ(Input().GetSelectedJelly(), &red);
    EXPECT_LT(glm::distance(CentreOf(red), held), kEps);

    // A new press on another jelly takes nothing either.
    Press(Blue());
    EXPECT_FALSE(Blue().Selected());
    // The earlier selection must survive, neither replaced by the jelly pressed now nor cleared.
    EXPECT_EQ(Input().GetSelectedJelly(), &red);
    EXPECT_EQ(Game().GameStatus, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DragStates, DragOutOfPlayTest,
                         ::testing::Values(GameStatus::Null, GameStatus::Win, GameStatus::Finish,
                                           GameStatus::GameOver, GameStatus::Pause),
                         [](const ::testing::TestParamInfo<GameStatus>& info) {
                             // Looks the state's name up in the enum's table for a readable test
                             // name, falling back to its number if the table has no entry.
                             for (const auto& [status, name] : platform::EnumNames<GameStatus>::values)
                                 if (status == info.param) return std::string(name);
                             return std::to_string(int(info.param));
                         });

// The level is loaded but not yet in play, so the press must leave even the anchor untouched.
TEST_F(DragTest, PressBeforePlayStartsTakesNothing) {
    StartLevelFrom(kTwoJellies, /*play=*/false);
    Jelly& red = Red();
    const Vec3 start = CentreOf(red);
    Press(red);
    DragTo({-3, -2, 0}, 10);
    EXPECT_FALSE(red.Selected());
    EXPECT_FALSE(Input().AnyJellySelected());
    EXPECT_TRUE(Anchored(red));
    EXPECT_LT(glm::distance(CentreOf(red), start), kEps);
}

// Starts two overlapping tweens with different parents; each must apply its own parent on arrival,
// not the one asked for last.
TEST_F(DragTest, SetPositionCarriesTheCentreAndEachArrivalAppliesItsOwnParent) {
    StartLevelFrom(kTwoJellies);
    Jelly& red = Red();
    red.Disable();
    platform::SceneObject& slot = engine.CreateObject("SlotForTest");
    slot.GetTransform().SetPosition({-2, 1, 0});
    platform::Transform* level = red.GetTransform().GetParent();
    ASSERT_NE(level, nullptr);

    const Vec3 first{-2, 1, 0};
    const Vec3 second{-2.5f, 1.5f, 0};
    red.SetPosition(first, &slot.GetTransform());
    RunFor(0.24);
    // Begins 0.24 s after the first and does not cancel it, so both are under way at the 0.40 s
    // check.
    red.SetPosition(second, nullptr);
    RunFor(0.16);  // 0.40 s: the first tween is still on its way
    EXPECT_EQ(red.GetTransform().GetParent(), level);
    RunFor(0.1);  // 0.50 s: the first has arrived and parented the jelly under the slot
    EXPECT_EQ(red.GetTransform().GetParent(), &slot.GetTransform());
    // Taken while the second tween is still running. The root must be in the same place after it
    // ends, which shows that the tween carries the centre and that the change of parent keeps the
    // world position.
    const Vec3 root = red.GetTransform().GetPosition();
    RunFor(0.3);  // 0.80 s: the second has arrived too, at the scene's root, keeping the world placement
    EXPECT_EQ(red.GetTransform().GetParent(), nullptr);
    EXPECT_LT(glm::distance(red.GetTransform().GetPosition(), root), kEps);
    EXPECT_LT(glm::distance(CentreOf(red), second), 1e-3f);
}

}  // namespace
}  // namespace jelly::test
