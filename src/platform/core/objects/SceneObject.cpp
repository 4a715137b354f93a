/*
 * Keeps a scene object's own state and passes changes on to its scene when it has one. Each added
 * component goes through one attach step that records its owner, merges its phases into the
 * object's and then tells the scene. The log contexts at the end take the object's name, directly
 * or through a component's owner.
 */
#include "platform/core/objects/SceneObject.h"

#include "platform/core/objects/Scene.h"
#include "platform/log/Log.h"

namespace platform {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Components go first, newest first, while the object they point at still exists.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    if (scene_ != nullptr) scene_->MarkHierarchyChanged();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_ != nullptr) {
        scene_->OnActiveSelfChanged(*this);
    } else {
        // Without a scene, the object's own switch alone decides.
        activeInHierarchy_ = active;
    }
}

Component* SceneObject::AddComponent(const ClassInfo& type) {
    std::unique_ptr<Component> component = type.Create();
    if (!component) {
        Log::Error("cannot add a component of the abstract class " + type.GetName(), this);
        return nullptr;
    }
    // Both are set before attaching, which reads the phases and may hand the component to the
    // scene.
    component->class_ = &type;
    component->phases_ = type.GetPhases();
    Component* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    component->owner_ = this;
    phases_ |= component->phases_;
    components_.push_back(std::move(component));
    // The component is stored first, so the scene already finds it in the object's list.
    if (scene_ != nullptr) scene_->OnComponentAttached(*components_.back());
}

// The log names the object a line is about.
LogContext::LogContext(const SceneObject* object) {
    if (object != nullptr) name = object->GetName();
}
LogContext::LogContext(const SceneObject& object) : name(object.GetName()) {}
LogContext::LogContext(const Component* component) {
    if (component != nullptr) name = component->GetObject().GetName();
}

}  // namespace platform
