#include "platform/web/RestoringRenderer.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include "platform/log/Log.h"

namespace platform {

Result<std::unique_ptr<RestoringRenderer>> RestoringRenderer::Create(const std::string& selector,
                                                                     const RenderSettings& settings) {
    auto renderer = GlRenderer::Create(settings);
    if (!renderer) return Failure{renderer.error()};
    std::unique_ptr<RestoringRenderer> made(new RestoringRenderer(selector, settings, std::move(*renderer)));
    made->Listen(true);
    return made;
}

RestoringRenderer::~RestoringRenderer() {
    Listen(false);
}

void RestoringRenderer::Listen(bool on) {
    emscripten_set_webglcontextlost_callback(selector_.c_str(), on ? this : nullptr, EM_FALSE,
                                             on ? &RestoringRenderer::OnLost : nullptr);
    emscripten_set_webglcontextrestored_callback(selector_.c_str(), on ? this : nullptr, EM_FALSE,
                                                 on ? &RestoringRenderer::OnRestored : nullptr);
}

EM_BOOL RestoringRenderer::OnLost(int, const void*, void* self) {
    auto& me = *static_cast<RestoringRenderer*>(self);
    me.lost_ = true;
    me.restored_ = false;
    Log::Warning(
        "the canvas lost its drawing context: the game plays on undrawn until the browser gives it back");
    // Consumed: the browser is told that the page will take the context back when it is restored.
    return EM_TRUE;
}

EM_BOOL RestoringRenderer::OnRestored(int, const void*, void* self) {
    auto& me = *static_cast<RestoringRenderer*>(self);
    me.lost_ = false;
    me.restored_ = true;
    return EM_TRUE;
}

void RestoringRenderer::Render(Engine& engine) {
    if (lost_) return;
    if (restored_) {
        restored_ = false;
        // The old renderer's names belong to the lost context: the browser's GL layer forgets them
        // first, so that giving them back is a quiet no-op, and the errors that may leave are cleared
        // before the new renderer starts.
        EM_ASM({
            var tables =
                "buffers programs framebuffers renderbuffers textures shaders vaos queries samplers syncs";
            tables.split(" ").forEach(function(table) {
                if (GL[table]) GL[table].fill(null);
            });
        });
        renderer_.reset();
        while (glGetError() != GL_NO_ERROR) {
        }
        auto renderer = GlRenderer::Create(settings_);
        if (!renderer) {
            Log::Error("the canvas's drawing context came back, but the renderer could not be made again: " +
                       renderer.error());
            lost_ = true;  // nothing is drawn until the next restore
            return;
        }
        renderer_ = std::move(*renderer);
        ++restores_;
        Log::Info(
            "the canvas's drawing context is back: the renderer made its buffers, shaders and pictures anew");
    }
    if (renderer_) renderer_->Render(engine);
}

}  // namespace platform
