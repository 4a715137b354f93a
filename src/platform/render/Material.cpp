/*
 * Makes materials in two ways: by copying one in memory and by reading a JSON object from a file.
 * Reading starts from the default material and overwrites the settings the file names; errors come
 * back as a `Failure` carrying the message.
 */
#include "platform/render/Material.h"

#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/reflection/FieldContext.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

AssetRef<Material> Material::Copy(const AssetRef<Material>& original) {
    // An empty reference is accepted and gives a material with default settings.
    auto copy = original ? std::make_shared<Material>(*original.Get()) : std::make_shared<Material>();
    copy->path = original ? original->path + " (copy)" : std::string("(new material)");
    // Scene data written from a copy names the asset it was copied from.
    return AssetRef<Material>(original.GetPath(), std::move(copy));
}

Result<std::shared_ptr<Material>> AssetKind<Material>::Read(const std::filesystem::path& file,
                                                            const std::string& display) {
    auto document = ReadJsonFile(file, display);
    if (!document) return Failure{document.error()};
    auto material = std::make_shared<Material>();
    material->path = display;
    LoadContext c(display, nullptr);
    // A `DataError` thrown while reading the values is turned into a `Failure` below, so it does
    // not reach the caller as an exception.
    try {
        const nlohmann::json& j = *document;
        if (!j.is_object()) c.Fail("expected a material: {\"color\": [r, g, b, a], \"smoothness\": 0..1}");
        // Keys left out keep their defaults: a file with only a colour has smoothness 0.5.
        for (const auto& [key, value] : j.items()) {
            auto scope = c.Enter(key);
            if (key == "color") {
                FieldCodec<Color>::Load(value, material->mainColor, c);
            } else if (key == "smoothness") {
                FieldCodec<float>::Load(value, material->smoothness, c);
                // Both ends are allowed: 0 and 1 pass, 1.2 is refused.
                if (material->smoothness < 0 || material->smoothness > 1) {
                    c.Fail("expected a smoothness from 0 to 1, got " + value.dump());
                }
            } else {
                c.Fail("unknown key \"" + key + "\" in a material (known: color, smoothness)");
            }
        }
    } catch (const DataError& e) {
        return Failure{e.what()};
    }
    return material;
}

}  // namespace platform
