#pragma once
/// Makes the 3D physics components known to scene data.

namespace platform {

/// Registers RigidBody, the colliders, the joints and CharacterController with the global class registry.
void RegisterPhysicsComponents();

}  // namespace platform
