#pragma once
/// Where the input service reads the player's hands from: the primary pointer (a touch or the mouse) and
/// named axes. A device source reads the window's events; a scripted one plays back planned frames.

#include <string_view>

#include "platform/core/maths/Math.h"

namespace platform {

/// The primary pointer as a source sees it at one moment.
struct PointerState {
    bool pressed = false;
    /// Pixels from the bottom-left corner of the screen.
    Vec2 position{0, 0};
};

class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called once at the start of every frame, before the reads of that frame.
    virtual void BeginFrame() {}
    virtual PointerState ReadPointer() const = 0;
    /// The raw value of the axis `name`, usually -1..1; 0 for an axis the source does not know.
    virtual float ReadAxis(std::string_view name) const = 0;
    /// Whether the named button is down: "Submit" (Enter, Space, a controller's A), "Back" (Backspace,
    /// the left arrow, a controller's B) or "Menu" (Escape, a controller's Start). A press and release
    /// that both fall between two frames read as down for one frame. False for a name the source does
    /// not know.
    virtual bool ReadButton(std::string_view /*name*/) const { return false; }
};

}  // namespace platform
