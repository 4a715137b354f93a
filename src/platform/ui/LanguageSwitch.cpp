/*
 * Switches the game's language through the string tables. Next picks a language and leaves the
 * work to Use, which refreshes the screen and world texts only after the tables have accepted the
 * change, so a refused language leaves them as they were.
 */
#include "platform/ui/LanguageSwitch.h"

#include <algorithm>

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/StringTables.h"
#include "platform/log/Log.h"
#include "platform/render/WorldText.h"
#include "platform/ui/ScreenText.h"

namespace platform {

void LanguageSwitch::Describe(ClassBuilder<LanguageSwitch>& c) {
    c.Operation("Use", &LanguageSwitch::Use).Operation("Next", &LanguageSwitch::Next);
}

void LanguageSwitch::Use(std::string language) {
    Engine& engine = GetEngine();
    StringTables* tables = engine.GetSystem<StringTables>();
    if (tables == nullptr) return;
    if (!tables->Use(language, &engine.GetSettings())) {
        Log::Warning("no string table for the language \"" + language + "\"");
        return;
    }
    ScreenText::ApplyLanguage(engine);
    WorldText::ApplyLanguage(engine);
}

void LanguageSwitch::Next() {
    StringTables* tables = GetEngine().GetSystem<StringTables>();
    if (tables == nullptr) return;
    const std::vector<std::string> languages = tables->Languages();
    if (languages.empty()) return;
    auto at = std::find(languages.begin(), languages.end(), tables->Language());
    // Wraps round at the end: with three languages, index 2 gives 3 % 3 = 0. A current language
    // that is not in the list also leads to the first.
    const size_t next = at == languages.end() ? 0 : size_t(at - languages.begin() + 1) % languages.size();
    Use(languages[next]);
}

}  // namespace platform
