#pragma once
/// The sound and vibration switches of the settings screen: kept in the stored settings ("sound",
/// "vibrate": 0 on, 1 off), shown with one of two pictures each, and applied to the whole application.

#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/ui/ScreenImage.h"

namespace jelly {

class Settings : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<Settings>& c);

    void OnFirstFrame() override { GetData(); }
    /// Shows both switches and applies them: the audio pause and the haptics switch.
    void GetData();
    /// Toggles a switch, then applies both.
    void SoundOnOff();
    void VibrateOnOff();

private:
    // Settings
    platform::Ref<platform::ScreenImage> soundImage;
    platform::Ref<platform::ScreenImage> vibrateImage;
    /// Index 0: the switch on; index 1: off.
    std::vector<platform::AssetRef<platform::Sprite>> soundSprites;
    std::vector<platform::AssetRef<platform::Sprite>> vibrateSprites;
};

}  // namespace jelly
