#pragma once
/// An outline drawn round the meshes of its object, in one colour. Switching the component off hides it.

#include <array>
#include <utility>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/Drawable.h"

namespace platform {

/// Which parts of the outline show.
enum class OutlineMode {
    /// Round the whole mesh, over visible and hidden parts alike.
    OutlineAll,
    /// Only where the mesh is visible.
    OutlineVisible,
    /// Only where the mesh is hidden behind something.
    OutlineHidden,
    /// Round the whole mesh, and its hidden parts filled in the outline colour.
    OutlineAndSilhouette,
    /// Only the hidden parts, filled.
    SilhouetteOnly,
};

template <>
struct EnumNames<OutlineMode> {
    using E = OutlineMode;
    static constexpr std::array<std::pair<E, const char*>, 5> values = {
        {{E::OutlineAll, "OutlineAll"},
         {E::OutlineVisible, "OutlineVisible"},
         {E::OutlineHidden, "OutlineHidden"},
         {E::OutlineAndSilhouette, "OutlineAndSilhouette"},
         {E::SilhouetteOnly, "SilhouetteOnly"}}};
};

class Outline : public Drawable {
public:
    void AddTo(WorldDrawList& list, WorldLayerDrawList& layer) const override;
    OutlineMode Mode = OutlineMode::OutlineAll;
    Color OutlineColor{1, 1, 1, 1};
    /// Width in screen pixels.
    float OutlineWidth = 2;

    static void Describe(ClassBuilder<Outline>& c);
};

}  // namespace platform
