/*
 * Turns Next, Back and Skip requests, from scene operations or keys polled each frame, into calls
 * on the registered manager, its running tutorial and that tutorial's stages. While `asking_` is
 * set, Next and Skip both confirm the skip and Back cancels it, so none of them moves between
 * stages. Next goes through the stage's own completion, whereas Back rewinds the stages and the
 * tutorial's `CurrentStageIndex` itself.
 */
#include "tutorial/TutorialNavigation.h"

#include <algorithm>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/input/Input.h"
#include "platform/settings/StoredSettings.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

namespace {

TutorialManager* Manager() {
    return TutorialManager::Instance.Get();
}

/// The stage Back would go to from the running stage, or -1.
int BackTarget(const Tutorial& tutorial) {
    // `CurrentStageIndex` is one past the running stage: at 4, stage 3 runs and 2, 1, 0 are tried
    // in turn. The `min` keeps the first index inside the list when the count has run past its
    // end.
    const int running = tutorial.CurrentStageIndex - 1;
    for (int s = std::min(running, int(tutorial.Stages.size())) - 1; s >= 0; --s) {
        const TutorialStage* stage = tutorial.Stages[size_t(s)].Get();
        if (stage != nullptr && stage->ShowsSomething()) return s;
    }
    return -1;
}

}  // namespace

void TutorialNavigation::Describe(platform::ClassBuilder<TutorialNavigation>& c) {
    c.Field("SkipAll", &TutorialNavigation::SkipAll)
        .Field("SkipQuestion", &TutorialNavigation::SkipQuestion)
        .Field("BackButton", &TutorialNavigation::BackButton)
        .Field("Keys", &TutorialNavigation::Keys)
        .Field("OnSkipped", &TutorialNavigation::OnSkipped);
    c.Operation("Next", &TutorialNavigation::DoNext)
        .Operation("Back", &TutorialNavigation::DoBack)
        .Operation("Skip", &TutorialNavigation::DoSkip)
        .Operation("ConfirmSkip", &TutorialNavigation::DoConfirmSkip)
        .Operation("CancelSkip", &TutorialNavigation::DoCancelSkip);
}

void TutorialNavigation::OnSetUp() {
    ShowQuestion(false);
}

void TutorialNavigation::ShowQuestion(bool shown) {
    if (platform::SceneObject* question = SkipQuestion.Get()) question->SetActive(shown);
}

bool TutorialNavigation::Next() {
    if (asking_) return ConfirmSkip();
    TutorialManager* manager = Manager();
    TutorialStage* stage = manager != nullptr ? manager->RunningStage() : nullptr;
    // A stage still waiting out its start delay is not shown yet, so repeated presses cannot run
    // through stages nobody has seen.
    if (stage == nullptr || !stage->IsShown() || stage->StageIsCompleted || stage->IgnoreNext) return false;
    stage->StageCompleted();
    return true;
}

bool TutorialNavigation::CanGoBack() const {
    const TutorialManager* manager = Manager();
    const Tutorial* tutorial = manager != nullptr ? manager->RunningTutorial() : nullptr;
    return tutorial != nullptr && BackTarget(*tutorial) >= 0;
}

bool TutorialNavigation::Back() {
    if (asking_) return CancelSkip();
    TutorialManager* manager = Manager();
    Tutorial* tutorial = manager != nullptr ? manager->RunningTutorial() : nullptr;
    if (tutorial == nullptr) return false;
    const int target = BackTarget(*tutorial);
    if (target < 0) return false;
    const int running = std::min(tutorial->CurrentStageIndex - 1, int(tutorial->Stages.size()) - 1);
    if (TutorialStage* current = tutorial->Stages[size_t(running)].Get()) {
        // Reported before the withdrawals, which clear the shown state and with it the seconds.
        manager->ReportStep("stage back", *tutorial, current,
                            current->IsShown() ? current->SecondsShown() : -1);
    }
    // With stage 3 running and target 1, stages 3 and 2 are withdrawn, the index becomes 2 and 1
    // is stored. The target withdraws itself in `ShowAgain`.
    for (int s = running; s > target; --s) {
        if (TutorialStage* stage = tutorial->Stages[size_t(s)].Get()) stage->Withdraw();
    }
    // Set before `ShowAgain`, so that the target already counts as the running stage when it
    // starts.
    tutorial->CurrentStageIndex = target + 1;
    if (manager->SaveTutorialProgress && manager->SaveStageProgress) {
        GetEngine().GetSettings().SetInt(
            TutorialManager::SavedStageIndexKey(tutorial->TutorialIndex, manager->SaveKey), target);
    }
    TutorialManager::Report("Stage: " + tutorial->Stages[size_t(target)]->TutorialStageName + " shown again",
                            &GetObject(), DebugType::Info);
    tutorial->Stages[size_t(target)]->ShowAgain();
    return true;
}

bool TutorialNavigation::Skip() {
    if (asking_) return ConfirmSkip();
    TutorialManager* manager = Manager();
    if (manager == nullptr || manager->RunningTutorial() == nullptr) return false;
    asking_ = true;
    ShowQuestion(true);
    return true;
}

bool TutorialNavigation::CancelSkip() {
    if (!asking_) return false;
    asking_ = false;
    ShowQuestion(false);
    return true;
}

bool TutorialNavigation::ConfirmSkip() {
    if (!asking_) return false;
    // Cleared before the manager is looked up, so the question goes away even when there is
    // nothing to skip.
    asking_ = false;
    ShowQuestion(false);
    TutorialManager* manager = Manager();
    if (manager == nullptr) return false;
    if (SkipAll) {
        manager->SkipAllTutorials();
    } else {
        manager->SkipCurrentTutorial();
        // Skipping the last tutorial starts none: the manager is told that none is left, as finishing
        // it would have.
        if (manager->GetCurrentTutorialIndex() >= int(manager->Tutorials.size()) &&
            manager->RunningTutorial() == nullptr)
            manager->ShowNextTutorial();
    }
    OnSkipped.Raise();
    return true;
}

void TutorialNavigation::OnEveryFrame() {
    if (platform::SceneObject* back = BackButton.Get()) {
        // Hidden while the question is up, since Back then means cancel. Comparing first switches
        // the object only on a change.
        const bool can = CanGoBack() && !asking_;
        if (back->IsActiveSelf() != can) back->SetActive(can);
    }
    // `Keys` stops only the polling; the Back button above is still kept up to date.
    if (!Keys) return;
    const platform::Input* input = GetEngine().GetSystem<platform::Input>();
    if (input == nullptr) return;
    // At most one action runs per frame: Menu and Submit going down together ask the question
    // without also confirming it.
    if (input->ButtonWentDown("Menu")) {
        Skip();
    } else if (input->ButtonWentDown("Submit")) {
        Next();
    } else if (input->ButtonWentDown("Back")) {
        Back();
    }
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
