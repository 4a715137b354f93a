#pragma once
/// A scene object: a named node of the scene graph with a transform, an active flag and components.
/// Its scene owns it; it owns its transform and its components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/EngineObject.h"
#include "platform/core/objects/Transform.h"

namespace platform {

class ClassInfo;
class Scene;

class SceneObject final : public EngineObject {
public:
    /// The object's components in the order added, in object room beside those of the objects made
    /// before and after it.
    using ComponentList =
        std::vector<std::unique_ptr<Component>, ObjectRoomAllocator<std::unique_ptr<Component>>>;

    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// The tag scene data gives the object ("Untagged" when none).
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag);
    bool HasTag(std::string_view tag) const { return tag_ == tag; }
    /// The layer, 0 to 31, that layer masks test.
    int GetLayer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer < 0 ? 0 : layer > 31 ? 31 : layer; }

    /// The object's own switch.
    bool IsActiveSelf() const { return activeSelf_; }
    /// Whether the object and all its parents are switched on.
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object on or off. Components that become live are set up if needed and switched on;
    /// those that stop being live are switched off and their routines end.
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    /// The scene holding this object (the live scene, or an asset template's own).
    Scene* GetScene() const { return scene_; }
    /// Whether the object will be destroyed at the end of this frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // --- Components
    /// Adds a component of class T (see `ClassRegistry`). On a live scene it is set up at once when the
    /// object is switched on, and gets its first frame before its first every-frame call.
    template <class T>
    T* AddComponent();
    /// Adds a component of a registered class.
    Component* AddComponent(const ClassInfo& type);
    const ComponentList& GetComponents() const { return components_; }

    /// The first component of class T (or implementing T) on this object, or null.
    template <class T>
    T* Find() const;
    /// All components of class T on this object, in order.
    template <class T>
    std::vector<T*> FindAll() const;
    /// The first T on this object or the nearest ancestor that has one.
    template <class T>
    T* FindInAncestors() const;
    /// The first T on this object or its descendants, depth first in hierarchy order. Switched-off
    /// objects are skipped unless `includeSwitchedOff`.
    template <class T>
    T* FindInDescendants(bool includeSwitchedOff = false) const;
    /// Every T on this object and its descendants, depth first in hierarchy order.
    template <class T>
    std::vector<T*> FindAllInDescendants(bool includeSwitchedOff = false) const;

    /// Union of the phases this object's components take part in (see `Phase`).
    uint32_t GetPhases() const { return phases_; }

private:
    friend class Scene;
    friend class Component;

    template <class F>
    bool VisitDescendants(bool includeSwitchedOff, F&& visit) const;
    void AttachComponent(std::unique_ptr<Component> component);

    std::string name_;
    std::string tag_ = "Untagged";
    Scene* scene_ = nullptr;
    uint32_t indexInScene_ = 0;
    uint32_t phases_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool dying_ = false;  // its destruction callbacks are running
    Transform transform_{*this};
    ComponentList components_;
};

// ---------------------------------------------------------------------------------------------------

template <class T>
T* SceneObject::Find() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::FindAll() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    return found;
}

template <class T>
T* SceneObject::FindInAncestors() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->GetParent()) {
        if (T* found = t->GetObject().Find<T>()) return found;
    }
    return nullptr;
}

template <class F>
bool SceneObject::VisitDescendants(bool includeSwitchedOff, F&& visit) const {
    if (!includeSwitchedOff && !activeInHierarchy_) return false;
    if (visit(*this)) return true;
    for (const Transform* child : transform_.GetChildren()) {
        if (child->GetObject().VisitDescendants(includeSwitchedOff, visit)) return true;
    }
    return false;
}

template <class T>
T* SceneObject::FindInDescendants(bool includeSwitchedOff) const {
    T* found = nullptr;
    VisitDescendants(includeSwitchedOff,
                     [&](const SceneObject& o) { return (found = o.Find<T>()) != nullptr; });
    return found;
}

template <class T>
std::vector<T*> SceneObject::FindAllInDescendants(bool includeSwitchedOff) const {
    std::vector<T*> found;
    VisitDescendants(includeSwitchedOff, [&](const SceneObject& o) {
        for (const auto& c : o.components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        }
        return false;
    });
    return found;
}

}  // namespace platform

#include "platform/core/reflection/ClassRegistry.h"

template <class T>
T* platform::SceneObject::AddComponent() {
    return static_cast<T*>(AddComponent(ClassRegistry::Of<T>()));
}
