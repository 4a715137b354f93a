/*
 * Eases an object back and forth between its first-frame position and that position plus Offset,
 * working from total elapsed time.
 */
#include "platform/tween/Patrol.h"

#include <cmath>
#include <numbers>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"

namespace platform {

void Patrol::Describe(ClassBuilder<Patrol>& c) {
    c.Field("Offset", &Patrol::Offset).Field("Period", &Patrol::Period).Field("Phase", &Patrol::Phase);
}

float Patrol::ShareAt(double elapsed) const {
    // Written negated so a NaN Period also gives 0.
    if (!(Period > 0)) return 0;
    const double turns = elapsed / Period + Phase;
    // With Period 4 and Phase 0, elapsed 1 gives 0.5, 2 gives 1 and 4 gives 0.
    return float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * turns));
}

void Patrol::OnFirstFrame() {
    // Taken before the move below, or a Phase of 0.5 would shift the whole path by Offset.
    start_ = GetTransform().GetPosition();
    GetTransform().SetPosition(start_ + Offset * ShareAt(0));
}

void Patrol::OnEveryFrame() {
    elapsed_ += GetEngine().GetTime().DeltaTime();
    GetTransform().SetPosition(start_ + Offset * ShareAt(elapsed_));
}

}  // namespace platform
