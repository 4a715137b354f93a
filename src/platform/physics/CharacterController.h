#pragma once
/// Moves its object as an upright capsule that stops at colliders and slides along them, for walking
/// characters that game code steers directly rather than through forces.
///
/// The capsule is not a body of the world: other bodies do not collide with it, and nothing moves it
/// except `Move`.

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics/CollisionFlags.h"

namespace platform {

class CharacterController : public Component {
public:
    /// The capsule's radius and full height (caps included), upright along the world's Y axis.
    float Radius = 0.5f;
    float Height = 2;
    /// The capsule's centre in the object's local space.
    Vec3 Center{0, 0, 0};
    /// The gap kept between the capsule and what it stops at.
    float SkinWidth = 0.01f;

    static void Describe(ClassBuilder<CharacterController>& c);

    /// Moves the object by `displacement` as far as colliders let it, sliding along what it meets, and
    /// says which sides touched something. Trigger colliders and the object's own colliders are passed
    /// through. Without a physics world the object moves freely.
    CollisionFlags Move(Vec3 displacement);
    /// Whether the last move ended standing on something.
    bool IsGrounded() const { return grounded_; }
    /// The sides touched during the last move.
    CollisionFlags GetCollisionFlags() const { return flags_; }

private:
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
};

}  // namespace platform
