#include "platform/core/Application.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace platform {

void Application::Quit() {
    Log::Info("the scene asks the program to quit", this);
    GetEngine().RequestQuit();
}

}  // namespace platform
