/*
 * Opens the desktop window through SDL with an OpenGL 3.3 core context, and feeds SDL's events to
 * the engine. `Open` acquires subsystems, window and context in turn, undoing what it has on a
 * failure, and hands them to a `Window` whose destructor releases them. Each frame `ReadEvents`
 * drains SDL's queue through `Handle`, which deals with quitting, resizing and controllers itself
 * and turns the rest into `DeviceInput` calls. `Render` shows the picture and tells the engine's
 * clock how to pace the next frame. `Screen` gets the drawable size in pixels, and pointer
 * positions are given in those same pixels, counted from the bottom-left corner.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/log/SdlLog.h"
#include "platform/render/Screen.h"

namespace platform {

namespace {

/// Stops the given subsystems, and SDL itself once nothing else of it runs.
void StopSdl(Uint32 subsystems) {
    // Zero is for the caller whose own start of a subsystem failed: there is nothing of its own to
    // stop, only the check below to make.
    if (subsystems != 0) SDL_QuitSubSystem(subsystems);
    // Another part of the program may still be using SDL, so it is shut down as a whole only when
    // no subsystem is left running.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Returns a copy, so the text survives later SDL calls that overwrite SDL's own error buffer.
std::string SdlError() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "no reason given";
}

std::optional<DeviceInput::Key> KeyOf(SDL_Scancode code) {
    using Key = DeviceInput::Key;
    switch (code) {
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        // By position, so that the four keys lie the same way on every keyboard layout.
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_W:
            return Key::W;
        case SDL_SCANCODE_S:
            return Key::S;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        default:
            return std::nullopt;
    }
}

// Buttons without an entry give no key, and `Handle` then ignores them.
std::optional<DeviceInput::Key> PadKeyOf(Uint8 button) {
    using Key = DeviceInput::Key;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::PadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::PadDown;
        case SDL_CONTROLLER_BUTTON_A:
            return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::PadB;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::PadStart;
        default:
            return std::nullopt;
    }
}

// A variable that is set but empty counts as not set.
bool Set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value != nullptr && *value != '\0';
}

// Null when there is no `Input` system or its source is not a `DeviceInput`; window events are
// still handled then.
DeviceInput* DeviceSource(Engine& engine) {
    Input* input = engine.GetSystem<Input>();
    return input != nullptr ? dynamic_cast<DeviceInput*>(input->GetSource()) : nullptr;
}

}  // namespace

bool Window::HasDisplay() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    // With nowhere to show a window, SDL's video is not started at all: its search through the drivers
    // would only print the display libraries' complaints. A driver named outright is still tried.
    const std::string asked =
        SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr ? SDL_GetHint(SDL_HINT_VIDEODRIVER) : "";
    if (!HasDisplay() && asked.empty()) {
        return Failure{"cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"};
    }
    RouteSdlLog();
    // A touch shows as a finger only and a click as the mouse only, so each reaches the pointer once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The message is built before the clean-up, which may change SDL's error text.
        std::string message = "cannot open a window: no display (SDL: " + SdlError() + ")";
        StopSdl(0);
        return Failure{message};
    }
    // With no display SDL falls back to drawing off screen; a game nobody can see has no window, unless
    // that is what was asked for (SDL_VIDEODRIVER=offscreen).
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    // Compared with what was asked for: "offscreen" found with nothing asked fails, while
    // "offscreen" found because it was named goes on.
    if ((driver == "offscreen" || driver == "dummy") && driver != asked) {
        StopSdl(SDL_INIT_VIDEO);
        return Failure{"cannot open a window: no display (SDL found only its \"" + driver +
                       "\" video driver)"};
    }
    // Records what has really started, so that both `fail` and the destructor stop exactly that.
    // Controllers are optional: without them the window still opens.
    Uint32 subsystems = SDL_INIT_VIDEO;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        subsystems |= SDL_INIT_GAMECONTROLLER;
    } else {
        Log::Warning("no game controllers: " + SdlError());
    }
    // Undoes a partly finished `Open`, with null for whatever was not made yet. It reads SDL's
    // error first, then releases in reverse order: context, window, subsystems.
    auto fail = [&](const std::string& what, SDL_Window* window, SDL_GLContext context) {
        std::string message = what + " (SDL: " + SdlError() + ")";
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        StopSdl(subsystems);
        return Failure{message};
    };

    // These have to be set before the window is created, since its pixel format is chosen from
    // them. The reset drops whatever earlier code may have asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // Keep the asked-for shape but fit it on the display.
    int width = std::max(options.width, 1), height = std::max(options.height, 1);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // One factor for both sides keeps the shape, and the 1.0 keeps a small window from being
        // enlarged. A window of 1000 by 2000 on a usable area of 1920 by 1000 gets min(1, 1.92,
        // 0.5) = 0.5 and opens at 500 by 1000. If the area is unknown, the size asked for stands.
        const double scale = std::min({1.0, double(usable.w) / width, double(usable.h) / height});
        width = std::max(1, int(std::lround(width * scale)));
        height = std::max(1, int(std::lround(height * scale)));
    }
    // With high-DPI allowed, the drawable can have more pixels than the window's own size says,
    // which is why `ToPixels` scales positions.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) return fail("cannot open a window", nullptr, nullptr);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return fail("no OpenGL 3.3 core profile context", window, nullptr);
    if (SDL_GL_MakeCurrent(window, context) != 0)
        return fail("cannot use the OpenGL context", window, context);

    // Starts at 0 because a context too old to know this query leaves the value untouched, and the
    // core test below then fails as it must.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // The driver may hand out something other than what was requested, so the result is checked.
    // Version 3.3 reads as 33, and 31 is printed as 3.1.
    if (epoxy_gl_version() < 33 || (profile & GL_CONTEXT_CORE_PROFILE_BIT) == 0) {
        // `fail` appends SDL's error text, so the reason is put there; otherwise the message would
        // end with an unrelated or empty error.
        SDL_SetError("the driver gives OpenGL %d.%d %s", epoxy_gl_version() / 10, epoxy_gl_version() % 10,
                     (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0 ? "core" : "compatibility");
        return fail("no OpenGL 3.3 core profile context", window, context);
    }
    // The attribute set earlier was only a request; this asks what the context really got.
    int stencil = 0;
    if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil) != 0 || stencil < 8) {
        SDL_SetError("%d stencil bits", stencil);
        return fail("no 8-bit stencil buffer", window, context);
    }
    // Adaptive vsync where offered, else plain vsync, else none: then the engine's clock keeps the pace.
    const bool vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) {
        Log::Info("no vsync (" + SdlError() + "): frames are paced to " + std::to_string(kUnsyncedRate) +
                  " a second");
    }

    // From here the `Window` owns the handles and subsystems. Calling `fail` after this line would
    // release them twice.
    std::unique_ptr<Window> result(new Window(subsystems, window, context, vsync));
    // Sets `Screen` and the refresh rate now, without waiting for a resize event to do it.
    result->UpdateScreenSize();
    result->UpdateRefreshRate();
    return result;
}

// The order matters: controllers are closed while their subsystem still runs, the context is
// released before it is deleted and goes before its window, and SDL stops last.
Window::~Window() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    StopSdl(subsystems_);
}

Vec2 Window::DrawableSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return Vec2(float(width), float(height));
}

// Changes nothing in the window itself, only the shared `Screen`, so it has to run after whatever
// alters the drawable size.
void Window::UpdateScreenSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    Screen::SetSize(width, height);
}

// Mouse positions come in window units from the top-left corner. With a window of 800 by 600 and a
// drawable of 1600 by 1200, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window side of
// zero gives a scale of 1 instead of a division by zero.
Vec2 Window::ToPixels(float x, float y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const Vec2 drawable = DrawableSize();
    const float sx = width > 0 ? drawable.x / float(width) : 1.0f;
    const float sy = height > 0 ? drawable.y / float(height) : 1.0f;
    return Vec2(x * sx, drawable.y - y * sy);
}

// SDL reports a rate of 0 when it does not know it; the fallback keeps `refreshRate_` above zero
// in that case too.
void Window::UpdateRefreshRate() {
    SDL_DisplayMode mode{};
    const bool known = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
    refreshRate_ = known ? mode.refresh_rate : kUnsyncedRate;
}

void Window::Render(Engine& engine) {
    const GlRenderer* renderer = engine.GetSystem<GlRenderer>();
    // With no `GlRenderer` in the engine, every frame counts as drawn and is swapped.
    const bool drawn = renderer == nullptr || renderer->DrewThisFrame();
    // After a swap the back buffer's content is undefined, so a frame that drew nothing must not
    // swap: the last picture stays on the screen.
    if (drawn) SDL_GL_SwapWindow(window_);
    // Three cases: without vsync the fixed rate; with vsync and a swap 0, as the swap itself keeps
    // pace with the screen; with vsync but no swap the screen's rate, because nothing else would
    // then hold the loop back.
    engine.GetTime().SetPresentationRate(!vsync_ ? kUnsyncedRate : drawn ? 0 : refreshRate_);
}

void Window::ReadEvents(Engine& engine) {
    DeviceInput* input = DeviceSource(engine);
    SDL_Event event;
    // Runs until the queue is empty, even when `input` is null, so closing and resizing keep
    // working without a device input.
    while (SDL_PollEvent(&event) != 0) {
        // Whatever the window hears may change what shows (a press, a new size, the window uncovered).
        engine.GetRedraw().Mark();
        Handle(event, engine, input);
    }
}

// Works in two steps: events that concern the window, the program or the controllers' coming and
// going need no input source and are handled first; the rest goes to `input` and is dropped when
// that is null.
void Window::Handle(const SDL_Event& event, Engine& engine, DeviceInput* input) {
    switch (event.type) {
        case SDL_QUIT:
            engine.RequestQuit();
            return;
        case SDL_WINDOWEVENT:
            // Events of any other SDL window in the program are not for this one.
            if (event.window.windowID != SDL_GetWindowID(window_)) return;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine.RequestQuit();
            // Moving to another display can change both the pixel scale and the refresh rate, so
            // both are read again, as they are after a change of size.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                UpdateScreenSize();
                UpdateRefreshRate();
            }
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // On arrival `which` is a device index, on removal it is the instance id. The map is
            // therefore keyed by the id asked for here, or the removal would not find its
            // controller.
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                // Opening a controller that is already open gives the same one with its use count
                // raised. If the id is already in the map, this close gives that extra use back.
                if (!controllers_.emplace(id, controller).second) SDL_GameControllerClose(controller);
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
                // What it held lets go.
                if (input != nullptr) {
                    input->ControllerAxis(DeviceInput::Axis::StickX, 0);
                    input->ControllerAxis(DeviceInput::Axis::StickY, 0);
                    for (auto key : {DeviceInput::Key::PadLeft, DeviceInput::Key::PadRight,
                                     DeviceInput::Key::PadUp, DeviceInput::Key::PadDown}) {
                        input->KeyChanged(key, false);
                    }
                }
            }
            return;
        default:
            break;
    }
    if (input == nullptr) return;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from touches are dropped, since the finger cases
            // below already report the touch.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input->PointerDown(ToPixels(float(event.button.x), float(event.button.y)));
            } else {
                input->PointerUp(ToPixels(float(event.button.x), float(event.button.y)));
            }
            return;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            input->PointerMove(ToPixels(float(event.motion.x), float(event.motion.y)));
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_FingerID finger = event.tfinger.fingerId;
            // The first finger down becomes the pointer until it lifts. Others that land meanwhile
            // are ignored, and one still resting when the first lifts does not take over; the next
            // finger to land does.
            if (event.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = finger;
            } else if (!fingerDown_ || finger != finger_) {
                return;  // not the finger that acts as the pointer
            }
            // Finger positions are fractions of the window, from its top-left corner.
            const Vec2 drawable = DrawableSize();
            // The fractions are scaled straight to drawable pixels and y is flipped: on a drawable
            // of 1600 by 1200, (0.25, 0.25) becomes (400, 900). `ToPixels` does not fit here, as
            // it expects window units.
            const Vec2 at(event.tfinger.x * drawable.x, (1.0f - event.tfinger.y) * drawable.y);
            if (event.type == SDL_FINGERDOWN) {
                input->PointerDown(at);
            } else if (event.type == SDL_FINGERMOTION) {
                input->PointerMove(at);
            } else {
                fingerDown_ = false;
                input->PointerUp(at);
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (auto key = KeyOf(event.key.keysym.scancode))
                input->KeyChanged(*key, event.type == SDL_KEYDOWN);
            return;
        case SDL_CONTROLLERAXISMOTION: {
            // The axis runs from -32768 to 32767, so the lowest value divides to slightly less
            // than -1; the limit brings it back into -1..1.
            const float value = std::max(-1.0f, float(event.caxis.value) / 32767.0f);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                input->ControllerAxis(DeviceInput::Axis::StickX, value);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                input->ControllerAxis(DeviceInput::Axis::StickY, -value);  // the device counts down as +
            }
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Press and release share this path, and the event's type alone decides which of the
            // two is passed on.
            if (auto key = PadKeyOf(event.cbutton.button)) {
                input->KeyChanged(*key, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return;
        default:
            return;
    }
}

}  // namespace platform
