#include "platform/core/Math.h"

#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace platform {

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Values a rounding step below 360 read as 0, so that a full turn compares equal to none.
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

Quat QuatFromEuler(Vec3 degrees) {
    Vec3 r = glm::radians(degrees);
    return glm::normalize(glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z)));
}

Vec3 EulerFromQuat(Quat rotation) {
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), yaw, pitch, roll);
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

}  // namespace platform
