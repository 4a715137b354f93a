/*
 * Ties the page's canvas, its WebGL 2 context and its input events to the engine. `Open` makes the
 * context, sizes the drawing surface and registers static callbacks that carry the object's raw
 * pointer. Between frames those callbacks append to `events_`, with positions still in CSS pixels;
 * only `hidden_` is set directly. `ReadEvents` then brings the sizes up to date, drains the queue
 * into the engine's `DeviceInput` and polls the gamepad, which has no callback here. The
 * conversion to drawing-surface pixels happens during that drain, so it relies on the sizes
 * `FollowSize` recorded.
 */
#include "platform/web/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/engine/Engine.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Screen.h"

namespace platform {

namespace {

using Key = DeviceInput::Key;

/// The steering keys by their place on the keyboard (the event's `code`), so that they lie the same way
/// on every layout.
std::optional<Key> KeyOf(const char* code) {
    struct Named {
        const char* code;
        Key key;
    };
    // Both Enter keys give the same `Key::Enter`, so nothing downstream can tell them apart. A
    // name not listed here stays with the browser, because `OnKey` then neither queues nor
    // consumes it.
    static constexpr Named kKeys[] = {{"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
                                      {"ArrowUp", Key::Up},     {"ArrowDown", Key::Down},
                                      {"KeyA", Key::A},         {"KeyD", Key::D},
                                      {"KeyW", Key::W},         {"KeyS", Key::S},
                                      {"Enter", Key::Enter},    {"NumpadEnter", Key::Enter},
                                      {"Space", Key::Space},    {"Backspace", Key::Backspace},
                                      {"Escape", Key::Escape}};
    for (const Named& named : kKeys) {
        if (std::strcmp(code, named.code) == 0) return named.key;
    }
    return std::nullopt;
}

/// True at the first call in each of the browser's tasks (a frame's callback, a timer's), false at the
/// calls after it in the same task.
bool FirstInBrowserTask() {
    // The flag lives on the page's `Module` object and is cleared by a microtask, which runs only
    // when the current task's script has finished. Three frames run back to back in one task
    // therefore get true, false, false, and the first frame of the next task gets true again.
    return EM_ASM_INT({
               if (Module['jellyInTask']) return 0;
               Module['jellyInTask'] = true;
               queueMicrotask(function() { Module['jellyInTask'] = false; });
               return 1;
           }) != 0;
}

// Null both when the engine has no `Input` system and when its source is of another kind, so
// callers need a single check.
DeviceInput* DeviceSource(Engine& engine) {
    Input* input = engine.GetSystem<Input>();
    return input != nullptr ? dynamic_cast<DeviceInput*>(input->GetSource()) : nullptr;
}

}  // namespace

Result<std::unique_ptr<WebCanvas>> WebCanvas::Open(const std::string& selector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector.c_str(), &attributes);
    // The handle is also the error code: zero or a negative value means no context was made, so
    // there is nothing to destroy on this path.
    if (context <= 0) {
        return Failure{"this browser cannot draw with WebGL 2 on " + selector + " (error " +
                       std::to_string(context) + ")"};
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        // No `WebCanvas` owns the context yet, so it has to be released by hand here; after the
        // next step the destructor does it.
        emscripten_webgl_destroy_context(context);
        return Failure{"cannot use the WebGL 2 context of " + selector};
    }
    std::unique_ptr<WebCanvas> canvas(new WebCanvas(selector, context));
    // Sizing comes before listening, so `Screen` has the canvas's size before `Open` returns,
    // without waiting for the first frame.
    canvas->FollowSize();
    canvas->Listen(true);
    return canvas;
}

WebCanvas::~WebCanvas() {
    // The callbacks hold this object's address, so they must be taken back before it goes away; an
    // event arriving later would otherwise write to freed memory.
    Listen(false);
    emscripten_webgl_destroy_context(context_);
}

// Registration and removal share one list of calls, so a callback added here is also taken back by
// the destructor. Keys are heard on the window, not the canvas, so they arrive without the canvas
// having the focus.
void WebCanvas::Listen(bool on) {
    // Switched off, every callback is taken back (no data, no function).
    const char* target = selector_.c_str();
    void* self = on ? this : nullptr;
    const auto mouse = on ? OnMouse : nullptr;
    const auto touch = on ? OnTouch : nullptr;
    const auto key = on ? OnKey : nullptr;
    emscripten_set_mousedown_callback(target, self, EM_FALSE, mouse);
    emscripten_set_mousemove_callback(target, self, EM_FALSE, mouse);
    emscripten_set_mouseup_callback(target, self, EM_FALSE, mouse);
    emscripten_set_touchstart_callback(target, self, EM_FALSE, touch);
    emscripten_set_touchmove_callback(target, self, EM_FALSE, touch);
    emscripten_set_touchend_callback(target, self, EM_FALSE, touch);
    emscripten_set_touchcancel_callback(target, self, EM_FALSE, touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, on ? OnVisibility : nullptr);
    if (!on) return;
    // The callback reports changes only, so a page that was already hidden when the program
    // started has to be asked once.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        hidden_ = visibility.hidden;
}

void WebCanvas::FollowSize() {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return;
    // The floor of 0.25 keeps a tiny or zero ratio from shrinking the surface to nothing. A canvas
    // of 800 by 600 CSS pixels at a ratio of 1.5 gives 1200 by 900; a collapsed canvas still gives
    // 1 by 1.
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    // Stored before the early return, because the CSS size can change while the rounded pixel size
    // stays the same, and `ToPixels` divides by it.
    cssWidth_ = cssWidth;
    cssHeight_ = cssHeight;
    // Setting a canvas's size clears it and reallocates its buffers, even when the size is the
    // same, so an unchanged size must stop here.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    emscripten_set_canvas_element_size(selector_.c_str(), width, height);
    Screen::SetSize(width, height);
}

// Scales by surface size over CSS size and flips y. With 800 by 600 CSS pixels on a 1200 by 900
// surface, (100, 50) becomes (150, 900 - 75) = (150, 825). A CSS size still at zero gives a scale
// of 1 instead of a division by zero.
Vec2 WebCanvas::ToPixels(float x, float y) const {
    const float sx = cssWidth_ > 0 ? float(width_ / cssWidth_) : 1.0f;
    const float sy = cssHeight_ > 0 ? float(height_ / cssHeight_) : 1.0f;
    return Vec2(x * sx, float(height_) - y * sy);
}

EM_BOOL WebCanvas::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& canvas = *static_cast<WebCanvas*>(self);
    Event::Kind kind = Event::Kind::PointerMove;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (event->button != 0) return EM_FALSE;  // the main button only
        kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Event::Kind::PointerDown : Event::Kind::PointerUp;
    }
    canvas.events_.push_back({kind, float(event->targetX), float(event->targetY)});
    return EM_FALSE;
}

// One finger at a time acts as the pointer, known by its identifier. If finger 5 is down and
// finger 7 lands, 7 is passed over; when 5 lifts, 7 does not take over, and only a new touch start
// can.
EM_BOOL WebCanvas::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& canvas = *static_cast<WebCanvas*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also holds fingers that merely rest on the screen; without this test they would
        // queue moves whenever another finger did something.
        if (!touch.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !canvas.fingerDown_) {
            canvas.fingerDown_ = true;
            canvas.finger_ = int(touch.identifier);
        } else if (!canvas.fingerDown_ || int(touch.identifier) != canvas.finger_) {
            continue;  // not the finger that acts as the pointer
        }
        Event::Kind kind = Event::Kind::PointerMove;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            kind = Event::Kind::PointerDown;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            kind = Event::Kind::PointerUp;
            canvas.fingerDown_ = false;
        }
        canvas.events_.push_back({kind, float(touch.targetX), float(touch.targetY)});
    }
    // Handled here: the page neither scrolls nor makes mouse events of the touch.
    return EM_TRUE;
}

EM_BOOL WebCanvas::OnKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    auto& canvas = *static_cast<WebCanvas*>(self);
    const std::optional<Key> key = KeyOf(event->code);
    if (!key) return EM_FALSE;
    // A repeat is not queued, since the key is already held, but it is still consumed; otherwise
    // holding an arrow key would scroll the page.
    if (event->repeat && type == EMSCRIPTEN_EVENT_KEYDOWN) return EM_TRUE;
    canvas.events_.push_back({Event::Kind::Key, 0, 0, int(*key), type == EMSCRIPTEN_EVENT_KEYDOWN});
    return EM_TRUE;  // the arrow keys do not scroll the page
}

EM_BOOL WebCanvas::OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    static_cast<WebCanvas*>(self)->hidden_ = event->hidden;
    return EM_FALSE;
}

void WebCanvas::ReadGamepad(DeviceInput& input) {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    EmscriptenGamepadEvent pad;
    const bool present = emscripten_get_num_gamepads() > 0 &&
                         emscripten_get_gamepad_status(0, &pad) == EMSCRIPTEN_RESULT_SUCCESS && pad.connected;
    // A missing gamepad that was seen last time goes through the rest once more: `held` comes out
    // false and both axes 0, so whatever it held is released. After that this line returns at
    // once.
    if (!present && !gamepadSeen_) return;
    gamepadSeen_ = present;
    // The standard layout: buttons 12 to 15 are the D-pad's up, down, left and right, 0, 1 and 9 the A,
    // B and Start buttons; axes 0 and 1 the left stick, which counts down as +.
    static constexpr Key kPadKeys[7] = {Key::PadUp, Key::PadDown, Key::PadLeft, Key::PadRight,
                                        Key::PadA,  Key::PadB,    Key::PadStart};
    static constexpr int kPadButtons[7] = {12, 13, 14, 15, 0, 1, 9};
    for (int i = 0; i < 7; ++i) {
        // `present` is tested first because `pad` is not filled in without a gamepad, and the
        // button count because a pad may report fewer than 16.
        const bool held = present && pad.numButtons > kPadButtons[i] && pad.digitalButton[kPadButtons[i]];
        // Only differences from the last reading are passed on, so an idle gamepad sends nothing
        // that could override the keyboard.
        if (held != pad_[i]) input.KeyChanged(kPadKeys[i], held);
        pad_[i] = held;
    }
    const float x = present && pad.numAxes > 0 ? std::clamp(float(pad.axis[0]), -1.0f, 1.0f) : 0.0f;
    const float y = present && pad.numAxes > 1 ? -std::clamp(float(pad.axis[1]), -1.0f, 1.0f) : 0.0f;
    if (x != stick_[0]) input.ControllerAxis(DeviceInput::Axis::StickX, x);
    if (y != stick_[1]) input.ControllerAxis(DeviceInput::Axis::StickY, y);
    stick_[0] = x;
    stick_[1] = y;
}

void WebCanvas::ReadEvents(Engine& engine) {
    // The page's layout and the gamepads change only between the browser's tasks: they are read once a
    // task, not again for each of the frames that run back to back in one (the headless page): asking
    // for the canvas's size makes the browser bring its layout up to date.
    const bool fresh = FirstInBrowserTask();
    if (fresh) FollowSize();
    DeviceInput* input = DeviceSource(engine);
    // The queue is emptied before the null check, so events that come while there is no device
    // input are dropped, not piled up and replayed later.
    std::vector<Event> events;
    events.swap(events_);
    if (input == nullptr) return;
    for (const Event& event : events) {
        switch (event.kind) {
            case Event::Kind::PointerDown:
                input->PointerDown(ToPixels(event.x, event.y));
                break;
            case Event::Kind::PointerMove:
                input->PointerMove(ToPixels(event.x, event.y));
                break;
            case Event::Kind::PointerUp:
                input->PointerUp(ToPixels(event.x, event.y));
                break;
            case Event::Kind::Key:
                input->KeyChanged(Key(event.key), event.down);
                break;
        }
    }
    if (fresh) ReadGamepad(*input);
}

}  // namespace platform
