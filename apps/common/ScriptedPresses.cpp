/*
 * Presses the queued buttons in order, at most one a call; a front name without a live button
 * stays queued and is tried again at the next call.
 */
#include "common/ScriptedPresses.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace apps {

void ScriptedPresses::PointerEvents(platform::Engine& engine) {
    if (pending_.empty()) return;
    const std::string& name = pending_.front();
    platform::Button* button = platform::Button::FindLive(engine.GetScene(), name);
    if (button == nullptr) return;
    // `name` refers into the queue, so it is logged before the pop destroys it.
    platform::Log::Info("press " + name);
    pending_.pop_front();
    button->Press();
}

}  // namespace apps
