#pragma once
/// The engine: owns the live scene, the clock, timed routines, delayed calls, assets, stored settings
/// and random numbers, and runs the frame loop. One engine is current at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/engine/AssetSource.h"
#include "platform/core/engine/EngineSystem.h"
#include "platform/core/engine/Redraw.h"
#include "platform/core/engine/ScreenSize.h"
#include "platform/core/maths/Random.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/time/DelayedCalls.h"
#include "platform/core/time/FrameClock.h"
#include "platform/core/time/GameTime.h"
#include "platform/core/time/RoutineScheduler.h"
#include "platform/settings/StoredSettings.h"

namespace platform {

/// A service was looked up that the program never added to the engine.
class MissingSystemError : public std::logic_error {
public:
    explicit MissingSystemError(const std::type_info& type);
};

struct EngineOptions {
    /// Where scenes and asset templates come from (the data layer's `AssetStore` on the asset folder);
    /// none when not given, so that every scene and template is refused.
    std::unique_ptr<AssetSource> assets;
    /// The player's stored settings; in memory when not given.
    std::unique_ptr<StoredSettings> settings;
    /// Where frame durations come from; the wall clock when not given.
    std::unique_ptr<FrameClock> clock;
    uint64_t seed = 0x5EED;
    bool playing = true;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine running now; throws when there is none.
    static Engine& Current();
    static Engine* TryCurrent() { return current_; }

    GameTime& GetTime() { return time_; }
    const GameTime& GetTime() const { return time_; }
    Scene& GetScene() { return *scene_; }
    AssetSource& GetAssets() { return *assets_; }
    StoredSettings& GetSettings() { return *settings_; }
    Random& GetRandom() { return random_; }
    RoutineScheduler& GetRoutines() { return routines_; }
    DelayedCalls& GetDelayedCalls() { return delayed_; }
    /// The size of this engine's drawing surface (what `Screen` reads while this engine runs).
    ScreenSize& GetScreen() { return screen_; }
    const ScreenSize& GetScreen() const { return screen_; }
    /// The size set while no engine runs (a window opened before its engine): every engine starts with it.
    static ScreenSize& GetUnownedScreen() { return unownedScreen_; }
    /// The note that this engine's picture on show may be out of date (see `Redraw`).
    Redraw& GetRedraw() { return redraw_; }
    const Redraw& GetRedraw() const { return redraw_; }

    // --- Registrations
    /// One component registered in this engine for a class (see `EngineSlot`), and the scene last
    /// searched for one without finding it (0: none).
    struct Registration {
        Handle component;
        uint64_t searchedScene = 0;
    };
    /// Registration `index` (from `NewRegistrationIndex`); an empty one until something registers.
    Registration& GetRegistration(size_t index) {
        if (index >= registrations_.size()) registrations_.resize(index + 1);
        return registrations_[index];
    }
    /// A new place in every engine's registrations, taken once per registering class.
    static size_t NewRegistrationIndex() { return registrationCount_++; }

    // --- Scenes
    /// Replaces the current scene by the scene `name` (assets/Scenes/<name>.json) now. A scene that
    /// cannot be read is reported in the log, the current scene stays and the result is false. Asked
    /// during a frame, it waits for the end of the frame like `LoadScene`.
    bool OpenScene(std::string_view name);
    /// Replaces the current scene at the end of this frame, after deferred destruction.
    void LoadScene(std::string name);
    /// The scene asked for with `LoadScene`, if any.
    const std::optional<std::string>& GetPendingScene() const { return pendingScene_; }
    /// The scene the last open refused (it could not be read), or empty when the last open worked.
    const std::string& GetRefusedScene() const { return refusedScene_; }

    // --- Objects
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr) {
        return scene_->CreateObject(std::move(name), parent);
    }
    /// Copies `original` (an asset template's root or any scene object) with its whole subtree into the
    /// live scene under `parent`, keeping the original's local placement; references inside the copy
    /// point at the copy. The copy is set up before this returns.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    /// The same, placed at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             Transform* parent = nullptr);
    /// Destroys `object` and its descendants at the end of the frame, or after `delaySeconds`.
    void Destroy(SceneObject& object, float delaySeconds = 0) {
        scene_->RequestDestroy(object, delaySeconds);
    }
    void Destroy(Component& component) { component.GetObject().GetScene()->RequestDestroy(component); }

    template <class T>
    T* FindFirstActive() const {
        return scene_->FindFirstActive<T>();
    }
    SceneObject* FindWithTag(std::string_view tag) const { return scene_->FindWithTag(tag); }

    // --- Frame loop
    /// Runs one frame (see docs/ARCHITECTURE.md for the order).
    void RunFrame();
    void RunFrames(int64_t count);
    /// Runs frames until quit is requested, or `maxFrames` have run (negative: no limit).
    void Run(int64_t maxFrames = -1);
    void RequestQuit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }

    // --- Systems
    /// Adds a service; hooks run, and systems are destroyed with the engine, in the order they were added.
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }
    /// The service T, which the program must have added; throws `MissingSystemError` naming T when it
    /// has not (services never add themselves behind the program's back: their order is the hooks' order).
    template <class T>
    T& RequireSystem() const {
        if (T* t = GetSystem<T>()) return *t;
        throw MissingSystemError(typeid(T));
    }

private:
    class RunningScope;
    void ReplaceScene(std::unique_ptr<Scene> staging, std::string name);
    template <class F>
    void ForEachSystem(const char* hook, F&& call);

    static Engine* current_;
    static std::vector<Engine*> live_;  // in the order they were made
    static ScreenSize unownedScreen_;
    static size_t registrationCount_;

    GameTime time_;
    Redraw redraw_;  // before the scene, which marks it until its last object is freed
    std::unique_ptr<FrameClock> clock_;
    std::unique_ptr<AssetSource> assets_;
    std::unique_ptr<StoredSettings> settings_;
    Random random_;
    ScreenSize screen_ = unownedScreen_;
    RoutineScheduler routines_{time_};
    DelayedCalls delayed_{time_};
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<Registration> registrations_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::string refusedScene_;
    int64_t physicsDebtMicros_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

/// The running engine's clock, for code that has no component at hand.
inline const GameTime& Time() {
    return Engine::Current().GetTime();
}

}  // namespace platform
