#pragma once
/// How one kind of asset (a sprite, a sound, a material) is found and read by the asset store. A light
/// header: the asset types declare their kind beside themselves without pulling in the store.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/reflection/Result.h"

namespace platform {

/// How one kind of asset is found and read. Specialise for each asset type T with
///     static constexpr const char* kName = "sprite";                 // for messages
///     static constexpr std::array<const char*, N> kExtensions = {".png"};
///     static Result<std::shared_ptr<T>> Read(const std::filesystem::path& file, const std::string& display);
template <class T>
struct AssetKind;

}  // namespace platform
