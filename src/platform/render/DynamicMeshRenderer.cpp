/*
 * Offers a mesh for editing in place and lists it for drawing, with its material's colour and
 * smoothness, unless it has no indices.
 */
#include "platform/render/DynamicMeshRenderer.h"

#include "platform/core/objects/Scene.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/render/WorldDrawList.h"

namespace platform {

void DynamicMeshRenderer::Describe(ClassBuilder<DynamicMeshRenderer>& c) {
    c.Field("Material", &DynamicMeshRenderer::SharedMaterial);
}

MeshData& DynamicMeshRenderer::EditMesh() {
    // Marked once per call, so edits through a kept reference go unnoticed; call again for each
    // change.
    if (const Scene* scene = GetObject().GetScene()) scene->MarkRedraw();
    return mesh_;
}

}  // namespace platform

namespace platform {

void DynamicMeshRenderer::AddTo(WorldDrawList& list, WorldLayerDrawList&) const {
    if (mesh_.indices.empty()) return;
    const Material* material = GetMaterial().Get();
    const Color color = material != nullptr ? material->mainColor : Color{};
    const float smoothness = material != nullptr ? material->smoothness : 0.5f;
    // The entry takes the mesh's address, so this component must outlive the list's use.
    list.dynamicMeshes.push_back({&mesh_, color, smoothness});
}

}  // namespace platform
