/*
 * Animates a transform with up to four looping routines: spin, pulse, bob and turn towards the
 * camera. TweenAnimation is the entry point: it stops what an earlier call left running, remembers
 * the new host component and starts a routine for each flag that is on. Each routine moves the
 * object a step, waits for the end of the frame and looks the object up again, so it ends once the
 * object is gone. The free functions supply the wave, the vector blend and the facing rotation
 * that the routines use.
 */
#include "tutorial/modules/TweenData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/Camera.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TweenData::Describe(platform::RecordBuilder<TweenData>& r) {
    r.Field("Obj", &TweenData::Obj)
        .Field("rotate", &TweenData::rotate)
        .Field("scale", &TweenData::scale)
        .Field("yoyo", &TweenData::yoyo)
        .Field("lookAtCamera", &TweenData::lookAtCamera)
        .Field("Speed", &TweenData::Speed);
}

// A triangle wave from 0 to `length` and back. For length 1.5 and t = 2, the remainder by 3 is 2,
// which lies 0.5 from the peak, so the result is 1. A negative length mirrors the wave below 0,
// and a negative t counts as 0.
float PingPong(float t, float length) {
    // The remainder by a zero span would not be a number.
    if (length == 0) return 0;
    const float span = std::abs(length);
    const float wave = span - std::abs(std::fmod(std::max(t, 0.0f), 2 * span) - span);
    return length < 0 ? -wave : wave;
}

// Turns the direction along the arc between the vectors and blends the length separately: halfway
// from {2, 0, 0} to {0, 4, 0} points at 45 degrees with length 3.
platform::Vec3 SlerpVector(platform::Vec3 from, platform::Vec3 to, float factor) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    // A vector of almost no length has no direction to divide out, so the blend is linear.
    if (fromLength < 1e-6f || toLength < 1e-6f) return from + (to - from) * factor;
    const platform::Vec3 a = from / fromLength;
    const platform::Vec3 b = to / toLength;
    // Rounding can push the dot product of two unit vectors just past 1, where acos has no result;
    // hence the clamp.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    // On one line (or opposite, where no great circle is singled out) the blend is linear.
    if (angle < 1e-4f || angle > 3.14159f) return from + (to - from) * factor;
    const float sine = std::sin(angle);
    const platform::Vec3 direction =
        a * (std::sin((1 - factor) * angle) / sine) + b * (std::sin(factor * angle) / sine);
    return direction * (fromLength + (toLength - fromLength) * factor);
}

// Builds the rotation that takes the local z axis to `forward` and keeps y as near to `up` as it
// can. A forward of almost no length gives the identity.
platform::Quat LookRotation(platform::Vec3 forward, platform::Vec3 up) {
    if (glm::length(forward) < 1e-6f) return platform::IdentityQuat();
    const platform::Vec3 f = glm::normalize(forward);
    platform::Vec3 right = glm::cross(up, f);
    if (glm::length(right) < 1e-6f) {
        // Looking straight along `up`: any right angle to it will do.
        right = glm::cross(std::abs(f.x) < 0.9f ? platform::Vec3(1, 0, 0) : platform::Vec3(0, 0, 1), f);
    }
    right = glm::normalize(right);
    const platform::Vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

void TweenData::TweenAnimation(platform::Component& behaviour) {
    platform::Component* previous = host.Get();
    // Handles are stopped on the previous host too, because the same data may have been started
    // from another component.
    for (platform::RoutineHandle* handle :
         {&rotateCoroutine, &scaleCoroutine, &yoyoCoroutine, &lookAtCameraCoroutine}) {
        if (handle->IsRunning()) {
            behaviour.StopRoutine(*handle);
            if (previous != nullptr && previous != &behaviour) previous->StopRoutine(*handle);
        }
    }
    host = behaviour;

    // Checked after the stop above, so a call without Obj still ends the old animations. With no
    // flag on there is nothing to report.
    if (!Obj && (rotate || scale || yoyo || lookAtCamera)) {
        TutorialManager::Report(
            behaviour.GetObject().GetName() + ": the TweenData's Obj is not set, so nothing is animated",
            &behaviour.GetObject(), DebugType::Error);
        return;
    }
    // The routines take Speed by value, so a change to it takes effect at the next TweenAnimation
    // call.
    if (rotate) rotateCoroutine = behaviour.StartRoutine(Rotate(Obj, Speed));
    if (scale) scaleCoroutine = behaviour.StartRoutine(Scale(Obj, Speed));
    if (yoyo) yoyoCoroutine = behaviour.StartRoutine(Yoyo(Obj, Speed));
    if (lookAtCamera) lookAtCameraCoroutine = behaviour.StartRoutine(LookAtTheCamera(Obj, Speed, rotate));
}

// An animated object that is destroyed simply ends the routines that move it.

platform::Routine TweenData::Rotate(platform::Ref<platform::Transform> obj, float speed) {
    while (platform::Transform* t = obj.Get()) {
        // Speed 1 is a full turn per unit of frame time; at speed 0.5 a frame of 0.02 turns the
        // object 3.6 degrees.
        const float degrees = FrameTime() * 360 * speed;
        t->SetLocalRotation(t->GetLocalRotation() * platform::QuatFromEuler({0, degrees, 0}));
        co_await platform::EndOfFrame();
    }
}

platform::Routine TweenData::Scale(platform::Ref<platform::Transform> obj, float speed) {
    if (!obj) co_return;
    // Whatever scale the object has now becomes the upper end of every pulse, so the object must
    // be at its rest size when this starts.
    const platform::Vec3 rest = obj->GetLocalScale();
    for (;;) {
        for (const platform::Vec3 target : {rest * 0.75f, rest}) {
            PhaseProgress t;
            do {
                platform::Transform* transform = obj.Get();
                if (transform == nullptr) co_return;
                t.Advance();
                // The blend starts from the current scale, so the factor is a share of the gap
                // still left: at speed 10 and t = 0.5 it is 0.05.
                transform->SetLocalScale(
                    SlerpVector(transform->GetLocalScale(), target, Clamp01(float(t.Get()) * speed * 0.01f)));
                co_await platform::EndOfFrame();
            } while (!t.Reached());
        }
        co_await platform::EndOfFrame();
    }
}

platform::Routine TweenData::Yoyo(platform::Ref<platform::Transform> obj, float speed) {
    if (!obj) co_return;
    PhaseProgress t;
    // The wave runs between 0 and this height in the parent's space: an object that starts at y =
    // 1 gets a top of 1.5. A start below -0.5 gives a negative top, which PingPong accepts.
    const float top = obj->GetLocalPosition().y + 0.5f;
    platform::Vec3 target = obj->GetLocalPosition();
    while (platform::Transform* transform = obj.Get()) {
        const float dt = FrameTime();
        t.Advance(speed);
        target.y = PingPong(float(t.Get()), top);
        const platform::Vec3 position = transform->GetLocalPosition();
        // Each frame closes part of the gap, 0.2 of it for a frame of 0.02. The clamp makes a
        // frame of 0.1 or longer land on the target instead of passing it.
        transform->SetLocalPosition(position + (target - position) * Clamp01(dt * 10));
        co_await platform::EndOfFrame();
    }
}

platform::Routine TweenData::LookAtTheCamera(platform::Ref<platform::Transform> obj, float speed,
                                             bool rotate) {
    if (!obj) co_return;
    // Both routines would set the same object's rotation every frame, so the spin wins and this
    // one ends.
    if (rotate) {
        TutorialManager::Report(
            obj->GetObject().GetName() + ": LookAt mode will not work because rotate mode is on",
            &obj->GetObject(), DebugType::Error);
        co_return;
    }
    // A missing camera is reported once each time it goes missing; the turn resumes when one appears.
    bool cameraMissingReported = false;
    while (platform::Transform* transform = obj.Get()) {
        if (const platform::Camera* camera = platform::Camera::Main()) {
            cameraMissingReported = false;
            const platform::Vec3 toCamera = camera->GetTransform().GetPosition() - transform->GetPosition();
            const platform::Quat target = LookRotation(toCamera, {0, 1, 0});
            // Normalized at every step so that rounding does not build up in the rotation over
            // many frames.
            transform->SetRotation(
                glm::normalize(glm::slerp(transform->GetRotation(), target, Clamp01(FrameTime() * speed))));
        } else if (!cameraMissingReported) {
            cameraMissingReported = true;
            TutorialManager::Report(
                transform->GetObject().GetName() + ": lookAtCamera finds no main camera; it waits for one",
                &transform->GetObject(), DebugType::Error);
        }
        co_await platform::EndOfFrame();
    }
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
