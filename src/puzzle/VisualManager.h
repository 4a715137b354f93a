#pragma once
/// The colour tables: one material per jelly colour, and a fade variant of each.

#include <vector>

#include "platform/data/AssetRef.h"
#include "platform/render/Material.h"
#include "shell/managers/Manager.h"

namespace jelly {

class VisualManager : public Manager<VisualManager> {
public:
    static void Describe(platform::ClassBuilder<VisualManager>& c);

    /// The colour material for colour number `idx`; numbers past the table's end wrap to its start.
    /// None when the table is empty (reported when the scene loads).
    platform::AssetRef<platform::Material> GetMaterial(int idx) const;
    /// The fade variant for colour number `idx`, wrapping the same way.
    platform::AssetRef<platform::Material> GetFadeMaterial(int idx) const;

private:
    // Settings
    std::vector<platform::AssetRef<platform::Material>> Materials;
    std::vector<platform::AssetRef<platform::Material>> FadeMaterials;
};

}  // namespace jelly
