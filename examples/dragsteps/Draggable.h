#pragma once
/// A scene object the player drags with the pointer across the plane it lies in (facing the main
/// camera), and drops. Letting go raises `OnDroppedOnTarget` when the object lies within `DropRadius`
/// of `Target`, else `OnDroppedElsewhere`; a tutorial stage ends on the drop through a scene event that
/// calls a `TutorialEventTrigger`'s `CallMyEvent`. The object needs a collider for the pointer to press.

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace dragsteps {

class Draggable : public platform::Component {
public:
    /// Where a drop counts; none: no drop counts.
    platform::Ref<platform::Transform> Target;
    /// How near the target (in world units, across the plane) a drop counts.
    float DropRadius = 1.5f;
    platform::SceneEvent OnDroppedElsewhere;
    platform::SceneEvent OnDroppedOnTarget;

    static void Describe(platform::ClassBuilder<Draggable>& c);

    bool IsDragged() const { return dragged_; }
    /// The drops so far, and those that counted.
    int Drops() const { return drops_; }
    int DropsOnTarget() const { return dropsOnTarget_; }

    void OnPointerPress() override;
    void OnPointerRelease() override;
    void OnEveryFrame() override;

private:
    /// Where the pointer's ray meets the object's plane; false when it does not.
    bool PointerOnPlane(platform::Vec3& point) const;

    bool dragged_ = false;
    /// From the pressed point to the object's position, kept while it is dragged.
    platform::Vec3 grab_{0, 0, 0};
    int drops_ = 0;
    int dropsOnTarget_ = 0;
};

}  // namespace dragsteps
