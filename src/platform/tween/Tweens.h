#pragma once
/// Tweens: values that run from where they are to a target over a stretch of game time, with an eased
/// curve. The service advances every tween once per frame, after timed routines and delayed calls.
///
///     auto& tweens = TweensOf(engine);
///     tweens.Move(box.GetTransform(), {0, 2, 0}, 0.5f, [] { Log::Info("arrived"); });
///
/// Rules:
/// - The start value is read when the tween is made; the eased fraction is t(2 - t) (ease-out quadratic)
///   of the elapsed share t of the duration.
/// - A tween first advances in the frame after the one it was made in, so one made between frames moves
///   in the next frame, and one made during a frame (by a component, a routine or a completion) waits for
///   the following one. A tween of `d` seconds made at game time `s` ends in the first frame whose time is
///   at least `s + d`; a duration of 0 (or less) ends at the first advance.
/// - Tweens apply in the order they were made, so when several drive one value in a frame the one made
///   last decides it.
/// - On its last advance the value is set exactly to the end value, then the completion runs. A
///   completion may start new tweens.
/// - A tween belongs to a scene object (the target's object for moves and turns). It ends quietly, without
///   its completion, when that object is destroyed, when it is killed, or when the scene is replaced.
/// - An exception thrown by a tween's callback is logged and ends that tween.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"

namespace platform {

class Engine;
class RigidBody;
class SceneObject;
class Transform;

/// Names one tween. An empty handle names none; a handle stays unique for the life of its service.
struct TweenHandle {
    uint64_t id = 0;
    bool IsSet() const { return id != 0; }
    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;
};

/// The engine's one easing: ease-out quadratic, t(2 - t), for t clamped to 0..1.
float EaseOutQuad(float t);

class Tweens final : public EngineSystem {
public:
    /// Moves `target` to the world position `worldPosition`.
    TweenHandle Move(Transform& target, Vec3 worldPosition, float duration,
                     std::function<void()> onComplete = {});
    /// Moves the rigid body `target` to the world position `worldPosition`: a kinematic body in a physics
    /// world moves there through the world's kinematic movement (pushing what is in its way); otherwise
    /// its object's transform is placed directly.
    TweenHandle MoveBody(RigidBody& target, Vec3 worldPosition, float duration,
                         std::function<void()> onComplete = {});
    /// Moves `target` to the position `localPosition` relative to its parent.
    TweenHandle MoveLocal(Transform& target, Vec3 localPosition, float duration,
                          std::function<void()> onComplete = {});
    /// Turns `target` to the world rotation given by `eulerDegrees`, along the shorter arc.
    TweenHandle Rotate(Transform& target, Vec3 eulerDegrees, float duration,
                       std::function<void()> onComplete = {});
    /// Calls `apply` with the eased fraction (0 to 1) each time the tween advances, ending with exactly 1.
    /// The tween belongs to `owner`; with an empty owner nothing starts and the handle is empty.
    TweenHandle Custom(Ref<SceneObject> owner, float duration, std::function<void(float eased)> apply,
                       std::function<void()> onComplete = {});

    /// Ends a tween without its completion; a finished or empty handle is ignored.
    void Kill(TweenHandle handle);
    /// Ends, without completion, every tween belonging to `object`. Returns how many ended.
    int KillAll(SceneObject& object);
    /// Whether the tween is still running.
    bool IsActive(TweenHandle handle) const;
    /// Number of running tweens.
    int ActiveCount() const;

    void BeginFrame(Engine&) override;
    void AfterRoutines(Engine& engine) override;
    void SceneUnloading(Engine&) override;

private:
    struct Entry {
        uint64_t id = 0;
        Ref<SceneObject> owner;
        int64_t durationMicros = 0;
        int64_t elapsedMicros = 0;
        int64_t madeInFrame = 0;
        std::function<void(float)> apply;
        std::function<void()> onComplete;
        bool ended = false;
    };

    TweenHandle Start(Ref<SceneObject> owner, float duration, std::function<void(float)> apply,
                      std::function<void()> onComplete);
    Entry* FindRunning(TweenHandle handle) const;
    void Compact();

    // Boxed so that a callback adding tweens never moves the entry whose callback is running.
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    bool advancing_ = false;
};

/// The engine's tween service, which the program adds (after the worlds); throws `MissingSystemError`
/// when it has not.
Tweens& TweensOf(Engine& engine);

}  // namespace platform
