#pragma once
/// What the screen interface draws in one frame, in order (later on top), as the renderer takes it:
/// textured, tinted quads in screen pixels from the bottom-left corner, and mask pushes and pops. The
/// interface builds the list without any graphics library, so layout and order can be tested headless.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct Sprite;
class Font;

struct UiQuad {
    /// Corners in screen pixels.
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    /// Texture coordinates of the corners (0,0 the top-left of the picture, 1,1 the bottom-right).
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    Color color{1, 1, 1, 1};
};

struct UiCommand {
    enum class Kind : uint8_t {
        /// `quads` drawn with `sprite` (none: plain colour).
        Image,
        /// `quads` are glyphs of `font`'s atlas, tinted by their colour.
        Text,
        /// Draw only inside (or, inverted, only outside) the union of `quads` until the matching pop.
        PushMask,
        PopMask,
    };
    Kind kind = Kind::Image;
    const Sprite* sprite = nullptr;
    const Font* font = nullptr;
    bool inverted = false;
    std::vector<UiQuad> quads;
};

struct UiDrawList {
    std::vector<UiCommand> commands;
    void Clear() { commands.clear(); }
};

}  // namespace platform
