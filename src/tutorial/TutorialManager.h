#pragma once
/// The root of a scene's tutorials: it collects the `Tutorial`s below its object at its first frame,
/// restores the progress kept in stored settings, runs the tutorials one after another, answers
/// index-based requests to start or complete stages, tests the distance triggers every frame, hosts
/// the stages' routines, and carries the tutorial system's log.
///
/// Stored settings (integers; `SaveKey` appended unchanged):
///     "qv_savedTutorialIndex_" + SaveKey                   index of the tutorial started last
///     "qv_savedStageIndex_" + tutorial + "_" + SaveKey     index of that tutorial's stage started last
///     "qv_tutorialManagerCompleted_" + SaveKey             1 once all tutorials are done or skipped

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine/EngineSlot.h"
#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "tutorial/Actions.h"
#include "tutorial/DebugLog.h"
#include "tutorial/modules/TutorialModule.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

class Tutorial;
class TutorialStage;

class TutorialManager : public platform::Component {
public:
    // Settings
    /// When no tutorial is left, store that all are done and switch the manager off; at every later
    /// start, switch it off at once.
    bool DoNotShowAgainOnceTheTutorialsAreComplete = false;
    /// Store the index of each tutorial when it starts, and resume from it at the next start.
    bool SaveTutorialProgress = false;
    /// With `SaveTutorialProgress`: store each stage's index when it starts, and replay the stage
    /// events of earlier tutorials at the next start.
    bool SaveStageProgress = false;
    /// Appended to every stored key, so that managers with different keys keep separate progress.
    std::string SaveKey;
    /// Report each step of the tutorials (started, shown, completed, skipped, gone back from) to the
    /// analytics service, for the funnel of where players drop out.
    bool ReportSteps = false;

    /// A catalogue of ready-made module templates by name and space, for the people building tutorial
    /// scenes. Configuration only: nothing in the running system reads it.
    std::vector<TutorialModuleStruct> TutorialModulePrefabs;

    /// The tutorials below the manager, collected at the first frame; the position is the index.
    std::vector<platform::Ref<Tutorial>> Tutorials;
    /// The manager that tutorials, stages, triggers and modules address: the first set up in each engine
    /// (a second one in the same engine takes itself out). `Instance.Get()` reads the running engine's.
    static platform::EngineSlot<TutorialManager> Instance;
    /// Called once per frame while the manager's object is switched on.
    StandardAction OnUpdate;
    /// Raised when no tutorial is left to start, and by `SkipAllTutorials`.
    platform::SceneEvent OnAllTutorialsCompleted;
    /// Called whenever a stage has shown its modules (after those of `OnStageStart`).
    StandardAction OnStageShown;

    static void Describe(platform::ClassBuilder<TutorialManager>& c);

    /// Whether every tutorial is done, as stored under "qv_tutorialManagerCompleted_" + `SaveKey`.
    bool AllTutorialsCompleted() const;

    /// Starts the next tutorial, or raises `OnAllTutorialsCompleted` when none is left.
    void ShowNextTutorial();
    /// Start (or complete) stage `stageIndex` of tutorial `tutorialIndex` if it is the current stage of
    /// the running tutorial. Unknown indexes are reported; the result says whether the stage was called.
    bool StageStarted(int tutorialIndex, int stageIndex);
    bool StageCompleted(int tutorialIndex, int stageIndex);

    /// Finishes the given tutorial at once; false for an unknown index.
    bool CompleteTheTutorial(int tutorialIndex);
    /// Completes the given stage, current or not; false for unknown indexes.
    bool CompleteTheTutorialStage(int tutorialIndex, int stageIndex);
    /// Marks every tutorial done, stores the completed flag and switches the manager off.
    void SkipAllTutorials();
    /// Marks the running tutorial done and starts the next.
    void SkipCurrentTutorial();

    /// Writes one line of the tutorial log (nothing while debug mode is off).
    void DebugLog(std::string_view message, const platform::SceneObject* context, DebugType type) const;
    /// Writes through the registered manager's log, or before its set-up through the scene's first
    /// manager; nothing without a manager.
    static void Report(std::string_view message, const platform::SceneObject* context, DebugType type);

    /// With `ReportSteps`, hands one step of a tutorial to the analytics service, when the engine has one:
    /// "tutorial started", "tutorial completed", "tutorial skipped", "stage shown", "stage completed", "stage
    /// skipped" and "stage back", naming the tutorial, the stage (when given) and, with `seconds` of 0 or
    /// more, how long the stage was shown.
    void ReportStep(std::string_view step, const Tutorial& tutorial, const TutorialStage* stage = nullptr,
                    double seconds = -1) const;
    /// The running tutorial, or null when none runs.
    Tutorial* RunningTutorial() const;
    /// The running tutorial's current stage (the one wired last), or null.
    TutorialStage* RunningStage() const;

    /// Tutorial `tutorialIndex` of `Tutorials`, or null when there is none there (or it is gone).
    Tutorial* TutorialAt(int tutorialIndex) const;
    /// Stage `stageIndex` of that tutorial, or null.
    TutorialStage* StageAt(int tutorialIndex, int stageIndex) const;

    bool GetDebugMode() const { return DebugMode; }
    /// Tutorials started so far: the running one is `GetCurrentTutorialIndex()` − 1.
    int GetCurrentTutorialIndex() const { return currentTutorialIndex; }

    /// The stored keys of a manager with `saveKey`.
    static std::string SavedTutorialIndexKey(std::string_view saveKey);
    static std::string SavedStageIndexKey(int tutorialIndex, std::string_view saveKey);
    static std::string CompletedKey(std::string_view saveKey);

    void OnSetUp() override;
    void OnFirstFrame() override;
    void OnEveryFrame() override;

private:
    /// When false, the log writes nothing at all.
    bool DebugMode = true;
    int currentTutorialIndex = 0;
    /// A tutorial's start is under way; `ShowNextTutorial` calls from inside it wait in
    /// `handOnsWaiting_` until it returns.
    bool startingTutorial_ = false;
    int handOnsWaiting_ = 0;

    void SetAllTutorialsCompleted(bool completed);
    void InitializeTutorials();
    /// Starts the tutorial at `currentTutorialIndex` and stores the index of the one that runs, then
    /// takes the hand-ons that waited for the start to return.
    void StartNextTutorial();
    /// Starts the tutorial at `currentTutorialIndex` and stores the index of the one that runs.
    void StartTutorialInTurn();
    void RaiseAllTutorialsCompleted();
    /// The stage that the index lookups name, after reporting unknown indexes; null when unknown.
    TutorialStage* FindStageForLookup(int tutorialIndex, int stageIndex);
    int StoredIndex(const std::string& key) const;
};

}  // namespace QUORVANT::TUTORIAL_SYSTEM
