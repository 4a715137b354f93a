/*
 * Keeps the switches of a settings screen, the stored settings and the running application in
 * step. The stored value is the only state: a press changes it first, then `GetData` reads it
 * back, redraws this screen and applies sound and vibration, and `ShowOnOthers` redraws the other
 * active screens. Redrawing alone changes neither audio nor haptics.
 */
#include "shell/Settings.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetRefCodec.h"
#include "platform/services/Haptics.h"
#include "platform/settings/StoredSettings.h"

namespace jelly {

namespace {
/// Shows picture 0 for a switch that is on (stored 0) and picture 1 for any other stored value, so a
/// hand-edited settings file cannot point outside the pictures.
void Show(const platform::Ref<platform::ScreenImage>& image,
          const std::vector<platform::AssetRef<platform::Sprite>>& sprites, int stored) {
    size_t index = stored == 0 ? 0 : 1;
    // A scene without the image, or a list too short for the index, leaves the picture as it is.
    if (image && index < sprites.size()) image->SetSprite(sprites[index]);
}

void Toggle(platform::StoredSettings& settings, const char* key) {
    // Any value other than 0 counts as off, so a stored 5 goes back to 0 (on) rather than to 1.
    settings.SetInt(key, settings.GetInt(key, 0) == 0 ? 1 : 0);
}
}  // namespace

void Settings::Describe(platform::ClassBuilder<Settings>& c) {
    c.Field("soundImage", &Settings::soundImage)
        .Field("vibrateImage", &Settings::vibrateImage)
        .Field("soundSprites", &Settings::soundSprites)
        .Field("vibrateSprites", &Settings::vibrateSprites)
        .Field("shapesImage", &Settings::shapesImage)
        .Field("shapesSprites", &Settings::shapesSprites);
    // Both picture indexes, 0 and 1, must exist, so shorter lists are reported under the field's
    // name while loading. The shapes pictures are required only where the scene has that switch's
    // image.
    c.Check([](const Settings& s, platform::LoadContext& context) {
        if (s.soundSprites.size() < 2) {
            auto at = context.Enter("soundSprites");
            context.Report("expected 2 pictures: switch on, switch off");
        }
        if (s.vibrateSprites.size() < 2) {
            auto at = context.Enter("vibrateSprites");
            context.Report("expected 2 pictures: switch on, switch off");
        }
        if (s.shapesImage && s.shapesSprites.size() < 2) {
            auto at = context.Enter("shapesSprites");
            context.Report("expected 2 pictures: switch on, switch off");
        }
    });
    c.Operation("GetData", &Settings::GetData)
        .Operation("SoundOnOff", &Settings::SoundOnOff)
        .Operation("VibrateOnOff", &Settings::VibrateOnOff)
        .Operation("ShapesOnOff", &Settings::ShapesOnOff);
}

void Settings::ShowSwitches() {
    platform::StoredSettings& stored = GetEngine().GetSettings();
    Show(soundImage, soundSprites, stored.GetInt("sound", 0));
    Show(vibrateImage, vibrateSprites, stored.GetInt("vibrate", 0));
    // Stored the other way round from the two above: off unless switched on.
    if (shapesImage) Show(shapesImage, shapesSprites, ShapesOn(GetEngine()) ? 0 : 1);
}

// Must run after the stored value has changed, since it takes nothing from the caller and reads
// everything from the settings.
void Settings::GetData() {
    platform::Engine& engine = GetEngine();
    ShowSwitches();
    int sound = engine.GetSettings().GetInt("sound", 0);
    int vibrate = engine.GetSettings().GetInt("vibrate", 0);
    // The two calls have opposite senses: a stored 1 for sound pauses the audio, while a stored 0
    // for vibration activates the haptics. An engine without either system skips that step.
    if (auto* audio = engine.GetSystem<platform::AudioOutput>()) audio->SetPaused(sound != 0);
    if (auto* haptics = engine.GetSystem<platform::Haptics>()) haptics->SetActive(vibrate == 0);
}

void Settings::SoundOnOff() {
    Toggle(GetEngine().GetSettings(), "sound");
    GetData();
    ShowOnOthers();
}

void Settings::VibrateOnOff() {
    Toggle(GetEngine().GetSettings(), "vibrate");
    GetData();
    ShowOnOthers();
}

// The others need only new pictures, because `GetData` has already applied the values to the whole
// application. Screens that are switched off are not found here; they redraw in `OnSwitchedOn`.
void Settings::ShowOnOthers() {
    if (const platform::Scene* scene = GetObject().GetScene()) {
        for (Settings* other : scene->FindAllActive<Settings>())
            if (other != this) other->ShowSwitches();
    }
}

void Settings::ShapesOnOff() {
    platform::StoredSettings& settings = GetEngine().GetSettings();
    // Only 1 means on here, so any other stored value becomes 1. `Toggle` would turn a stored 2
    // into 0, which is why it is not used for this key.
    settings.SetInt(kShapesKey, settings.GetInt(kShapesKey, 0) == 1 ? 0 : 1);
    GetData();
    ShowOnOthers();
}

bool Settings::ShapesOn(platform::Engine& engine) {
    return engine.GetSettings().GetInt(kShapesKey, 0) == 1;
}

}  // namespace jelly
