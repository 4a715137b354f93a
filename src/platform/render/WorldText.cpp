/*
 * Keeps a world text's words in step with the current language and works out what the renderer
 * needs to draw it. Words arrive from scene data or SetText, pass through the keyed text, and are
 * looked up again when the language changes. Drawing starts with AddTo, which lists only the
 * object itself; its size and drawable part are worked out on request.
 */
#include "platform/render/WorldText.h"

#include <algorithm>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/graphics/TextLines.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldDrawList.h"

namespace platform {

void WorldText::Describe(ClassBuilder<WorldText>& c) {
    c.Field("Text", &WorldText::Text).Field("Size", &WorldText::Size).AtLeast(0);
    c.Field("Color", &WorldText::TextColor);
    c.Field("MinScreenShare", &WorldText::MinScreenShare)
        .AtLeast(0)
        .Field("MinScreenPixels", &WorldText::MinScreenPixels)
        .AtLeast(0);
}

void WorldText::SetText(std::string text) {
    Text = std::move(text);
    keyed_.Forget();
    keyed_.Localise(Text);
}

void WorldText::OnSetUp() {
    keyed_.Localise(Text);
}

void WorldText::ApplyLanguage(Engine& engine) {
    engine.GetScene().ForEachObject([](SceneObject& object) {
        for (WorldText* text : object.FindAll<WorldText>()) {
            // Only a text that still follows its key is written again; other texts keep their
            // words.
            if (text->keyed_.Follows(text->Text)) text->keyed_.Localise(text->Text);
        }
    });
}

float WorldText::DrawnSize(const Camera& camera) const {
    const float shorter = float(std::min(Screen::Width(), Screen::Height()));
    const float least = std::max(MinScreenShare * shorter, MinScreenPixels);
    if (!(least > 0) || !(Size > 0)) return Size;
    // The line's height on the screen where the text stands: its middle and a line above it, both
    // facing the camera.
    const Vec3 middle = GetTransform().GetPosition();
    const Vec3 up = camera.GetTransform().Up();
    const Vec3 low = camera.WorldToScreenPoint(middle);
    const Vec3 high = camera.WorldToScreenPoint(middle + up * Size);
    // Behind the camera or in its own plane the text is not drawn anyway.
    if (!(low.z > 0) || !(high.z > 0)) return Size;
    const float pixels = glm::length(Vec2(high) - Vec2(low));
    // A height of zero pixels must leave here, since the division below would have no finite
    // result.
    if (!(pixels > 0) || pixels >= least) return Size;
    return Size * least / pixels;
}

std::string_view WorldText::DrawnText() const {
    const std::string_view drawn = DrawnPart(Text);
    if (drawn.size() == Text.size()) {
        // A text that fits clears the remembered length, so a later one that is too long is
        // reported again.
        reportedLength_ = 0;
    } else if (reportedLength_ != Text.size()) {
        reportedLength_ = Text.size();
        Log::Warning("WorldText.Text is " + std::to_string(Text.size()) + " bytes long; only its first " +
                         std::to_string(drawn.size()) + " are drawn (at most " +
                         std::to_string(kMaxDrawnTextBytes) + ")",
                     this);
    }
    return drawn;
}

}  // namespace platform

namespace platform {

void WorldText::AddTo(WorldDrawList&, WorldLayerDrawList& layer) const {
    if (!Text.empty() && Size > 0) layer.texts.push_back(this);
}

}  // namespace platform
