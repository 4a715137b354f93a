#pragma once
/// Writes the level label ("Level " + the level counter) at the first frame.

#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenText.h"
#include "shell/managers/SceneManagement.h"

namespace jelly {

class TextManager : public platform::Component {
public:
    platform::Ref<platform::ScreenText> levelText;

    static void Describe(platform::ClassBuilder<TextManager>& c);
    void OnFirstFrame() override {
        // The label follows a change of language (the pause panel's switch) while the level is played.
        levelText->SetWords("@game.level_n|Level {n}", SceneManagement::loadLastIndex());
    }
};

}  // namespace jelly
