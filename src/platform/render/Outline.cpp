/*
 * Turns outline settings into draw entries: for each live mesh renderer on the same object, the
 * mesh, world matrix, mode, colour and width are appended to the world list's outlines.
 */
#include "platform/render/Outline.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/render/WorldDrawList.h"

namespace platform {

void Outline::Describe(ClassBuilder<Outline>& c) {
    c.Field("Mode", &Outline::Mode)
        .Field("OutlineColor", &Outline::OutlineColor)
        .Field("OutlineWidth", &Outline::OutlineWidth)
        .AtLeast(0);
}

}  // namespace platform

namespace platform {

void Outline::AddTo(WorldDrawList& list, WorldLayerDrawList&) const {
    // A ring around each live mesh of the object, in the order of the object's components.
    for (const auto& component : GetObject().GetComponents()) {
        const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get());
        if (renderer == nullptr || !renderer->IsLive()) continue;
        const Mat4& model = GetTransform().GetWorldMatrix();
        // A matrix that flattens the mesh, such as a scale of 0 on one axis, has determinant 0 and
        // is skipped; a uniform scale of 0.001 gives about 1e-9 and still passes.
        if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) continue;
        list.outlines.push_back({renderer->Mesh, Mode, model, OutlineColor, OutlineWidth});
    }
}

}  // namespace platform
