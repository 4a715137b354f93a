#pragma once
/// Next, Back and Skip for the running tutorial, from scene data (a pop-up's or a panel's buttons call
/// the operations) and from the keyboard and a game controller: Enter, Space or A is Next; Backspace, the
/// left arrow or B is Back; Escape or Start is Skip.
///
///   - Next completes the current stage once it shows, unless the stage says `IgnoreNext` (one that must
///     end by its own trigger, a collision for example).
///   - Back returns to the nearest earlier stage of the same tutorial that shows something: the stages
///     from there on lose their completion and their modules go off, the stage gone back to shows again
///     with its end trigger wired again, and the stored stage index follows.
///   - Skip asks first (it switches `SkipQuestion` on); a second Skip, or Next, or `ConfirmSkip` while it
///     asks, skips the running tutorial (or, with `SkipAll`, every tutorial) through the manager; Back or
///     `CancelSkip` takes the question away.
///
/// The component works on the scene's tutorial manager and can stand on any object; while its object is
/// switched off, the keys do nothing.

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialNavigation : public platform::Component {
public:
    // Settings
    /// Skip ends every tutorial (the manager's `SkipAllTutorials`) rather than the running one.
    bool SkipAll = false;
    /// Shown while Skip waits for its answer; with none, the answer is a second Skip.
    platform::Ref<platform::SceneObject> SkipQuestion;
    /// Switched on while Back has somewhere to go, off otherwise (optional).
    platform::Ref<platform::SceneObject> BackButton;
    /// The keys and the controller act as the buttons do.
    bool Keys = true;
    /// Raised when a skip is done.
    platform::SceneEvent OnSkipped;

    static void Describe(platform::ClassBuilder<TutorialNavigation>& c);

    /// Each returns whether it did something.
    bool Next();
    bool Back();
    bool Skip();
    bool ConfirmSkip();
    bool CancelSkip();

    /// Whether Back has an earlier stage to go to.
    bool CanGoBack() const;
    bool IsAskingToSkip() const { return asking_; }

    void OnSetUp() override;
    void OnEveryFrame() override;

private:
    bool asking_ = false;
    void ShowQuestion(bool shown);
    // The scene-event operations, which return nothing.
    void DoNext() { Next(); }
    void DoBack() { Back(); }
    void DoSkip() { Skip(); }
    void DoConfirmSkip() { ConfirmSkip(); }
    void DoCancelSkip() { CancelSkip(); }
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
