// Tweens: eased moves and turns over game time, overlapping tweens on one target, targets that go
// away, zero durations and completions that start the next tween.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/log/CaptureSink.h"
#include "platform/tween/Tweens.h"

namespace platform {
namespace {

// Members are built in the order declared: the capture exists before the engine, and the engine
// before the system and object that belong to it. The engine owns the Tweens, so the reference is
// good for as long as the engine lives. The fixed step is 0.02 s, which turns every duration below
// into a number of frames.
class TweenTest : public ::testing::Test {
protected:
    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    Tweens& tweens = engine.AddSystem(std::make_unique<Tweens>());
    SceneObject& box = engine.CreateObject("Box");
    std::vector<std::string> done;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The curve is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. Without the clamp, both -1 and 3
// would give -3.
TEST(TweenEasing, EaseOutQuadraticClampsToTheUnitRange) {
    EXPECT_FLOAT_EQ(EaseOutQuad(-1), 0);
    EXPECT_FLOAT_EQ(EaseOutQuad(0.25f), 0.4375f);
    EXPECT_FLOAT_EQ(EaseOutQuad(0.5f), 0.75f);
    EXPECT_FLOAT_EQ(EaseOutQuad(1), 1);
    EXPECT_FLOAT_EQ(EaseOutQuad(3), 1);
}

TEST_F(TweenTest, MoveEasesOutAndEndsExactlyAtItsDuration) {
    box.GetTransform().SetPosition({1, 2, 3});
    TweenHandle move = tweens.Move(box.GetTransform(), {11, 2, -7}, 0.5f, [&] { done.push_back("move"); });
    // Starting a tween does not move the target; the first change comes with the next frame.
    ExpectNear(box.GetTransform().GetPosition(), {1, 2, 3});

    engine.RunFrames(5);  // 0.1 s of 0.5 s: t = 0.2, eased 0.2 * 1.8 = 0.36
    ExpectNear(box.GetTransform().GetPosition(), {1 + 10 * 0.36f, 2, 3 - 10 * 0.36f});

    engine.RunFrames(19);  // 0.48 s: not there yet
    EXPECT_TRUE(tweens.IsActive(move));
    EXPECT_TRUE(done.empty());
    EXPECT_LT(box.GetTransform().GetPosition().x, 11);

    engine.RunFrame();  // 0.5 s
    // Compared exactly: the last frame must land on the target itself, with no rounding left from
    // the blend.
    EXPECT_EQ(box.GetTransform().GetPosition(), Vec3(11, 2, -7));
    EXPECT_EQ(done, std::vector<std::string>{"move"});
    EXPECT_FALSE(tweens.IsActive(move));

    // Further frames must not run the completion again.
    engine.RunFrames(3);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(TweenTest, MoveTargetsTheWorldPositionAndMoveLocalTheParentRelativeOne) {
    SceneObject& parent = engine.CreateObject("Parent");
    parent.GetTransform().SetPosition({100, 0, 0});
    box.GetTransform().SetParent(&parent.GetTransform(), false);
    SceneObject& other = engine.CreateObject("Other", &parent.GetTransform());

    // Both last two frames and get the same numbers. The box must end at world (1, 1, 1) in spite
    // of its parent at x = 100, while the other object ends at 100 + 1 = 101.
    tweens.Move(box.GetTransform(), {1, 1, 1}, 0.04f);
    tweens.MoveLocal(other.GetTransform(), {1, 1, 1}, 0.04f);
    engine.RunFrames(2);
    ExpectNear(box.GetTransform().GetPosition(), {1, 1, 1});
    ExpectNear(other.GetTransform().GetPosition(), {101, 1, 1});
}

TEST_F(TweenTest, RotateSlerpsToTheWorldEulerAngles) {
    SceneObject& parent = engine.CreateObject("Parent");
    parent.GetTransform().SetEulerAngles({0, 0, 30});
    box.GetTransform().SetParent(&parent.GetTransform(), false);
    // Read after the parent is set, because the turn is blended between world rotations and the
    // parent is tilted by 30 degrees.
    const Quat from = box.GetTransform().GetRotation();
    const Quat to = QuatFromEuler({0, 90, 0});

    tweens.Rotate(box.GetTransform(), {0, 90, 0}, 0.1f);
    engine.RunFrames(2);  // t = 0.4, eased 0.64
    const Quat expected = glm::slerp(from, to, 0.64f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 instead of the components.
    EXPECT_GT(std::abs(glm::dot(box.GetTransform().GetRotation(), expected)), 1 - 1e-5f);

    engine.RunFrames(3);
    EXPECT_GT(std::abs(glm::dot(box.GetTransform().GetRotation(), to)), 1 - 1e-5f);
    ExpectNear(box.GetTransform().Forward(), {1, 0, 0});
}

TEST_F(TweenTest, CustomReportsEasedFractionsEndingWithOne) {
    std::vector<float> seen;
    tweens.Custom(
        box, 0.1f, [&](float eased) { seen.push_back(eased); }, [&] { done.push_back("custom"); });
    // Two frames more than the 0.1 s need, to show that reports stop after the fifth. The fourth,
    // at t = 0.8, is 1 - 0.2^2 = 0.96.
    engine.RunFrames(7);
    ASSERT_EQ(seen.size(), 5u);
    const float expected[] = {0.36f, 0.64f, 0.84f, 0.96f, 1.0f};
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i + 1;
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(done, std::vector<std::string>{"custom"});
}

TEST_F(TweenTest, TheLaterOfTwoOverlappingTweensDecidesAndBothComplete) {
    Transform& t = box.GetTransform();
    tweens.Move(t, {10, 0, 0}, 0.2f, [&] { done.push_back("long"); });
    engine.RunFrames(2);
    const Vec3 whereLongWas = t.GetPosition();
    tweens.Move(t, {0, 10, 0}, 0.06f, [&] { done.push_back("short"); });

    engine.RunFrame();  // both advance; the short one, started later, sets the value
    const float eased = EaseOutQuad(1.0f / 3.0f);
    ExpectNear(t.GetPosition(), glm::mix(whereLongWas, Vec3(0, 10, 0), eased));

    engine.RunFrames(2);
    EXPECT_EQ(t.GetPosition(), Vec3(0, 10, 0));
    EXPECT_EQ(done, std::vector<std::string>{"short"});

    engine.RunFrame();  // the long one takes over again from where it is in its own course
    ExpectNear(t.GetPosition(), {10 * EaseOutQuad(0.6f), 0, 0});
    engine.RunFrames(4);
    EXPECT_EQ(t.GetPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(done, (std::vector<std::string>{"short", "long"}));
}

TEST_F(TweenTest, TweensEndingInOneFrameCompleteInStartOrderAndTheLaterWins) {
    Transform& t = box.GetTransform();
    // The completion records the position it sees. 5 proves that it runs before the second tween
    // has applied its 7 in the same frame.
    tweens.Move(t, {5, 0, 0}, 0.04f, [&] { done.push_back("first:" + std::to_string(t.GetPosition().x)); });
    tweens.Move(t, {7, 0, 0}, 0.04f, [&] { done.push_back("second:" + std::to_string(t.GetPosition().x)); });
    engine.RunFrames(2);
    EXPECT_EQ(done,
              (std::vector<std::string>{"first:" + std::to_string(5.0f), "second:" + std::to_string(7.0f)}));
    EXPECT_EQ(t.GetPosition().x, 7);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweenWithoutCompletion) {
    TweenHandle move = tweens.Move(box.GetTransform(), {10, 0, 0}, 0.1f, [&] { done.push_back("move"); });
    TweenHandle custom = tweens.Custom(
        box, 0.1f, [](float) {}, [&] { done.push_back("custom"); });
    engine.RunFrame();
    engine.Destroy(box);
    // Well past the 5 frames both tweens would have needed, so a completion that was merely late
    // would show.
    engine.RunFrames(10);
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(tweens.IsActive(move));
    EXPECT_FALSE(tweens.IsActive(custom));
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, KilledTweensStopWhereTheyAreWithoutCompletion) {
    SceneObject& other = engine.CreateObject("Other");
    TweenHandle move = tweens.Move(box.GetTransform(), {10, 0, 0}, 0.1f, [&] { done.push_back("box"); });
    tweens.Rotate(box.GetTransform(), {0, 90, 0}, 0.1f, [&] { done.push_back("box turn"); });
    tweens.Move(other.GetTransform(), {10, 0, 0}, 0.1f, [&] { done.push_back("other"); });
    engine.RunFrame();
    const Vec3 where = box.GetTransform().GetPosition();

    tweens.Kill(move);
    EXPECT_FALSE(tweens.IsActive(move));
    // KillAll counts what it ended, and "Other" is not touched by it: its move goes on to
    // complete.
    EXPECT_EQ(tweens.KillAll(box), 1);  // the turn; the move is already gone
    engine.RunFrames(10);
    EXPECT_EQ(box.GetTransform().GetPosition(), where);
    EXPECT_EQ(done, std::vector<std::string>{"other"});
    // Killing by a handle whose tween has gone, or by an empty one, has no effect, so a caller
    // need not ask IsActive first.
    tweens.Kill(move);  // a finished handle is ignored
    tweens.Kill({});
}

TEST_F(TweenTest, AZeroDurationCompletesAtTheNextAdvance) {
    // A negative duration behaves like zero: the target stays put during the call and arrives,
    // with its completion, in the next frame.
    for (float duration : {0.0f, -1.0f}) {
        done.clear();
        box.GetTransform().SetPosition({0, 0, 0});
        tweens.Move(box.GetTransform(), {3, 0, 0}, duration, [&] { done.push_back("move"); });
        EXPECT_EQ(box.GetTransform().GetPosition(), Vec3(0, 0, 0)) << duration;
        engine.RunFrame();
        EXPECT_EQ(box.GetTransform().GetPosition(), Vec3(3, 0, 0)) << duration;
        EXPECT_EQ(done, std::vector<std::string>{"move"}) << duration;
    }
}

TEST_F(TweenTest, ACompletionMayStartTheNextTweenWhichWaitsForTheNextFrame) {
    Transform& t = box.GetTransform();
    TweenHandle back;
    tweens.Move(t, {4, 0, 0}, 0.02f, [&] {
        done.push_back("out");
        // Even a zero duration waits for the next frame when started from a completion, so a chain
        // of instant tweens cannot run endlessly inside one frame.
        tweens.Move(t, {0, 9, 0}, 0.0f, [&] { done.push_back("instant"); });
        back = tweens.Move(t, {0, 0, 0}, 0.04f, [&] { done.push_back("back"); });
    });
    engine.RunFrame();
    EXPECT_EQ(t.GetPosition(), Vec3(4, 0, 0));
    EXPECT_TRUE(tweens.IsActive(back));
    EXPECT_EQ(done, std::vector<std::string>{"out"});

    engine.RunFrame();  // the return, made last, starts from the end of the first move and decides
    // The return took its start (4, 0, 0) when it was made, so the instant move to (0, 9, 0)
    // earlier in this frame does not shift it: x is 4 * (1 - 0.75) = 1 and y is 0.
    ExpectNear(t.GetPosition(), {4 * (1 - EaseOutQuad(0.5f)), 0, 0});
    engine.RunFrame();
    EXPECT_EQ(t.GetPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(done, (std::vector<std::string>{"out", "instant", "back"}));
}

// Starts one move from inside its first per-frame call, so the test can see how a tween made in
// the middle of a frame is timed. It relies on the engine having a Tweens system, which the
// fixture adds.
class Starter : public Component {
public:
    Vec3 To{5, 0, 0};
    bool started = false;
    void OnEveryFrame() override {
        if (started) return;
        started = true;
        TweensOf(GetEngine()).Move(GetTransform(), To, 0.04f);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstAdvancesInTheNextOne) {
    box.AddComponent<Starter>();
    // The tween is made during this frame and must not advance in it; counting the same frame
    // twice would finish the move one frame early.
    engine.RunFrame();
    EXPECT_EQ(box.GetTransform().GetPosition(), Vec3(0, 0, 0));
    engine.RunFrame();
    // One of its two frames has passed: t = 0.5, eased 0.75, so x is 3.75.
    ExpectNear(box.GetTransform().GetPosition(), {5 * 0.75f, 0, 0});
    engine.RunFrame();
    EXPECT_EQ(box.GetTransform().GetPosition(), Vec3(5, 0, 0));
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndEndsOnlyItsTween) {
    tweens.Custom(
        box, 0.1f, [](float) { throw std::runtime_error("bad apply"); }, [&] { done.push_back("bad"); });
    tweens.Move(box.GetTransform(), {1, 0, 0}, 0.02f, [&] { done.push_back("good"); });
    // One frame more than the failing tween's 0.1 s, so its completion would have run by now if
    // the exception had not ended it. The move beside it still completes.
    engine.RunFrames(6);
    EXPECT_TRUE(log.Contains("bad apply"));
    EXPECT_EQ(done, std::vector<std::string>{"good"});
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, ReplacingTheSceneEndsEveryTweenQuietly) {
    tweens.Custom(
        box, 1.0f, [](float) {}, [&] { done.push_back("custom"); });
    // Called directly, so the test needs no real change of scene.
    tweens.SceneUnloading(engine);
    EXPECT_EQ(tweens.ActiveCount(), 0);
    // 60 frames are 1.2 s, past the tween's 1 s, so a completion that was only put off would show.
    engine.RunFrames(60);
    EXPECT_TRUE(done.empty());
}

TEST_F(TweenTest, AnEmptyOwnerStartsNothing) {
    // Without an owner there is nothing to tie the tween's life to, so no tween is made and the
    // handle comes back unset.
    EXPECT_FALSE(tweens.Custom(nullptr, 1.0f, [](float) {}).IsSet());
    EXPECT_EQ(&TweensOf(engine), &tweens);
}

}  // namespace
}  // namespace platform
