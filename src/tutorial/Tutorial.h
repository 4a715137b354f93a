#pragma once
/// An ordered sequence of stages: the `TutorialStage` components on the tutorial's object and its
/// descendants. When the last stage completes, the tutorial finishes and the manager starts the next.

#include <string>
#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

class TutorialStage;

class Tutorial : public platform::Component {
public:
    // Settings
    /// The name used in log lines.
    std::string TutorialName;

    /// The tutorial's place in the manager's list, set by `Init`.
    int TutorialIndex = 0;
    /// Stages started since the tutorial last started: the running stage is `CurrentStageIndex` − 1.
    int CurrentStageIndex = 0;
    /// The stages, in hierarchy order, collected by `Init`; the position is the stage index.
    std::vector<platform::Ref<TutorialStage>> Stages;

    /// Raised when the tutorial starts, when it is skipped, and when the manager replays it.
    platform::SceneEvent OnThisTutorialStarted;
    /// Raised when the tutorial finishes or is skipped, and when the manager replays it.
    platform::SceneEvent OnThisTutorialCompleted;

    static void Describe(platform::ClassBuilder<Tutorial>& c);

    /// Collects and numbers the stages (which switch their modules off).
    void Init(int tutorialIndex);
    /// Starts at the first stage; a tutorial completed already hands on to the manager at once.
    void StartTheTutorial();
    /// Wires the next stage, or finishes when none is left.
    void NextStage();
    /// Marks the tutorial completed (once), raises its completion event and lets the manager start the
    /// next tutorial.
    void FinishTheTutorial();
    /// Marks the tutorial and all its stages completed without running them. It neither moves the
    /// manager on nor undoes what is wired or waiting.
    void SkipTutorial();

    bool IsCompleted() const { return TutorialIsCompleted; }

private:
    bool TutorialIsCompleted = false;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
