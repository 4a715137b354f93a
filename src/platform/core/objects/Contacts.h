#pragma once
/// What a component hears when a contact or a trigger-volume entry begins, or when the pointer presses
/// or releases on its collider. The physics and input services fill these in.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"

namespace platform {

class Component;
class SceneObject;

/// The beginning of a contact between two colliders (3D or 2D), seen from one of them.
struct ContactInfo {
    /// The other collider and its scene object.
    Ref<Component> otherCollider;
    Ref<SceneObject> otherObject;
    /// This side's collider.
    Ref<Component> ownCollider;
    /// A contact point and the normal pointing from the other collider towards this one (world space).
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    /// Speed at which the two bodies met.
    Vec3 relativeVelocity{0, 0, 0};
};

/// A collider entering a trigger volume, seen from either side.
struct TriggerInfo {
    Ref<Component> otherCollider;
    Ref<SceneObject> otherObject;
    Ref<Component> ownCollider;
};

}  // namespace platform
