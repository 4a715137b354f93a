/*
 * Collects the on-screen glyph boxes of a scene's texts. DrawnTextsOf first takes the interface's
 * texts from a freshly built draw list, then walks the object tree with WorldTexts, which repeats
 * the world text layout and projects each glyph through the main camera. Both append to one list,
 * so the interface's texts come first.
 */
#include "platform/ui/DrawnTexts.h"

#include <algorithm>

#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/graphics/Font.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldText.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiLayout.h"

namespace platform {

namespace {

void WorldTexts(const Transform& at, const Camera& camera, const Font& font, std::vector<DrawnText>& out) {
    const SceneObject& object = at.GetObject();
    // Returning here also skips the children, so a switched-off object hides its whole subtree.
    if (!object.IsActiveSelf()) return;
    for (const auto& component : object.GetComponents()) {
        const auto* text = dynamic_cast<const WorldText*>(component.get());
        if (text == nullptr || !text->IsLive() || text->Text.empty() || !(text->Size > 0)) continue;
        // As the renderer lays it out: centred on its object, facing the camera.
        const float size = text->DrawnSize(camera);
        const std::string_view shown = text->DrawnText();
        const float width = font.Measure(shown, size);
        const float middle = 0.5f * (font.Ascent(size) + font.Descent(size));
        const Vec3 origin = at.GetPosition();
        const Vec3 right = camera.GetTransform().Right();
        const Vec3 up = camera.GetTransform().Up();
        // The record carries the text as set, while the glyphs are laid out from what DrawnText
        // returns.
        DrawnText drawn{object.GetName(), text->Text, true, text->TextColor, {}};
        for (const Font::Glyph& g : font.Layout(shown, size)) {
            // The bounds start inside out, so the first corner replaces both.
            Vec2 low(1e30f), high(-1e30f);
            for (const Vec2 corner : {g.min, g.max, Vec2(g.min.x, g.max.y), Vec2(g.max.x, g.min.y)}) {
                // Shifts the layout so its centre falls on the object: with a width of 4, a corner
                // at x = 0 lands 2 to the left and one at x = 4 lands 2 to the right.
                const Vec3 world = origin + right * (corner.x - 0.5f * width) + up * (corner.y - middle);
                const Vec2 pixel(camera.WorldToScreenPoint(world));
                low = glm::min(low, pixel);
                high = glm::max(high, pixel);
            }
            drawn.glyphs.push_back({low, high});
        }
        out.push_back(std::move(drawn));
    }
    for (const Transform* child : at.GetChildren()) WorldTexts(*child, camera, font, out);
}

}  // namespace

std::vector<DrawnText> DrawnTextsOf(const Scene& scene, Vec2 screenSize) {
    std::vector<DrawnText> out;
    UiDrawList list;
    BuildUiDrawList(scene, screenSize, list);
    for (const UiCommand& command : list.commands) {
        if (command.kind != UiCommand::Kind::Text || command.text == nullptr) continue;
        DrawnText drawn{
            command.text->GetObject().GetName(), command.text->Text, false, command.text->TextColor, {}};
        for (const UiQuad& quad : command.quads) drawn.glyphs.push_back({quad.min, quad.max});
        out.push_back(std::move(drawn));
    }
    const Camera* camera = Camera::Main();
    const Font* font = Font::Default();
    // Without a main camera or a default font, only the interface's texts are returned.
    if (camera == nullptr || font == nullptr) return out;
    for (const Transform* root : scene.GetRoots()) WorldTexts(*root, *camera, *font, out);
    return out;
}

}  // namespace platform
