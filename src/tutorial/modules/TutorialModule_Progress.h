#pragma once
/// Where the player is in the running tutorial: "2 of 5", or a row of dots ("O O · · ·", in the Latin-1
/// letters the font has), written into a screen text. Only stages that show something (a module other than a
/// progress display) count; a stage that shows nothing keeps the place of the last one that did. The text
/// follows the tutorial from frame to frame, so Next, Back and skips change it at once; with no tutorial
/// running it is empty.
///
/// `Format` may name a string table key ("@progress.format"); "{n}" and "{total}" stand for the numbers.

#include <string>

#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialModule_Progress : public TutorialModule {
public:
    // Settings
    platform::Ref<platform::ScreenText> text;
    std::string Format = "{n} of {total}";
    /// Dots instead of numbers: `DotOn` for the stages up to the current one, `DotOff` for the rest.
    bool Dots = false;
    std::string DotOn = "O";
    std::string DotOff = "·";

    static void Describe(platform::ClassBuilder<TutorialModule_Progress>& c);

    /// The place of the running stage among the running tutorial's stages that show something, from 1,
    /// and their count; {0, 0} when no tutorial runs or none of its stages shows anything.
    struct Place {
        int n = 0;
        int total = 0;
        friend bool operator==(const Place&, const Place&) = default;
    };
    static Place CurrentPlace();
    /// What the module writes for `place`.
    std::string Words(Place place) const;

    void OnSwitchedOn() override;
    void OnEveryFrame() override;

private:
    void Refresh();
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
