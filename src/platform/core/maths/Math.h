#pragma once
/// Vector and rotation types of the engine, with the Euler-angle conventions used throughout.
///
/// Euler angles are in degrees and are applied Z first, then X, then Y (a roll, a pitch, then a yaw about
/// the world's up axis), so the rotation is `yaw * pitch * roll`. Angles read back lie in [0, 360).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
/// Two whole numbers: a size in pixels (width, height).
using Vec2Int = glm::ivec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour with red, green, blue and alpha in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

/// The rotation that turns by `degrees` (x, y, z) in the engine's Euler order.
Quat QuatFromEuler(Vec3 degrees);
/// The Euler angles in degrees, each in [0, 360), that give `rotation`.
Vec3 EulerFromQuat(Quat rotation);
/// The identity rotation.
inline Quat IdentityQuat() {
    return Quat(1, 0, 0, 0);
}

}  // namespace platform
