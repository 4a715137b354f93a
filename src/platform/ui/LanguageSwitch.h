#pragma once
/// Changes the game's language while it runs, from scene data (a button's click list): every text on
/// the screen and in the world that names a string table key shows the new language's words at once,
/// and the choice is kept in stored settings for the next start. Without string tables it does nothing.

#include <string>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

class LanguageSwitch : public Component {
public:
    static void Describe(ClassBuilder<LanguageSwitch>& c);

    /// Switches to `language` ("de"); a language without a table is reported and changes nothing.
    void Use(std::string language);
    /// Switches to the language after the current one, in the tables' sorted order, round to the first.
    void Next();
};

}  // namespace platform
