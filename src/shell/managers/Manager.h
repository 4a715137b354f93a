#pragma once
/// The base of every game-wide manager: a component that exists once in the game scene and is reached
/// from anywhere through `T::Instance()`.
///
/// The registration belongs to the engine that runs the manager's scene (`platform::EngineSlot`), so two
/// engines in one process each reach their own; `Instance()` reads the running engine's. Within an
/// engine the manager set up last wins. The registration outlives scene loads; one whose manager has
/// been destroyed counts as empty, and `Instance()` then looks for the manager in the loaded scene, once
/// a scene; it never creates one.

#include "platform/core/engine/Engine.h"
#include "platform/core/engine/EngineSlot.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace jelly {

template <class T>
class Manager : public platform::Component {
public:
    /// The registered manager of class T in the running engine, found in its loaded scene when the
    /// registration is empty; null when the scene has none (or no engine runs).
    static T* Instance() {
        platform::Engine* engine = platform::Engine::TryCurrent();
        return engine != nullptr ? In(*engine) : nullptr;
    }
    /// The same in a given engine.
    static T* In(platform::Engine& engine) {
        if (T* registered = Registered::Get(engine)) return registered;
        // A scene is searched once: one without the manager is not searched again on every call (a
        // level of jellies asking for the colours would search the whole scene once per jelly).
        platform::Engine::Registration& registration = Registered::Of(engine);
        const uint64_t scene = engine.GetScene().GetSerial();
        if (scene == registration.searchedScene) return nullptr;
        T* found = engine.FindFirstActive<T>();
        registration.component = found != nullptr ? found->GetHandle() : platform::Handle{};
        registration.searchedScene = found != nullptr ? 0 : scene;
        return found;
    }

    /// The manager, for callers that cannot go on without it: throws `platform::EmptyReferenceError`
    /// (which the engine logs around every callback) when the scene has none.
    static T& Require() {
        T* manager = Instance();
        if (manager == nullptr) {
            throw platform::EmptyReferenceError("there is no " + platform::ClassRegistry::Of<T>().GetName() +
                                                " in the scene");
        }
        return *manager;
    }

    /// Registers this manager in its engine, replacing any earlier registration there. Managers with
    /// set-up work of their own call this first.
    void OnSetUp() override { Registered::Set(static_cast<T&>(*this)); }
    /// Clears the registration when it names this manager.
    void OnDestroyed() override {
        platform::Engine& engine = GetEngine();
        if (In(engine) == static_cast<T*>(this)) Registered::Reset(engine);
    }

private:
    using Registered = platform::EngineSlot<T>;
};

}  // namespace jelly
