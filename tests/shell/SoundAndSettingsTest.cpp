// The blob sound with its tap, the sound and vibration switches, and the switch of the colours' symbols.

#include "ShellFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenImage.h"
#include "shell/Settings.h"
#include "shell/managers/AudioManager.h"

namespace jelly::test {
namespace {

class SoundTest : public ShellTest {
protected:
    // Looks the component up at each call, so it still finds the right one after a test opens the
    // scene again.
    Settings& switches() { return *Named("SettingsGroup").Find<Settings>(); }
    std::string Picture(std::string_view image) {
        const auto& sprite = Named(image).Find<platform::ScreenImage>()->GetSprite();
        return sprite.GetPath();
    }
};

// Nothing is stored yet, and a missing value counts as on for both switches.
TEST_F(SoundTest, FreshInstallHasBothSwitchesOn) {
    StartGame();
    EXPECT_EQ(Picture("SoundSwitch"), "Sprites/SoundOn");
    EXPECT_EQ(Picture("VibrateSwitch"), "Sprites/VibrateOn");
    EXPECT_FALSE(audio->IsPaused());
    EXPECT_TRUE(haptics->IsActive());
}

TEST_F(SoundTest, EachSwitchTogglesItsOwnSettingAndAppliesBoth) {
    StartGame();
    switches().SoundOnOff();
    // The stored value is inverted: 1 means off and 0 means on.
    EXPECT_EQ(settings().GetInt("sound", -1), 1);
    EXPECT_EQ(Picture("SoundSwitch"), "Sprites/SoundOff");
    EXPECT_TRUE(audio->IsPaused());
    EXPECT_TRUE(haptics->IsActive());

    // Sound off, vibration on: the blob gives a tap and no sound.
    AudioManager::Instance()->PlayBlobSound();
    // A blob played while sound is off is still recorded as a play, marked paused, so silence is
    // checked by the flag and not by an empty list.
    ASSERT_EQ(audio->GetPlays().size(), 1u);
    EXPECT_TRUE(audio->GetPlays()[0].paused);
    EXPECT_NE(audio->GetPlays()[0].clip.find("Blob.wav"), std::string::npos);
    EXPECT_EQ(haptics->GetImpactCount(), 1);

    switches().VibrateOnOff();
    EXPECT_EQ(Picture("VibrateSwitch"), "Sprites/VibrateOff");
    EXPECT_FALSE(haptics->IsActive());
    // Pressing the vibration switch applies both settings again, and the sound must stay paused
    // through that.
    EXPECT_TRUE(audio->IsPaused());
    AudioManager::Instance()->PlayBlobSound();
    // The count stays at 1, the tap from the earlier blob, because vibration is now off.
    EXPECT_EQ(haptics->GetImpactCount(), 1);

    switches().SoundOnOff();
    EXPECT_EQ(settings().GetInt("sound", -1), 0);
    EXPECT_EQ(Picture("SoundSwitch"), "Sprites/SoundOn");
    EXPECT_FALSE(audio->IsPaused());
    AudioManager::Instance()->PlayBlobSound();
    EXPECT_FALSE(audio->GetPlays().back().paused);
}

TEST_F(SoundTest, TheSwitchesStayAppliedAcrossSceneLoads) {
    StartGame();
    switches().SoundOnOff();
    engine.LoadScene("Boot");
    engine.RunFrames(2);
    // The pause is held by the engine's audio service, which outlives the scene whose switch set
    // it.
    EXPECT_TRUE(audio->IsPaused());
}

TEST_F(SoundTest, AStoredValueOtherThanZeroOrOneShowsTheOffPicture) {
    // The values are stored before StartGame, because the switches take up their state when the
    // scene starts. The pictures and the services must agree on each value.
    for (int stored : {2, -1, 1000}) {
        settings().SetInt("sound", stored);
        settings().SetInt("vibrate", stored);
        StartGame();
        EXPECT_EQ(Picture("SoundSwitch"), "Sprites/SoundOff") << stored;
        EXPECT_EQ(Picture("VibrateSwitch"), "Sprites/VibrateOff") << stored;
        EXPECT_TRUE(audio->IsPaused());
        EXPECT_FALSE(haptics->IsActive());
        switches().SoundOnOff();  // any non-zero value counts as off, so the toggle turns it on
        EXPECT_EQ(settings().GetInt("sound", -1), 0);
    }
}

// The symbols' switch beside them is off on a fresh install and stored the other way round ("shapes": 1
// on, anything else off); its button toggles it alone.
TEST_F(SoundTest, TheSymbolsSwitchIsOffUntilPressedAndLeavesTheOthersAlone) {
    StartGame();
    EXPECT_EQ(Picture("ShapesSwitch"), "Sprites/ShapesOff");
    EXPECT_FALSE(Settings::ShapesOn(engine));
    // This reference belongs to the current scene, so the button is looked up afresh after the
    // second StartGame below.
    platform::Button& button = *Named("ShapesSwitch").Find<platform::Button>();
    ASSERT_TRUE(button.Press());
    EXPECT_EQ(settings().GetInt(Settings::kShapesKey, -1), 1);
    EXPECT_TRUE(Settings::ShapesOn(engine));
    EXPECT_EQ(Picture("ShapesSwitch"), "Sprites/ShapesOn");
    EXPECT_EQ(Picture("SoundSwitch"), "Sprites/SoundOn");
    EXPECT_EQ(Picture("VibrateSwitch"), "Sprites/VibrateOn");
    EXPECT_FALSE(audio->IsPaused());
    ASSERT_TRUE(button.Press());
    // The second press stores 0 and doesn't remove the key, as the default of -1 would show.
    EXPECT_EQ(settings().GetInt(Settings::kShapesKey, -1), 0);
    EXPECT_EQ(Picture("ShapesSwitch"), "Sprites/ShapesOff");

    // A stored 7 reads as off, since only 1 means on here, so one press must store 1. The sound
    // switch treats 7 as off too, but there the press stores 0.
    settings().SetInt(Settings::kShapesKey, 7);
    StartGame();
    EXPECT_EQ(Picture("ShapesSwitch"), "Sprites/ShapesOff");
    ASSERT_TRUE(Named("ShapesSwitch").Find<platform::Button>()->Press());
    EXPECT_EQ(settings().GetInt(Settings::kShapesKey, -1), 1);
}

}  // namespace
}  // namespace jelly::test
