#pragma once
/// The screen interface without graphics: where each piece of it is on the screen, what it draws, and
/// which button a pointer press lands on.

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

class Button;
class Font;
class Scene;
class SceneObject;
class ScreenText;

/// How a screen text is set in a rectangle: the font size it is drawn at and its lines (views into its
/// text), top line first. Sizes are in interface units, before the canvas's and the objects' scales.
struct ScreenTextLines {
    float fontSize = 0;
    std::vector<std::string_view> lines;
};

/// The lines of `text` in a rectangle `box` interface units big, drawn with `font`: broken to the
/// rectangle's width when the text wraps, at a smaller size when it shrinks to fit (see `ScreenText`).
ScreenTextLines LayOutScreenText(const ScreenText& text, const Font& font, Vec2 box);

/// The rectangle of `rect` on a screen of `screenSize` pixels, through its parents up to its canvas;
/// the whole screen when it has no canvas above it.
///
/// Besides its rectangle, each object below a canvas is moved by its transform's local position (in
/// interface units, after the layout: a panel sliding in) and scaled by its local scale about its pivot
/// (a panel growing), and so is everything under it. The canvas's own transform is not used.
ScreenRect ScreenRectOf(const RectTransform& rect, Vec2 screenSize);

/// Where the pivot of `rect` is drawn, in screen pixels from the bottom-left corner.
Vec2 ScreenPivotOf(const RectTransform& rect, Vec2 screenSize);

/// Screen pixels per interface unit at `rect`'s object: the canvas's scale times the local scales of
/// the object and its parents.
Vec2 ScreenScaleAt(const RectTransform& rect, Vec2 screenSize);

/// Moves `rect`, through its anchored position, so that its pivot is drawn at `point` (screen pixels).
/// Leaves it where it is when a parent is scaled to nothing.
void MovePivotTo(RectTransform& rect, Vec2 point, Vec2 screenSize);

/// Everything the switched-on canvases of `scene` draw on a screen of `screenSize` pixels, in order
/// (canvases by sort order, then hierarchy order; later on top). Replaces the content of `out`.
void BuildUiDrawList(const Scene& scene, Vec2 screenSize, UiDrawList& out);

/// What a press at a point lands on.
struct PressTarget {
    /// The topmost piece drawn there that takes presses (a picture, or a button's own rectangle); null
    /// when nothing is.
    const SceneObject* piece = nullptr;
    /// The button that piece belongs to (on it or above it) when that button is live and interactable;
    /// null otherwise, the press then goes to no button.
    Button* button = nullptr;
};

/// What a press at `pointer` (screen pixels) lands on, as the switched-on canvases of `scene` draw it on
/// a screen of `screenSize` pixels.
PressTarget PressTargetAt(const Scene& scene, Vec2 screenSize, Vec2 pointer);

/// The live, interactable button drawn topmost at `pointer` (screen pixels), or null.
Button* ButtonAt(const Scene& scene, Vec2 screenSize, Vec2 pointer);

/// The rectangle `button`'s object is drawn in, in screen pixels, when a switched-on canvas of `scene`
/// draws it; none otherwise (switched off, or under no canvas). Whatever is drawn over it is not
/// looked at.
std::optional<ScreenRect> DrawnRectOf(const Scene& scene, Vec2 screenSize, const Button& button);

}  // namespace platform
