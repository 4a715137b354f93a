#include "platform/core/objects/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/CallbackGuard.h"
#include "platform/core/time/DelayedCalls.h"
#include "platform/core/time/RoutineScheduler.h"
#include "platform/log/Log.h"

namespace platform {

namespace detail {
void ReportCallbackException(const Component& component, const char* callback, const char* what) {
    Log::Error(std::string(callback) + " of " + component.GetTypeName() + " on '" +
                   component.GetObject().GetName() + "' failed: " + what,
               component.GetObject());
}
}  // namespace detail

namespace {
int ListIndex(Phase phase) {
    for (int i = 0; i < kListedPhaseCount; ++i) {
        if (kListedPhases[i] == phase) return i;
    }
    assert(false && "not a listed phase");
    return 0;
}

/// The objects of a subtree, depth first in hierarchy order, as handles (they stay safe to test while
/// callbacks run).
void CollectSubtree(SceneObject& object, std::vector<Handle>& out) {
    out.push_back(object.GetHandle());
    for (Transform* child : object.GetTransform().GetChildren()) CollectSubtree(child->GetObject(), out);
}

SceneObject* Live(Handle h) {
    return static_cast<SceneObject*>(HandleTable::Lookup(h));
}
}  // namespace

Scene::Scene(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {
    static uint64_t scenesMade = 0;
    serial_ = ++scenesMade;
}

Scene::~Scene() {
    // A live scene has had its destruction callbacks from the engine; whatever remains (or a dormant
    // scene's objects) is freed without callbacks.
    for (auto& list : phaseLists_) list.clear();
    for (auto& list : phaseCalls_) list.clear();
    for (auto& list : callLists_) list.clear();
    for (auto& list : callPlaces_) list.clear();
    for (auto& object : objects_) {
        for (auto& c : object->components_) c->live_ = false;
    }
    drawList_.clear();
    // Routines of components still here must not outlive them.
    if (engine_ != nullptr) {
        for (auto& object : objects_) {
            for (auto& c : object->components_) c->StopAllRoutines();
        }
    }
    objects_.clear();
}

void Scene::MarkRedraw() const {
    if (engine_ != nullptr) engine_->GetRedraw().Mark();
}

SceneObject& Scene::Insert(std::unique_ptr<SceneObject> object) {
    MarkRedraw();
    MarkHierarchyChanged();
    object->scene_ = this;
    object->indexInScene_ = uint32_t(objects_.size());
    objects_.push_back(std::move(object));
    return *objects_.back();
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject& object) {
    uint32_t index = object.indexInScene_;
    assert(index < objects_.size() && objects_[index].get() == &object);
    MarkHierarchyChanged();
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->indexInScene_ = index;
    }
    objects_.pop_back();
    owned->scene_ = nullptr;
    return owned;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    SceneObject& object = Insert(std::make_unique<SceneObject>(std::move(name)));
    Transform& t = object.GetTransform();
    if (parent != nullptr && parent->GetObject().GetScene() == this) {
        t.parent_ = parent;
        parent->children_.push_back(&t);
        object.activeInHierarchy_ = parent->GetObject().activeInHierarchy_;
    } else {
        roots_.push_back(&t);
    }
    return object;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    for (const Transform* root : roots_) {
        root->GetObject().VisitDescendants(false, [&](const SceneObject& o) {
            if (o.HasTag(tag)) found = const_cast<SceneObject*>(&o);
            return found != nullptr;
        });
        if (found != nullptr) break;
    }
    return found;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
    // Kept per tag until the hierarchy changes (objects made, freed, moved, switched, tagged), so that
    // a look-up every frame in a scene that stands still walks nothing.
    auto kept = std::find_if(taggedLists_.begin(), taggedLists_.end(),
                             [&](const TaggedList& list) { return list.tag == tag; });
    if (kept != taggedLists_.end() && kept->version == hierarchyVersion_) return kept->objects;
    std::vector<SceneObject*> found;
    for (const Transform* root : roots_) {
        root->GetObject().VisitDescendants(false, [&](const SceneObject& o) {
            if (o.HasTag(tag)) found.push_back(const_cast<SceneObject*>(&o));
            return false;
        });
    }
    if (kept == taggedLists_.end()) {
        // A few tags are looked up every frame; a scene asking for many keeps the latest.
        constexpr size_t kKeptTags = 16;
        if (taggedLists_.size() == kKeptTags) taggedLists_.erase(taggedLists_.begin());
        kept = taggedLists_.insert(taggedLists_.end(), TaggedList{std::string(tag), 0, {}});
    }
    kept->version = hierarchyVersion_;
    kept->objects = found;
    return found;
}

SceneObject* Scene::FindByName(std::string_view name) const {
    SceneObject* found = nullptr;
    for (const Transform* root : roots_) {
        root->GetObject().VisitDescendants(true, [&](const SceneObject& o) {
            if (o.GetName() == name) found = const_cast<SceneObject*>(&o);
            return found != nullptr;
        });
        if (found != nullptr) break;
    }
    return found;
}

// --- The draw list ------------------------------------------------------------------------------

const std::vector<Scene::DrawnComponent>& Scene::GetDrawList() const {
    if (drawListStale_) {
        drawList_.clear();
        for (const Transform* root : roots_) GatherDrawList(*root, false);
        drawListStale_ = false;
        ++drawListGatherings_;
    }
    return drawList_;
}

void Scene::GatherDrawList(const Transform& transform, bool over) const {
    const SceneObject& object = transform.GetObject();
    // Nothing on or under a switched-off object is live.
    if (!object.activeInHierarchy_) return;
    constexpr uint8_t kListed = Component::kDrawn | Component::kPreparesDrawing;
    for (const auto& c : object.components_) {
        if (c->live_ && (c->drawRole_ & Component::kDrawsOver)) over = true;
    }
    for (const auto& c : object.components_) {
        if (c->live_ && (c->drawRole_ & kListed)) drawList_.push_back({c.get(), c->drawRole_, over});
    }
    for (const Transform* child : transform.children_) GatherDrawList(*child, over);
}

// --- Lifecycle -------------------------------------------------------------------------------------

void Scene::RegisterPhases(Component& c) {
    for (int i = 0; i < kListedPhaseCount; ++i) {
        if (c.phases_ & kListedPhases[i]) {
            c.phaseSlots_[i] = uint32_t(phaseLists_[i].size());
            phaseLists_[i].push_back(&c);
            callPlaces_[i].push_back(kNotCalled);
            phaseCalls_[i].push_back(c.live_ && c.started_ ? &c : nullptr);
            if (phaseCalls_[i].back() != nullptr) callableChanged_[i] = true;
        }
    }
}

void Scene::UnregisterPhases(Component& c) {
    for (int i = 0; i < kListedPhaseCount; ++i) {
        if (c.phases_ & kListedPhases[i]) {
            assert(phaseLists_[i][c.phaseSlots_[i]] == &c);
            phaseLists_[i][c.phaseSlots_[i]] = nullptr;
            phaseCalls_[i][c.phaseSlots_[i]] = nullptr;
            ClearCall(c, i);
            phaseListHoles_ = true;
        }
    }
}

void Scene::UpdateCallable(Component& c) {
    if (!IsLive()) return;
    Component* call = c.live_ && c.started_ ? &c : nullptr;
    for (int i = 0; i < kListedPhaseCount; ++i) {
        const uint32_t slot = c.phaseSlots_[i];
        // Only while registered: a component leaving the scene has given its slot up.
        if ((c.phases_ & kListedPhases[i]) && slot < phaseLists_[i].size() && phaseLists_[i][slot] == &c &&
            phaseCalls_[i][slot] != call) {
            phaseCalls_[i][slot] = call;
            callableChanged_[i] = true;
            // A pass under way passes over one switched off, and calls one switched on again before its
            // turn as if it had never been off; one that was off when the pass began waits for the next.
            if (call == nullptr) {
                ClearCall(c, i);
            } else if (const uint32_t at = callPlaces_[i][slot];
                       at < callLists_[i].size() && callLists_[i][at] == nullptr) {
                callLists_[i][at] = &c;
            }
        }
    }
}

void Scene::ClearCall(Component& c, int list) {
    const uint32_t at = callPlaces_[list][c.phaseSlots_[list]];
    if (at < callLists_[list].size() && callLists_[list][at] == &c) callLists_[list][at] = nullptr;
}

void Scene::GatherCalls(int list) {
    // Every slot learns its place (or that it has none), so that an entry cleared during a pass can
    // only be put back by its own component.
    std::vector<Component*>& calls = callLists_[list];
    std::vector<uint32_t>& places = callPlaces_[list];
    calls.clear();
    const std::vector<Component*>& callable = phaseCalls_[list];
    for (size_t slot = 0; slot < callable.size(); ++slot) {
        if (Component* c = callable[slot]) {
            places[slot] = uint32_t(calls.size());
            calls.push_back(c);
        } else {
            places[slot] = kNotCalled;
        }
    }
    callableChanged_[list] = false;
}

void Scene::CompactPhaseLists() {
    if (!phaseListHoles_) return;
    for (int i = 0; i < kListedPhaseCount; ++i) {
        auto& list = phaseLists_[i];
        auto& calls = phaseCalls_[i];
        auto& places = callPlaces_[i];
        size_t out = 0;
        for (size_t k = 0; k < list.size(); ++k) {
            Component* c = list[k];
            if (c == nullptr) continue;
            c->phaseSlots_[i] = uint32_t(out);
            calls[out] = calls[k];
            places[out] = places[k];
            list[out++] = c;
        }
        list.resize(out);
        calls.resize(out);
        places.resize(out);
    }
    phaseListHoles_ = false;
    for (bool& changed : callableChanged_) changed = true;
}

void Scene::OnComponentAttached(Component& c) {
    if (!IsLive()) return;
    RegisterPhases(c);
    SceneObject& object = c.GetObject();
    if (!object.activeInHierarchy_ || object.dying_) return;
    c.setUp_ = true;
    GuardedCall(c, "set-up", [&] { c.OnSetUp(); });
    if (c.enabled_ && object.activeInHierarchy_ && HandleTable::Lookup(c.GetHandle()) != nullptr)
        SetLive(c, true);
}

void Scene::SetLive(Component& c, bool live) {
    if (c.live_ == live) return;
    MarkRedraw();
    c.live_ = live;
    if (c.drawRole_ != 0) drawListStale_ = true;
    UpdateCallable(c);
    if (live) {
        if (!c.started_ && !c.firstFrameQueued_) {
            c.firstFrameQueued_ = true;
            firstFrameQueue_.push_back(c.GetHandle());
        }
        GuardedCall(c, "switched-on", [&] { c.OnSwitchedOn(); });
    } else {
        GuardedCall(c, "switched-off", [&] { c.OnSwitchedOff(); });
    }
}

namespace {
/// The components of `object` as handles: callbacks may add or destroy components while they are walked.
std::vector<Handle> ComponentHandles(const SceneObject& object) {
    std::vector<Handle> handles;
    handles.reserve(object.GetComponents().size());
    for (const auto& c : object.GetComponents()) handles.push_back(c->GetHandle());
    return handles;
}
}  // namespace

void Scene::ActivateComponents(SceneObject& object) {
    // Components added by these callbacks are handled when they are attached; walk the ones present now.
    for (Handle h : ComponentHandles(object)) {
        auto* c = static_cast<Component*>(HandleTable::Lookup(h));
        if (c == nullptr || !object.activeInHierarchy_) continue;
        if (!c->setUp_) {
            c->setUp_ = true;
            GuardedCall(*c, "set-up", [&] { c->OnSetUp(); });
        }
        if (c->enabled_ && object.activeInHierarchy_) SetLive(*c, true);
    }
}

void Scene::DeactivateComponents(SceneObject& object) {
    for (Handle h : ComponentHandles(object)) {
        auto* c = static_cast<Component*>(HandleTable::Lookup(h));
        if (c == nullptr || object.activeInHierarchy_) continue;
        SetLive(*c, false);
        // Routines end with their host's object, whatever the component's own switch says.
        c->StopAllRoutines();
    }
}

void Scene::OnActiveSelfChanged(SceneObject& object) {
    // Work out which objects change, top down, then run their callbacks in hierarchy order. A callback
    // may switch things again; each object is handled only if it still is in the state being applied.
    std::vector<std::pair<Handle, bool>> changed;
    struct Walk {
        static void Down(SceneObject& o, bool parentActive, std::vector<std::pair<Handle, bool>>& out) {
            bool now = parentActive && o.activeSelf_;
            if (now == o.activeInHierarchy_) return;
            o.activeInHierarchy_ = now;
            out.emplace_back(o.GetHandle(), now);
            for (Transform* child : o.GetTransform().GetChildren()) Down(child->GetObject(), now, out);
        }
    };
    Transform* parent = object.GetTransform().GetParent();
    Walk::Down(object, parent == nullptr || parent->GetObject().activeInHierarchy_, changed);
    if (!changed.empty()) {
        MarkRedraw();
        MarkHierarchyChanged();
    }
    if (!IsLive()) return;
    for (auto [h, active] : changed) {
        SceneObject* o = Live(h);
        if (o == nullptr || o->activeInHierarchy_ != active || o->dying_) continue;
        if (active) {
            ActivateComponents(*o);
        } else {
            DeactivateComponents(*o);
        }
    }
}

std::vector<SceneObject*> Scene::Adopt(Scene& staging, Transform* parent) {
    assert(IsLive() && !staging.IsLive());
    std::vector<SceneObject*> roots;
    for (Transform* root : staging.roots_) roots.push_back(&root->GetObject());
    std::vector<std::unique_ptr<SceneObject>> moved = std::move(staging.objects_);
    staging.objects_.clear();
    staging.roots_.clear();
    for (auto& o : moved) Insert(std::move(o));
    for (SceneObject* root : roots) {
        Transform& t = root->GetTransform();
        if (parent != nullptr && parent->GetObject().GetScene() == this) {
            t.parent_ = parent;
            parent->children_.push_back(&t);
        } else {
            roots_.push_back(&t);
        }
        t.worldDirty_ = false;
        t.MarkWorldDirty();
    }
    // Switch states follow the new parent; then set everything up in hierarchy order.
    std::vector<Handle> order;
    for (SceneObject* root : roots) {
        Transform* p = root->GetTransform().GetParent();
        bool parentActive = p == nullptr || p->GetObject().activeInHierarchy_;
        struct Walk {
            static void Down(SceneObject& o, bool parentActive) {
                o.activeInHierarchy_ = parentActive && o.activeSelf_;
                for (Transform* child : o.GetTransform().GetChildren())
                    Down(child->GetObject(), o.activeInHierarchy_);
            }
        };
        Walk::Down(*root, parentActive);
        CollectSubtree(*root, order);
    }
    MarkHierarchyChanged();
    for (Handle h : order) {
        if (SceneObject* o = Live(h)) {
            for (auto& c : o->components_) RegisterPhases(*c);
        }
    }
    for (Handle h : order) {
        SceneObject* o = Live(h);
        if (o != nullptr && o->activeInHierarchy_ && !o->dying_) ActivateComponents(*o);
    }
    return roots;
}

void Scene::RunFirstFrames() {
    // Components created by a first-frame callback get theirs in the same pass.
    while (!firstFrameQueue_.empty()) {
        std::vector<Handle> queue = std::move(firstFrameQueue_);
        firstFrameQueue_.clear();
        for (Handle h : queue) {
            auto* c = static_cast<Component*>(HandleTable::Lookup(h));
            if (c == nullptr) continue;
            c->firstFrameQueued_ = false;
            // One switched off meanwhile is queued again when it comes back on.
            if (c->started_ || !c->live_) continue;
            c->started_ = true;
            UpdateCallable(*c);
            GuardedCall(*c, "first frame", [&] { c->OnFirstFrame(); });
        }
    }
}

template <void (Component::*Callback)()>
void Scene::RunPhase(int list, const char* name) {
    // A pass started from inside another pass of the same phase walks the same list as it stands.
    if (callableChanged_[list] && !inPass_[list]) GatherCalls(list);
    // The pass calls those that could be called when it began and still can: one switched off by an
    // earlier call has had its entry cleared. Components switched on or added during the pass wait for
    // the next. The list is neither gathered nor moved during a pass (calls only clear or restore
    // entries in place), so the loop keeps its start and end and goes from each entry to its call.
    struct InPass {
        bool& flag;
        bool was;
        explicit InPass(bool& f) : flag(f), was(f) { flag = true; }
        ~InPass() { flag = was; }
        InPass(const InPass&) = delete;
        InPass& operator=(const InPass&) = delete;
    } inPass(inPass_[list]);
    Component* const* const calls = callLists_[list].data();
    const size_t count = callLists_[list].size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = calls[i];
        if (c != nullptr) GuardedCall(*c, name, [c] { (c->*Callback)(); });
    }
}

void Scene::Dispatch(Phase phase) {
    const int list = ListIndex(phase);
    switch (phase) {
        case kPhaseEveryFrame:
            return RunPhase<&Component::OnEveryFrame>(list, "every frame");
        case kPhaseAfterEveryFrame:
            return RunPhase<&Component::OnAfterEveryFrame>(list, "after every frame");
        case kPhasePhysicsStep:
            return RunPhase<&Component::OnPhysicsStep>(list, "physics step");
        default:
            assert(false && "not a listed phase");
    }
}

// --- Destruction -----------------------------------------------------------------------------------

void Scene::RequestDestroy(SceneObject& object, double delaySeconds) {
    if (object.scene_ != this) return;
    if (delaySeconds > 0 && engine_ != nullptr) {
        timedDestroys_.push_back(
            {object.GetHandle(), GameTime::DueMicros(engine_->GetTime().NowMicros(), delaySeconds)});
        return;
    }
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    destroyQueue_.push_back(object.GetHandle());
}

void Scene::RequestDestroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(component.GetHandle());
}

void Scene::ProcessDestruction() {
    if (!timedDestroys_.empty()) {
        int64_t now = engine_ != nullptr ? engine_->GetTime().NowMicros() : 0;
        std::vector<TimedDestroy> waiting;
        for (const TimedDestroy& t : timedDestroys_) {
            if (t.dueMicros > now) {
                waiting.push_back(t);
            } else if (SceneObject* o = Live(t.object)) {
                RequestDestroy(*o);
            }
        }
        timedDestroys_ = std::move(waiting);
    }
    // Destruction callbacks may ask for more destruction; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Handle> components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Handle h : components) {
            if (auto* c = static_cast<Component*>(HandleTable::Lookup(h))) DestroyComponentNow(*c);
        }
        std::vector<Handle> objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        DestroyObjectsNow(objects);
    }
    CompactPhaseLists();
}

void Scene::DestroyComponentNow(Component& c) {
    SceneObject& object = c.GetObject();
    if (c.live_) SetLive(c, false);
    if (engine_ != nullptr) {
        c.StopAllRoutines();
        c.CancelDelayedCalls();
    }
    if (c.setUp_) GuardedCall(c, "destroyed", [&] { c.OnDestroyed(); });
    if (IsLive()) UnregisterPhases(c);
    auto it = std::find_if(object.components_.begin(), object.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != object.components_.end()) object.components_.erase(it);
    object.phases_ = 0;
    for (auto& other : object.components_) object.phases_ |= other->phases_;
}

void Scene::DestroyObjectsNow(const std::vector<Handle>& roots) {
    // Everything due goes as one batch: all of it switched off, then all destroyed callbacks, then the
    // memory, so that the sibling lists are cleaned once each however many objects leave them.
    std::vector<Handle> doomed;
    for (Handle h : roots) {
        SceneObject* root = Live(h);
        if (root == nullptr || root->dying_) continue;  // already in the batch, under another root
        size_t from = doomed.size();
        CollectSubtree(*root, doomed);
        for (size_t i = from; i < doomed.size(); ++i) {
            SceneObject* o = Live(doomed[i]);
            o->destroyRequested_ = true;
            o->dying_ = true;
        }
    }
    // Switched off first, in hierarchy order; routines and delayed calls end with them.
    for (Handle h : doomed) {
        SceneObject* o = Live(h);
        if (o == nullptr) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.live_) SetLive(c, false);
            if (engine_ != nullptr) {
                c.StopAllRoutines();
                c.CancelDelayedCalls();
            }
        }
    }
    for (Handle h : doomed) {
        SceneObject* o = Live(h);
        if (o == nullptr) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.setUp_) GuardedCall(c, "destroyed", [&] { c.OnDestroyed(); });
        }
    }
    FreeObjects(doomed);
}

void Scene::FreeObjects(const std::vector<Handle>& doomed) {
    if (!doomed.empty()) MarkRedraw();
    MarkHierarchyChanged();
    auto dying = [](const Transform* t) { return t->owner_->dying_; };
    bool topLevelChanged = false;
    std::vector<Transform*> survivingParents;
    for (Handle h : doomed) {
        SceneObject* o = Live(h);
        if (o == nullptr) continue;
        Transform& t = o->transform_;
        if (t.parent_ == nullptr) {
            topLevelChanged = true;
        } else if (!dying(t.parent_)) {
            survivingParents.push_back(t.parent_);  // the object was the top of its subtree, or moved out
        }
        // Children a callback put under a dying object stay, at the top level.
        for (Transform* child : t.children_) {
            if (dying(child)) continue;
            drawListStale_ = true;
            child->parent_ = nullptr;
            child->MarkWorldDirty();
            roots_.push_back(child);
        }
    }
    if (topLevelChanged) std::erase_if(roots_, dying);
    std::sort(survivingParents.begin(), survivingParents.end());
    survivingParents.erase(std::unique(survivingParents.begin(), survivingParents.end()),
                           survivingParents.end());
    for (Transform* parent : survivingParents) std::erase_if(parent->children_, dying);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        SceneObject* o = Live(*it);
        if (o == nullptr) continue;
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        if (IsLive()) {
            for (auto& c : o->components_) UnregisterPhases(*c);
        }
        Detach(*o).reset();
    }
    MarkHierarchyChanged();
}

void Scene::DestroyAll() {
    closing_ = true;
    timedDestroys_.clear();
    // Callbacks of objects being destroyed may create new ones; those go in later rounds.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        const Transform::ChildList roots = roots_;
        for (Transform* root : roots) RequestDestroy(root->GetObject());
        ProcessDestruction();
    }
    if (!objects_.empty()) {
        Log::Error("objects kept creating objects while the scene '" + name_ + "' was destroyed; " +
                   std::to_string(objects_.size()) + " freed without their destroyed callbacks");
        for (auto& list : phaseLists_) list.clear();
        for (auto& list : phaseCalls_) list.clear();
        for (auto& list : callLists_) list.clear();
        for (auto& list : callPlaces_) list.clear();
        drawListStale_ = true;
        for (auto& o : objects_) {
            for (auto& c : o->components_) {
                c->live_ = false;
                c->StopAllRoutines();
                c->CancelDelayedCalls();
            }
        }
        roots_.clear();
        objects_.clear();
        MarkHierarchyChanged();
    }
    firstFrameQueue_.clear();
    closing_ = false;
}

}  // namespace platform
