#pragma once
/// A scene: the objects of one loaded level of play, or the objects of an asset template. The scene owns
/// every object in it. A live scene belongs to the engine and runs its objects' callbacks; a dormant one
/// (an asset template, or a scene being built) holds objects that are never set up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/objects/Phases.h"
#include "platform/core/objects/SceneObject.h"

namespace platform {

class Engine;

class Scene {
public:
    /// A live scene when `engine` is given, else a dormant one.
    Scene(Engine* engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name_; }
    /// A number no other scene of this process has had, for caches kept per scene (an address can be
    /// that of a later scene).
    uint64_t GetSerial() const { return serial_; }
    /// The engine running this scene, or null for a dormant scene.
    Engine* GetEngine() const { return engine_; }
    bool IsLive() const { return engine_ != nullptr; }
    /// Marks the engine's note that the picture on show may be out of date; nothing for a dormant scene,
    /// none of which is on show.
    void MarkRedraw() const;
    /// Whether the whole scene is being destroyed now (a scene load replacing it, or the engine
    /// ending): the switched-off and destroyed callbacks that run then are the scene closing, not
    /// anything that happened in play.
    bool IsClosing() const { return closing_; }
    /// For an asset template's scene, the asset path it was loaded from.
    const std::string& GetAssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

    /// Creates an empty object under `parent` (null: at the top level).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// The top-level objects' transforms in order.
    const Transform::ChildList& GetRoots() const { return roots_; }
    size_t ObjectCount() const { return objects_.size(); }

    /// Calls `visit(SceneObject&)` for every object, depth first in hierarchy order.
    template <class F>
    void ForEachObject(F&& visit) const;
    /// The first component of class T on a switched-on object, in hierarchy order, or null.
    template <class T>
    T* FindFirstActive() const;
    /// Every component of class T on a switched-on object, in hierarchy order.
    template <class T>
    std::vector<T*> FindAllActive() const;
    /// The first switched-on object carrying `tag`, in hierarchy order, or null.
    SceneObject* FindWithTag(std::string_view tag) const;
    /// Every switched-on object carrying `tag`, in hierarchy order.
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    /// The first object named `name` (switched on or not), in hierarchy order, or null.
    SceneObject* FindByName(std::string_view name) const;

    /// A live component of the draw list: one with a `kDrawn` or `kPreparesDrawing` role.
    struct DrawnComponent {
        Component* component;
        uint8_t role;
        /// On an object that is, or is under, one with a live `kDrawsOver` component.
        bool over;
    };
    /// The live components that are drawn or prepare drawing, in hierarchy order (depth first, each
    /// object's components in their order). Kept up to date as they switch on and off, as objects are
    /// destroyed and as the hierarchy changes: gathered afresh, in one walk of the switched-on objects,
    /// the first time it is asked for after such a change. The entries stay valid until the next change.
    const std::vector<DrawnComponent>& GetDrawList() const;
    /// How many times the draw list has been gathered, for tests and benchmarks.
    uint64_t DrawListGatherings() const { return drawListGatherings_; }
    /// Notes a change of the hierarchy's order: the draw list is gathered again before it is read.
    void MarkDrawListStale() { drawListStale_ = true; }
    /// Notes that objects were made, freed, moved in the hierarchy, switched on or off or tagged anew:
    /// what was found by tag must be looked for again.
    void MarkHierarchyChanged() { ++hierarchyVersion_; }

    // --- Used by the engine ------------------------------------------------------------------------
    /// Moves every object of the dormant scene `staging` into this live scene, then sets them up in
    /// hierarchy order; `parent` (optional) receives the top-level ones, keeping their local placement.
    /// Returns the moved top-level objects.
    std::vector<SceneObject*> Adopt(Scene& staging, Transform* parent = nullptr);
    /// Destroys `object` (with its descendants) at the end of the frame, or once `delaySeconds` of game
    /// time have passed.
    void RequestDestroy(SceneObject& object, double delaySeconds = 0);
    void RequestDestroy(Component& component);
    /// Destroys what is due: switched-off, then destroyed callbacks, then the memory.
    void ProcessDestruction();
    /// Destroys every object, with callbacks; used when the scene is replaced.
    void DestroyAll();
    /// Calls the first-frame callback of every live component that has not had it.
    void RunFirstFrames();
    /// Calls one listed phase's callback on every live, started component that has it.
    void Dispatch(Phase phase);
    /// Registers a component that was just attached to an object of this scene.
    void OnComponentAttached(Component& component);
    /// Applies a change of an object's own switch to it and its descendants.
    void OnActiveSelfChanged(SceneObject& object);

private:
    friend class Transform;
    friend class Component;

    void ActivateComponents(SceneObject& object);
    void DeactivateComponents(SceneObject& object);
    void SetLive(Component& component, bool live);
    void RegisterPhases(Component& component);
    void UnregisterPhases(Component& component);
    void UpdateCallable(Component& component);
    void DestroyObjectsNow(const std::vector<Handle>& roots);
    void DestroyComponentNow(Component& component);
    void FreeObjects(const std::vector<Handle>& doomed);
    void CompactPhaseLists();
    void ClearCall(Component& component, int list);
    void GatherCalls(int list);
    void GatherDrawList(const Transform& transform, bool over) const;
    template <void (Component::*Callback)()>
    void RunPhase(int list, const char* name);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    SceneObject& Insert(std::unique_ptr<SceneObject> object);

    Engine* engine_;
    uint64_t serial_;
    bool closing_ = false;
    std::string name_;
    std::string assetPath_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    Transform::ChildList roots_;
    std::vector<Component*> phaseLists_[kListedPhaseCount];
    // Slot for slot with phaseLists_: the component while it can be called (live and started), else
    // null.
    std::vector<Component*> phaseCalls_[kListedPhaseCount];
    // The components of phaseCalls_ when the list was last gathered, in slot order: a pass walks these
    // alone, straight from pointer to call, so components that are switched off cost a frame nothing.
    // Gathered again at the start of a pass after any change; never during one, so that one switched
    // on during a pass waits for the next. An entry is cleared when its component stops being
    // callable, and put back if it comes on again before the list is gathered anew.
    std::vector<Component*> callLists_[kListedPhaseCount];
    // Slot for slot with phaseLists_: the slot's place in callLists_ (kNotCalled: none).
    static constexpr uint32_t kNotCalled = UINT32_MAX;
    std::vector<uint32_t> callPlaces_[kListedPhaseCount];
    bool inPass_[kListedPhaseCount] = {};
    bool callableChanged_[kListedPhaseCount] = {};
    bool phaseListHoles_ = false;
    struct TaggedList {
        std::string tag;
        uint64_t version = 0;
        std::vector<SceneObject*> objects;
    };
    mutable std::vector<TaggedList> taggedLists_;
    // Starts above every kept list's version, so that nothing kept is taken for current before it is
    // gathered.
    uint64_t hierarchyVersion_ = 1;
    mutable std::vector<DrawnComponent> drawList_;
    mutable bool drawListStale_ = true;
    mutable uint64_t drawListGatherings_ = 0;
    std::vector<Handle> firstFrameQueue_;
    std::vector<Handle> destroyQueue_;
    std::vector<Handle> componentDestroyQueue_;
    struct TimedDestroy {
        Handle object;
        int64_t dueMicros;
    };
    std::vector<TimedDestroy> timedDestroys_;
};

// ---------------------------------------------------------------------------------------------------

template <class F>
void Scene::ForEachObject(F&& visit) const {
    struct Walk {
        static void Down(const Transform& t, F& f) {
            f(t.GetObject());
            for (const Transform* child : t.GetChildren()) Down(*child, f);
        }
    };
    for (const Transform* root : roots_) Walk::Down(*root, visit);
}

template <class T>
std::vector<T*> Scene::FindAllActive() const {
    std::vector<T*> found;
    for (const Transform* root : roots_) {
        std::vector<T*> below = root->GetObject().FindAllInDescendants<T>(false);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <class T>
T* Scene::FindFirstActive() const {
    for (const Transform* root : roots_) {
        if (T* found = root->GetObject().FindInDescendants<T>(false)) return found;
    }
    return nullptr;
}

}  // namespace platform
