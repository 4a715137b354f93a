#pragma once
/// What a 2D ray cast reports about one collider it met: the 3D `RaycastHit` on the X–Y plane.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"

namespace platform {

class BoxCollider2D;
class SceneObject;

/// One collider met by a ray of `PhysicsWorld2D`, in world space (the X–Y plane).
struct RaycastHit2D {
    /// The collider the ray met.
    Ref<BoxCollider2D> collider;
    /// The scene object carrying that collider.
    Ref<SceneObject> object;
    /// Where the ray met the collider's surface.
    Vec2 point{0, 0};
    /// The surface normal there, of unit length, pointing out of the collider.
    Vec2 normal{0, 0};
    /// Distance from the ray's origin to `point`.
    float distance = 0;
};

}  // namespace platform
