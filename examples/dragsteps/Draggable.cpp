/*
 * Moves an object with the pointer inside the plane through its position that faces the main
 * camera, and sorts each drop by its distance to a target. A press stores the offset between
 * object and pointer, the frames after it add that offset back, and the release moves once more,
 * counts the drop and raises one of two events. Without a press that met the plane, frames and
 * releases change nothing.
 */
#include "Draggable.h"

#include <cmath>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace dragsteps {

void Draggable::Describe(platform::ClassBuilder<Draggable>& c) {
    c.About(
        "An object the player drags with the pointer; a drop within DropRadius of Target raises "
        "OnDroppedOnTarget, one elsewhere OnDroppedElsewhere.");
    c.Field("Target", &Draggable::Target)
        .Field("DropRadius", &Draggable::DropRadius)
        .AtLeast(0)
        .Field("OnDroppedElsewhere", &Draggable::OnDroppedElsewhere)
        .Field("OnDroppedOnTarget", &Draggable::OnDroppedOnTarget);
}

bool Draggable::PointerOnPlane(platform::Vec3& point) const {
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return false;
    const platform::Ray ray = camera->ScreenPointToRay(platform::InputOf(GetEngine()).PointerPosition());
    const platform::Vec3 normal = camera->GetTransform().Forward();
    const float across = glm::dot(ray.direction, normal);
    // A ray almost parallel to the plane would make the division below blow up.
    if (std::fabs(across) < 1e-6f) return false;
    const float distance = glm::dot(GetTransform().GetPosition() - ray.origin, normal) / across;
    // The plane lies behind the ray's start, so the pointer is not over it.
    if (distance < 0) return false;
    point = ray.GetPoint(distance);
    return true;
}

void Draggable::OnPointerPress() {
    platform::Vec3 point;
    if (!PointerOnPlane(point)) return;
    dragged_ = true;
    // Without this offset the object's middle would jump to the pointer.
    grab_ = GetTransform().GetPosition() - point;
}

void Draggable::OnEveryFrame() {
    platform::Vec3 point;
    if (dragged_ && PointerOnPlane(point)) GetTransform().SetPosition(point + grab_);
}

void Draggable::OnPointerRelease() {
    if (!dragged_) return;
    OnEveryFrame();  // where the pointer was let go
    // Cleared before the events, so their handlers find the drag ended and the drop counted.
    dragged_ = false;
    ++drops_;
    bool onTarget = false;
    if (const platform::Transform* target = Target.Get()) {
        platform::Vec3 apart = target->GetPosition() - GetTransform().GetPosition();
        if (const platform::Camera* camera = platform::Camera::Main()) {
            const platform::Vec3 normal = camera->GetTransform().Forward();
            // With normal (0, 0, 1), an offset of (1, 1, 10) becomes (1, 1, 0), about 1.41 long
            // and inside the default radius of 1.5.
            apart -= normal * glm::dot(apart, normal);  // across the plane only
        }
        onTarget = glm::length(apart) <= DropRadius;
    }
    if (onTarget) ++dropsOnTarget_;
    if (onTarget)
        OnDroppedOnTarget.Raise();
    else
        OnDroppedElsewhere.Raise();
}

}  // namespace dragsteps
