#pragma once
/// Assets by path, confined to the asset root: "LevelData/Level3" is <root>/LevelData/Level3.json.
/// Asset templates are loaded once and kept as dormant objects that copies are made from. Other kinds
/// of asset (sprites, sounds) are loaded once per path through their `AssetKind`.

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "platform/core/engine/AssetSource.h"
#include "platform/core/reflection/Result.h"
#include "platform/data/AssetKind.h"

namespace platform {

class Scene;
class SceneObject;

class AssetStore final : public AssetSource {
public:
    /// How many asset templates may be read inside one another (each using the next); real ones nest two
    /// or three deep.
    static constexpr size_t kMaxTemplateNesting = 64;

    explicit AssetStore(std::filesystem::path root);
    ~AssetStore() override;

    const std::filesystem::path& GetRoot() const { return root_; }

    /// The file of the asset at `path` with `extension`, or a failure when the path is malformed, leaves
    /// the asset root, or names no file.
    Result<std::filesystem::path> Resolve(std::string_view path, std::string_view extension = ".json") const;
    /// The JSON document of the asset at `path`, or a failure naming the file and the place of a syntax
    /// error.
    Result<nlohmann::json> ReadJson(std::string_view path) const;
    /// The root object of the asset template at `path`, loaded on first use.
    Result<SceneObject*> LoadTemplate(std::string_view path) override;
    /// The scene `name`, from <root>/Scenes/<name>.json, as a dormant scene to adopt.
    Result<std::unique_ptr<Scene>> LoadScene(std::string_view name) override;
    /// The asset of kind T at `path` (without extension), read on first use and shared afterwards.
    template <class T>
    Result<std::shared_ptr<const T>> Load(std::string_view path);
    /// Forgets every loaded asset (copies made from templates, and assets in use, are not affected).
    void Clear();

    /// How a file of the asset store is named in messages: relative to the working folder when possible.
    std::string DisplayName(const std::filesystem::path& file) const;

private:
    /// `Resolve`, telling through `missing` whether the path was fine but named no file.
    Result<std::filesystem::path> Resolve(std::string_view path, std::string_view extension,
                                          bool* missing) const;

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    std::map<std::string, std::unique_ptr<Scene>, std::less<>> templates_;
    std::set<std::string, std::less<>> loading_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
};

template <class T>
Result<std::shared_ptr<const T>> AssetStore::Load(std::string_view path) {
    auto key = std::make_pair(std::type_index(typeid(T)), std::string(path));
    if (auto it = assets_.find(key); it != assets_.end())
        return std::static_pointer_cast<const T>(it->second);
    std::string tried;
    for (const char* extension : AssetKind<T>::kExtensions) {
        bool missing = false;
        auto file = Resolve(path, extension, &missing);
        if (!file) {
            // A malformed or escaping path fails the same way for every extension.
            if (!missing) return Failure{file.error()};
            tried += (tried.empty() ? "" : " or ") + std::string(extension);
            continue;
        }
        auto read = AssetKind<T>::Read(*file, DisplayName(*file));
        if (!read) return Failure{read.error()};
        std::shared_ptr<const T> asset = std::move(*read);
        assets_.emplace(std::move(key), asset);
        return asset;
    }
    return Failure{"missing " + std::string(AssetKind<T>::kName) + " \"" + std::string(path) +
                   "\" (no file " + (root_ / std::string(path)).string() + " with " + tried + ")"};
}

/// Reads and parses a JSON file; a failure names the file and, for a syntax error, the line and column.
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);

}  // namespace platform
