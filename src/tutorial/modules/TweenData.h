#pragma once
/// The looping transform animator of the modules: it spins, pulses, bobs or turns an object to face the
/// main camera. A module holds one as a configured field and hands itself over as the host of the
/// timed routines, so that they end when the module is switched off.
///
/// Each routine does its first step when it is started and then one step at the end of every frame.
/// The routines work on the settings as they were when `TweenAnimation` started them (the object, the
/// flags and `Speed`): a change takes effect at the next `TweenAnimation`. They never reach back into
/// the `TweenData`, which may therefore be a short-lived value.

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/time/Routine.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

struct TweenData {
    /// One line of what the record is for, in the class reference.
    static constexpr const char* kAbout =
        "The modules' looping animation of an object: spin, pulse, bob or face the main camera.";
    /// The object that is animated.
    platform::Ref<platform::Transform> Obj;
    /// Spin about the object's local up axis, `Speed` turns a second.
    bool rotate = false;
    /// Pulse the local scale between its rest value and three quarters of it, one second each way;
    /// `Speed` sets how far each frame moves towards the phase's target.
    bool scale = false;
    /// Bob the local height along a triangular wave between 0 and the start height + 0.5; `Speed`
    /// sets how fast the wave runs.
    bool yoyo = false;
    /// Turn towards the main camera, by dt × `Speed` of the remaining turn each frame. Refused, with
    /// an error line, when `rotate` is on: both would write the rotation.
    bool lookAtCamera = false;
    float Speed = 0.5f;

    static void Describe(platform::RecordBuilder<TweenData>& r);

    /// Stops the routines this `TweenData` started last, then starts one on `behaviour` for each flag
    /// that is on, in the order spin, pulse, bob, look-at. With no `Obj` nothing starts, and one error
    /// line names the host's object and the field.
    void TweenAnimation(platform::Component& behaviour);

    /// Whether the routine of each kind started last is still under way.
    bool IsRotating() const { return rotateCoroutine.IsRunning(); }
    bool IsScaling() const { return scaleCoroutine.IsRunning(); }
    bool IsYoyoing() const { return yoyoCoroutine.IsRunning(); }
    bool IsLookingAtCamera() const { return lookAtCameraCoroutine.IsRunning(); }

private:
    platform::RoutineHandle rotateCoroutine;
    platform::RoutineHandle scaleCoroutine;
    platform::RoutineHandle yoyoCoroutine;
    platform::RoutineHandle lookAtCameraCoroutine;
    /// The component the recorded routines run on, so that a restart on another host still stops them.
    platform::Ref<platform::Component> host;

    static platform::Routine Rotate(platform::Ref<platform::Transform> obj, float speed);
    static platform::Routine Scale(platform::Ref<platform::Transform> obj, float speed);
    static platform::Routine Yoyo(platform::Ref<platform::Transform> obj, float speed);
    static platform::Routine LookAtTheCamera(platform::Ref<platform::Transform> obj, float speed,
                                             bool rotate);
};

/// The triangular wave that runs from 0 up to `length` and back as `t` grows by 2 × |`length`|; a
/// negative length runs the wave below 0, and a length of 0 gives 0.
float PingPong(float t, float length);

/// The blend of two vectors that turns the direction along the great circle and blends the length
/// linearly; for vectors on one line it is the linear blend.
platform::Vec3 SlerpVector(platform::Vec3 from, platform::Vec3 to, float factor);

/// The rotation whose forward axis (+Z) points along `forward` with its up axis as near `up` as it
/// can be; the identity for a zero `forward`.
platform::Quat LookRotation(platform::Vec3 forward, platform::Vec3 up);

}  // namespace QUORVANT::TUTORIAL_SYSTEM
