#pragma once
/// A texture on the screen interface, stretched over its object's rectangle and tinted: a sprite, or a
/// picture the renderer makes itself (a camera's view drawn into a texture).

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/graphics/Sprite.h"
#include "platform/render/RenderTarget.h"

namespace platform {

class RawImage : public Component {
public:
    // Settings
    AssetRef<Sprite> Picture;
    Color Tint{1, 1, 1, 1};

    /// Set at run time only, never in scene data: a render target to show instead of `Picture`, handed
    /// to the renderer in the draw list's `UiCommand::texture`. The image does not keep the target: once
    /// its owner lets it go, the image draws nothing (not its `Picture`) until it is given another target
    /// or none.
    RenderTargetRef Texture;

    static void Describe(ClassBuilder<RawImage>& c);
};

}  // namespace platform
