#pragma once
/// Writes the level label ("Level " + the level counter) at the first frame.

#include "platform/core/ClassRegistry.h"
#include "platform/data/StringTables.h"
#include "platform/ui/ScreenText.h"
#include "shell/SceneManagement.h"

namespace jelly {

class TextManager : public platform::Component {
public:
    platform::Ref<platform::ScreenText> levelText;

    static void Describe(platform::ClassBuilder<TextManager>& c);
    void OnFirstFrame() override {
        levelText->SetText(
            platform::StringTables::Words("game.level_n", "Level {n}", SceneManagement::loadLastIndex()));
    }
};

}  // namespace jelly
