#pragma once
/// The page's renderer through a lost WebGL context. The browser may take the canvas's context away at
/// any time (a GPU reset, too many contexts, the WEBGL_lose_context extension) and give it back later
/// with nothing on the GPU: no buffers, textures or shaders. This system holds the `GlRenderer`; while
/// the context is lost it draws nothing (the game plays on), and when the context comes back it makes
/// the renderer anew, which builds its shaders and buffers again and uploads the pictures and fonts as
/// the frames draw them, so that the next frame shows the game where it is.
///
///     auto renderer = RestoringRenderer::Create("#canvas");
///     if (!renderer) { report renderer.error(); }
///     engine.AddSystem(std::move(*renderer));

#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/reflection/Result.h"
#include "platform/gl/GlRenderer.h"

namespace platform {

class RestoringRenderer final : public EngineSystem {
public:
    /// Needs the current WebGL context of the canvas `selector` names; fails as `GlRenderer::Create`.
    static Result<std::unique_ptr<RestoringRenderer>> Create(const std::string& selector,
                                                             const RenderSettings& settings = {});
    ~RestoringRenderer() override;
    RestoringRenderer(const RestoringRenderer&) = delete;
    RestoringRenderer& operator=(const RestoringRenderer&) = delete;

    /// Draws the frame with the renderer; nothing while the context is lost; first makes the renderer
    /// anew when the context came back since the last frame.
    void Render(Engine& engine) override;

    bool IsContextLost() const { return lost_; }
    /// How many times the renderer was made anew after a lost context.
    int Restores() const { return restores_; }

private:
    RestoringRenderer(std::string selector, const RenderSettings& settings,
                      std::unique_ptr<GlRenderer> renderer)
        : selector_(std::move(selector)), settings_(settings), renderer_(std::move(renderer)) {}
    void Listen(bool on);
    static EM_BOOL OnLost(int type, const void* reserved, void* self);
    static EM_BOOL OnRestored(int type, const void* reserved, void* self);

    std::string selector_;
    RenderSettings settings_;
    std::unique_ptr<GlRenderer> renderer_;
    bool lost_ = false;
    bool restored_ = false;  // the context came back and the renderer is still the old one
    int restores_ = 0;
};

}  // namespace platform
