/*
 * Computes world placement from local placement on demand and keeps the parent and sibling links.
 * Setters store local values and mark the transform and its descendants dirty; world getters then
 * rebuild the cached matrix, rotation and scale, ancestors first. World setters convert into the
 * parent's space and go through the local ones. Changes of parent or sibling order also tell the
 * scene, if there is one, that its draw list and hierarchy are out of date.
 */
#include "platform/core/objects/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"

namespace platform {

namespace detail {
Handle ObjectHandleOfTransform(const Transform* transform) {
    return transform->GetObject().GetHandle();
}
Transform* TransformOfObject(EngineObject* object) {
    // Only scene objects are looked up through a transform reference; their handles are the ones a
    // transform reference stores.
    return &static_cast<SceneObject*>(object)->GetTransform();
}
}  // namespace detail

namespace {
/// Marks the redraw note of the engine whose scene holds `transform`; an object being built in a dormant
/// scene, or in none yet, is not on show.
void MarkRedrawFor(const Transform& transform) {
    if (const Scene* scene = transform.GetObject().GetScene()) scene->MarkRedraw();
}
}  // namespace

void Transform::SetLocalPosition(Vec3 position) {
    if (position == localPosition_) return;
    MarkRedrawFor(*this);
    localPosition_ = position;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(Quat rotation) {
    if (rotation == localRotation_) return;
    const Quat normalized = glm::normalize(rotation);
    // Compared again after normalizing, since a scaled copy of the same rotation changes nothing:
    // (2, 0, 0, 0) becomes (1, 0, 0, 0), the identity.
    if (normalized == localRotation_) return;
    MarkRedrawFor(*this);
    localRotation_ = normalized;
    MarkWorldDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    if (scale == localScale_) return;
    MarkRedrawFor(*this);
    localScale_ = scale;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    // A dirty transform's descendants are dirty too, so the walk stops at the first dirty one.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    // Applied to a point, the product scales first, then rotates, then moves: with scale 2, no
    // rotation and position (1, 0, 0), the local point (1, 0, 0) lands at (3, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_ != nullptr) {
        // The parent is brought up to date first, which also keeps the rule MarkWorldDirty relies
        // on: a clean transform has no dirty ancestor. The recursion ends at the first clean one.
        parent_->UpdateWorld();
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        lossyScale_ = parent_->lossyScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    worldDirty_ = false;
}

Vec3 Transform::GetPosition() const {
    UpdateWorld();
    // glm matrices are stored by column, and the fourth column holds the translation.
    return Vec3(world_[3]);
}

void Transform::SetPosition(Vec3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quat Transform::GetRotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quat rotation) {
    // World rotation is parent times local, so the parent's inverse goes on the left to get the
    // local one back.
    SetLocalRotation(parent_ ? glm::inverse(parent_->GetRotation()) * rotation : rotation);
}

Vec3 Transform::GetLossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

const Mat4& Transform::GetWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    UpdateWorld();
    return Vec3(world_ * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    UpdateWorld();
    return Vec3(glm::inverse(world_) * Vec4(world, 1.0f));
}

Transform::ChildList& Transform::Siblings() const {
    // The answer follows `parent_` as it is now, so callers that change the parent must fetch the
    // old list before and the new one after. A transform without a parent needs a scene.
    if (parent_ != nullptr) return parent_->children_;
    Scene* scene = owner_->GetScene();
    assert(scene != nullptr);
    return scene->roots_;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::GetRoot() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return *t;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    // Asking for the current parent succeeds without moving the transform to the last place among
    // its siblings.
    if (parent == parent_) return true;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent; either
    // case would close the parent chain into a loop.
    if (parent != nullptr &&
        (parent->IsChildOf(*this) || parent->GetObject().GetScene() != owner_->GetScene())) {
        return false;
    }
    MarkRedrawFor(*this);
    // World values are read while the old parent is still linked; after the switch they could not
    // be derived again.
    Vec3 position = GetPosition();
    Quat rotation = GetRotation();
    Vec3 scale = GetLossyScale();

    auto& from = Siblings();
    from.erase(std::find(from.begin(), from.end(), this));
    parent_ = parent;
    Siblings().push_back(this);
    if (Scene* scene = owner_->GetScene()) {
        scene->MarkDrawListStale();
        scene->MarkHierarchyChanged();
    }

    if (keepWorldPlacement) {
        Vec3 parentScale = parent_ ? parent_->GetLossyScale() : Vec3(1);
        // A zero parent scale has no inverse, so the world value is kept as the local one: 6 under
        // a parent of 2 gives 3, under 0 it gives 6.
        auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                       divide(scale.z, parentScale.z)};
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->GetRotation()) * rotation) : rotation;
        worldDirty_ = false;  // force the walk below to reach the children
        MarkWorldDirty();
        // Only the new parent's matrix is used here, so this transform may itself be dirty.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    }
    worldDirty_ = false;
    MarkWorldDirty();
    if (Scene* scene = owner_->GetScene()) {
        scene->OnActiveSelfChanged(*owner_);  // the parent's switch may differ
    }
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& list = Siblings();
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = Siblings();
    list.erase(std::find(list.begin(), list.end(), this));
    // Clamped after the removal, when the list is one shorter and its size is the last valid
    // place: among four siblings, index 9 becomes 3.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
    MarkRedrawFor(*this);  // the interface draws siblings in order
    if (Scene* scene = owner_->GetScene()) {
        scene->MarkDrawListStale();
        scene->MarkHierarchyChanged();
    }
}

}  // namespace platform
