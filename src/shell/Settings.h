#pragma once
/// The sound and vibration switches of a settings screen (the title's, the pause panel's): kept in the stored
/// settings ("sound", "vibrate": 0 on, 1 off), shown with one of two pictures each, and applied to the whole
/// application.
/// Beside them, where the scene has it, the switch of the colour symbols ("shapes": 0 off, the default,
/// 1 on), which the game reads whenever it draws them.

#include <vector>

#include "platform/core/reflection/ClassRegistry.h"
#include "platform/data/AssetRef.h"
#include "platform/ui/ScreenImage.h"

namespace platform {
class Engine;
}

namespace jelly {

class Settings : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<Settings>& c);

    void OnFirstFrame() override { GetData(); }
    /// A screen shown again (the pause panel) shows the switches as they stand now.
    void OnSwitchedOn() override { ShowSwitches(); }
    /// Shows both switches and applies them: the audio pause and the haptics switch.
    void GetData();
    /// Toggles a switch, then applies both; the other switch screens on show show it too.
    void SoundOnOff();
    void VibrateOnOff();
    /// Shows both switches as stored, applying nothing.
    void ShowSwitches();
    void ShapesOnOff();

    /// Whether each colour's jellies and pipes carry their symbol, as stored now.
    static bool ShapesOn(platform::Engine& engine);
    static constexpr const char* kShapesKey = "shapes";

private:
    void ShowOnOthers();

    // Settings
    platform::Ref<platform::ScreenImage> soundImage;
    platform::Ref<platform::ScreenImage> vibrateImage;
    /// The symbols' switch; none in a scene without it.
    platform::Ref<platform::ScreenImage> shapesImage;
    /// Index 0: the switch on; index 1: off.
    std::vector<platform::AssetRef<platform::Sprite>> soundSprites;
    std::vector<platform::AssetRef<platform::Sprite>> vibrateSprites;
    std::vector<platform::AssetRef<platform::Sprite>> shapesSprites;
};

}  // namespace jelly
