/*
 * Runs the stages of one tutorial in order and hands over to the manager after the last. `Init`
 * must collect the stages before a start; `StartTheTutorial` resets the index, and each
 * `NextStage` starts one stage until the index passes the end and `FinishTheTutorial` marks
 * completion. `SkipTutorial` reaches the same completed state without the handover.
 */
#include "tutorial/Tutorial.h"

#include <algorithm>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/settings/StoredSettings.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

void Tutorial::Init(int tutorialIndex) {
    // Emptying the list first keeps a repeated `Init` from listing the stages twice.
    Stages.clear();
    for (TutorialStage* stage : GetObject().FindAllInDescendants<TutorialStage>())
        Stages.emplace_back(*stage);
    TutorialIndex = tutorialIndex;
    for (size_t i = 0; i < Stages.size(); ++i) Stages[i]->Init(TutorialIndex, int(i));
}

void Tutorial::StartTheTutorial() {
    // A completed tutorial passes control on without raising its start event again.
    if (TutorialIsCompleted) {
        if (TutorialManager* manager = TutorialManager::Instance.Get()) manager->ShowNextTutorial();
        return;
    }
    OnThisTutorialStarted.Raise();
    if (const TutorialManager* manager = TutorialManager::Instance.Get())
        manager->ReportStep("tutorial started", *this);
    CurrentStageIndex = 0;
    NextStage();
}

void Tutorial::NextStage() {
    // The size is cast to int before the subtraction, so an empty list gives 0 > -1 and the
    // tutorial finishes at once.
    if (CurrentStageIndex > int(Stages.size()) - 1) {
        FinishTheTutorial();
        return;
    }
    const int s = CurrentStageIndex;
    // The index moves on before the stage starts, because a stage may call `NextStage` from inside
    // its start; otherwise the same stage would start again.
    ++CurrentStageIndex;
    if (TutorialStage* stage = Stages[size_t(s)].Get()) stage->StartTheStage();
    // Read after the stage is wired: a completed stage that starts by itself hands on to the next from
    // inside it, so the index stored last is that of the stage that waits.
    const TutorialManager* manager = TutorialManager::Instance.Get();
    if (manager != nullptr && manager->SaveTutorialProgress && manager->SaveStageProgress) {
        GetEngine().GetSettings().SetInt(TutorialManager::SavedStageIndexKey(TutorialIndex, manager->SaveKey),
                                         std::max(0, CurrentStageIndex - 1));
    }
}

void Tutorial::FinishTheTutorial() {
    if (TutorialIsCompleted) return;
    // Set before the event is raised, so a listener that calls this method again returns at the
    // check above.
    TutorialIsCompleted = true;
    if (const TutorialManager* manager = TutorialManager::Instance.Get())
        manager->ReportStep("tutorial completed", *this);
    OnThisTutorialCompleted.Raise();
    TutorialManager::Report("Tutorial: " + TutorialName + " completed", &GetObject(), DebugType::Successful);
    // The handover comes last, so the completion listeners have run before another tutorial
    // starts.
    if (TutorialManager* manager = TutorialManager::Instance.Get()) manager->ShowNextTutorial();
}

void Tutorial::SkipTutorial() {
    if (TutorialIsCompleted) return;
    OnThisTutorialStarted.Raise();
    // Loops over a copy, so an event listener that changes `Stages` cannot invalidate the
    // iteration.
    for (const platform::Ref<TutorialStage>& ref : std::vector(Stages)) {
        TutorialStage* stage = ref.Get();
        if (stage == nullptr) continue;
        stage->OnStageStart.Raise();
        stage->NoteSkipped();
        stage->StageIsCompleted = true;
        stage->OnStageEnd.Raise();
        stage->ModulesActiveStatus(false);
    }
    TutorialIsCompleted = true;
    if (const TutorialManager* manager = TutorialManager::Instance.Get())
        manager->ReportStep("tutorial skipped", *this);
    OnThisTutorialCompleted.Raise();
    TutorialManager::Report("Tutorial: " + TutorialName + " skipped", &GetObject(), DebugType::Successful);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM

namespace QUORVANT::TUTORIAL_SYSTEM {

void Tutorial::Describe(platform::ClassBuilder<Tutorial>& c) {
    c.About(
        "An ordered sequence of stages (the `TutorialStage`s on its object and below it); when the last "
        "completes, the manager starts the next tutorial.");
    c.Field("TutorialName", &Tutorial::TutorialName)
        .Field("OnThisTutorialStarted", &Tutorial::OnThisTutorialStarted)
        .Field("OnThisTutorialCompleted", &Tutorial::OnThisTutorialCompleted);
    c.Operation("StartTheTutorial", &Tutorial::StartTheTutorial)
        .Operation("NextStage", &Tutorial::NextStage)
        .Operation("FinishTheTutorial", &Tutorial::FinishTheTutorial)
        .Operation("SkipTutorial", &Tutorial::SkipTutorial);
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
