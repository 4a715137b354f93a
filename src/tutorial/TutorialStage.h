#pragma once
/// One step of a tutorial: it waits for its start trigger, shows its modules after `startDelay`, and
/// waits for its end trigger, upon which it hides its modules and hands over to the next stage of its
/// tutorial. Its routines run on the tutorial manager, so that they go on when the stage's own object
/// is switched off.

#include <string>
#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/Button.h"
#include "tutorial/TriggerType.h"
#include "tutorial/TutorialColliderTrigger.h"
#include "tutorial/TutorialDistanceTrigger.h"
#include "tutorial/TutorialEventTrigger.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class Tutorial;

class TutorialStage : public platform::Component {
public:
    // Settings
    /// The name used in log lines.
    std::string TutorialStageName;

    /// The stage's tutorial and its place in it, set by `Init`.
    int TutorialIndex = 0;
    int StageIndex = 0;
    /// Set by `StageCompleted` and by skipping the tutorial; never cleared.
    bool StageIsCompleted = false;

    TriggerType StageStartTrigger = TriggerType::AutomaticRun;
    TutorialColliderTrigger StartCollisionTarget;
    platform::Ref<platform::Button> StartButtonTarget;
    platform::Ref<TutorialEventTrigger> StartEventTriggerTarget;
    TutorialDistanceTrigger StartDistanceTriggerTarget;

    TriggerType StageEndTrigger = TriggerType::None;
    TutorialColliderTrigger EndCollisionTarget;
    platform::Ref<platform::Button> EndButtonTarget;
    platform::Ref<TutorialEventTrigger> EndEventTriggerTarget;
    TutorialDistanceTrigger EndDistanceTriggerTarget;

    /// Raised when the stage shows its modules, and when it is skipped or replayed.
    platform::SceneEvent OnStageStart;
    /// Raised when the stage completes, and when it is skipped or replayed.
    platform::SceneEvent OnStageEnd;

    /// The modules the stage shows; entries may be empty.
    std::vector<platform::Ref<TutorialModule>> MyModules;

    /// Navigation's Next leaves this stage alone: it ends only by its own end trigger (a collision, say).
    bool IgnoreNext = false;

    static void Describe(platform::ClassBuilder<TutorialStage>& c);

    /// Stores both indexes and switches the modules off.
    void Init(int tutorialIndex, int stageIndex);
    /// Wires the start trigger, then the end trigger, each by its kind.
    void StartTheStage();
    /// Starts the start routine on the manager: a stage completed already hands on to its tutorial's
    /// next stage; otherwise, after `startDelay`, the stage logs its start, raises `OnStageStart` and
    /// shows its modules, unless it was completed during the wait, when they stay off.
    void StageStarted();
    /// Completes the stage (once): logs, raises `OnStageEnd`, hides the modules and starts the
    /// tutorial's next stage.
    void StageCompleted();
    /// Switches the objects of all modules on or off, in list order; empty entries are skipped.
    void ModulesActiveStatus(bool active);

    /// Whether the stage has shown its modules and is not completed yet.
    bool IsShown() const { return shown_; }
    /// Whether the stage has something of its own to show: a module other than a progress display.
    bool ShowsSomething() const;
    /// Navigation's Back, for a stage after the one gone back to: it is no longer completed nor shown,
    /// its modules go off, and what its wiring would still call goes unheard.
    void Withdraw();
    /// Navigation's Back, for the stage gone back to: it is no longer completed, its end trigger is
    /// wired again, and it shows again as its start trigger would have shown it.
    void ShowAgain();

    /// Skipping the tutorial: a stage on show reports how long it was shown, and is no longer shown.
    void NoteSkipped();
    /// Seconds since the stage showed its modules; 0 when it is not shown.
    double SecondsShown() const;
    /// Hands the texts of the stage's modules to the narrator, when the program set one.
    void Narrate() const;

    float GetStartDelay() const { return startDelay; }
    float GetEndDelay() const { return endDelay; }

private:
    /// The wait between the start trigger and showing the modules, in seconds.
    float startDelay = 0;
    /// With an automatic end: the stage completes `endDelay` + 0.05 s after it was wired.
    float endDelay = 0;

    /// Whether the stage has shown its modules since it was last wired, and not completed since.
    bool shown_ = false;
    /// The game time at which the stage last showed its modules.
    double shownAt_ = 0;
    /// Counts the times the stage was withdrawn or shown again: a trigger wired before the last of them
    /// no longer calls the stage.
    int wiring_ = 0;

    /// This stage's tutorial in the manager's list, or null.
    Tutorial* OwnTutorial() const;
    void Wire(bool start);
    /// The start routine and the automatic end's routine, both run by the manager.
    static platform::Routine RunStart(platform::Ref<TutorialStage> stage, int wiring);
    static platform::Routine RunAutomaticEnd(platform::Ref<TutorialStage> stage, int wiring);
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
