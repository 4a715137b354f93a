/*
 * Passes the operations that scene data can call on to the engine, which carries out the quit or
 * scene load later.
 */
#include "platform/core/engine/Application.h"

#include <iomanip>
#include <sstream>

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"

namespace platform {

void Application::Quit() {
    const GameTime& time = GetEngine().GetTime();
    std::ostringstream text;
    text << "the scene asks the program to quit (frame " << time.FrameCount() << ", " << std::fixed
         << std::setprecision(2) << time.Time() << " s of game time)";
    Log::Info(text.str(), this);
    GetEngine().RequestQuit();
}

// Delays Quit itself, so the log shows the frame and time when the wait ended.
void Application::QuitAfter(float seconds) {
    CallLater(&Application::Quit, seconds);
}

void Application::LoadScene(std::string name) {
    GetEngine().LoadScene(std::move(name));
}

}  // namespace platform

namespace platform {

// Scene data finds the operations by these strings, so renaming one breaks scenes that use it.
void Application::Describe(ClassBuilder<Application>& c) {
    c.Operation("Quit", &Application::Quit)
        .Operation("QuitAfter", &Application::QuitAfter)
        .Operation("LoadScene", &Application::LoadScene);
}

}  // namespace platform
