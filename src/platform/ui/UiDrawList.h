#pragma once
/// What the screen interface draws in one frame, in order (later on top), as the renderer takes it:
/// textured, tinted quads in screen pixels from the bottom-left corner, and mask pushes and pops. The
/// interface builds the list without any graphics library, so layout and order can be tested headless.

#include <cstdint>
#include <vector>

#include "platform/core/maths/Math.h"

namespace platform {

struct Sprite;
class Font;
class RenderTarget;
class ScreenText;

struct UiQuad {
    /// Corners in screen pixels.
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    /// Texture coordinates (0,0 the top-left of the picture, 1,1 the bottom-right): `uvMin` at the
    /// quad's top-left corner (min.x, max.y), `uvMax` at its bottom-right corner (max.x, min.y). The
    /// default shows the whole picture upright.
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    Color color{1, 1, 1, 1};
};

struct UiCommand {
    enum class Kind : uint8_t {
        /// `quads` drawn with `texture` when set, else with `sprite` (neither: plain colour).
        Image,
        /// `quads` are glyphs of `font`'s atlas, tinted by their colour.
        Text,
        /// Draw only inside (or, inverted, only outside) the union of `quads` until the matching pop.
        /// `sprite`, when set, is the shape's picture with the quads' texture coordinates: its
        /// transparent pixels may be left out of the shape. Masks nest: inside a mask, a further
        /// mask narrows what shows.
        PushMask,
        /// Ends the latest pushed mask.
        PopMask,
    };
    Kind kind = Kind::Image;
    const Sprite* sprite = nullptr;
    const Font* font = nullptr;
    /// A render target to draw instead of `sprite` (a screen raw image's `Texture`), there at least
    /// while the frame that built the list is drawn.
    const RenderTarget* texture = nullptr;
    bool inverted = false;
    /// For text: the screen text it draws, its glyphs in the order of its characters (spaces and
    /// line breaks have none).
    const ScreenText* text = nullptr;
    std::vector<UiQuad> quads;
};

struct UiDrawList {
    std::vector<UiCommand> commands;
    void Clear() { commands.clear(); }
};

}  // namespace platform
