/*
 * Describes only the material as a field; the mesh is left out, so its owner must fill it.
 */
#include "platform/render/DynamicMeshRenderer.h"

#include "platform/core/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

void DynamicMeshRenderer::Describe(ClassBuilder<DynamicMeshRenderer>& c) {
    c.Field("Material", &DynamicMeshRenderer::SharedMaterial);
}

}  // namespace platform
