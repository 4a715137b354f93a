/*
 * Copies values component by component in both directions, with no change of axes or scale.
 */
#pragma once
/// Conversions between the engine's vectors and rotations and Bullet's.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/maths/Math.h"

namespace platform::bullet {

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
// Quat's constructor takes w first, btQuaternion's takes it last: the identity goes in as (1, 0,
// 0, 0) here and as (0, 0, 0, 1) there.
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace platform::bullet
