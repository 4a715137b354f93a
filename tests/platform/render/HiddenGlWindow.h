#pragma once
// One hidden window with an OpenGL 3.3 core context for a whole test program, for tests that draw with
// the real renderer and read the pixels back. Without a display `problem` says why, and the tests skip.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gl/GlRenderer.h"
#include "platform/render/Screen.h"

namespace platform::test {

struct HiddenGlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string problem;

    HiddenGlWindow(int width, int height) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            problem = std::string("no display to open a window on (") + SDL_GetError() + ")";
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window = SDL_CreateWindow("renderer test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                  height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) {
            problem = std::string("no OpenGL window (") + SDL_GetError() + ")";
            return;
        }
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) problem = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    }
    ~HiddenGlWindow() {
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

/// The program's window, opened at `width` × `height` by the first call; later calls get the same one.
inline HiddenGlWindow* TheHiddenGlWindow(int width, int height) {
    static HiddenGlWindow* window = new HiddenGlWindow(width, height);  // lives until the program ends
    return window;
}

/// For a test's set-up: makes the program's window (opened at `width` × `height`) current, sets the screen
/// to that size and makes a renderer for it into `renderer`. Where there is no display the test is
/// skipped, and the caller returns when `IsSkipped()`.
inline void StartHiddenRenderer(int width, int height, std::unique_ptr<GlRenderer>& renderer) {
    HiddenGlWindow* w = TheHiddenGlWindow(width, height);
    if (!w->problem.empty()) GTEST_SKIP() << "skipped: " << w->problem;
    ASSERT_EQ(SDL_GL_MakeCurrent(w->window, w->context), 0) << SDL_GetError();
    Screen::SetSize(width, height);
    auto made = GlRenderer::Create();
    ASSERT_TRUE(made) << made.error();
    renderer = std::move(*made);
}

}  // namespace platform::test
