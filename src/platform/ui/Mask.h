#pragma once
/// Clips the drawing of its object's children to a shape: the picture (or, without one, the rectangle) of
/// its own object. Inverted, the children show only outside the shape — a cut-out, as for a spotlight
/// over the rest of the screen. Presses are clipped the same way.

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

class Mask : public Component {
public:
    // Settings
    /// Children draw only outside the shape.
    bool Inverted = false;
    /// Whether the object's own picture is also drawn (otherwise it only shapes the mask).
    bool ShowMaskGraphic = true;

    static void Describe(ClassBuilder<Mask>& c);
};

}  // namespace platform
