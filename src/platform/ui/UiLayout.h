#pragma once
/// The screen interface without graphics: where each piece of it is on the screen, what it draws, and
/// which button a pointer press lands on.

#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

class Button;
class Scene;

/// The rectangle of `rect` on a screen of `screenSize` pixels, through its parents up to its canvas;
/// the whole screen when it has no canvas above it.
ScreenRect ScreenRectOf(const RectTransform& rect, Vec2 screenSize);

/// Everything the switched-on canvases of `scene` draw on a screen of `screenSize` pixels, in order
/// (canvases by sort order, then hierarchy order; later on top). Replaces the content of `out`.
void BuildUiDrawList(const Scene& scene, Vec2 screenSize, UiDrawList& out);

/// The live, interactable button drawn topmost at `pointer` (screen pixels), or null.
Button* ButtonAt(const Scene& scene, Vec2 screenSize, Vec2 pointer);

}  // namespace platform
