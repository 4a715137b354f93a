/*
 * Keeps a list of listeners, each a target handle, an operation name and an argument, and calls
 * them in list order when the event is raised. A name must be known for its target before a
 * listener is added, and component operations are looked up again at each raise. Holding handles
 * rather than pointers lets a raise skip targets that no longer resolve. A depth count shared by
 * nested raises of one event bounds recursion.
 */
#include "platform/core/objects/SceneEvent.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/CallbackGuard.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassInfo.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"

namespace platform {

const std::vector<OperationInfo>& SceneEvent::ObjectOperations() {
    // Scene-object operations are called with the object passed where a component would be; the call
    // wrappers below cast it back.
    static const std::vector<OperationInfo> operations = {
        {"SetActive", OperationInfo::Argument::Bool, nullptr},
    };
    return operations;
}

const OperationInfo* SceneEvent::FindObjectOperation(std::string_view name) {
    // Iterates by reference because the returned pointer must point into the static list, where it
    // stays valid after the call.
    for (const auto& op : ObjectOperations()) {
        if (op.name == name) return &op;
    }
    return nullptr;
}

bool SceneEvent::AddDataListener(const SceneObject& target, std::string operation,
                                 OperationArgument argument) {
    if (FindObjectOperation(operation) == nullptr) return false;
    listeners_.push_back({target.GetHandle(), std::move(operation), std::move(argument)});
    return true;
}

bool SceneEvent::AddDataListener(const Component& target, std::string operation, OperationArgument argument) {
    if (target.GetClass().FindOperation(operation) == nullptr) return false;
    listeners_.push_back({target.GetHandle(), std::move(operation), std::move(argument)});
    return true;
}

void SceneEvent::RefuseNesting() const {
    // Which component field this is: looked up only now, for the message, so an event knows nothing of
    // its owner while all is well.
    const SceneObject* owner = nullptr;
    std::string name;
    if (Engine* engine = Engine::TryCurrent()) {
        engine->GetScene().ForEachObject([&](const SceneObject& object) {
            // The walk cannot be stopped early, so once the owner is found the remaining visits
            // return at once.
            if (owner != nullptr) return;
            for (const auto& component : object.GetComponents()) {
                for (const auto& field : component->GetClass().GetFields()) {
                    // The field is recognised by address, so an event that is no component's field
                    // in the current engine's scene gets the general wording.
                    if (field->Address(*component) != this) continue;
                    owner = &object;
                    name = component->GetTypeName() + "." + field->GetName();
                    return;
                }
            }
        });
    }
    const std::string what =
        owner != nullptr ? "the scene event " + name + " of \"" + owner->GetName() + "\"" : "a scene event";
    Log::Error(what + " was raised again from inside its own listeners " + std::to_string(kMaxNesting) +
                   " deep; this raise is refused and the listeners run no deeper",
               owner);
}

void SceneEvent::Raise() const {
    // The first raise sees depth 0 and makes it 1; a raise that finds kMaxNesting already running
    // calls no listeners.
    if (nesting_.depth >= kMaxNesting) {
        RefuseNesting();
        return;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(nesting_.depth);
    // Listeners may change this event while it is raised; go through a copy.
    std::vector<SceneEventListener> listeners = listeners_;
    // A listener added during this loop waits for the next raise, and one removed still runs in
    // this one.
    for (const SceneEventListener& l : listeners) {
        // Resolved just before each call, since an earlier listener may have destroyed this
        // target.
        EngineObject* target = HandleTable::Lookup(l.target);
        if (target == nullptr) continue;
        if (auto* object = dynamic_cast<SceneObject*>(target)) {
            if (l.operation == "SetActive") {
                const bool* on = std::get_if<bool>(&l.argument);
                // An argument that holds no bool counts as false and switches the object off.
                object->SetActive(on != nullptr && *on);
            }
            continue;
        }
        // The cast relies on targets being only scene objects, handled above, or components.
        auto* component = static_cast<Component*>(target);
        const OperationInfo* op = component->GetClass().FindOperation(l.operation);
        if (op == nullptr) {
            Log::Error("scene event listener calls an unknown operation \"" + l.operation + "\" of " +
                           component->GetTypeName(),
                       component->GetObject());
            continue;
        }
        GuardedCall(*component, op->name.c_str(), [&] { op->call(*component, l.argument); });
    }
    // Runs while the depth is still counted, so raising the event again from here nests too.
    runtime_.Invoke();
}

}  // namespace platform
