// The window on the current display: its context and screen size, and its events reaching the engine.
// Without a display the tests are skipped.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/core/engine/Engine.h"
#include "platform/gl/GlRenderer.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/window/Window.h"

namespace platform {
namespace {

/// A fixed step whose wait lets the test do what happens meanwhile, such as the player's touch.
class WaitingClock final : public FrameClock {
public:
    explicit WaitingClock(const std::function<void()>& whileWaiting) : whileWaiting_(whileWaiting) {}
    double NextFrame(int) override {
        if (whileWaiting_) whileWaiting_();
        return 0.02;
    }

private:
    const std::function<void()>& whileWaiting_;
};

EngineOptions WaitingOptions(const std::function<void()>& whileWaiting) {
    EngineOptions options = test::FixedStepOptions();
    options.clock = std::make_unique<WaitingClock>(whileWaiting);
    return options;
}

/// Keeps SDL's video and its OpenGL library loaded until the program ends, as they are for the game's
/// one window. Each test closes its window; were the display drivers unloaded with it, the leak check
/// could no longer name their blocks (tests/lsan.supp sets those aside) and would blame them on us.
void KeepDisplayDriversLoaded() {
    static const bool kept =
        Window::HasDisplay() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)kept;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // As in the game, the display and its GL library stay loaded until the program ends: closing a
        // test's window then leaves the drivers in place for the leak check at exit, which can name what
        // they keep (tests/lsan.supp) instead of finding blocks of a library already unloaded.
        static const bool kDisplayKept = [] {
            return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        }();
        (void)kDisplayKept;
        Screen::SetSize(3, 5);
        KeepDisplayDriversLoaded();
        auto opened = Window::Open({.title = "Jelly test", .hidden = true});
        if (!opened) {
            const std::string& why = opened.error();
            if (why.find("no display") != std::string::npos) GTEST_SKIP() << "no display: " << why;
            GTEST_SKIP() << "no usable OpenGL on this display: " << why;
        }
        window = &engine.AddSystem(std::move(*opened));
    }
    void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    /// A point of the window, as the pixels from the bottom-left the input should see.
    Vec2 Expected(float x, float y) const {
        int width = 0, height = 0;
        SDL_GetWindowSize(window->GetSdlWindow(), &width, &height);
        const Vec2 drawable = window->DrawableSize();
        return Vec2(x * drawable.x / float(width), drawable.y - y * drawable.y / float(height));
    }
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void PushMouseButton(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event event{};
        event.button.type = type;
        event.button.windowID = SDL_GetWindowID(window->GetSdlWindow());
        event.button.which = 0;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.pressure = 1;
        event.tfinger.windowID = SDL_GetWindowID(window->GetSdlWindow());
        Push(event);
    }
    /// Runs frames until the pointer goes down or up (at most three); what the input saw then.
    struct Edge {
        bool down, up;
        Vec2 position;
        int frames;
    };
    Edge NextEdge() {
        for (int frame = 1; frame <= 3; ++frame) {
            engine.RunFrame();
            if (input.PointerWentDown() || input.PointerWentUp())
                return {input.PointerWentDown(), input.PointerWentUp(), input.PointerPosition(), frame};
        }
        return {false, false, input.PointerPosition(), 0};
    }

    ScopedLogCapture log;
    /// Run during each frame's wait.
    std::function<void()> whileWaiting;
    Engine engine{WaitingOptions(whileWaiting)};
    Input& input = engine.AddSystem(std::make_unique<Input>());
    DeviceInput& device = input.SetSource(std::make_unique<DeviceInput>());
    Window* window = nullptr;
};

TEST_F(WindowTest, OpensA33CoreContextAndSetsTheScreenSize) {
    const Vec2 drawable = window->DrawableSize();
    EXPECT_GT(drawable.x, 0);
    EXPECT_GT(drawable.y, drawable.x) << "portrait";
    EXPECT_EQ(Screen::Width(), int(drawable.x));
    EXPECT_EQ(Screen::Height(), int(drawable.y));
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    int stencil = 0, depth = 0, doubled = 0;
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubled);
    EXPECT_GE(stencil, 8);
    EXPECT_GE(depth, 24);
    // Drawing off screen (SDL_VIDEODRIVER=offscreen) has a single buffer.
    if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen") {
        EXPECT_EQ(doubled, 1);
    }
}

TEST_F(WindowTest, SizeChangeUpdatesTheScreen) {
    Screen::SetSize(3, 5);
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.windowID = SDL_GetWindowID(window->GetSdlWindow());
    Push(event);
    window->ReadEvents(engine);
    EXPECT_EQ(Screen::Width(), int(window->DrawableSize().x));
    EXPECT_EQ(Screen::Height(), int(window->DrawableSize().y));
}

TEST_F(WindowTest, QuitAndCloseAskTheEngineToQuit) {
    struct Row {
        const char* what;
        SDL_Event event;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event close{};
    close.window.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window->GetSdlWindow());
    for (const Row& row : {Row{"quit", quit}, Row{"close", close}}) {
        Engine fresh{test::FixedStepOptions()};
        window->ReadEvents(fresh);  // whatever the display sent so far
        ASSERT_FALSE(fresh.IsQuitRequested()) << row.what;
        Push(row.event);
        window->ReadEvents(fresh);
        EXPECT_TRUE(fresh.IsQuitRequested()) << row.what;
    }
}

TEST_F(WindowTest, LeftMouseButtonIsThePointerInPixelsFromTheBottomLeft) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);  // not the pointer
    PushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 250);  // within the same frame
    PushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10);
    const Edge press = NextEdge();
    EXPECT_TRUE(press.down);
    EXPECT_EQ(press.frames, 1) << "the press comes in the first frame after it arrived";
    EXPECT_EQ(press.position, Expected(100, 200));
    const Edge release = NextEdge();
    EXPECT_TRUE(release.up);
    EXPECT_EQ(release.frames, 1) << "the release comes in the frame after the press";
    EXPECT_EQ(release.position, Expected(150, 250));
    EXPECT_EQ(NextEdge().frames, 0) << "the right button went nowhere";
}

TEST_F(WindowTest, WhatArrivesWhileTheFrameWaitsReachesThatFramesInput) {
    engine.RunFrame();  // whatever the display sent so far
    ASSERT_FALSE(input.PointerHeld());
    struct Row {
        Uint32 type;
        int x, y;
        bool down, up;
    };
    for (const Row& row :
         {Row{SDL_MOUSEBUTTONDOWN, 100, 200, true, false}, Row{SDL_MOUSEBUTTONUP, 150, 250, false, true}}) {
        whileWaiting = [&] { PushMouseButton(row.type, SDL_BUTTON_LEFT, row.x, row.y); };
        engine.RunFrame();
        whileWaiting = nullptr;
        EXPECT_EQ(input.PointerWentDown(), row.down) << row.x;
        EXPECT_EQ(input.PointerWentUp(), row.up) << row.x;
        EXPECT_EQ(input.PointerPosition(), Expected(float(row.x), float(row.y)));
    }
    EXPECT_EQ(device.PendingPointerChanges(), 0u) << "nothing waits for a later frame";
}

TEST_F(WindowTest, FirstFingerIsThePointerAndOthersAreIgnored) {
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    PushFinger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    PushFinger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    const Vec2 drawable = window->DrawableSize();
    const Edge press = NextEdge();
    EXPECT_TRUE(press.down);
    EXPECT_EQ(press.position, Vec2(0.25f * drawable.x, 0.25f * drawable.y));
    PushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_TRUE(input.PointerHeld()) << "the other finger's release is not the pointer's";
    EXPECT_EQ(input.PointerPosition(), Vec2(0.5f * drawable.x, 0.5f * drawable.y));
    PushFinger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    const Edge release = NextEdge();
    EXPECT_TRUE(release.up);
    EXPECT_EQ(release.position, Vec2(0.5f * drawable.x, 0.75f * drawable.y));
}

TEST_F(WindowTest, SteeringKeysFeedTheAxes) {
    struct Row {
        SDL_Scancode key;
        float horizontal, vertical;
    };
    const Row rows[] = {
        {SDL_SCANCODE_LEFT, -1, 0}, {SDL_SCANCODE_RIGHT, 1, 0}, {SDL_SCANCODE_UP, 0, 1},
        {SDL_SCANCODE_DOWN, 0, -1}, {SDL_SCANCODE_A, -1, 0},    {SDL_SCANCODE_D, 1, 0},
        {SDL_SCANCODE_W, 0, 1},     {SDL_SCANCODE_S, 0, -1},    {SDL_SCANCODE_Q, 0, 0},
    };
    for (const Row& row : rows) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event event{};
            event.key.type = type;
            event.key.windowID = SDL_GetWindowID(window->GetSdlWindow());
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = row.key;
            event.key.keysym.sym = SDL_GetKeyFromScancode(row.key);
            Push(event);
            window->ReadEvents(engine);
            const bool down = type == SDL_KEYDOWN;
            EXPECT_EQ(device.ReadAxis("Horizontal"), down ? row.horizontal : 0)
                << SDL_GetScancodeName(row.key);
            EXPECT_EQ(device.ReadAxis("Vertical"), down ? row.vertical : 0) << SDL_GetScancodeName(row.key);
        }
    }
}

// The game asks for 300 frames a second; the window holds the loop to what the display shows instead.
// Where showing a frame waits for the display's refresh the swap keeps the pace, and the clock takes
// over only for a frame left undrawn; where it does not (a virtual display), every frame is paced to 60.
TEST_F(WindowTest, TheFrameRateCapIsACeilingThatThePaceOfTheDisplayKeepsBelow) {
    Engine paced{test::FixedStepOptions()};
    auto opened = Window::Open({.title = "Jelly pace test", .hidden = true});
    ASSERT_TRUE(opened) << opened.error();
    auto made = GlRenderer::Create();
    ASSERT_TRUE(made) << made.error();
    GlRenderer& renderer = paced.AddSystem(std::move(*made));
    renderer.SetSkipsStillFrames(true);
    Window& shown = paced.AddSystem(std::move(*opened));
    paced.GetTime().SetFrameRateCap(300);

    paced.RunFrame();
    ASSERT_TRUE(renderer.DrewThisFrame());
    const int afterDrawn = paced.GetTime().PacedRate();
    // The first still frame after a marked one is drawn as well (it takes the settings' fingerprint).
    for (int frame = 0; frame < 3 && renderer.DrewThisFrame(); ++frame) paced.RunFrame();
    ASSERT_FALSE(renderer.DrewThisFrame()) << "a still frame";
    const int afterStill = paced.GetTime().PacedRate();
    EXPECT_EQ(paced.GetTime().FrameRateCap(), 300) << "the game's cap stays as it asked";
    if (shown.HasVsync()) {
        EXPECT_EQ(afterDrawn, 300) << "the swap waits for the display";
        EXPECT_EQ(afterStill, std::min(300, shown.RefreshRate()))
            << "nothing shown: the clock keeps the pace";
    } else {
        EXPECT_EQ(afterDrawn, Window::kUnsyncedRate);
        EXPECT_EQ(afterStill, Window::kUnsyncedRate);
    }
    EXPECT_GT(shown.RefreshRate(), 0);
}

}  // namespace
}  // namespace platform
