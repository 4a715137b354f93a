#pragma once
/// A material: how a mesh is shaded. Read from a JSON file of the assets:
///
///     { "color": [0.9, 0.2, 0.3, 1], "smoothness": 0.8 }
///
/// Materials loaded from the assets are shared by every renderer that names them. `Material::Copy` makes
/// a separate material that can be changed without touching the shared one.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/maths/Math.h"
#include "platform/core/reflection/Result.h"
#include "platform/data/AssetKind.h"
#include "platform/data/AssetRef.h"

namespace platform {

struct Material {
    /// The file it was read from, for messages; a copy's ends in " (copy)".
    std::string path;
    /// The main colour; alpha below 1 draws the mesh see-through.
    Color mainColor{1, 1, 1, 1};
    /// 0 matt to 1 glossy.
    float smoothness = 0.5f;

    /// A new material with the settings of `original`, shared by nobody yet. Scene data written from the
    /// copy names the original's asset.
    static AssetRef<Material> Copy(const AssetRef<Material>& original);
};

template <>
struct AssetKind<Material> {
    static constexpr const char* kName = "material";
    static constexpr std::array<const char*, 1> kExtensions = {".json"};
    static Result<std::shared_ptr<Material>> Read(const std::filesystem::path& file,
                                                  const std::string& display);
};

}  // namespace platform
