#pragma once
/// The colour tables: one material per jelly colour, a fade variant of each, and the symbol each colour
/// carries for players who tell colours apart poorly.

#include <vector>

#include "platform/data/AssetRef.h"
#include "platform/graphics/Sprite.h"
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
    /// The symbol of colour number `idx`, wrapping the same way; none when the scene gives none.
    platform::AssetRef<platform::Sprite> GetShape(int idx) const;

private:
    // Settings
    std::vector<platform::AssetRef<platform::Material>> Materials;
    std::vector<platform::AssetRef<platform::Material>> FadeMaterials;
    std::vector<platform::AssetRef<platform::Sprite>> Shapes;
};

}  // namespace jelly
