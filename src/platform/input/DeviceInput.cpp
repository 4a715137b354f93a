/*
 * Collects pointer, key and stick events as they arrive and hands them out frame by frame. Pointer
 * changes queue up until BeginFrame takes the oldest, while key presses are latched for ReadButton
 * until the next BeginFrame. ReadAxis instead uses the keys and stick as they stand when it is
 * called.
 */
#include "platform/input/DeviceInput.h"

#include <cmath>

namespace platform {

void DeviceInput::PointerDown(Vec2 position) {
    // Compared with the newest queued change, not the frame's state, so the queue strictly
    // alternates between press and release.
    if (Latest().pressed) {
        PointerMove(position);
        return;
    }
    Push({true, position});
}

void DeviceInput::PointerUp(Vec2 position) {
    if (!Latest().pressed) {
        PointerMove(position);
        return;
    }
    Push({false, position});
}

void DeviceInput::Push(PointerState change) {
    position_ = change.position;
    pending_.push_back(change);
    // The 33rd change triggers this and leaves 31 waiting.
    if (pending_.size() > kMaxPendingPointerChanges) {
        // Nobody reads the changes; keep the latest ones. Dropping a pair keeps them alternating.
        pending_.pop_front();
        pending_.pop_front();
    }
}

void DeviceInput::PointerMove(Vec2 position) {
    position_ = position;
    // A move after the last waiting change belongs to the frame that hands that change out.
    if (!pending_.empty()) pending_.back().position = position;
}

void DeviceInput::KeyChanged(Key key, bool down) {
    if (key == Key::Count) return;
    keys_[size_t(key)] = down;
    // A release leaves this set, so a key pressed and let go between frames still reads as down
    // for one frame.
    if (down) tapped_[size_t(key)] = true;
}

void DeviceInput::ControllerAxis(Axis axis, float value) {
    // NaN would slip through the clamp below, as both comparisons are false for it.
    if (axis == Axis::Count || std::isnan(value)) return;
    axes_[size_t(axis)] = value < -1 ? -1 : value > 1 ? 1 : value;
}

void DeviceInput::BeginFrame() {
    // Must run before the taps are cleared.
    for (size_t k = 0; k < keys_.size(); ++k) frameKeys_[k] = keys_[k] || tapped_[k];
    tapped_ = {};
    if (!pending_.empty()) {
        current_ = pending_.front();
        pending_.pop_front();
    } else {
        current_.position = position_;
    }
}

float DeviceInput::KeyAxis(Key negative1, Key negative2, Key negative3, Key positive1, Key positive2,
                           Key positive3) const {
    const bool negative = Held(negative1) || Held(negative2) || Held(negative3);
    const bool positive = Held(positive1) || Held(positive2) || Held(positive3);
    // Left with D gives 1 - 1 = 0; Left with A still gives -1.
    return float(int(positive) - int(negative));
}

float DeviceInput::ReadAxis(std::string_view name) const {
    float keys = 0, stick = 0;
    if (name == "Horizontal") {
        keys = KeyAxis(Key::Left, Key::A, Key::PadLeft, Key::Right, Key::D, Key::PadRight);
        stick = axes_[size_t(Axis::StickX)];
    } else if (name == "Vertical") {
        keys = KeyAxis(Key::Down, Key::S, Key::PadDown, Key::Up, Key::W, Key::PadUp);
        stick = axes_[size_t(Axis::StickY)];
    } else {
        return 0;
    }
    // A tie goes to the keys: keys -1 against stick 1 gives -1, while keys 0 against stick 0.3
    // gives 0.3.
    return std::fabs(stick) > std::fabs(keys) ? stick : keys;
}

bool DeviceInput::ReadButton(std::string_view name) const {
    const auto down = [this](Key key) { return frameKeys_[size_t(key)]; };
    if (name == "Submit") return down(Key::Enter) || down(Key::Space) || down(Key::PadA);
    if (name == "Back") return down(Key::Backspace) || down(Key::Left) || down(Key::PadB);
    if (name == "Menu") return down(Key::Escape) || down(Key::PadStart);
    return false;
}

}  // namespace platform
