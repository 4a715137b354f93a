#include "platform/ui/ScreenText.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/SceneObject.h"
#include "platform/data/StringTables.h"
#include "platform/graphics/TextLines.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
std::function<void(const ScreenText&)>& Watcher() {
    static std::function<void(const ScreenText&)> watcher;
    return watcher;
}
}  // namespace

namespace {
StringTables* CurrentTables() {
    Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? engine->GetSystem<StringTables>() : nullptr;
}
}  // namespace

bool ScreenText::Localise() {
    if (const std::string_view key = StringTables::KeyOf(Text); !key.empty()) {
        fallback_ = std::string(StringTables::FallbackOf(Text));
        key_ = std::string(key);
    } else if (key_.empty()) {
        if (Text.rfind("@@", 0) != 0) return false;
        Text.erase(0, 1);
        return true;
    }
    StringTables* tables = CurrentTables();
    std::string words =
        tables != nullptr ? tables->Lookup(key_, fallback_) : (fallback_.empty() ? key_ : fallback_);
    if (words == Text) return false;
    Text = std::move(words);
    return true;
}

void ScreenText::SetText(std::string text) {
    Text = std::move(text);
    key_.clear();
    fallback_.clear();
    Localise();
    if (Watcher()) Watcher()(*this);
}

void ScreenText::OnSetUp() {
    Localise();
}

void ScreenText::ApplyLanguage(Engine& engine) {
    engine.GetScene().ForEachObject([](SceneObject& object) {
        for (ScreenText* text : object.FindAll<ScreenText>()) {
            const bool named = !text->key_.empty() || !StringTables::KeyOf(text->Text).empty();
            if (named && text->Localise() && Watcher()) Watcher()(*text);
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
        reportedLength_ = Text.size();
        Log::Warning("ScreenText.Text is " + std::to_string(Text.size()) + " bytes long; only its first " +
                         std::to_string(drawn.size()) + " are drawn (at most " +
                         std::to_string(kMaxDrawnTextBytes) + ")",
                     this);
    }
    return drawn;
}

}  // namespace platform
