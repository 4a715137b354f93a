#pragma once
/// A scene event: listeners set in scene data (a target object or component and the name of one of its
/// operations) and listeners added at run time. Raising it calls the data listeners in order, then the
/// run-time ones in order.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/objects/CallbackList.h"
#include "platform/core/objects/Handle.h"
#include "platform/core/reflection/ClassInfo.h"

namespace platform {

class SceneObject;

/// One listener from scene data.
struct SceneEventListener {
    /// A scene object or a component.
    Handle target;
    std::string operation;
    OperationArgument argument;
};

class SceneEvent {
public:
    /// Adds a listener as scene data would: `operation` must be registered by the target's class (for a
    /// scene object: "SetActive"). Returns false, adding nothing, when it is not.
    bool AddDataListener(const SceneObject& target, std::string operation, OperationArgument argument = {});
    bool AddDataListener(const Component& target, std::string operation, OperationArgument argument = {});
    const std::vector<SceneEventListener>& GetDataListeners() const { return listeners_; }
    void SetDataListeners(std::vector<SceneEventListener> listeners) { listeners_ = std::move(listeners); }

    /// Adds a run-time listener; returns a token for `RemoveListener`.
    CallbackList::Token AddListener(std::function<void()> listener) {
        return runtime_.Add(std::move(listener));
    }
    void RemoveListener(CallbackList::Token token) { runtime_.Remove(token); }
    /// Removes the run-time listeners (the data listeners stay).
    void RemoveAllListeners() { runtime_.Clear(); }
    /// Number of listeners of both kinds.
    size_t ListenerCount() const { return listeners_.size() + runtime_.Count(); }

    /// Calls every listener in order. A listener whose target is gone is skipped; one that throws is
    /// logged and the rest still run. An event raised again from inside its own listeners (a button
    /// whose click clicks it) is refused beyond `kMaxNesting` raises under way at once, with one error
    /// naming the object and the event, so that the loop ends instead of the stack.
    void Raise() const;
    static constexpr int kMaxNesting = 8;

    /// The operations scene data may call on a scene object.
    static const std::vector<OperationInfo>& ObjectOperations();
    static const OperationInfo* FindObjectOperation(std::string_view name);

private:
    /// The raises of this event under way; a copy of the event starts with none.
    struct Nesting {
        int depth = 0;
        Nesting() = default;
        Nesting(const Nesting&) {}
        Nesting& operator=(const Nesting&) { return *this; }
    };
    void RefuseNesting() const;

    std::vector<SceneEventListener> listeners_;
    mutable CallbackList runtime_;
    mutable Nesting nesting_;
};

}  // namespace platform
