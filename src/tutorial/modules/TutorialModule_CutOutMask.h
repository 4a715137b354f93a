#pragma once
/// Darkens the whole screen except a rounded hole over one interface control, the target, and stops
/// pointer presses outside the hole, so that the player can press only that control.
///
/// The scene sets the pieces up on a canvas drawn above the target's: the cut-out shape (`MaskObject`,
/// an image with an inverted mask that does not show its own picture, a rounded sprite sliced), the
/// darkening fill (`MaskFill`, a child of the shape, stretched far beyond it so it covers the screen),
/// and four click blockers (images, transparent or not: any drawn image takes presses). The module lays
/// them out over the target (`UpdateData`) and colours the fill.
///
/// When it is switched on it lays itself out; in play, the hole then closes in from very wide
/// (`HoleScale` 250) onto the target over one second, laid out every frame, ends at the configured
/// `HoleScale`, and from then on follows the target every frame while the module is on (a target that
/// moves or resizes keeps its hole). The blockers stand around the hole at the configured `HoleScale` all
/// along, so while the hole closes in only the target takes presses, as it does afterwards. All of it
/// runs as timed routines of the module, which end when it is switched off: a switched-off mask costs
/// nothing per frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialModule_CutOutMask : public TutorialModule {
public:
    // Settings
    /// The cut-out shape, laid over the target. Its object holds the inverted mask.
    platform::Ref<platform::ScreenImage> MaskObject;
    /// The darkening fill; takes `MaskColor`.
    platform::Ref<platform::ScreenImage> MaskFill;
    /// The press blockers around the hole: [0] below it, [1] above, [2] to its right, [3] to its left.
    /// Their sizes are the scene's: each must reach from its place over the screen outside the hole. With
    /// the pivot in the middle, 5000 × 2500 interface units (width × height) for the blockers below and
    /// above and 2500 × 5000 for the others leave 10 units between each blocker and the edge of a hole
    /// pivoted in its middle.
    std::vector<platform::Ref<platform::ScreenImage>> ClickBlockers;
    /// Hole enlargement: the hole is 20 × (HoleScale − 1) units wider and taller than the target.
    float HoleScale = 1;
    /// Corner rounding of the hole (larger is rounder), through the shape's pixels-per-unit multiplier.
    float HoleRadius = 0.8f;
    /// The fill's colour.
    platform::Color MaskColor{0, 0, 0, 0};
    /// The control the hole reveals. The shape copies its anchors, pivot, size and position, so the
    /// shape's parent must span the same rectangle as the target's (both filling the screen, say).
    platform::Ref<platform::RectTransform> TargetUI;

    static void Describe(platform::ClassBuilder<TutorialModule_CutOutMask>& c);

    /// Lays the mask out over the target, then (in play) closes the hole in and keeps it on the target.
    platform::Routine ActiveTheModuleEnum() override;

    /// Lays the mask out now from `TargetUI` and the settings: the shape's rounding and rectangle, the
    /// fill's colour, the blockers' places. The module calls it itself while it is on.
    void UpdateData();

    /// Whether the focus animation is running (`HoleScale` is then the animation's, not the setting).
    bool IsFocusing() const { return configuredHoleScale.has_value(); }

    void OnSwitchedOff() override;

private:
    /// The `HoleScale` configured in the scene while the focus animation replaces it; empty otherwise.
    std::optional<float> configuredHoleScale;
    platform::RoutineHandle focusRoutine;
    /// Set-up problems already reported (one bit each), so each is said once.
    uint32_t reported = 0;

    /// The hole closes in from very wide onto the target, laid out each frame; then, at the configured
    /// `HoleScale`, it is laid out once a frame for as long as the module is on.
    platform::Routine StartFocusAnimation();
    /// Gives `HoleScale` back its configured value if an animation had replaced it.
    void EndFocus();
    /// Reports, once each, the pieces the scene left out.
    void CheckSetUp();
    /// Whether `problem` is new; marks it reported.
    bool FirstTime(uint32_t problem);
    /// Writes `message`, after the module's name, to the tutorial log as an error.
    void Report(const std::string& message);
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
