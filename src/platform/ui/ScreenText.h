#pragma once
/// Text on the screen interface, drawn with the interface's font inside its object's rectangle: broken
/// into lines that fit the rectangle's width (unless `Wrap` is off), each line aligned across it, the
/// lines together centred on it vertically. A line feed always starts a new line. With `ShrinkToFit` the
/// font is made smaller, down to `MinFontSize`, until the lines fit the rectangle's height as well.
/// A text that fits on one line is drawn exactly as it would be without wrapping.
///
/// A text that names a key of the string tables ("@popup.next" or "@popup.next|Next", see
/// `StringTables`) shows the key's words in the current language when the engine has string tables, and
/// the words after "|" (or the key) when it has none; `ApplyLanguage` writes them again after the
/// language changes.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/maths/Math.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/StringTables.h"

namespace platform {

/// Where a screen text's line sits across its rectangle.
enum class TextAlignment { Left, Center, Right };

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<TextAlignment, const char*>, 3> values = {
        {{TextAlignment::Left, "Left"}, {TextAlignment::Center, "Center"}, {TextAlignment::Right, "Right"}}};
};

class ScreenText : public Component {
public:
    // Settings
    /// What the text says.
    std::string Text;
    /// Height of a line in interface pixels.
    float FontSize = 36;
    Color TextColor{1, 1, 1, 1};
    TextAlignment Alignment = TextAlignment::Center;
    /// Break lines that would run past the rectangle's sides: at spaces, and inside a word wider than the
    /// rectangle. Off, the text keeps to its line feeds and may run past the sides.
    bool Wrap = true;
    /// Lower the font size until the text fits the rectangle (its height, and its width when a line
    /// cannot be broken), but not below `MinFontSize`.
    bool ShrinkToFit = false;
    /// The smallest size `ShrinkToFit` goes down to, in interface pixels.
    float MinFontSize = 16;

    static void Describe(ClassBuilder<ScreenText>& c);

    const std::string& GetText() const { return Text; }
    /// What is drawn of the text: all of it up to `kMaxDrawnTextBytes` (platform/graphics/TextLines.h),
    /// else its start, with one warning naming the object for each such text.
    std::string_view DrawnText() const;
    /// Changes the text; the program's text watcher, if any, hears of every write.
    void SetText(std::string text);
    /// Changes the text to one that names a key whose words hold "{n}" ("@game.level_n|Level {n}"),
    /// shown with `n` in its place, in the current language and again after each change of language.
    void SetWords(std::string text, long long n);
    /// The string table key the text shows, or empty.
    const std::string& GetKey() const { return keyed_.Key(); }

    /// Writes the words of every screen text of `engine`'s scene that names a key again, in the string
    /// tables' current language (switched-off texts too).
    static void ApplyLanguage(Engine& engine);

    void OnSetUp() override;

    /// Called after every `SetText` on any screen text (headless runs print the texts with it).
    static void SetWatcher(std::function<void(const ScreenText&)> watcher);

private:
    /// The length of the last text found too long to draw whole, and said so; 0 when it fitted.
    mutable size_t reportedLength_ = 0;
    /// Looks up a key named by `Text`; true when the text changed.
    bool Localise();
    /// The key the text shows, and the words scene data gave with it.
    KeyedText keyed_;
};

}  // namespace platform
