#pragma once
/// Makes the tutorial system's components known to scene data.

namespace QUORVANT::TUTORIAL_SYSTEM {

/// Registers `TutorialManager`, `Tutorial`, `TutorialStage`, `TutorialEventTrigger`,
/// `CollisionListener`, `TutorialModule` and the modules (`TutorialModule_PopUp`), and the engine's own
/// components. Safe to call again.
void RegisterTutorialComponents();

}  // namespace QUORVANT::TUTORIAL_SYSTEM
