#include "platform/render/DynamicMeshRenderer.h"

#include "platform/core/FieldCodec.h"
#include "platform/core/Scene.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

void DynamicMeshRenderer::Describe(ClassBuilder<DynamicMeshRenderer>& c) {
    c.Field("Material", &DynamicMeshRenderer::SharedMaterial);
}

MeshData& DynamicMeshRenderer::EditMesh() {
    if (const Scene* scene = GetObject().GetScene()) scene->MarkRedraw();
    return mesh_;
}

}  // namespace platform
