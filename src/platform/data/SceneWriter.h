#pragma once
/// Writes a scene as it stands, in the scene data format: every object with its switch, its local and
/// world placement and every component with its declared fields. The result loads back as a scene; the
/// "worldTransform" of each object is for people and tools, and loading ignores it.

#include <nlohmann/json.hpp>

namespace platform {

class Scene;
class SceneObject;

class SceneWriter {
public:
    static nlohmann::json Write(const Scene& scene);
    /// One object and its subtree, as a document with that single top-level object.
    static nlohmann::json WriteSubtree(const SceneObject& root);
};

}  // namespace platform
