#pragma once
/// The input source of a real device: the window hands it the pointer (mouse or first finger), the keys
/// that steer and a game controller's stick and d-pad, in the engine's own terms. It only keeps state;
/// the window feeds it between frames and the input service reads it at the start of each frame.
///
/// The pointer's changes between two frames are kept in order, and each frame sees at most one of them:
/// a press and a release that both happen before one frame reads the pointer as pressed in that frame
/// and released in the next, so a quick tap is never lost.

#include <array>
#include <cstddef>
#include <deque>
#include <string_view>

#include "platform/input/InputSource.h"

namespace platform {

class DeviceInput final : public InputSource {
public:
    /// The digital controls that steer: keyboard arrows and WASD, and a game controller's d-pad; and
    /// those that answer: Enter, Space, Backspace, Escape and a controller's A, B and Start.
    enum class Key {
        Left,
        Right,
        Up,
        Down,
        A,
        D,
        W,
        S,
        PadLeft,
        PadRight,
        PadUp,
        PadDown,
        Enter,
        Space,
        Backspace,
        Escape,
        PadA,
        PadB,
        PadStart,
        Count
    };
    /// A controller's analogue stick, each -1..1 with right and up positive.
    enum class Axis { StickX, StickY, Count };

    // --- Fed by the window; positions are in pixels from the bottom-left corner
    void PointerDown(Vec2 position);
    void PointerMove(Vec2 position);
    void PointerUp(Vec2 position);
    void KeyChanged(Key key, bool down);
    void ControllerAxis(Axis axis, float value);

    /// Changes of the pointer not yet handed to a frame.
    size_t PendingPointerChanges() const { return pending_.size(); }
    /// At most this many changes wait; beyond it the oldest press and release are dropped together.
    static constexpr size_t kMaxPendingPointerChanges = 32;

    void BeginFrame() override;
    PointerState ReadPointer() const override { return current_; }
    /// "Horizontal" (right +) and "Vertical" (up +): the keys give -1, 0 or 1 (opposite keys cancel),
    /// the stick its own value; whichever is larger in size wins. 0 for any other axis.
    float ReadAxis(std::string_view name) const override;
    /// "Submit", "Back" and "Menu" as `InputSource` names them.
    bool ReadButton(std::string_view name) const override;

private:
    void Push(PointerState change);
    bool Held(Key key) const { return keys_[size_t(key)]; }
    float KeyAxis(Key negative1, Key negative2, Key negative3, Key positive1, Key positive2,
                  Key positive3) const;
    /// The pointer state that follows every change so far.
    const PointerState& Latest() const { return pending_.empty() ? current_ : pending_.back(); }

    // What the frame reads.
    PointerState current_;
    // Presses and releases waiting for later frames, oldest first.
    std::deque<PointerState> pending_;
    // Where the pointer is now.
    Vec2 position_{0, 0};
    std::array<bool, size_t(Key::Count)> keys_{};
    // Keys that went down since the last frame began, so that a tap between two frames is seen; and
    // the keys as this frame reads them (held, or tapped since the frame before).
    std::array<bool, size_t(Key::Count)> tapped_{};
    std::array<bool, size_t(Key::Count)> frameKeys_{};
    std::array<float, size_t(Axis::Count)> axes_{};
};

}  // namespace platform
