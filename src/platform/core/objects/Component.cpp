#include "platform/core/objects/Component.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassInfo.h"
#include "platform/core/time/DelayedCalls.h"
#include "platform/core/time/RoutineScheduler.h"
#include "platform/log/Log.h"

namespace platform {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

Engine& Component::GetEngine() const {
    Scene* scene = owner_ != nullptr ? owner_->GetScene() : nullptr;
    if (scene == nullptr || scene->GetEngine() == nullptr) {
        throw std::logic_error("component " + GetTypeName() + " is not in a running scene");
    }
    return *scene->GetEngine();
}

const std::string& Component::GetTypeName() const {
    return class_->GetName();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene* scene = owner_ != nullptr ? owner_->GetScene() : nullptr;
    if (scene != nullptr && scene->IsLive() && setUp_ && owner_->IsActiveInHierarchy()) {
        scene->SetLive(*this, enabled);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Scene* scene = owner_ != nullptr ? owner_->GetScene() : nullptr;
    if (scene == nullptr || !scene->IsLive() || !owner_->IsActiveInHierarchy() || owner_->dying_) {
        Log::Warning("a routine of " + GetTypeName() + " was not started: its object is switched off",
                     owner_);
        return {};
    }
    return scene->GetEngine()->GetRoutines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (std::find(routines_.begin(), routines_.end(), handle) == routines_.end()) return;
    GetEngine().GetRoutines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (routines_.empty()) return;
    RoutineScheduler& scheduler = GetEngine().GetRoutines();
    // Stopping edits the list; stop from a copy.
    std::vector<RoutineHandle> running = routines_;
    for (RoutineHandle h : running) scheduler.Stop(h);
}

void Component::CallLater(std::string_view operation, float delaySeconds) {
    const OperationInfo* op = class_->FindOperation(operation);
    if (op == nullptr) {
        Log::Error(
            "delayed call of an unknown operation \"" + std::string(operation) + "\" on " + GetTypeName(),
            owner_);
        return;
    }
    GetEngine().GetDelayedCalls().Schedule(*this, *op, delaySeconds);
}

void Component::CallLater(const MethodKey& method, float delaySeconds) {
    const OperationInfo* op = class_->FindOperation(method);
    if (op == nullptr) {
        Log::Error("delayed call of a method " + GetTypeName() + " declares as no operation", owner_);
        return;
    }
    GetEngine().GetDelayedCalls().Schedule(*this, *op, delaySeconds);
}

void Component::CancelDelayedCalls() {
    if (pendingDelayedCalls_ == 0) return;
    GetEngine().GetDelayedCalls().CancelAll(*this);
}

bool Component::HasDelayedCall(std::string_view operation) const {
    if (pendingDelayedCalls_ == 0) return false;
    return GetEngine().GetDelayedCalls().HasPending(*this, operation);
}

}  // namespace platform
