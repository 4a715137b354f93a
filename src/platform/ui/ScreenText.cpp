/*
 * Keeps a text component's words in the current language and tells one program-wide watcher about
 * writes. Setters store the text, drop the old key state, look the new text up, then notify;
 * set-up only looks it up. Layout reads the result through DrawnText, which caps its length.
 */
#include "platform/ui/ScreenText.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/StringTables.h"
#include "platform/graphics/TextLines.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
std::function<void(const ScreenText&)>& Watcher() {
    // Built on first use, so it is ready even during static initialisation; empty means no
    // watcher.
    static std::function<void(const ScreenText&)> watcher;
    return watcher;
}
}  // namespace

bool ScreenText::Localise() {
    return keyed_.Localise(Text);
}

void ScreenText::SetText(std::string text) {
    Text = std::move(text);
    keyed_.Forget();
    Localise();
    if (Watcher()) Watcher()(*this);
}

void ScreenText::SetWords(std::string text, long long n) {
    Text = std::move(text);
    keyed_.Forget();
    // Set after Forget and before Localise, so the lookup already has the number.
    keyed_.SetNumber(n);
    Localise();
    if (Watcher()) Watcher()(*this);
}

void ScreenText::OnSetUp() {
    Localise();
}

void ScreenText::ApplyLanguage(Engine& engine) {
    engine.GetScene().ForEachObject([](SceneObject& object) {
        for (ScreenText* text : object.FindAll<ScreenText>()) {
            // Tested left to right: a text failing Follows is never looked up, and the watcher
            // hears only of lookups that changed the text.
            if (text->keyed_.Follows(text->Text) && text->Localise() && Watcher()) Watcher()(*text);
        }
    });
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

std::string_view ScreenText::DrawnText() const {
    const std::string_view drawn = DrawnPart(Text);
    if (drawn.size() == Text.size()) {
        reportedLength_ = 0;
    } else if (reportedLength_ != Text.size()) {
        // Shrinking to fit calls this up to nine times per layout, so the warned length is kept; a
        // fitting text clears it.
        reportedLength_ = Text.size();
        Log::Warning("ScreenText.Text is " + std::to_string(Text.size()) + " bytes long; only its first " +
                         std::to_string(drawn.size()) + " are drawn (at most " +
                         std::to_string(kMaxDrawnTextBytes) + ")",
                     this);
    }
    return drawn;
}

}  // namespace platform
