#pragma once
/// Where the texts of a scene are drawn on the screen, glyph by glyph: the screen interface's texts as
/// the switched-on canvases draw them, and the world's texts as the main camera sees them. Tools that
/// look at a picture of the screen (the window tests) read it to find each text in the picture.

#include <string>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Scene;

struct DrawnText {
    /// The name of the text's scene object.
    std::string name;
    std::string text;
    /// A text standing in the world (else one of the screen interface).
    bool inWorld = false;
    Color color{1, 1, 1, 1};
    /// The glyphs' boxes in screen pixels from the bottom-left corner, in the order of the text's
    /// characters; characters that draw nothing (spaces) have none.
    std::vector<ScreenRect> glyphs;
};

/// Every text of `scene` drawn on a screen of `screenSize` pixels (`Screen` for the world's texts):
/// the interface's in drawing order, then the world's in hierarchy order.
std::vector<DrawnText> DrawnTextsOf(const Scene& scene, Vec2 screenSize);

}  // namespace platform
