/*
 * Describes the mesh shape and material as fields; the name "Material" stands for the member
 * `SharedMaterial`.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"

namespace platform {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("Mesh", &MeshRenderer::Mesh).Field("Material", &MeshRenderer::SharedMaterial);
}

}  // namespace platform
