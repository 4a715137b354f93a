#pragma once
/// The field codec of `AssetRef<T>`: scene data writes the asset's path, or null for none. Include it in
/// the .cpp file that describes a class with such a field.

#include <string>

#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRef.h"
#include "platform/data/AssetStore.h"

namespace platform {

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
        auto* store = dynamic_cast<AssetStore*>(c.GetAssets());
        if (store == nullptr) c.Fail("assets cannot be loaded here");
        auto asset = store->template Load<T>(j.get<std::string>());
        if (!asset) c.Fail(asset.error());
        v = AssetRef<T>(j.get<std::string>(), *asset);
    }
    static nlohmann::json Save(const AssetRef<T>& v, SaveContext&) {
        return v.GetPath().empty() ? nlohmann::json(nullptr) : nlohmann::json(v.GetPath());
    }
};

template <class T>
struct FieldTypeName<AssetRef<T>> {
    static std::string Text() { return "asset path of a " + detail::ReadableTypeName(typeid(T)); }
};

}  // namespace platform
