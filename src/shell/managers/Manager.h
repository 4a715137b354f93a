#pragma once
/// The base of every game-wide manager: a component that exists once in the game scene and is reached
/// from anywhere through `T::Instance()`.
///
/// The registration is static and outlives scene loads; a registration whose manager has been destroyed
/// counts as empty. `Instance()` then looks for the manager in the loaded scene, once a scene; it never
/// creates one.

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace jelly {

template <class T>
class Manager : public platform::Component {
public:
    /// The registered manager of class T, found in the loaded scene when the registration is empty;
    /// null when the scene has none.
    static T* Instance() {
        if (T* registered = instance.Get()) return registered;
        platform::Engine* engine = platform::Engine::TryCurrent();
        if (engine == nullptr) return nullptr;
        // A scene is searched once: one without the manager is not searched again on every call (a
        // level of jellies asking for the colours would search the whole scene once per jelly).
        const uint64_t scene = engine->GetScene().GetSerial();
        if (scene == searchedScene) return nullptr;
        instance = engine->FindFirstActive<T>();
        if (!instance) searchedScene = scene;
        return instance.Get();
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

    /// Registers this manager, replacing any earlier registration. Managers with set-up work of their own
    /// call this first.
    void OnSetUp() override {
        instance = static_cast<T*>(this);
        searchedScene = 0;
    }
    /// Clears the registration when it names this manager.
    void OnDestroyed() override {
        if (Instance() == static_cast<T*>(this)) instance.Reset();
    }

private:
    static inline platform::Ref<T> instance;
    /// The scene last searched without finding one (0: none).
    static inline uint64_t searchedScene = 0;
};

}  // namespace jelly
