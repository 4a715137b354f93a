#pragma once
/// The game's window with its OpenGL 3.3 core context, on SDL2. Once a frame, after the frame's wait and
/// before the input service reads its source, it reads the window's events: closing it asks the engine
/// to quit, a new size goes to `Screen`, and the mouse, the first finger on a touch screen, the steering
/// keys and game controllers go to the device input source of the engine's input service. Drawing ends
/// with the window's buffers being swapped, so the program adds the window after the renderer.
///
///     auto window = Window::Open({});
///     if (!window) { report window.error(); }
///     engine.AddSystem(std::make_unique<Input>(std::make_unique<DeviceInput>()));
///     ... the other services, then the renderer ...
///     engine.AddSystem(std::move(*window));

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/reflection/Result.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace platform {

class DeviceInput;

struct WindowOptions {
    int width = 720;
    int height = 1280;
    std::string title = "Jelly";
    /// Not shown on the desktop (tests).
    bool hidden = false;
};

class Window final : public EngineSystem {
public:
    /// Opens the window and makes its context current, with vsync where the driver offers it. Fails,
    /// saying why, when there is no display or no OpenGL 3.3 core profile with a stencil buffer.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
    /// Whether the desktop says where a window could show (an X or a Wayland display).
    static bool HasDisplay();
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* GetSdlWindow() const { return window_; }
    /// The size of the drawing surface in pixels (larger than the window's size on high-density screens).
    Vec2 DrawableSize() const;

    /// Handles every waiting event; the engine calls it before any system's `BeginFrame`, so the input
    /// service sees this frame what arrived up to now.
    void ReadEvents(Engine& engine) override;
    /// Shows what was drawn, when the renderer drew this frame (a still frame left undrawn keeps the
    /// picture on show), and sets the pace of the next frame's wait: none while shown frames wait for the
    /// display's refresh (vsync), otherwise `kUnsyncedRate`, or the display's rate after a frame that
    /// showed nothing.
    void Render(Engine& engine) override;
    /// Whether showing a picture waits for the display's refresh (adaptive or plain vsync).
    bool HasVsync() const { return vsync_; }
    /// Frames a second the display shows (60 where it does not say).
    int RefreshRate() const { return refreshRate_; }
    /// The pace of a window whose driver offers no vsync.
    static constexpr int kUnsyncedRate = 60;

private:
    Window(unsigned subsystems, SDL_Window* window, void* context, bool vsync)
        : subsystems_(subsystems), window_(window), context_(context), vsync_(vsync) {}
    void UpdateRefreshRate();
    void Handle(const SDL_Event& event, Engine& engine, DeviceInput* input);
    /// A point in window coordinates as pixels of the drawing surface from the bottom-left corner.
    Vec2 ToPixels(float x, float y) const;
    void UpdateScreenSize() const;

    // The SDL subsystems this window started.
    unsigned subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    int refreshRate_ = kUnsyncedRate;
    // The finger that acts as the pointer, while one is down.
    bool fingerDown_ = false;
    int64_t finger_ = 0;
    // Open game controllers by joystick instance.
    std::map<int, _SDL_GameController*> controllers_;
};

}  // namespace platform
