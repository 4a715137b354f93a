#pragma once
/// Draws one of the engine's built-in meshes at its object's placement and scale, with a material.

#include <array>
#include <utility>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/render/Drawable.h"
#include "platform/render/Material.h"

namespace platform {

/// The built-in meshes, each fitting a box of one unit centred on the object (the cylinder and capsule
/// stand along the object's y axis; the quad lies in its xy plane, facing -z).
enum class MeshShape { Sphere, Box, Cylinder, Capsule, Quad };

template <>
struct EnumNames<MeshShape> {
    static constexpr std::array<std::pair<MeshShape, const char*>, 5> values = {
        {{MeshShape::Sphere, "Sphere"},
         {MeshShape::Box, "Box"},
         {MeshShape::Cylinder, "Cylinder"},
         {MeshShape::Capsule, "Capsule"},
         {MeshShape::Quad, "Quad"}}};
};

class MeshRenderer : public Drawable {
public:
    void AddTo(WorldDrawList& list, WorldLayerDrawList& layer) const override;
    MeshShape Mesh = MeshShape::Sphere;
    /// The material drawn with; none draws plain white.
    AssetRef<platform::Material> SharedMaterial;

    static void Describe(ClassBuilder<MeshRenderer>& c);

    const AssetRef<platform::Material>& GetMaterial() const { return SharedMaterial; }
    /// Draws with `material` from now on (shared with whoever else holds it).
    void SetMaterial(AssetRef<platform::Material> material) { SharedMaterial = std::move(material); }
};

}  // namespace platform
