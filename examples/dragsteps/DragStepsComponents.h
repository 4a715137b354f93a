#pragma once

namespace dragsteps {

/// Makes the game's components (Draggable, StepBadge) and the tutorial system's known to scene data.
/// Safe to call again.
void RegisterDragStepsComponents();

}  // namespace dragsteps
