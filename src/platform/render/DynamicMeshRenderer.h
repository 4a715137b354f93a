#pragma once
/// Draws a mesh that its owner rebuilds whenever it likes (every frame, for a body that changes shape),
/// lit like the built-in meshes, with a material. The vertices are in world space: the object's own
/// placement does not move them.

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/render/Drawable.h"
#include "platform/render/Material.h"
#include "platform/render/Meshes.h"

namespace platform {

class DynamicMeshRenderer : public Drawable {
public:
    void AddTo(WorldDrawList& list, WorldLayerDrawList& layer) const override;
    /// The material drawn with; none draws plain white.
    AssetRef<platform::Material> SharedMaterial;

    static void Describe(ClassBuilder<DynamicMeshRenderer>& c);

    const AssetRef<platform::Material>& GetMaterial() const { return SharedMaterial; }
    void SetMaterial(AssetRef<platform::Material> material) { SharedMaterial = std::move(material); }

    /// The mesh to draw, in world space, wound as the built-in meshes are; edit it in place. Taken to be
    /// changed: it marks the engine's redraw note.
    MeshData& EditMesh();
    const MeshData& GetMesh() const { return mesh_; }

private:
    MeshData mesh_;
};

}  // namespace platform
