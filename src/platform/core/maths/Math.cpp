#include "platform/core/maths/Math.h"

#include <algorithm>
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
    // The rotation matrix is yaw(y) * pitch(x) * roll(z); r(row, col) reads it (glm stores columns).
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto r = [&](int row, int col) { return m[col][row]; };
    float sinPitch = std::clamp(-r(1, 2), -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(r(0, 2), r(2, 2));
        roll = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis: put it all in the yaw.
        yaw = std::atan2(-r(2, 0), r(0, 0));
        roll = 0;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

}  // namespace platform
