#pragma once
/// A floating label in the 3D world, shown by a world text component, with a looping animation (a
/// `TweenData`) restarted at each switch-on. At set-up a non-empty `text` is written into
/// `textContent`; an empty one leaves the component's own text. Nothing writes the label afterwards.
///
/// With `drawOverScene` the label (the object of `textContent` and what is under it) is drawn over the
/// scene, so the world never hides it; off by default, it stands in the world like any other text.

#include <string>

#include "platform/core/objects/Ref.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/WorldText.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TweenData.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialModule_Text3D : public TutorialModule {
public:
    // Settings
    /// The label's text.
    std::string text;
    /// The component that shows the label.
    platform::Ref<platform::WorldText> textContent;
    /// The label's looping animation, restarted at each switch-on.
    QUORVANT::TUTORIAL_SYSTEM::TweenData TweenData;
    /// Draw the label over the scene: after the world, never hidden by it. Read at set-up and at each
    /// switch-on.
    bool drawOverScene = false;

    static void Describe(platform::ClassBuilder<TutorialModule_Text3D>& c);

    /// Starts the `TweenData`'s animations on the module, waits for the end of the frame and ends.
    platform::Routine ActiveTheModuleEnum() override;

    /// Writes the label and puts it over the scene or in it; a module without its world text is reported
    /// here, once.
    void OnSetUp() override;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
