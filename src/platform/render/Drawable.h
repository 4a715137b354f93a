#pragma once
/// The base of the components the renderer draws in the world (and of those with something to do before
/// a frame is drawn). A drawable is on its scene's draw list while it is live (`Scene::GetDrawList`),
/// so the renderer reads the drawables alone, in hierarchy order, instead of walking the scene; a new
/// kind of drawable adds what it shows in `AddTo` and the renderer takes it as it takes the others.

#include "platform/core/objects/Component.h"

namespace platform {

struct WorldDrawList;
struct WorldLayerDrawList;

class Drawable : public Component {
public:
    /// Adds what the component shows this frame to `list`: meshes, sprites and texts to `layer` (the
    /// world's, or the one drawn over it), the rest to `list` itself. Only called while it is live.
    virtual void AddTo(WorldDrawList&, WorldLayerDrawList&) const {}
    /// Called once a frame, before the renderer draws it, on a live drawable made with
    /// `kPreparesDrawing`: the place to send pictures to the GPU.
    virtual void BeforeDrawing() {}

protected:
    /// `role`: the `Component::DrawRole` bits of the class.
    explicit Drawable(uint8_t role = kDrawn) { drawRole_ = role; }
};

}  // namespace platform
