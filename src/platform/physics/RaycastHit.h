#pragma once
/// What a ray cast into the 3D physics world found.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"

namespace platform {

class Collider;
class SceneObject;

/// One collider a ray met.
struct RaycastHit {
    /// The collider hit and the scene object carrying it.
    Ref<Collider> collider;
    Ref<SceneObject> object;
    /// Where the ray met the surface, and the surface normal there (world space).
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    /// Distance from the ray's origin to `point`.
    float distance = 0;
};

}  // namespace platform
