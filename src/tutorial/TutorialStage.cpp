/*
 * Runs one tutorial step from its triggers to the hand-over to the next. `StartTheStage` wires
 * both triggers; the start leads through `StageStarted` to the routine `RunStart`, which waits and
 * switches the modules on, and the end leads to `StageCompleted`, which switches them off and
 * calls the tutorial's `NextStage`. Three fields keep this in order: `StageIsCompleted` makes
 * completion happen once, `shown_` marks the time on show, and `wiring_` numbers the wirings so
 * that callbacks and routines from before a `Withdraw` do nothing. `Init` must come first, because
 * the tutorial is found by the index it stores.
 */
#include "tutorial/TutorialStage.h"

#include <algorithm>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/StringTables.h"
#include "platform/ui/Button.h"
#include "platform/ui/Narration.h"
#include "platform/ui/ScreenText.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialEventTrigger.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TutorialModule_Progress.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void TutorialStage::Describe(platform::ClassBuilder<TutorialStage>& c) {
    // Each `AtLeast` bounds the field named just before it, so a field inserted between the two
    // would take over the limit.
    c.About(
        "One step of a tutorial: waits for its start trigger, shows its modules after `startDelay`, and on "
        "its end trigger hides them and hands over to the next stage.");
    c.Field("TutorialStageName", &TutorialStage::TutorialStageName)
        .Field("startDelay", &TutorialStage::startDelay)
        .AtLeast(0)
        .Field("endDelay", &TutorialStage::endDelay)
        .AtLeast(0)
        .Field("StageStartTrigger", &TutorialStage::StageStartTrigger)
        .Field("StartCollisionTarget", &TutorialStage::StartCollisionTarget)
        .Field("StartButtonTarget", &TutorialStage::StartButtonTarget)
        .Field("StartEventTriggerTarget", &TutorialStage::StartEventTriggerTarget)
        .Field("StartDistanceTriggerTarget", &TutorialStage::StartDistanceTriggerTarget)
        .Field("StageEndTrigger", &TutorialStage::StageEndTrigger)
        .Field("EndCollisionTarget", &TutorialStage::EndCollisionTarget)
        .Field("EndButtonTarget", &TutorialStage::EndButtonTarget)
        .Field("EndEventTriggerTarget", &TutorialStage::EndEventTriggerTarget)
        .Field("EndDistanceTriggerTarget", &TutorialStage::EndDistanceTriggerTarget)
        .Field("OnStageStart", &TutorialStage::OnStageStart)
        .Field("OnStageEnd", &TutorialStage::OnStageEnd)
        .Field("MyModules", &TutorialStage::MyModules)
        .Field("IgnoreNext", &TutorialStage::IgnoreNext);
    c.Operation("StartTheStage", &TutorialStage::StartTheStage)
        .Operation("StageStarted", &TutorialStage::StageStarted)
        .Operation("StageCompleted", &TutorialStage::StageCompleted)
        .Operation("ModulesActiveStatus", &TutorialStage::ModulesActiveStatus);
}

// Modules left switched on in the scene are hidden here, so they stay out of sight until their
// stage shows them.
void TutorialStage::Init(int tutorialIndex, int stageIndex) {
    TutorialIndex = tutorialIndex;
    StageIndex = stageIndex;
    ModulesActiveStatus(false);
}

// Looked up by index on each call rather than kept as a pointer; callers must expect null, as
// there may be no manager or no such tutorial.
Tutorial* TutorialStage::OwnTutorial() const {
    const TutorialManager* manager = TutorialManager::Instance.Get();
    return manager != nullptr ? manager->TutorialAt(TutorialIndex) : nullptr;
}

// --- Wiring --------------------------------------------------------------------------------------

void TutorialStage::StartTheStage() {
    Wire(true);
    Wire(false);
}

// Wires one of the two triggers. Button, event and distance triggers call back through `call`, an
// automatic trigger starts without waiting for anything outside, and a collision record gets the
// stage's indexes instead.
void TutorialStage::Wire(bool start) {
    const TriggerType kind = start ? StageStartTrigger : StageEndTrigger;
    // What the wiring calls, unless the stage was withdrawn or shown again since.
    const auto call = [self = platform::Ref<TutorialStage>(*this), start, wiring = wiring_] {
        TutorialStage* stage = self.Get();
        if (stage == nullptr || stage->wiring_ != wiring) return;
        start ? stage->StageStarted() : stage->StageCompleted();
    };
    const std::string which = start ? "Start" : "End";
    // A kind whose target is missing is a configuration error: it is reported and nothing is wired.
    auto missing = [&](const std::string& field) {
        // The trigger's name is looked up by its number, so the entries of `EnumNames` must stand
        // in the order of the enumerators.
        TutorialManager::Report(
            "Stage: " + TutorialStageName + ", Stage" + which + "Trigger is " +
                std::string(platform::EnumNames<TriggerType>::values[size_t(kind)].second) + " but " + field +
                " is not set; nothing is wired",
            &GetObject(), DebugType::Error);
    };
    switch (kind) {
        case TriggerType::None:
            TutorialManager::Report("Stage: " + TutorialStageName +
                                        ", Please select a Trigger Type for Stage" + which +
                                        "Trigger. ('None' is invalid for " + which + "Trigger)",
                                    &GetObject(), DebugType::Error);
            return;
        case TriggerType::AutomaticRun:
            if (start) {
                StageStarted();
            } else if (TutorialManager* manager = TutorialManager::Instance.Get()) {
                // The end delay counts from the wiring, not from the showing. With `startDelay` 2
                // and `endDelay` 1 the stage completes at 1.05 s, and `RunStart` finds it
                // completed at 2 s and leaves the modules off.
                manager->StartRoutine(RunAutomaticEnd(*this, wiring_));
            }
            return;
        case TriggerType::Collision: {
            TutorialColliderTrigger& record = start ? StartCollisionTarget : EndCollisionTarget;
            if (!record.HasCollider()) {
                missing(which + "CollisionTarget." + (record.Collider2D ? "YourCollider2D" : "YourCollider"));
                return;
            }
            record.Initialize(TutorialIndex, StageIndex, start);
            return;
        }
        case TriggerType::ButtonClick: {
            platform::Button* button = (start ? StartButtonTarget : EndButtonTarget).Get();
            if (button == nullptr) {
                missing(which + "ButtonTarget");
                return;
            }
            button->OnClick.AddListener(call);
            return;
        }
        case TriggerType::Event: {
            TutorialEventTrigger* trigger = (start ? StartEventTriggerTarget : EndEventTriggerTarget).Get();
            if (trigger == nullptr) {
                missing(which + "EventTriggerTarget");
                return;
            }
            trigger->MyStandardEvent.AddBound(*this, call);
            return;
        }
        case TriggerType::Distance: {
            TutorialDistanceTrigger& record = start ? StartDistanceTriggerTarget : EndDistanceTriggerTarget;
            if (!record.IsConfigured()) {
                missing(which + "DistanceTriggerTarget");
                return;
            }
            // Without a manager nothing would test the record.
            TutorialManager* manager = TutorialManager::Instance.Get();
            if (manager == nullptr) return;
            // Tested once per frame however often the stage is wired.
            manager->OnUpdate.Remove(record, &TutorialDistanceTrigger::CheckDistance);
            manager->OnUpdate.Add(*this, record, &TutorialDistanceTrigger::CheckDistance);
            // Unlike the per-frame test, this listener is added again at every wiring; those from
            // before a `Withdraw` are silenced by their old number.
            record.OnApproached.AddBound(*this, call);
            return;
        }
        case TriggerType::ManualCall:
            // Nothing to wire: the stage waits until `StageStarted` or `StageCompleted` is called
            // from outside.
            return;
    }
    // Every case above returns, so only a value without a case gets here.
    TutorialManager::Report(
        "Stage: " + TutorialStageName + ", unknown Stage" + which + "Trigger " + std::to_string(int(kind)),
        &GetObject(), DebugType::Error);
}

// --- Starting and completing ---------------------------------------------------------------------

void TutorialStage::StageStarted() {
    if (TutorialManager* manager = TutorialManager::Instance.Get())
        manager->StartRoutine(RunStart(*this, wiring_));
}

// Static and given a `Ref`, so that no raw `this` is held across the wait, during which the stage
// can be destroyed.
platform::Routine TutorialStage::RunStart(platform::Ref<TutorialStage> self, int wiring) {
    TutorialStage* stage = self.Get();
    if (stage == nullptr || stage->wiring_ != wiring) co_return;
    if (stage->StageIsCompleted) {
        // Completed before it started: pass it over.
        if (Tutorial* tutorial = stage->OwnTutorial()) tutorial->NextStage();
        co_return;
    }
    co_await platform::WaitSeconds(stage->startDelay);
    // The pointer from before the wait may be stale, so it is fetched again before any use.
    stage = self.Get();
    // Withdrawn by Back during the wait: it shows when it is reached again.
    if (stage == nullptr || stage->wiring_ != wiring) co_return;
    TutorialManager::Report("Stage: " + stage->TutorialStageName + " started", &stage->GetObject(),
                            DebugType::Info);
    // Raised even when the stage was completed during the wait. The completion test comes after
    // it, so a listener that completes the stage also keeps the modules off.
    stage->OnStageStart.Raise();
    std::erase_if(stage->MyModules, [](const platform::Ref<TutorialModule>& module) { return !module; });
    // A stage completed while it waited (its end trigger fired, or its tutorial was skipped) has
    // already switched its modules off for good: showing them now would leave them on with nothing
    // left to switch them off, a cut-out mask darkening the screen for the rest of the scene.
    if (!stage->StageIsCompleted) {
        // Flag and time are set together, since `SecondsShown` trusts `shownAt_` whenever `shown_`
        // is true.
        stage->shown_ = true;
        stage->shownAt_ = stage->GetEngine().GetTime().Time();
        stage->ModulesActiveStatus(true);
        if (TutorialManager* manager = TutorialManager::Instance.Get()) {
            if (Tutorial* tutorial = stage->OwnTutorial())
                manager->ReportStep("stage shown", *tutorial, stage);
            stage->Narrate();
            if (!manager->OnStageShown.IsEmpty()) manager->OnStageShown.Invoke();
        }
    }
}

platform::Routine TutorialStage::RunAutomaticEnd(platform::Ref<TutorialStage> self, int wiring) {
    const TutorialStage* stage = self.Get();
    if (stage == nullptr) co_return;
    co_await platform::WaitSeconds(stage->endDelay + 0.05f);
    // A `Withdraw` during the wait has changed the number, so an end timed for the earlier showing
    // cannot complete the stage once it is shown again.
    if (TutorialStage* current = self.Get(); current != nullptr && current->wiring_ == wiring)
        current->StageCompleted();
}

void TutorialStage::StageCompleted() {
    if (StageIsCompleted) return;
    // Set before anything is raised: a listener of `OnStageEnd` that completes the stage again
    // returns at the test above, and `NextStage` is called once.
    StageIsCompleted = true;
    // A stage completed before it was shown reports no step, but still raises its event and hands
    // over. The report must precede clearing `shown_`, after which the seconds read 0.
    if (const TutorialManager* manager = TutorialManager::Instance.Get(); manager != nullptr && shown_) {
        if (const Tutorial* tutorial = OwnTutorial())
            manager->ReportStep("stage completed", *tutorial, this, SecondsShown());
    }
    shown_ = false;
    TutorialManager::Report("Stage: " + TutorialStageName + " completed", &GetObject(),
                            DebugType::Successful);
    OnStageEnd.Raise();
    // The modules go off before the hand-over, so that a module listed by both stages is not
    // switched off after the next one has shown it.
    ModulesActiveStatus(false);
    if (Tutorial* tutorial = OwnTutorial()) tutorial->NextStage();
}

// Back uses this to pass over stages with no modules, or with nothing but progress displays, where
// the player would see no step to return to.
bool TutorialStage::ShowsSomething() const {
    return std::any_of(MyModules.begin(), MyModules.end(), [](const platform::Ref<TutorialModule>& ref) {
        const TutorialModule* module = ref.Get();
        return module != nullptr && dynamic_cast<const TutorialModule_Progress*>(module) == nullptr;
    });
}

double TutorialStage::SecondsShown() const {
    // Shown at 12.5 and asked at 20 gives 7.5; a clock reading earlier than `shownAt_` gives 0
    // rather than a negative time.
    return shown_ ? std::max(0.0, GetEngine().GetTime().Time() - shownAt_) : 0;
}

// Touches neither `StageIsCompleted` nor the modules; both are left to the caller.
void TutorialStage::NoteSkipped() {
    if (!shown_) return;
    if (const TutorialManager* manager = TutorialManager::Instance.Get()) {
        if (const Tutorial* tutorial = OwnTutorial())
            manager->ReportStep("stage skipped", *tutorial, this, SecondsShown());
    }
    shown_ = false;
}

void TutorialStage::Narrate() const {
    if (!platform::HasNarrator()) return;
    // The texts of the stage's modules, switched-off panels too (a pop-up shows its panel after a wait).
    // A text not set up yet (its object has not been switched on) may still name its key.
    platform::StringTables* tables = GetEngine().GetSystem<platform::StringTables>();
    std::string said;
    for (const platform::Ref<TutorialModule>& ref : MyModules) {
        const TutorialModule* module = ref.Get();
        if (module == nullptr) continue;
        for (const platform::ScreenText* text :
             module->GetObject().FindAllInDescendants<platform::ScreenText>(true)) {
            const std::string words = platform::StringTables::Resolve(tables, text->GetText());
            if (words.empty()) continue;
            // Sentences follow one another; a text without its own stop gets one.
            if (!said.empty())
                said += std::string(".!?:").find(said.back()) == std::string::npos ? ". " : " ";
            said += words;
        }
    }
    platform::Narrate(said);
}

void TutorialStage::Withdraw() {
    // Besides silencing old listeners, this stops a `RunStart` still in its delay from showing the
    // stage later.
    ++wiring_;
    StageIsCompleted = false;
    shown_ = false;
    ModulesActiveStatus(false);
    // `Wire` binds the distance records without rearming them, so it is done here.
    StartDistanceTriggerTarget.Rearm();
    EndDistanceTriggerTarget.Rearm();
}

void TutorialStage::ShowAgain() {
    // Must come first, because `Wire` captures the number that this raises. The start trigger is
    // not wired again: `StageStarted` is called directly, and `startDelay` is waited out once
    // more.
    Withdraw();
    Wire(false);
    StageStarted();
}

void TutorialStage::ModulesActiveStatus(bool active) {
    // Walks a copy, because switching an object can run code that changes `MyModules`, which would
    // invalidate the loop. Each entry is resolved only at its turn, so a module destroyed
    // meanwhile is passed over.
    for (const platform::Ref<TutorialModule>& ref : std::vector(MyModules)) {
        if (TutorialModule* module = ref.Get()) module->GetObject().SetActive(active);
    }
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
