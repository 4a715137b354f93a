#pragma once
/// A service that takes part in the frame loop beside the components: the physics worlds, tweens, input,
/// the renderer. Each hook runs at a fixed place of the frame (see docs/ARCHITECTURE.md).

namespace platform {

class Engine;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Right after the frame's wait and the advance of time, for every system before any `BeginFrame`:
    /// take in what came from outside the program (the window's events). The one place that reads them,
    /// so that whatever arrived while the frame waited reaches this frame's input.
    virtual void ReadEvents(Engine&) {}
    /// Start of the frame, after every system has read its events: read input.
    virtual void BeginFrame(Engine&) {}
    /// One fixed step, after the components' physics-step calls: step the worlds, report contacts.
    virtual void PhysicsStep(Engine&, float) {}
    /// After the physics steps: pointer presses and releases on colliders.
    virtual void PointerEvents(Engine&) {}
    /// After routines and delayed calls: advance tweens.
    virtual void AfterRoutines(Engine&) {}
    /// After the after-every-frame calls: draw.
    virtual void Render(Engine&) {}
    /// Before the current scene's objects are destroyed for a scene load.
    virtual void SceneUnloading(Engine&) {}
};

}  // namespace platform
