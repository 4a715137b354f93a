// The input service over a scripted source: pointer edges across frames, positions, raw axes, and
// changes that wait for the next frame.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "../core/EngineFixture.h"
#include "platform/core/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/CaptureSink.h"

namespace platform {
namespace {

// Runs the input service inside a real engine, with a scripted source in place of a device. Each
// test stages presses, moves and axis values on the source, runs frames, and reads the result back
// through the service, since staged changes show only once a frame has run. The engine, service
// and source are shared by a test's steps, so what one frame leaves behind is the starting point
// of the next. The members depend on their order: the service reference comes out of the engine,
// and the source reference out of the service.
class InputTest : public ::testing::Test {
protected:
    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    Input& input = engine.AddSystem(std::make_unique<Input>());
    ScriptedInput& scripted = input.SetSource(std::make_unique<ScriptedInput>());
};

TEST_F(InputTest, PointerEdgesFollowQueuedFrames) {
    struct Row {
        ScriptedInput::Frame frame;
        bool down, held, up;
        Vec2 position;
    };
    // The rows form one sequence, not separate cases: an empty frame keeps what came before. The
    // fifth row sets nothing, yet the pointer is still held at (30, 40) from the rows above it.
    const Row rows[] = {
        {{}, false, false, false, {0, 0}},
        {{.position = Vec2(5, 6)}, false, false, false, {5, 6}},  // hovering
        {{.pressed = true, .position = Vec2(10, 20)}, true, true, false, {10, 20}},
        {{.position = Vec2(30, 40)}, false, true, false, {30, 40}},
        {{}, false, true, false, {30, 40}},
        {{.pressed = false}, false, false, true, {30, 40}},
        {{}, false, false, false, {30, 40}},
        {{.pressed = true, .position = Vec2(1, 2)}, true, true, false, {1, 2}},
        {{.pressed = false, .position = Vec2(3, 4)}, false, false, true, {3, 4}},
    };
    // The whole script is queued first, and each RunFrame takes one entry, so the nine rows leave
    // an empty queue at the end.
    for (const Row& row : rows) scripted.Queue(row.frame);
    int frame = 0;
    for (const Row& row : rows) {
        engine.RunFrame();
        ++frame;
        EXPECT_EQ(input.PointerWentDown(), row.down) << "frame " << frame;
        EXPECT_EQ(input.PointerHeld(), row.held) << "frame " << frame;
        EXPECT_EQ(input.PointerWentUp(), row.up) << "frame " << frame;
        EXPECT_EQ(input.PointerPosition(), row.position) << "frame " << frame;
    }
    EXPECT_EQ(scripted.QueuedFrames(), 0u);
}

TEST_F(InputTest, SettersTakeEffectAtTheNextFrameAndLast) {
    scripted.Press({100, 200});
    scripted.SetAxis("Horizontal", 1);
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);

    engine.RunFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), Vec2(100, 200));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);

    scripted.MoveTo({150, 250});
    scripted.Release();
    scripted.SetAxis("Horizontal", 0);
    // Within this frame nothing changes.
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), Vec2(100, 200));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);

    // Two frames, because the release shows as an up edge in the first only; by the second the
    // edge is over while the new position and axis value remain.
    engine.RunFrames(2);
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_FALSE(input.PointerWentUp());  // that was the frame before
    EXPECT_EQ(input.PointerPosition(), Vec2(150, 250));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
}

// A half-tilted stick reads half, not a full push; only the rest zone and the ends change a value.
TEST_F(InputTest, RawAxesKeepTheSourcesValueBeyondTheRestZone) {
    struct Case {
        float value;
        float raw;
    };
    // The rest zone includes its border: 0.2 reads 0 while 0.21 passes unchanged. Values past the
    // ends are clamped, so 5 reads 1, and NaN reads 0.
    const Case cases[] = {{1, 1},
                          {-1, -1},
                          {0.5f, 0.5f},
                          {0.7f, 0.7f},
                          {-0.35f, -0.35f},
                          {0.21f, 0.21f},
                          {0.1f, 0},
                          {-0.2f, 0},
                          {0.2f, 0},
                          {0, 0},
                          {5, 1},
                          {-3, -1},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        // The second axis gets the negated value, so each row checks both signs: -0.35 on one axis
        // is 0.35 on the other.
        scripted.Queue({.axes = {{"Horizontal", c.value}, {"Vertical", -c.value}}});
        engine.RunFrame();
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.raw) << c.value;
        EXPECT_EQ(input.GetAxisRaw("Vertical"), c.raw == 0 ? 0 : -c.raw) << c.value;
    }
    // The script never names this axis; an unknown axis reads 0.
    EXPECT_EQ(input.GetAxisRaw("Jump"), 0);
}

TEST_F(InputTest, WithoutASourceNothingIsPressed) {
    // A second engine is needed because the fixture's service already has a source.
    Engine other(test::FixedStepOptions());
    Input& bare = other.AddSystem(std::make_unique<Input>());
    other.RunFrames(2);
    EXPECT_FALSE(bare.PointerHeld());
    EXPECT_FALSE(bare.PointerWentDown());
    EXPECT_EQ(bare.GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(&InputOf(other), &bare);
}

TEST_F(InputTest, ReplacingTheSourceLiftsAHeldPointerAtTheNextFrame) {
    scripted.Press({1, 1});
    engine.RunFrame();
    ASSERT_TRUE(input.PointerHeld());
    // The new source was never pressed and nobody calls Release, yet the held pointer must still
    // end with an up edge.
    ScriptedInput& replacement = input.SetSource(std::make_unique<ScriptedInput>());
    replacement.MoveTo({9, 9});
    engine.RunFrame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), Vec2(9, 9));
}

}  // namespace
}  // namespace platform
