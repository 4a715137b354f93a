#pragma once
/// The base of every component: a piece of behaviour or data attached to one scene object.
///
/// A component takes part in a frame phase by overriding its callback; the override must be public.
/// Callbacks run only while the component is live: set up, enabled, and on an object that is switched on
/// together with all its parents.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/objects/Contacts.h"
#include "platform/core/objects/EngineObject.h"
#include "platform/core/objects/Phases.h"
#include "platform/core/reflection/MethodKey.h"
#include "platform/core/time/Routine.h"

namespace platform {

class ClassInfo;
class Drawable;
class Engine;
class Scene;
class SceneObject;
class Transform;

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    /// The scene object that carries this component.
    SceneObject& GetObject() const { return *owner_; }
    Transform& GetTransform() const;
    /// The engine running this component's scene; throws when the component sits in an asset template.
    Engine& GetEngine() const;
    /// The class description this component was made from.
    const ClassInfo& GetClass() const { return *class_; }
    /// The class name as scene data spells it.
    const std::string& GetTypeName() const;

    /// The component's own switch. A switched-off component gets no callbacks; its routines go on.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Whether callbacks reach this component now.
    bool IsLive() const { return live_; }
    /// Whether set-up has run.
    bool IsSetUp() const { return setUp_; }

    // --- Timed routines hosted by this component
    /// Starts `routine`: its first step runs inside this call, up to its first wait. Returns a handle that
    /// reads as finished once the routine ends. The routine ends by itself, when stopped, or when this
    /// component's object is switched off or destroyed. A host that is not live starts nothing.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one routine of this component; a finished or foreign handle is ignored.
    void StopRoutine(RoutineHandle handle);
    /// Stops every routine this component hosts.
    void StopAllRoutines();
    /// Number of routines under way, for tests and tools.
    size_t RoutineCount() const { return routines_.size(); }

    // --- Delayed calls of named operations
    /// Calls the operation registered as `operation` on this component after `delaySeconds` of game time
    /// (at the earliest in the next frame). Logs an error when the class has no such operation.
    void CallLater(std::string_view operation, float delaySeconds);
    /// The same for the operation the class declares for `method` (`CallLater(&Jelly::Unselect, 0.2f)`):
    /// the method is named in code, so a rename fails to compile. Logs an error when the class declares
    /// no operation for it.
    template <class B, class R>
    void CallLater(R (B::*method)(), float delaySeconds) {
        CallLater(KeyOfMethod(method), delaySeconds);
    }
    /// Cancels every pending delayed call of this component.
    void CancelDelayedCalls();
    /// Whether a delayed call of `operation` (or of any operation, when empty) is pending.
    bool HasDelayedCall(std::string_view operation = {}) const;

    /// How the component takes part in drawing, a set of `DrawRole` bits; none unless its class stands
    /// on the renderer's `Drawable`, which sets them once, when made.
    enum DrawRole : uint8_t {
        /// The renderer reads it from its scene's draw list every frame it draws.
        kDrawn = 1u << 0,
        /// Puts its object and everything under it in the layer drawn over the scene.
        kDrawsOver = 1u << 1,
        /// Has something to do before each frame is drawn (`Drawable::BeforeDrawing`).
        kPreparesDrawing = 1u << 2,
    };
    uint8_t GetDrawRole() const { return drawRole_; }

    // --- Engine callbacks
    /// When the component is created on a switched-on object, or when its object is first switched on.
    virtual void OnSetUp() {}
    /// Each time the component becomes live (right after set-up when enabled).
    virtual void OnSwitchedOn() {}
    /// Once, before the first every-frame or physics-step call.
    virtual void OnFirstFrame() {}
    virtual void OnEveryFrame() {}
    virtual void OnAfterEveryFrame() {}
    /// Once per fixed physics step, before the world steps.
    virtual void OnPhysicsStep() {}
    /// Each time the component stops being live.
    virtual void OnSwitchedOff() {}
    /// When the component or its object is destroyed, if set-up had run.
    virtual void OnDestroyed() {}
    /// A contact with another collider began (3D and 2D).
    virtual void OnContactBegin(const ContactInfo&) {}
    virtual void OnContactBegin2D(const ContactInfo&) {}
    /// A collider entered a trigger volume of this object, or this object entered one (3D and 2D).
    virtual void OnTriggerEnter(const TriggerInfo&) {}
    virtual void OnTriggerEnter2D(const TriggerInfo&) {}
    /// The primary pointer went down or up over a collider of this object.
    virtual void OnPointerPress() {}
    virtual void OnPointerRelease() {}

private:
    void CallLater(const MethodKey& method, float delaySeconds);

    friend class SceneObject;
    friend class Scene;
    friend class RoutineScheduler;
    friend class DelayedCalls;
    friend class Drawable;

    SceneObject* owner_ = nullptr;
    const ClassInfo* class_ = nullptr;
    uint32_t phases_ = 0;
    uint32_t phaseSlots_[kListedPhaseCount] = {};
    uint8_t drawRole_ = 0;
    bool enabled_ = true;
    bool setUp_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroyRequested_ = false;
    bool firstFrameQueued_ = false;
    std::vector<RoutineHandle> routines_;
    uint32_t pendingDelayedCalls_ = 0;
};

}  // namespace platform
