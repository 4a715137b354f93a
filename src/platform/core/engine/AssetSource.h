#pragma once
/// Where the engine's scenes and asset templates come from. The engine opens scenes through it, and
/// scene data's references to asset templates resolve through it. The data layer's `AssetStore` reads
/// them from the asset folder; an engine given none has an empty source that refuses every request.

#include <memory>
#include <string_view>

#include "platform/core/reflection/Result.h"

namespace platform {

class Scene;
class SceneObject;

class AssetSource {
public:
    virtual ~AssetSource() = default;
    /// The scene `name` built into a dormant scene to adopt, or a failure naming the file and the place.
    virtual Result<std::unique_ptr<Scene>> LoadScene(std::string_view name) = 0;
    /// The root object of the asset template at `path`, loaded on first use and kept.
    virtual Result<SceneObject*> LoadTemplate(std::string_view path) = 0;
};

}  // namespace platform
