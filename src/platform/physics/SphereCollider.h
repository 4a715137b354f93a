#pragma once
/// A sphere collider.

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    /// Radius in the object's local units (scaled by its largest scale axis).
    float Radius = 0.5f;

    static void Describe(ClassBuilder<SphereCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
};

}  // namespace platform
