/*
 * Binds three colour tables to their scene fields and answers lookups in them through one wrapping
 * helper, so a negative or too large number still finds an entry.
 */
#include "puzzle/VisualManager.h"

#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/reflection/FieldContext.h"
#include "platform/data/AssetRefCodec.h"
#include "puzzle/JellyColor.h"

namespace jelly {

namespace {

template <class T>
platform::AssetRef<T> Wrapped(const std::vector<platform::AssetRef<T>>& table, int idx) {
    // Has to come before the remainder below, which would divide by zero.
    if (table.empty()) return {};
    const int n = int(table.size());
    // `%` keeps the sign of `idx`, hence the added `n`: with 3 entries, -1 gives 2 and 4 gives 1.
    return table[size_t(((idx % n) + n) % n)];
}

}  // namespace

void VisualManager::Describe(platform::ClassBuilder<VisualManager>& c) {
    c.Field("Materials", &VisualManager::Materials)
        .Field("FadeMaterials", &VisualManager::FadeMaterials)
        .Field("Shapes", &VisualManager::Shapes);
    // Reports only an empty `Materials`; with fewer entries than colours, some colours share a
    // material by wrapping.
    c.Check([](const VisualManager& m, platform::LoadContext& context) {
        if (m.Materials.empty()) {
            auto at = context.Enter("Materials");
            context.Report("expected a material for each of the " + std::to_string(kJellyColorCount) +
                           " jelly colours, got none; jellies and pipes will be drawn plain white");
        }
    });
}

platform::AssetRef<platform::Material> VisualManager::GetMaterial(int idx) const {
    return Wrapped(Materials, idx);
}

platform::AssetRef<platform::Material> VisualManager::GetFadeMaterial(int idx) const {
    return Wrapped(FadeMaterials, idx);
}

platform::AssetRef<platform::Sprite> VisualManager::GetShape(int idx) const {
    return Wrapped(Shapes, idx);
}

}  // namespace jelly
