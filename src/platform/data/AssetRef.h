#pragma once
/// `AssetRef<T>`: a field that names an asset (a sprite, a sound) by its path. Scene data writes the path
/// as a string, or null for none; loading reads the asset through the asset store.

#include <memory>
#include <string>

#include "platform/data/AssetStore.h"
#include "platform/data/FieldCodec.h"

namespace platform {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string path, std::shared_ptr<const T> asset)
        : path_(std::move(path)), asset_(std::move(asset)) {}

    const T* Get() const { return asset_.get(); }
    const T* operator->() const { return asset_.get(); }
    explicit operator bool() const { return asset_ != nullptr; }
    /// The asset path, empty for none.
    const std::string& GetPath() const { return path_; }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.asset_ == b.asset_; }

private:
    std::string path_;
    std::shared_ptr<const T> asset_;
};

template <class T>
struct FieldCodec<AssetRef<T>> : detail::PlainCopy<AssetRef<T>> {
    static void Load(const nlohmann::json& j, AssetRef<T>& v, LoadContext& c) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) {
            detail::FailType(
                c, (std::string("the asset path of a ") + AssetKind<T>::kName + ", or null").c_str(), j);
        }
        if (c.GetAssets() == nullptr) c.Fail("assets cannot be loaded here");
        auto asset = c.GetAssets()->template Load<T>(j.get<std::string>());
        if (!asset) c.Fail(asset.error());
        v = AssetRef<T>(j.get<std::string>(), *asset);
    }
    static nlohmann::json Save(const AssetRef<T>& v, SaveContext&) {
        return v.GetPath().empty() ? nlohmann::json(nullptr) : nlohmann::json(v.GetPath());
    }
};

}  // namespace platform
