#pragma once
/// A panel with a message and a button on the interface canvas. When its stage switches it on, the
/// panel (the module's first child) appears after `startDelay` with the entrance of its `PopUpType`;
/// the button's click (bound to `CloseMe` in scene data) plays the exit, raises `OnNextButtonClicked`,
/// and at the end of the exit the module switches itself off.
///
///     Off --switch-on--> Waiting (panel hidden) --startDelay--> Entering --> Shown (OnPopUpOpened)
///     Waiting / Entering / Shown --CloseMe--> Exiting --> Off (OnPopUpClosed)
///     with `None`: Waiting --startDelay--> Shown, and CloseMe switches off at once, without events.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/modules/TutorialModule.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

/// The pop-up's entrance and its reverse exit.
enum class PopUpType : int32_t {
    /// Shown at once; closing switches the module off at once.
    None = 0,
    /// The panel grows from scale 0 to 1, and shrinks back.
    Scale = 1,
    /// Every visual fades from alpha 0 to 1, and back.
    Fade = 2,
    /// The panel slides down from 1920 units above its place, and leaves upwards.
    SlideToBottom = 3,
    /// The panel slides up from 1920 units below its place, and leaves downwards.
    SlideToTop = 4,
};

class TutorialModule_PopUp : public TutorialModule {
public:
    // Settings
    QUORVANT::TUTORIAL_SYSTEM::PopUpType PopUpType = QUORVANT::TUTORIAL_SYSTEM::PopUpType::None;
    /// Seconds between the switch-on and the panel's appearance.
    float startDelay = 0;
    /// The animations' rate: a fade lasts 1 / speed seconds; the scale and the slide speed up with it.
    float speed = 1;
    /// Raised by `CloseMe`, after the exit has begun.
    platform::SceneEvent OnNextButtonClicked;
    /// Raised when an entrance animation has finished.
    platform::SceneEvent OnPopUpOpened;
    /// Raised when an exit animation has finished, just before the module switches itself off.
    platform::SceneEvent OnPopUpClosed;
    /// The message and the button's caption. At set-up a text that is not empty is written into its
    /// text component; an empty one leaves the component's own text.
    std::string content;
    std::string button;
    platform::Ref<platform::ScreenText> contentText;
    platform::Ref<platform::ScreenText> buttonText;

    static void Describe(platform::ClassBuilder<TutorialModule_PopUp>& c);

    /// Hides the panel, waits `startDelay`, shows the panel and starts the entrance.
    platform::Routine ActiveTheModuleEnum() override;
    /// Stops every routine of the module (a waiting or running entrance too), starts the exit, and
    /// raises `OnNextButtonClicked`. The panel's button calls it.
    void CloseMe();

    /// The panel found at the last switch-on, or null.
    platform::SceneObject* GetPanel() const { return child.Get(); }

    void OnSetUp() override;

private:
    /// The panel: the module's first child, looked up at each switch-on.
    platform::Ref<platform::SceneObject> child;
    /// A module without a child is reported once, not at each switch-on.
    bool missingChildReported = false;

    platform::Routine Scale(float startScale, float endScale);
    platform::Routine Fade(float startAlpha, float endAlpha);
    platform::Routine Slide(bool top, float direction);
    void Opened();
    void Closed();
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM

template <>
struct platform::EnumNames<QUORVANT::TUTORIAL_SYSTEM::PopUpType> {
    using E = QUORVANT::TUTORIAL_SYSTEM::PopUpType;
    static constexpr std::array<std::pair<E, const char*>, 5> values = {{{E::None, "None"},
                                                                         {E::Scale, "Scale"},
                                                                         {E::Fade, "Fade"},
                                                                         {E::SlideToBottom, "SlideToBottom"},
                                                                         {E::SlideToTop, "SlideToTop"}}};
};
