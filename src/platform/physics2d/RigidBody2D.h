#pragma once
/// A body of the 2D physics world: it moves its scene object and carries the colliders on the object and
/// below it (down to the next body).

#include <array>
#include <utility>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/ServiceMember.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/physics2d/PhysicsWorld2D.h"

class b2Body;

namespace platform {

/// How the world moves a body.
enum class BodyType2D : uint8_t {
    /// Moved by gravity, forces and contacts.
    Dynamic,
    /// Moved only by its velocity and `MovePosition`; pushes dynamic bodies, is not pushed.
    Kinematic,
    /// Never moves by itself; moved only when code moves its transform.
    Static,
};

template <>
struct EnumNames<BodyType2D> {
    using E = BodyType2D;
    static constexpr std::array<std::pair<E, const char*>, 3> values = {
        {{E::Dynamic, "Dynamic"}, {E::Kinematic, "Kinematic"}, {E::Static, "Static"}}};
};

/// Makes its scene object a body of the `PhysicsWorld2D`. The body exists while the component is live.
///
/// The fields are read when the body is made; after changing them on a live body, call `ApplySettings`.
class RigidBody2D : public ServiceMember<PhysicsWorld2D> {
public:
    // Settings
    BodyType2D BodyType = BodyType2D::Dynamic;  ///< how the world moves the body
    float Mass = 1;                             ///< total mass of a dynamic body, spread over its colliders
    float GravityScale = 1;                     ///< multiplies the world's gravity for this body
    float LinearDamping = 0;                    ///< slows the body down in proportion to its speed
    bool FixedRotation = false;                 ///< the body never turns

    static void Describe(ClassBuilder<RigidBody2D>& c);

    /// The linear velocity in world units per second. Set before the body exists, it is the body's
    /// starting velocity.
    Vec2 GetVelocity() const;
    void SetVelocity(Vec2 velocity);
    /// The turning speed about Z in degrees per second, counter-clockwise positive; a body with
    /// `FixedRotation` keeps 0.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Moves a kinematic body to `position` (world X–Y) during the next physics step, so that it pushes
    /// the dynamic bodies in its way; its velocity is back to what it was after that step. Bodies of the
    /// other types are placed there directly at the next step.
    void MovePosition(Vec2 position);
    /// Applies changed settings to the live body.
    void ApplySettings();
    /// Whether the body is in the world now.
    bool IsInWorld() const { return body_ != nullptr; }

    ~RigidBody2D() override;

private:
    friend class PhysicsWorld2D;

    void Join(PhysicsWorld2D& world) override;
    void Leave(PhysicsWorld2D& world) override;

    b2Body* body_ = nullptr;
    Vec2 startVelocity_{0, 0};
    float startAngularVelocity_ = 0;
    bool hasMoveTarget_ = false;
    Vec2 moveTarget_{0, 0};
};

}  // namespace platform
