#pragma once
/// A component registered once per engine: the look-up of the one manager of a kind, kept by the engine
/// that owns the component rather than by the process, so that two engines in one process (tests, an
/// editor beside the game) never see each other's. Which component wins when a scene has two is the
/// registering class's rule (the game's managers: the last set up; the tutorial manager: the first).
///
///     static platform::EngineSlot<TutorialManager> Instance;
///     Instance = *this;                     // in OnSetUp: registers in this component's engine
///     Instance.Get();                       // the running engine's, or null
///     Instance.Get(engine);                 // a given engine's
///
/// Main thread only, like the rest of the engine (see docs/ARCHITECTURE.md).

#include <cstddef>
#include <type_traits>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"

namespace platform {

template <class T>
class EngineSlot {
    static_assert(std::is_base_of_v<Component, T>, "an engine slot holds a component");

public:
    /// The component registered in the running engine; null when none is (or no engine runs).
    T* Get() const {
        Engine* engine = Engine::TryCurrent();
        return engine != nullptr ? Get(*engine) : nullptr;
    }
    /// The component registered in `engine`, or null.
    static T* Get(Engine& engine) {
        return Ref<T>::FromHandle(engine.GetRegistration(Index()).component).Get();
    }
    /// Registers `component` in its own engine, replacing any earlier registration there.
    EngineSlot& operator=(T& component) {
        Set(component);
        return *this;
    }
    static void Set(T& component) {
        Engine::Registration& r = component.GetEngine().GetRegistration(Index());
        r.component = component.GetHandle();
        r.searchedScene = 0;
    }
    /// Clears `engine`'s registration.
    static void Reset(Engine& engine) { engine.GetRegistration(Index()) = {}; }
    /// The registration itself, for a registering class with a rule of its own.
    static Engine::Registration& Of(Engine& engine) { return engine.GetRegistration(Index()); }

    T* operator->() const { return Ref<T>(Get()).operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    /// This class's place in every engine's registrations.
    static size_t Index() {
        static const size_t index = Engine::NewRegistrationIndex();
        return index;
    }
};

}  // namespace platform
