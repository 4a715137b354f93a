#pragma once
/// A texture on the screen interface, stretched over its object's rectangle and tinted: a sprite, or a
/// picture the renderer makes itself (a camera's view drawn into a texture).

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/data/AssetRef.h"
#include "platform/graphics/Sprite.h"

namespace platform {

class RawImage : public Component {
public:
    // Settings
    AssetRef<Sprite> Picture;
    Color Tint{1, 1, 1, 1};

    /// Set at run time only, never in scene data: the renderer's own texture to draw instead of
    /// `Picture`, handed through untouched in the draw list's `UiCommand::texture`. The interface never
    /// reads through it; what it points to is the renderer's business (its render target object).
    const void* Texture = nullptr;

    static void Describe(ClassBuilder<RawImage>& c);
};

}  // namespace platform
