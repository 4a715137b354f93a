#pragma once
/// A capsule collider: a cylinder with half-sphere ends along one local axis.

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    /// Radius of the cylinder and the end caps.
    float Radius = 0.5f;
    /// Full length from tip to tip, caps included (at least twice the radius).
    float Height = 2;
    /// The local axis the capsule lies along: 0 = X, 1 = Y, 2 = Z.
    int Direction = 1;

    static void Describe(ClassBuilder<CapsuleCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
};

}  // namespace platform
