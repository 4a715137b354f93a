#pragma once
/// A line of text on the screen interface, drawn with the interface's font inside its object's rectangle:
/// aligned across it and centred on it vertically.

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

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

    static void Describe(ClassBuilder<ScreenText>& c);

    const std::string& GetText() const { return Text; }
    /// Changes the text; the program's text watcher, if any, hears of every write.
    void SetText(std::string text);

    /// Called after every `SetText` on any screen text (headless runs print the texts with it).
    static void SetWatcher(std::function<void(const ScreenText&)> watcher);
};

}  // namespace platform
