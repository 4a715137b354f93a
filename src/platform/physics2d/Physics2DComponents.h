#pragma once

namespace platform {

/// Makes the 2D physics components (`Rigidbody2D`, `BoxCollider2D`) known to scene data.
void RegisterPhysics2DComponents();

}  // namespace platform
