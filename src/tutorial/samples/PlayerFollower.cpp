/*
 * Keeps the camera at a fixed offset from the followed object. OnFirstFrame must run before the
 * chase, as it records the offset that OnEveryFrame adds to the target's position.
 */
#include "tutorial/samples/PlayerFollower.h"

#include <algorithm>
#include <string>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/log/Log.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {
namespace {

/// The chase rates, per second, of the place and of the heading.
constexpr float kPositionRate = 5;
constexpr float kRotationRate = 0.5f;

/// The normalised linear blend from `from` to `to` by `t`, the short way round.
platform::Quat Blend(platform::Quat from, platform::Quat to, float t) {
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way.
    if (glm::dot(from, to) < 0) to = -to;
    const platform::Quat mixed(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                               from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
    // A linear blend of unit quaternions is shorter than 1, down to about 0.71 halfway at a dot
    // product of 0, so it is scaled back to a rotation.
    return glm::normalize(mixed);
}

}  // namespace

void PlayerFollower::Describe(platform::ClassBuilder<PlayerFollower>& c) {
    c.Field("player", &PlayerFollower::player);
}

void PlayerFollower::OnFirstFrame() {
    const platform::Transform* followed = player.Get();
    if (followed == nullptr) {
        platform::Log::Error(
            "PlayerFollower on '" + GetObject().GetName() + "': player is not set; the camera stays", this);
        return;
    }
    offset = GetTransform().GetPosition() - followed->GetPosition();
}

void PlayerFollower::OnEveryFrame() {
    const platform::Transform* followed = player.Get();
    if (followed == nullptr) return;
    const float dt = GetEngine().GetTime().DeltaTime();
    platform::Transform& self = GetTransform();
    // A frame of 0.02 s closes a tenth of the gap; from 0.2 s on the clamp lands on the target
    // instead of overshooting.
    const float move = std::clamp(dt * kPositionRate, 0.0f, 1.0f);
    self.SetPosition(glm::mix(self.GetPosition(), followed->GetPosition() + offset, move));
    const float turn = std::clamp(dt * kRotationRate, 0.0f, 1.0f);
    self.SetRotation(Blend(self.GetRotation(), followed->GetRotation(), turn));
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
