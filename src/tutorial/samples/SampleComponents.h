#pragma once
/// Makes the tutorial samples' components known to scene data.

namespace QUORVANT::TUTORIAL_SYSTEM::Samples {

/// Registers `Candy`, `CandyManager`, `Player` and `PlayerFollower`, with the tutorial system's and the
/// engine's own components. Safe to call again.
void RegisterSampleComponents();

}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples
