#pragma once
/// The tutorial manager's check of its scene's tutorial data, run once at its first frame, when it has
/// collected its tutorials and before any of them starts. A trigger kind whose target is missing (so
/// that its stage can never start or complete), and a stage or tutorial that the manager never runs, is
/// reported once, as an error or warning of the engine log that names the object and the field, whether
/// the tutorial log's debug mode is on or not. The tutorial log's own lines are written as before.

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialManager;

/// Checks the tutorials of `manager` and the tutorial objects of its scene that are not below it;
/// switched-off objects are left out, as the manager leaves them out.
void CheckTutorialScene(const TutorialManager& manager);

}  // namespace QUORVANT::TUTORIAL_SYSTEM
