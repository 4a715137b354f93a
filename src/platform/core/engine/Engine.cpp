#include "platform/core/engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/engine/StopRequest.h"
#include "platform/core/objects/ObjectCopier.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/log/Log.h"
#include "platform/settings/MemorySettings.h"

namespace platform {

MissingSystemError::MissingSystemError(const std::type_info& type)
    : std::logic_error("the engine has no " + detail::ReadableTypeName(type) +
                       ": the program adds each service with Engine::AddSystem, in the order its hooks run") {
}

namespace {
/// The assets of an engine given none: every scene and template is refused.
class NoAssets final : public AssetSource {
public:
    Result<std::unique_ptr<Scene>> LoadScene(std::string_view name) override {
        return Failure{"cannot open the scene \"" + std::string(name) + "\": the engine was given no assets"};
    }
    Result<SceneObject*> LoadTemplate(std::string_view path) override {
        return Failure{"cannot load the asset template \"" + std::string(path) +
                       "\": the engine was given no assets"};
    }
};
}  // namespace

Engine* Engine::current_ = nullptr;
std::vector<Engine*> Engine::live_;
ScreenSize Engine::unownedScreen_;
size_t Engine::registrationCount_ = 0;

/// Makes an engine the running one while it runs its objects' callbacks outside a frame (opening a
/// scene, copying a template in), so that what they look up is this engine's; the engine that ran
/// before is running again afterwards.
class Engine::RunningScope {
public:
    explicit RunningScope(Engine* engine) : previous_(current_) { current_ = engine; }
    ~RunningScope() {
        // The engine that ran before may have gone meanwhile.
        if (std::find(live_.begin(), live_.end(), previous_) != live_.end()) current_ = previous_;
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    Engine* previous_;
};

template <class F>
void Engine::ForEachSystem(const char* hook, F&& call) {
    // Like a component's callback, a service that throws is logged and the frame goes on.
    for (auto& system : systems_) {
        EngineSystem& each = *system;
        try {
            call(each);
        } catch (const std::exception& e) {
            Log::Error(std::string("the ") + hook + " of " + detail::ReadableTypeName(typeid(each)) +
                       " failed: " + e.what());
        }
    }
}

Engine::Engine(EngineOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_unique<RealClock>()),
      assets_(options.assets ? std::move(options.assets) : std::make_unique<NoAssets>()),
      settings_(options.settings ? std::move(options.settings) : std::make_unique<MemorySettings>()),
      random_(options.seed),
      scene_(std::make_unique<Scene>(this, "Empty")) {
    time_.playing_ = options.playing;
    live_.push_back(this);
    current_ = this;
}

Engine::~Engine() {
    // Destroyed callbacks may reach the engine through Current(); afterwards the engine made most
    // recently of those still alive is current again.
    current_ = this;
    scene_->DestroyAll();
    scene_.reset();
    // Asset templates hold dormant objects only; they go after the live scene.
    assets_.reset();
    // Systems go in the order they were added: a window added after the renderer keeps its drawing
    // context until the renderer has let go of it.
    for (auto& system : systems_) system.reset();
    systems_.clear();
    std::erase(live_, this);
    current_ = live_.empty() ? nullptr : live_.back();
}

Engine& Engine::Current() {
    if (current_ == nullptr) throw std::logic_error("no engine is running");
    return *current_;
}

bool Engine::OpenScene(std::string_view name) {
    if (inFrame_) {
        // Objects of the current scene are in use until the frame ends.
        LoadScene(std::string(name));
        return true;
    }
    RunningScope running(this);
    auto staging = assets_->LoadScene(name);
    if (!staging) {
        // A load stopped from outside is no fault of the scene: the engine quits, as it would have at
        // the next frame.
        if (IsStopRequested()) {
            quitRequested_ = true;
            return false;
        }
        Log::Error(staging.error());
        refusedScene_ = std::string(name);
        return false;
    }
    refusedScene_.clear();
    ReplaceScene(std::move(*staging), std::string(name));
    return true;
}

void Engine::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
}

void Engine::ReplaceScene(std::unique_ptr<Scene> staging, std::string name) {
    ForEachSystem("scene unloading", [&](EngineSystem& s) { s.SceneUnloading(*this); });
    scene_->DestroyAll();
    time_.held_ = false;
    scene_ = std::make_unique<Scene>(this, std::move(name));
    // A load asked for by the old scene's destroyed callbacks is dropped: this one wins.
    pendingScene_.reset();
    scene_->Adopt(*staging);
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
    RunningScope running(this);
    Scene staging(nullptr, "copy");
    ObjectCopier::Copy(original, staging);
    return *scene_->Adopt(staging, parent).front();
}

SceneObject& Engine::Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                 Transform* parent) {
    RunningScope running(this);
    Scene staging(nullptr, "copy");
    SceneObject& copy = ObjectCopier::Copy(original, staging);
    Transform& t = copy.GetTransform();
    if (parent != nullptr) {
        t.SetLocalPosition(parent->InverseTransformPoint(position));
        t.SetLocalRotation(glm::inverse(parent->GetRotation()) * rotation);
    } else {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
    }
    return *scene_->Adopt(staging, parent).front();
}

void Engine::RunFrame() {
    current_ = this;
    inFrame_ = true;

    // 1. The clock waits and time advances; outside events are read, then input.
    double seconds = std::clamp(clock_->NextFrame(time_.PacedRate()), 0.0, double(time_.maximumDeltaTime_));
    if (time_.held_) seconds = 0;
    int64_t micros = GameTime::ToMicros(seconds);
    time_.deltaTime_ = float(seconds);
    time_.deltaMicros_ = micros;
    time_.nowMicros_ += micros;
    time_.frame_ += 1;
    ForEachSystem("event reading", [&](EngineSystem& s) { s.ReadEvents(*this); });
    ForEachSystem("start of frame", [&](EngineSystem& s) { s.BeginFrame(*this); });

    // 2. Fixed physics steps while time is owed.
    scene_->RunFirstFrames();
    physicsDebtMicros_ += micros;
    const int64_t step = time_.FixedStepMicros();
    while (physicsDebtMicros_ >= step) {
        physicsDebtMicros_ -= step;
        time_.inPhysicsStep_ = true;
        scene_->Dispatch(kPhasePhysicsStep);
        ForEachSystem("physics step", [&](EngineSystem& s) { s.PhysicsStep(*this, time_.fixedDeltaTime_); });
        time_.inPhysicsStep_ = false;
    }

    // 3. Pointer presses and releases on colliders.
    ForEachSystem("pointer events", [&](EngineSystem& s) { s.PointerEvents(*this); });

    // 4-5. First frames of components that have not had one, then every-frame calls.
    scene_->RunFirstFrames();
    scene_->Dispatch(kPhaseEveryFrame);

    // 6. Routines whose wait is over, then delayed calls that are due.
    routines_.ResumeTimed();
    delayed_.RunDue();

    // 7. Tweens.
    ForEachSystem("tweens", [&](EngineSystem& s) { s.AfterRoutines(*this); });

    // 8. After-every-frame calls.
    scene_->Dispatch(kPhaseAfterEveryFrame);

    // 9. Drawing.
    ForEachSystem("drawing", [&](EngineSystem& s) { s.Render(*this); });

    // 10. Routines waiting for the end of the frame.
    routines_.ResumeEndOfFrame();

    // 11. Deferred destruction, then a requested scene load.
    scene_->ProcessDestruction();
    inFrame_ = false;
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        OpenScene(name);
    }
    // A stop asked for from outside (a signal) ends the run here, between frames, as a load honours it
    // between objects.
    if (IsStopRequested()) quitRequested_ = true;
}

void Engine::RunFrames(int64_t count) {
    for (int64_t i = 0; i < count && !quitRequested_; ++i) RunFrame();
}

void Engine::Run(int64_t maxFrames) {
    for (int64_t i = 0; (maxFrames < 0 || i < maxFrames) && !quitRequested_; ++i) RunFrame();
}

}  // namespace platform
