#include "platform/ui/ScreenText.h"

#include "platform/core/FieldCodec.h"

namespace platform {

namespace {
std::function<void(const ScreenText&)>& Watcher() {
    static std::function<void(const ScreenText&)> watcher;
    return watcher;
}
}  // namespace

void ScreenText::SetText(std::string text) {
    Text = std::move(text);
    if (Watcher()) Watcher()(*this);
}

void ScreenText::SetWatcher(std::function<void(const ScreenText&)> watcher) {
    Watcher() = std::move(watcher);
}

}  // namespace platform

namespace platform {

void ScreenText::Describe(ClassBuilder<ScreenText>& c) {
    c.Field("Text", &ScreenText::Text)
        .Field("FontSize", &ScreenText::FontSize)
        .Field("Color", &ScreenText::TextColor)
        .Field("Alignment", &ScreenText::Alignment)
        .Field("Wrap", &ScreenText::Wrap)
        .Field("ShrinkToFit", &ScreenText::ShrinkToFit)
        .Field("MinFontSize", &ScreenText::MinFontSize)
        .AtLeast(0);
    c.Operation("SetText", &ScreenText::SetText);
}

}  // namespace platform
