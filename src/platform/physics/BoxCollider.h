#pragma once
/// A box collider.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    /// Full edge lengths in the object's local units.
    Vec3 Size{1, 1, 1};

    static void Describe(ClassBuilder<BoxCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
};

}  // namespace platform
