#pragma once
/// The placement of a scene object: a local position, rotation and scale relative to its parent, and its
/// place among its parent's children. World placement is derived and cached until something above
/// or at this transform moves.

#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/memory/ObjectRoom.h"

namespace platform {

class SceneObject;

class Transform {
public:
    /// A transform's children in sibling order, in object room beside those of the transforms made
    /// before and after it.
    using ChildList = std::vector<Transform*, ObjectRoomAllocator<Transform*>>;

    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The scene object this transform places.
    SceneObject& GetObject() const { return *owner_; }

    // --- Local placement, relative to the parent
    Vec3 GetLocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position);
    Quat GetLocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat rotation);
    /// Local rotation as Euler angles in degrees.
    Vec3 GetLocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
    Vec3 GetLocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);

    // --- World placement
    Vec3 GetPosition() const;
    void SetPosition(Vec3 position);
    Quat GetRotation() const;
    void SetRotation(Quat rotation);
    Vec3 GetEulerAngles() const { return EulerFromQuat(GetRotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
    /// The world scale as the product of the local scales up the hierarchy (exact when no parent is
    /// both rotated and scaled unevenly).
    Vec3 GetLossyScale() const;
    /// Local-to-world matrix.
    const Mat4& GetWorldMatrix() const;

    /// A point, a direction (rotation only) or a vector (rotation and scale) from local to world space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 TransformDirection(Vec3 local) const { return GetRotation() * local; }
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(GetRotation()) * world; }
    /// The local axes in world space: +Z forward, +X right, +Y up.
    Vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    Vec3 Right() const { return TransformDirection({1, 0, 0}); }
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }

    // --- Hierarchy
    Transform* GetParent() const { return parent_; }
    /// Moves this transform under `parent` (null: to the scene's top level), as its last child. With
    /// `keepWorldPlacement` the world position, rotation and scale stay as they were; without, the local
    /// values stay and the object moves with its new parent. Returns false, changing nothing, when the
    /// parent is this transform or one of its descendants, or belongs to another scene.
    bool SetParent(Transform* parent, bool keepWorldPlacement = true);
    int GetChildCount() const { return int(children_.size()); }
    /// The child at `index` in sibling order, or null when out of range.
    Transform* GetChild(int index) const;
    const ChildList& GetChildren() const { return children_; }
    int GetSiblingIndex() const;
    /// Moves this transform to `index` among its siblings (clamped to the valid range).
    void SetSiblingIndex(int index);
    /// Whether `ancestor` is this transform or lies above it.
    bool IsChildOf(const Transform& ancestor) const;
    /// The topmost ancestor (this transform when it has no parent).
    Transform& GetRoot();

private:
    friend class SceneObject;
    friend class Scene;

    void MarkWorldDirty();
    void UpdateWorld() const;
    /// The sibling list this transform sits in: its parent's children or its scene's top level.
    ChildList& Siblings() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    ChildList children_;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};

    // World placement, recomputed on demand.
    mutable bool worldDirty_ = true;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 lossyScale_{1, 1, 1};
};

}  // namespace platform
