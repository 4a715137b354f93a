/*
 * Lists a built-in mesh for drawing with its object's world matrix and the colour and smoothness
 * of its material.
 */
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/render/WorldDrawList.h"

namespace platform {

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Field("Mesh", &MeshRenderer::Mesh).Field("Material", &MeshRenderer::SharedMaterial);
}

}  // namespace platform

namespace platform {

void MeshRenderer::AddTo(WorldDrawList&, WorldLayerDrawList& layer) const {
    // A scale of (1, 1, 0) has determinant 0 and is skipped; a mirrored mesh has a negative one,
    // which `abs` lets through.
    const Mat4& model = GetTransform().GetWorldMatrix();
    // A mesh squashed flat along some axis covers nothing and has no normals.
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) return;
    // Read anew on each call, so a changed material shows the next time the list is gathered.
    const Material* material = GetMaterial().Get();
    const Color color = material != nullptr ? material->mainColor : Color{};
    const float smoothness = material != nullptr ? material->smoothness : 0.5f;
    layer.meshes.push_back({Mesh, model, color, smoothness});
}

}  // namespace platform
