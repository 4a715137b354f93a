// The device input source: pointer changes handed out one per frame, and the steering axes from keys,
// d-pad and stick.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/core/engine/Engine.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"

namespace platform {
namespace {

using Feed = std::function<void(DeviceInput&)>;
// The point is captured by value because the returned function runs after the parameters are gone.
Feed Down(float x, float y) {
    return [=](DeviceInput& d) { d.PointerDown({x, y}); };
}
Feed Move(float x, float y) {
    return [=](DeviceInput& d) { d.PointerMove({x, y}); };
}
Feed Up(float x, float y) {
    return [=](DeviceInput& d) { d.PointerUp({x, y}); };
}

// One device goes through all the rows, so each row starts from the pointer state and the unread
// changes the row before it left. Rows can't be reordered or removed on their own.
TEST(DeviceInputTest, PointerChangesReachOneFrameEach) {
    struct Row {
        // May be empty: the frame then takes a change still waiting from an earlier row, or
        // repeats the last state.
        std::vector<Feed> between;  // what the window hands over before the frame
        bool pressed;
        Vec2 position;
    };
    // The longest chain starts from a pointer held at (3, 3). Move, Up, Down, Up are fed before
    // one frame, which shows only the release at (5, 5). The next frame shows the press at (6, 6).
    // Move(8, 8) then joins the release still waiting at (7, 7), so that frame reads released at
    // (8, 8).
    const Row rows[] = {
        {{}, false, {0, 0}},
        {{Move(5, 6)}, false, {5, 6}},                         // hovering
        {{Down(10, 20), Up(12, 22)}, true, {10, 20}},          // a tap within one frame is a press...
        {{}, false, {12, 22}},                                 // ...and a release in the next
        {{Down(1, 1), Move(2, 2), Move(3, 3)}, true, {3, 3}},  // a drag shows where it got to
        {{Move(4, 4), Up(5, 5), Down(6, 6), Up(7, 7)}, false, {5, 5}},
        {{}, true, {6, 6}},
        {{Move(8, 8)}, false, {8, 8}},  // a move after the last change goes with it
        {{}, false, {8, 8}},
        {{Down(9, 9), Down(10, 10)}, true, {10, 10}},  // a second press is a move
        {{Up(11, 11), Up(12, 12)}, false, {12, 12}},   // so is a second release
        {{}, false, {12, 12}},
    };
    DeviceInput device;
    int frame = 0;
    for (const Row& row : rows) {
        // The whole row is fed before BeginFrame, which is the step that makes the next change
        // readable.
        for (const Feed& feed : row.between) feed(device);
        device.BeginFrame();
        ++frame;
        EXPECT_EQ(device.ReadPointer().pressed, row.pressed) << "frame " << frame;
        EXPECT_EQ(device.ReadPointer().position, row.position) << "frame " << frame;
    }
    // Nothing may be left over, or a change would have reached no frame.
    EXPECT_EQ(device.PendingPointerChanges(), 0u);
}

// Feeds 200 changes with no frame in between, far more than are read. What is dropped must leave
// presses and releases alternating, so that a reader never sees two presses in a row.
TEST(DeviceInputTest, UnreadChangesAreBoundedAndKeepTheLatest) {
    DeviceInput device;
    for (int i = 0; i < 100; ++i) {
        device.PointerDown({float(i), 0});
        device.PointerUp({float(i), 1});
    }
    EXPECT_LE(device.PendingPointerChanges(), DeviceInput::kMaxPendingPointerChanges);
    // Still a press, a release, a press ... ending with the very last release.
    bool expectPressed = true;
    // Each BeginFrame has to use up a waiting change, or this loop would not end.
    while (device.PendingPointerChanges() > 0) {
        device.BeginFrame();
        // Stops at the first mismatch, because expectPressed would be out of step for every frame
        // after it.
        ASSERT_EQ(device.ReadPointer().pressed, expectPressed);
        expectPressed = !expectPressed;
    }
    EXPECT_FALSE(device.ReadPointer().pressed);
    // The last pass has i = 99 and releases at (99, 1), so the newest change must survive the
    // limit.
    EXPECT_EQ(device.ReadPointer().position, Vec2(99, 1));
}

TEST(DeviceInputTest, TapWithinOneFrameIsSeenByTheInputService) {
    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    Input& input = engine.AddSystem(std::make_unique<Input>());
    // The input service takes ownership of the source; the reference is kept to feed the device
    // between frames.
    DeviceInput& device = input.SetSource(std::make_unique<DeviceInput>());
    device.PointerDown({30, 40});
    device.PointerUp({31, 41});
    engine.RunFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), Vec2(30, 40));
    engine.RunFrame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), Vec2(31, 41));
    engine.RunFrame();
    // With no further changes, the release must not be reported a second time, nor the pointer as
    // held.
    EXPECT_FALSE(input.PointerWentDown() || input.PointerHeld() || input.PointerWentUp());
}

TEST(DeviceInputTest, AxesCombineKeysPadAndStick) {
    using Key = DeviceInput::Key;
    using Axis = DeviceInput::Axis;
    struct Row {
        // A list of events rather than a set of held keys, so the same key can go down and up
        // again within a row.
        std::vector<std::pair<Key, bool>> keys;
        float stickX, stickY;
        float horizontal, vertical;
    };
    // A stick reading that is not a number must count as 0 and not spread into the axis value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {{}, 0, 0, 0, 0},
        {{{Key::Left, true}}, 0, 0, -1, 0},
        {{{Key::A, true}}, 0, 0, -1, 0},
        {{{Key::Left, true}, {Key::A, true}}, 0, 0, -1, 0},  // two keys one way still make 1
        {{{Key::Right, true}}, 0, 0, 1, 0},
        {{{Key::D, true}, {Key::PadRight, true}}, 0, 0, 1, 0},
        {{{Key::Left, true}, {Key::Right, true}}, 0, 0, 0, 0},  // opposite keys cancel
        {{{Key::A, true}, {Key::PadRight, true}}, 0, 0, 0, 0},
        {{{Key::Up, true}}, 0, 0, 0, 1},
        {{{Key::W, true}, {Key::Left, true}}, 0, 0, -1, 1},
        {{{Key::S, true}}, 0, 0, 0, -1},
        {{{Key::PadDown, true}, {Key::PadUp, true}}, 0, 0, 0, 0},
        {{{Key::Down, true}, {Key::Down, false}}, 0, 0, 0, 0},  // let go again
        {{}, 0.5f, -0.25f, 0.5f, -0.25f},
        {{{Key::Right, true}}, 0.5f, 0, 1, 0},  // the larger one wins
        {{{Key::Right, true}}, -0.7f, 0, 1, 0},
        {{{Key::Left, true}, {Key::Right, true}}, -0.6f, 0, -0.6f, 0},
        {{{Key::Down, true}}, 0, 0.9f, 0, -1},
        {{}, 3, -3, 1, -1},  // out of range is held to -1..1
        {{}, nan, nan, 0, 0},
    };
    int index = 0;
    for (const Row& row : rows) {
        // A new device for each row, so no key or stick position carries over from the row before.
        DeviceInput device;
        for (auto [key, down] : row.keys) device.KeyChanged(key, down);
        device.ControllerAxis(Axis::StickX, row.stickX);
        device.ControllerAxis(Axis::StickY, row.stickY);
        EXPECT_FLOAT_EQ(device.ReadAxis("Horizontal"), row.horizontal) << "row " << index;
        EXPECT_FLOAT_EQ(device.ReadAxis("Vertical"), row.vertical) << "row " << index;
        // An axis name the device does not know reads as 0, whatever the keys and stick are doing.
        EXPECT_EQ(device.ReadAxis("Jump"), 0.0f) << "row " << index;
        ++index;
    }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

struct ButtonCase {
    const char* name;
    DeviceInput::Key key;
    // Empty for a key that answers to no button. It then equals no name in Input::kButtons, so the
    // test expects every button to stay up.
    const char* button;  // the one it belongs to
};

class DeviceButtons : public ::testing::TestWithParam<ButtonCase> {};

// Each answering key belongs to one button and no other; a tap between two frames goes down for one
// frame, a held key goes down once.
TEST_P(DeviceButtons, KeysBelongToOneButtonAndATapIsNotLost) {
    const ButtonCase& c = GetParam();
    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    Input& input = engine.AddSystem(std::make_unique<Input>());
    DeviceInput& device = input.SetSource(std::make_unique<DeviceInput>());
    // Down and up both arrive before the frame, so the key is already up when the frame runs; the
    // press has to be remembered for it to be seen.
    device.KeyChanged(c.key, true);
    device.KeyChanged(c.key, false);
    engine.RunFrame();
    // Going through all the buttons checks both sides at once: the key's own button went down and
    // the others did not.
    for (std::string_view button : Input::kButtons) {
        EXPECT_EQ(input.ButtonWentDown(button), button == c.button) << button;
    }
    engine.RunFrame();
    EXPECT_FALSE(input.ButtonWentDown(c.button)) << "the tap is over";
    // With no button of its own, the key has nothing to check while held.
    if (std::string_view(c.button).empty()) return;
    device.KeyChanged(c.key, true);
    engine.RunFrame();
    EXPECT_TRUE(input.ButtonWentDown(c.button));
    // The key is never let go here, so a button that reported its held state as going down would
    // fail.
    engine.RunFrames(3);
    EXPECT_FALSE(input.ButtonWentDown(c.button)) << "held, it went down once";
    EXPECT_FALSE(input.ButtonWentDown("Jump")) << "no such button";
}

// The name of each case becomes part of the test's name, where GoogleTest accepts no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceButtons,
                         ::testing::Values(ButtonCase{"Enter", DeviceInput::Key::Enter, "Submit"},
                                           ButtonCase{"Space", DeviceInput::Key::Space, "Submit"},
                                           ButtonCase{"PadA", DeviceInput::Key::PadA, "Submit"},
                                           ButtonCase{"Backspace", DeviceInput::Key::Backspace, "Back"},
                                           ButtonCase{"Left", DeviceInput::Key::Left, "Back"},
                                           ButtonCase{"PadB", DeviceInput::Key::PadB, "Back"},
                                           ButtonCase{"Escape", DeviceInput::Key::Escape, "Menu"},
                                           ButtonCase{"PadStart", DeviceInput::Key::PadStart, "Menu"},
                                           ButtonCase{"SteeringOnly", DeviceInput::Key::D, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
