#pragma once
/// A tutorial module that tells the player where they are in the tutorial: "Step 2 of 3" on a screen
/// text while its stage shows. A module of this game's own, made known to scene data with the tutorial
/// system's: no edit of the tutorial system is needed.

#include <string>

#include "platform/core/objects/Ref.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/modules/TutorialModule.h"

namespace dragsteps {

class StepBadge : public QUORVANT::TUTORIAL_SYSTEM::TutorialModule {
public:
    int Step = 1;
    int Of = 1;
    /// The screen text that shows the line.
    platform::Ref<platform::ScreenText> Label;
    /// The line, with {step} and {of} replaced by the numbers.
    std::string Format = "Step {step} of {of}";

    static void Describe(platform::ClassBuilder<StepBadge>& c);

    /// The line for the numbers as they are.
    std::string Line() const;

    void OnSetUp() override;
    platform::Routine ActiveTheModuleEnum() override;
};

}  // namespace dragsteps
