/*
 * Asks Emscripten in the browser, and SDL elsewhere, whether a GL context is current.
 */
#include "platform/render/GlContext.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#else
#include <SDL.h>
#endif

namespace platform {

bool HasCurrentGlContext() {
#ifdef __EMSCRIPTEN__
    return emscripten_webgl_get_current_context() != 0;
#else
    return SDL_GL_GetCurrentContext() != nullptr;
#endif
}

}  // namespace platform
