#pragma once
/// A line of text standing in the world at its object's placement, facing the camera's way.
///
/// Its height is given in world units, so how big it shows follows the camera. A text that must stay
/// readable however the camera frames the world sets a least height on the screen: as a share of the
/// screen's shorter side (`MinScreenShare`) and in pixels (`MinScreenPixels`); it is then drawn larger,
/// about its middle, wherever it would show smaller. Both are off (0) unless set.
///
/// A text that names a key of the string tables ("@zone.no_room" or "@zone.no_room|No room:", see
/// `StringTables`) shows the key's words in the current language, as a screen text does; `ApplyLanguage`
/// writes them again after the language changes.

#include <string>
#include <string_view>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/StringTables.h"
#include "platform/render/Drawable.h"

namespace platform {

class Camera;

class WorldText : public Drawable {
public:
    void AddTo(WorldDrawList& list, WorldLayerDrawList& layer) const override;
    std::string Text;
    /// Height of a line in world units.
    float Size = 0.5f;
    Color TextColor{1, 1, 1, 1};
    /// The least height of a line on the screen, as a share of the screen's shorter side (0: none).
    float MinScreenShare = 0;
    /// The least height of a line on the screen in pixels (0: none).
    float MinScreenPixels = 0;

    static void Describe(ClassBuilder<WorldText>& c);

    const std::string& GetText() const { return Text; }
    /// What is drawn of the text: all of it up to `kMaxDrawnTextBytes` (platform/graphics/TextLines.h),
    /// else its start, with one warning naming the object for each such text.
    std::string_view DrawnText() const;
    /// Changes the text; one that names a key shows the key's words.
    void SetText(std::string text);
    /// The string table key the text shows, or empty.
    const std::string& GetKey() const { return keyed_.Key(); }

    /// Writes the words of every world text of `engine`'s scene that names a key again, in the string
    /// tables' current language (switched-off texts too).
    static void ApplyLanguage(Engine& engine);

    void OnSetUp() override;

    /// The height of a line in world units as `camera` draws the text on the screen (`Screen`): `Size`,
    /// or more where that would show below the least height on the screen.
    float DrawnSize(const Camera& camera) const;

private:
    /// The length of the last text found too long to draw whole, and said so; 0 when it fitted.
    mutable size_t reportedLength_ = 0;
    /// The key the text shows, and the words scene data gave with it.
    KeyedText keyed_;
};

}  // namespace platform
