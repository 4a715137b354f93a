#pragma once
/// Copies a scene object with its whole subtree: names, tags, layers, switches, local placements and
/// every component with its declared fields. References that point into the copied subtree are pointed
/// at the copy; references to anything else stay as they are.

namespace platform {

class Scene;
class SceneObject;
class Transform;

class ObjectCopier {
public:
    /// Copies `original` into the dormant scene `into`, under `parent` (null: at the top level).
    static SceneObject& Copy(const SceneObject& original, Scene& into, Transform* parent = nullptr);
};

}  // namespace platform
