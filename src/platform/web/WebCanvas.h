#pragma once
/// The page's canvas with its WebGL 2 context: the browser's counterpart of the desktop's `Window`.
/// The browser hands its events over between frames; they wait in a queue, and once a frame, before the
/// input service reads its source, the canvas passes them on: the mouse, the first finger on a touch
/// screen (the pointer), the steering keys and the first gamepad go to the device input source of the
/// engine's input service. The drawing surface follows the canvas's size on the page times the
/// device's pixel ratio, and `Screen` follows the drawing surface. The browser shows what was drawn
/// when the frame's callback returns, so `Render` has nothing to do.
///
///     auto canvas = WebCanvas::Open("#canvas");
///     if (!canvas) { report canvas.error(); }
///     ... the services, then the renderer ...
///     engine.AddSystem(std::move(*canvas));

#include <emscripten/html5.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/reflection/Result.h"

namespace platform {

class DeviceInput;

class WebCanvas final : public EngineSystem {
public:
    /// Makes a WebGL 2 context with depth and stencil buffers on the canvas `selector` names (a CSS
    /// selector, "#canvas") and makes it current. Fails, saying why, when the browser has no WebGL 2.
    static Result<std::unique_ptr<WebCanvas>> Open(const std::string& selector);
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    /// Whether the page is hidden (another tab, a minimised window): the program pauses meanwhile.
    bool IsHidden() const { return hidden_; }
    /// The drawing surface's size in pixels.
    Vec2 DrawableSize() const { return Vec2(float(width_), float(height_)); }

    /// Follows the canvas's size and passes on the events that came since the last frame.
    void ReadEvents(Engine& engine) override;

    /// What the browser reported, in CSS pixels from the canvas's top-left corner.
    struct Event {
        enum class Kind { PointerDown, PointerMove, PointerUp, Key } kind;
        float x = 0, y = 0;
        int key = -1;
        bool down = false;
    };

private:
    WebCanvas(std::string selector, EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context)
        : selector_(std::move(selector)), context_(context) {}
    /// Takes the canvas's, the window's and the page's events (`on`), or gives them back.
    void Listen(bool on);
    void FollowSize();
    void ReadGamepad(DeviceInput& input);
    /// A point in CSS pixels from the canvas's top-left corner as pixels of the drawing surface from
    /// the bottom-left corner.
    Vec2 ToPixels(float x, float y) const;

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);

    std::string selector_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::vector<Event> events_;
    int width_ = 0, height_ = 0;
    double cssWidth_ = 0, cssHeight_ = 0;
    bool hidden_ = false;
    // The finger that acts as the pointer, while one is down.
    bool fingerDown_ = false;
    int finger_ = 0;
    // The first gamepad's D-pad and stick as last passed on.
    bool gamepadSeen_ = false;
    bool pad_[7] = {};
    float stick_[2] = {};
};

}  // namespace platform
