#pragma once
/// Turns the primary pointer into calls on the jelly under the finger: `Select` at the press, `Move`
/// on every frame of the drag and a delayed `Unselect` after the release. Only while the game is playing.

#include <cstdint>

#include "platform/core/objects/LayerMask.h"
#include "platform/core/objects/Ref.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Canvas.h"
#include "shell/managers/Manager.h"

namespace jelly {

class Jelly;

class InputManager : public Manager<InputManager> {
public:
    static void Describe(platform::ClassBuilder<InputManager>& c);

    void OnEveryFrame() override;

    /// True from a press that took a jelly until the release.
    bool AnyJellySelected() const { return static_cast<bool>(lastJelly); }
    Jelly* GetSelectedJelly() const { return lastJelly.Get(); }

    /// How far the press and drag rays reach from the camera.
    static constexpr float kRayLength = 20;
    /// The jelly a press at `screen` (pixels from the bottom-left corner) takes: the one whose point the
    /// ray through the main camera meets first on the points' layers (anything else met there first
    /// shields it), or, when the ray meets nothing there, the one whose drawn skin covers the ray's
    /// crossing of the jellies' plane. With a finger's reach set, a press that finds neither takes the
    /// free jelly whose drawn skin lies nearest the crossing, if that is within the reach.
    Jelly* JellyUnder(platform::Vec2 screen) const;
    /// The finger's reach in screen pixels for the current screen: `FingerReach` scaled as `Canvas`
    /// scales its interface (unscaled without one); 0 when off.
    float FingerReachPixels() const;
    /// The delay between a release and `Unselect`.
    static constexpr float kUnselectDelay = 0.15f;

private:
    // Settings
    platform::LayerMask JellyPointLayer;  ///< layers the press ray can hit: the jellies' points
    platform::LayerMask GroundLayer;      ///< layers the drag ray can hit: the play field's floor
    /// How far beside a drawn jelly, in interface pixels of `Canvas`, a press still takes it when no
    /// other jelly is nearer: about a finger's width. 0: a press takes only what lies under it.
    float FingerReach = 0;
    platform::Ref<platform::Canvas> Canvas;

    // State
    platform::Ref<Jelly> lastJelly;
    platform::RaycastHit hit;
};

}  // namespace jelly
