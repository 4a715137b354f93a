/*
 * Lets scene data end the program: the `Quit` operation logs the request, then hands it to the
 * engine that runs this component.
 */
#include "platform/core/Application.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/log/Log.h"

namespace platform {

void Application::Quit() {
    Log::Info("the scene asks the program to quit", this);
    GetEngine().RequestQuit();
}

}  // namespace platform

namespace platform {

void Application::Describe(ClassBuilder<Application>& c) {
    c.Operation("Quit", &Application::Quit);
}

}  // namespace platform
