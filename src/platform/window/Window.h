#pragma once
/// The game's window with its OpenGL 3.3 core context, on SDL2. At the start of every frame it reads the
/// window's events: closing it asks the engine to quit, a new size goes to `Screen`, and the mouse, the
/// first finger on a touch screen, the steering keys and game controllers go to the device input source
/// of the engine's input service. Drawing ends with the window's buffers being swapped, so the program
/// adds the window after the renderer.
///
///     auto window = Window::Open({});
///     if (!window) { report window.error(); }
///     InputOf(engine).SetSource(std::make_unique<DeviceInput>());
///     ... add the renderer ...
///     engine.AddSystem(std::move(*window));

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"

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
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* GetSdlWindow() const { return window_; }
    /// The size of the drawing surface in pixels (larger than the window's size on high-density screens).
    Vec2 DrawableSize() const;

    /// Handles every waiting event.
    void BeginFrame(Engine& engine) override;
    /// Shows what was drawn, then handles the events that came in meanwhile, so that the next frame's
    /// input already sees them.
    void Render(Engine& engine) override;

private:
    Window(unsigned subsystems, SDL_Window* window, void* context)
        : subsystems_(subsystems), window_(window), context_(context) {}
    void PollEvents(Engine& engine);
    void Handle(const SDL_Event& event, Engine& engine, DeviceInput* input);
    /// A point in window coordinates as pixels of the drawing surface from the bottom-left corner.
    Vec2 ToPixels(float x, float y) const;
    void UpdateScreenSize() const;

    // The SDL subsystems this window started.
    unsigned subsystems_ = 0;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    // The finger that acts as the pointer, while one is down.
    bool fingerDown_ = false;
    int64_t finger_ = 0;
    // Open game controllers by joystick instance.
    std::map<int, _SDL_GameController*> controllers_;
};

}  // namespace platform
