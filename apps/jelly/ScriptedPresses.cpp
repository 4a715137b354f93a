/*
 * Presses the queued buttons in order, at most one a call, finding each by a walk over the scene's
 * objects. A name whose button is not live yet stays at the front for the next call.
 */
#include "ScriptedPresses.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace jelly {

void ScriptedPresses::PointerEvents(platform::Engine& engine) {
    if (pending_.empty()) return;
    const std::string& name = pending_.front();
    platform::Button* button = nullptr;
    engine.GetScene().ForEachObject([&](platform::SceneObject& object) {
        // The walk goes on after a match, so the null test keeps the first button found; an active
        // object of that name without a button does not end the search.
        if (button == nullptr && object.GetName() == name && object.IsActiveInHierarchy()) {
            button = object.Find<platform::Button>();
        }
    });
    if (button == nullptr || !button->IsLive()) return;
    platform::Log::Info("press " + name);
    pending_.pop_front();
    button->Press();
}

}  // namespace jelly
