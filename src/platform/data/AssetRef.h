#pragma once
/// `AssetRef<T>`: a field that names an asset (a sprite, a sound) by its path. Scene data writes the path
/// as a string, or null for none; loading reads the asset through the asset store
/// (the field codec is in `AssetRefCodec.h`, for the .cpp file that describes the field).

#include <memory>
#include <string>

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

}  // namespace platform
