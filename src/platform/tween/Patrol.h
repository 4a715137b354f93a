#pragma once
/// Moves its object to and fro along a straight line, from where it stood at its first frame to that
/// place + `Offset` and back, once every `Period` seconds of game time, easing out at both ends (a lift,
/// a guard walking a beat, something for a demonstration to follow). Only the position is written.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

class Patrol : public Component {
public:
    // Settings
    /// The far end of the beat, from the start.
    Vec3 Offset{0, 0, 0};
    /// Seconds for the way there and back.
    float Period = 4;
    /// Where on the beat the object starts, as a share of the period (0 at the start, 0.5 at the far end).
    float Phase = 0;

    static void Describe(ClassBuilder<Patrol>& c);

    void OnFirstFrame() override;
    void OnEveryFrame() override;

    /// The share of `Offset` covered at `elapsed` seconds into the beat: 0 to 1 and back, eased.
    float ShareAt(double elapsed) const;

private:
    Vec3 start_{0, 0, 0};
    double elapsed_ = 0;
};

}  // namespace platform
