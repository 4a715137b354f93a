#pragma once
/// Builds scenes and asset templates from their JSON files (the format is described in
/// docs/ARCHITECTURE.md). Everything is built into a dormant scene first; on any error the half-built
/// objects are thrown away and a failure names the file, the JSON pointer and what was expected.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/reflection/Result.h"

namespace platform {

class AssetStore;
class LoadContext;
class Scene;

class SceneLoader {
public:
    /// The scene `name` from <asset root>/Scenes/<name>.json, as a dormant scene to adopt.
    static Result<std::unique_ptr<Scene>> LoadScene(AssetStore& assets, std::string_view name);
    /// An asset template's file: exactly one top-level object.
    static Result<std::unique_ptr<Scene>> LoadTemplateFile(AssetStore& assets,
                                                           const std::filesystem::path& file,
                                                           std::string assetPath);
    /// A scene document already in memory; `fileName` names it in messages.
    static Result<std::unique_ptr<Scene>> FromJson(const nlohmann::json& document, std::string fileName,
                                                   AssetStore* assets, std::string sceneName = "Scene");
    /// Builds `document` into the dormant scene `into`; raises a `DataError` on bad data.
    static void Build(const nlohmann::json& document, Scene& into, LoadContext& context);
};

}  // namespace platform
