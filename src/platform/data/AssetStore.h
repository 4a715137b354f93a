#pragma once
/// Assets by path, confined to the asset root: "LevelData/Level3" is <root>/LevelData/Level3.json.
/// Asset templates are loaded once and kept as dormant objects that copies are made from.

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform {

class Scene;
class SceneObject;

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);
    ~AssetStore();

    const std::filesystem::path& GetRoot() const { return root_; }

    /// The file of the asset at `path` with `extension`, or a failure when the path is malformed, leaves
    /// the asset root, or names no file.
    Result<std::filesystem::path> Resolve(std::string_view path, std::string_view extension = ".json") const;
    /// The JSON document of the asset at `path`, or a failure naming the file and the place of a syntax
    /// error.
    Result<nlohmann::json> ReadJson(std::string_view path) const;
    /// The root object of the asset template at `path`, loaded on first use.
    Result<SceneObject*> LoadTemplate(std::string_view path);
    /// Forgets every loaded template (copies made from them are not affected).
    void Clear();

    /// How a file of the asset store is named in messages: relative to the working folder when possible.
    std::string DisplayName(const std::filesystem::path& file) const;

private:
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    std::map<std::string, std::unique_ptr<Scene>, std::less<>> templates_;
    std::set<std::string, std::less<>> loading_;
};

/// Reads and parses a JSON file; a failure names the file and, for a syntax error, the line and column.
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);

}  // namespace platform
