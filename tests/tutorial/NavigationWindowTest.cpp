// The tutorial navigation driven through the real window: keyboard and controller events go into SDL's
// queue, as the desktop delivers them, and reach the navigation through the window, the device input
// and the input service. Skipped without a display.

#include <SDL2/SDL.h>

#include "TutorialFixture.h"
#include "platform/input/DeviceInput.h"
#include "platform/render/Screen.h"
#include "platform/window/Window.h"
#include "tutorial/TutorialNavigation.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

/// The press of a key or of a controller button, as SDL queues it.
struct Press {
    const char* name;
    bool controller;
    int code;  // an SDL_Scancode, or an SDL_GameControllerButton
};

class NavigationWindow : public TutorialTest {
protected:
    NavigationWindow() : TutorialTest(0.01) {}

    void SetUp() override {
        // As in the game, the display and its GL library stay loaded until the program ends, so the
        // leak check at exit can still name what the drivers keep (tests/lsan.supp).
        static const bool kept = platform::Window::HasDisplay() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 &&
                                 SDL_GL_LoadLibrary(nullptr) == 0;
        (void)kept;
        auto opened = platform::Window::Open({.title = "navigation test", .hidden = true});
        if (!opened) GTEST_SKIP() << "no window here: " << opened.error();
        engine.AddSystem(std::make_unique<platform::Input>(std::make_unique<platform::DeviceInput>()));
        window = &engine.AddSystem(std::move(*opened));
    }
    void TearDown() override {
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    /// Down and up within one frame, the quickest tap there is, then frames for it to act.
    void Tap(const Press& press) {
        for (bool down : {true, false}) {
            SDL_Event event{};
            if (press.controller) {
                event.cbutton.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                event.cbutton.which = 0;
                event.cbutton.button = Uint8(press.code);
                event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            } else {
                event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
                event.key.windowID = SDL_GetWindowID(window->GetSdlWindow());
                event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
                event.key.keysym.scancode = SDL_Scancode(press.code);
                event.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(press.code));
            }
            ASSERT_NO_FATAL_FAILURE(Push(event));
        }
        engine.RunFrames(3);
    }

    /// Two tutorials: T0 with stages A, B, C (modules MA, MB, MC), T1 with D (MD); the navigation beside.
    void StartTutorials() {
        json objects = json::array();
        for (const char* m : {"MA", "MB", "MC", "MD"})
            objects.push_back({{"id", m}, {"name", m}, {"components", {{{"type", "TutorialModule"}}}}});
        objects.push_back({{"name", "Nav"}, {"components", {{{"type", "TutorialNavigation"}}}}});
        const auto stage = [](const std::string& name, const std::string& module) {
            return StageObject(name, {{"StageEndTrigger", "ManualCall"}, {"MyModules", {ModuleRef(module)}}});
        };
        Start(SceneWith(json::object(),
                        {TutorialObject("T0", {stage("A", "MA"), stage("B", "MB"), stage("C", "MC")}),
                         TutorialObject("T1", {stage("D", "MD")})},
                        objects));
        engine.RunFrames(2);
    }
    std::string ModulesOn() {
        std::string on;
        for (const char* m : {"MA", "MB", "MC", "MD"}) {
            if (Named(m).IsActiveSelf()) on += m[1];
        }
        return on;
    }

    platform::Window* window = nullptr;
};

struct WindowCase {
    const char* name;
    std::vector<Press> presses;
    std::string modulesOn;
};

class NavigationWindowKeys : public NavigationWindow, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(NavigationWindowKeys, KeysAndControllerButtonsStepThroughTheTutorial) {
    const WindowCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartTutorials());
    ASSERT_EQ(ModulesOn(), "A");
    for (const Press& press : c.presses) ASSERT_NO_FATAL_FAILURE(Tap(press));
    EXPECT_EQ(ModulesOn(), c.modulesOn);
}

constexpr Press kEnter{"Enter", false, SDL_SCANCODE_RETURN};
constexpr Press kSpace{"Space", false, SDL_SCANCODE_SPACE};
constexpr Press kBackspace{"Backspace", false, SDL_SCANCODE_BACKSPACE};
constexpr Press kLeft{"Left", false, SDL_SCANCODE_LEFT};
constexpr Press kEscape{"Escape", false, SDL_SCANCODE_ESCAPE};
constexpr Press kOther{"Q", false, SDL_SCANCODE_Q};
constexpr Press kPadA{"A", true, SDL_CONTROLLER_BUTTON_A};
constexpr Press kPadB{"B", true, SDL_CONTROLLER_BUTTON_B};
constexpr Press kPadStart{"Start", true, SDL_CONTROLLER_BUTTON_START};

INSTANTIATE_TEST_SUITE_P(Cases, NavigationWindowKeys,
                         ::testing::Values(WindowCase{"EnterIsNext", {kEnter}, "B"},
                                           WindowCase{"SpaceIsNext", {kSpace, kSpace}, "C"},
                                           WindowCase{"BackspaceIsBack", {kEnter, kEnter, kBackspace}, "B"},
                                           WindowCase{"LeftIsBack", {kEnter, kLeft}, "A"},
                                           WindowCase{"EscapeAsksThenSkips", {kEscape, kEscape}, "D"},
                                           WindowCase{"EscapeAsksBackspaceKeeps", {kEscape, kBackspace}, "A"},
                                           WindowCase{"OtherKeysDoNothing", {kOther}, "A"},
                                           WindowCase{"PadAIsNext", {kPadA}, "B"},
                                           WindowCase{"PadBIsBack", {kPadA, kPadA, kPadB}, "B"},
                                           WindowCase{"PadStartAsksThenSkips", {kPadStart, kPadStart}, "D"},
                                           WindowCase{"PadStartThenAConfirms", {kPadStart, kPadA}, "D"}),
                         CaseName<WindowCase>);

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
