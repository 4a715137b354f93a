#pragma once
/// The kinds of engine callback a component class can take part in. A class takes part in a phase only
/// when it overrides the callback, so idle components cost nothing in the frame loop.

#include <cstdint>

namespace platform {

enum Phase : uint32_t {
    kPhaseEveryFrame = 1u << 0,
    kPhaseAfterEveryFrame = 1u << 1,
    kPhasePhysicsStep = 1u << 2,
    kPhaseContact = 1u << 3,
    kPhaseTrigger = 1u << 4,
    kPhaseContact2D = 1u << 5,
    kPhaseTrigger2D = 1u << 6,
    kPhasePointer = 1u << 7,
};

/// The phases that run from per-phase lists in the frame loop, in the order of their list slots.
inline constexpr uint32_t kListedPhases[] = {kPhaseEveryFrame, kPhaseAfterEveryFrame, kPhasePhysicsStep};
inline constexpr int kListedPhaseCount = 3;

}  // namespace platform
