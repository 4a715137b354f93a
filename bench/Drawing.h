#pragma once
// A window with the renderer drawing into it, for the benchmarks that draw. Without a display (or an
// OpenGL 3.3 context) `error` says what is missing and the benchmark skips.

#include <memory>
#include <string>

#include "platform/gl/GlRenderer.h"
#include "platform/window/Window.h"

namespace bench {

struct Drawing {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::string error;

    explicit Drawing(const platform::WindowOptions& options = {}) {
        auto opened = platform::Window::Open(options);
        if (!opened) {
            error = "no window: " + opened.error();
            return;
        }
        window = std::move(*opened);
        auto made = platform::GlRenderer::Create();
        if (!made) {
            error = "no renderer: " + made.error();
            return;
        }
        renderer = std::move(*made);
    }
};

}  // namespace bench
