#pragma once

namespace platform {

/// Makes the 2D physics components (`RigidBody2D`, `BoxCollider2D`) known to scene data.
void RegisterPhysics2DComponents();

}  // namespace platform
