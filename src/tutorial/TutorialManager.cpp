/*
 * Runs the tutorials found below the manager's object one after another and keeps their progress
 * in stored settings. The first frame collects them, replays the events of those before the stored
 * index and starts the next one due; from then on ShowNextTutorial or SkipCurrentTutorial moves
 * things along. The methods share currentTutorialIndex, which is the index of the next tutorial to
 * start, so the running one sits at currentTutorialIndex - 1, and a tutorial's CurrentStageIndex
 * is read the same way for its stages. Starts go through StartTutorialInTurn, which moves the
 * index and stores it.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/services/AnalyticsServices.h"
#include "platform/settings/StoredSettings.h"
#include "tutorial/SceneCheck.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialStage.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

platform::EngineSlot<TutorialManager> TutorialManager::Instance;

void TutorialManager::Describe(platform::ClassBuilder<TutorialManager>& c) {
    c.About(
        "The root of a scene's tutorials: runs them in turn, keeps their progress in stored settings under "
        "`SaveKey`, and carries the tutorial log.");
    c.Field("DebugMode", &TutorialManager::DebugMode)
        .Field("DoNotShowAgainOnceTheTutorialsAreComplete",
               &TutorialManager::DoNotShowAgainOnceTheTutorialsAreComplete)
        .Field("SaveTutorialProgress", &TutorialManager::SaveTutorialProgress)
        .Field("SaveStageProgress", &TutorialManager::SaveStageProgress)
        .Field("SaveKey", &TutorialManager::SaveKey)
        .Field("ReportSteps", &TutorialManager::ReportSteps)
        .Field("OnAllTutorialsCompleted", &TutorialManager::OnAllTutorialsCompleted)
        .Field("TutorialModulePrefabs", &TutorialManager::TutorialModulePrefabs);
    c.Operation("ShowNextTutorial", &TutorialManager::ShowNextTutorial)
        .Operation("SkipAllTutorials", &TutorialManager::SkipAllTutorials)
        .Operation("SkipCurrentTutorial", &TutorialManager::SkipCurrentTutorial)
        .Operation("CompleteTheTutorial", &TutorialManager::CompleteTheTutorial);
}

// The save key is the last part, so "intro" gives "qv_savedTutorialIndex_intro". Managers with the
// same SaveKey share their progress, and a changed SaveKey starts from none.
std::string TutorialManager::SavedTutorialIndexKey(std::string_view saveKey) {
    return "qv_savedTutorialIndex_" + std::string(saveKey);
}

// Tutorial 2 under "intro" gives "qv_savedStageIndex_2_intro". The number is the tutorial's place
// in Tutorials, so putting the scene's tutorials in another order ties a stored stage to a
// different tutorial.
std::string TutorialManager::SavedStageIndexKey(int tutorialIndex, std::string_view saveKey) {
    return "qv_savedStageIndex_" + std::to_string(tutorialIndex) + "_" + std::string(saveKey);
}

std::string TutorialManager::CompletedKey(std::string_view saveKey) {
    return "qv_tutorialManagerCompleted_" + std::string(saveKey);
}

// Only a stored 1 counts as completed; a missing value reads as 0.
bool TutorialManager::AllTutorialsCompleted() const {
    return GetEngine().GetSettings().GetInt(CompletedKey(SaveKey), 0) == 1;
}

void TutorialManager::SetAllTutorialsCompleted(bool completed) {
    GetEngine().GetSettings().SetInt(CompletedKey(SaveKey), completed ? 1 : 0);
}

// A missing value reads as 0 as well, so a first run looks like one stored at the first tutorial.
// There is no upper limit here: InitializeTutorials checks the index against the scene.
int TutorialManager::StoredIndex(const std::string& key) const {
    // The system never stores a negative index; one found there counts as the first.
    return std::max(0, GetEngine().GetSettings().GetInt(key, 0));
}

void TutorialManager::DebugLog(std::string_view message, const platform::SceneObject* context,
                               DebugType type) const {
    WriteDebugLine(DebugMode, message, context, type);
}

// Static, so that code without a manager at hand can log. While the slot is empty, as before
// OnSetUp has run, the current engine is searched for an active manager; with no engine or no
// manager the message is dropped.
void TutorialManager::Report(std::string_view message, const platform::SceneObject* context, DebugType type) {
    const TutorialManager* manager = Instance.Get();
    if (manager == nullptr) {
        if (platform::Engine* engine = platform::Engine::TryCurrent()) {
            manager = engine->FindFirstActive<TutorialManager>();
        }
    }
    if (manager != nullptr) manager->DebugLog(message, context, type);
}

// --- Frame callbacks -----------------------------------------------------------------------------

void TutorialManager::OnSetUp() {
    platform::Engine& engine = GetEngine();
    // The slot is taken only when empty, so the comparison after it holds for the manager that
    // came first and fails for a later one.
    if (Instance.Get(engine) == nullptr) Instance = *this;
    if (Instance.Get(engine) != this) {
        // One manager per scene: a second one takes itself out and leaves its tutorials alone.
        SetEnabled(false);
        GetEngine().Destroy(*this);
    }
}

void TutorialManager::OnFirstFrame() {
    InitializeTutorials();
    // Once the tutorials are collected and before any starts: what the scene data gets wrong is said
    // now, once, and not only when (or if) the stage concerned is reached.
    CheckTutorialScene(*this);
    if (DoNotShowAgainOnceTheTutorialsAreComplete) {
        // Comes after InitializeTutorials, so with SaveTutorialProgress on the stored tutorials'
        // events are replayed even when the manager then switches its object off.
        if (AllTutorialsCompleted()) {
            GetObject().SetActive(false);
            return;
        }
        // The listener holds a Ref instead of a plain `this`, so it does nothing if the event is
        // raised after the manager is gone.
        OnAllTutorialsCompleted.AddListener([self = platform::Ref<TutorialManager>(*this)] {
            if (TutorialManager* manager = self.Get()) {
                manager->SetAllTutorialsCompleted(true);
                manager->GetObject().SetActive(false);
            }
        });
    }
    ShowNextTutorial();
}

void TutorialManager::OnEveryFrame() {
    if (!OnUpdate.IsEmpty()) OnUpdate.Invoke();
}

// --- Progress ------------------------------------------------------------------------------------

void TutorialManager::InitializeTutorials() {
    Tutorials.clear();
    for (Tutorial* tutorial : GetObject().FindAllInDescendants<Tutorial>()) Tutorials.emplace_back(*tutorial);
    // Stays 0 through the replay and takes the stored value only at the very end, so each early
    // return below leaves the first tutorial as the next to start.
    currentTutorialIndex = 0;
    const int count = int(Tutorials.size());
    for (int i = 0; i < count; ++i) Tutorials[size_t(i)]->Init(i);
    if (!SaveTutorialProgress) return;

    // Replay the events of the tutorials before the stored one. Stored values that do not fit the
    // scene end the replay where they stop fitting: what was raised stays raised, and the tutorials
    // start again from the first.
    const int saved = StoredIndex(SavedTutorialIndexKey(SaveKey));
    // With 3 tutorials and 2 stored, 0 and 1 are replayed and 2 is started next. With 4 stored,
    // all three are replayed, then t = 3 ends it and the index stays 0.
    for (int t = 0; t < saved; ++t) {
        if (t >= count) return;
        Tutorial& tutorial = *Tutorials[size_t(t)];
        tutorial.OnThisTutorialStarted.Raise();
        // A tutorial without stages has none to replay, whatever index is stored for it.
        if (SaveStageProgress && !tutorial.Stages.empty()) {
            const int lastStage = StoredIndex(SavedStageIndexKey(t, SaveKey));
            // The stored stage is included: 1 stored for a tutorial of three stages replays stages
            // 0 and 1, and a missing value replays stage 0 alone.
            for (int s = 0; s <= lastStage; ++s) {
                if (s >= int(tutorial.Stages.size())) return;
                TutorialStage& stage = *tutorial.Stages[size_t(s)];
                stage.OnStageStart.Raise();
                stage.OnStageEnd.Raise();
            }
            tutorial.CurrentStageIndex = lastStage;
        }
        tutorial.OnThisTutorialCompleted.Raise();
    }
    currentTutorialIndex = saved;
}

void TutorialManager::ShowNextTutorial() {
    // A tutorial that is done as soon as it starts (one without stages, or completed already) hands on
    // from inside its start. Such a call waits until that start has returned and is then taken in turn
    // (StartNextTutorial), so a long run of tutorials that finish at once hands on in a loop instead of
    // nesting one start inside the other until the stack gives out. The events come in the same order.
    if (startingTutorial_) {
        // Counted, not just flagged, so that each call made during a start gets its own turn in
        // StartNextTutorial.
        ++handOnsWaiting_;
        return;
    }
    if (currentTutorialIndex > int(Tutorials.size()) - 1) {
        RaiseAllTutorialsCompleted();
        return;
    }
    StartNextTutorial();
}

void TutorialManager::RaiseAllTutorialsCompleted() {
    OnAllTutorialsCompleted.Raise();
    DebugLog("All tutorials completed!", &GetObject(), DebugType::Successful);
}

void TutorialManager::StartNextTutorial() {
    const bool outer = !startingTutorial_;
    StartTutorialInTurn();
    if (!outer) return;
    // Say tutorials 0 and 1 finish at once and 2 waits for the player. Starting 0 leaves one call
    // waiting, the loop takes it and starts 1, which leaves another, and that one starts 2. Then
    // the count is 0 and the loop ends. Only the outermost call gets here; a nested one leaves the
    // waiting calls to it.
    while (handOnsWaiting_ > 0) {
        --handOnsWaiting_;
        if (currentTutorialIndex > int(Tutorials.size()) - 1) {
            RaiseAllTutorialsCompleted();
        } else {
            StartTutorialInTurn();
        }
    }
}

// The caller must have checked that currentTutorialIndex lies inside Tutorials, as it is used here
// unchecked.
void TutorialManager::StartTutorialInTurn() {
    const int t = currentTutorialIndex;
    // Moved on before the start, so that RunningTutorial and the stage lookups already find this
    // tutorial while it is starting.
    ++currentTutorialIndex;
    if (Tutorial* tutorial = Tutorials[size_t(t)].Get()) {
        struct Starting {
            bool& flag;
            bool before;
            explicit Starting(bool& f) : flag(f), before(f) { flag = true; }
            // Puts back the earlier value instead of false: when a start is nested in another, the
            // outer one is still under way and must go on holding calls back.
            ~Starting() { flag = before; }
            Starting(const Starting&) = delete;
            Starting& operator=(const Starting&) = delete;
        } starting(startingTutorial_);
        tutorial->StartTheTutorial();
    }
    // Read after the start returns. A tutorial that hands on from inside its start has the next one
    // started after this store, which then stores its own index: the index stored last is that of the
    // tutorial that runs.
    if (SaveTutorialProgress) {
        // The index of the tutorial just started, not of the next: with three tutorials the
        // highest value stored is 2. Finishing the last one does not raise it, so the end of the
        // whole run is known only from the value under CompletedKey.
        GetEngine().GetSettings().SetInt(SavedTutorialIndexKey(SaveKey),
                                         std::max(0, currentTutorialIndex - 1));
    }
}

// --- Index lookups -------------------------------------------------------------------------------

Tutorial* TutorialManager::RunningTutorial() const {
    // Before the first start this asks for index -1, which TutorialAt answers with null.
    Tutorial* tutorial = TutorialAt(currentTutorialIndex - 1);
    return tutorial != nullptr && !tutorial->IsCompleted() ? tutorial : nullptr;
}

TutorialStage* TutorialManager::RunningStage() const {
    const Tutorial* tutorial = RunningTutorial();
    return tutorial != nullptr ? StageAt(tutorial->TutorialIndex, tutorial->CurrentStageIndex - 1) : nullptr;
}

// `stage` is null for a step of the tutorial as a whole, and a negative `seconds` means there is
// no time to report; the fields concerned are then left out.
void TutorialManager::ReportStep(std::string_view step, const Tutorial& tutorial, const TutorialStage* stage,
                                 double seconds) const {
    if (!ReportSteps) return;
    platform::ProgressionAnalytics* analytics = GetEngine().GetSystem<platform::ProgressionAnalytics>();
    if (analytics == nullptr) return;
    nlohmann::json fields = {{"tutorial", tutorial.TutorialName}, {"tutorialIndex", tutorial.TutorialIndex}};
    if (!SaveKey.empty()) fields["saveKey"] = SaveKey;
    if (stage != nullptr) {
        fields["stage"] = stage->TutorialStageName;
        fields["stageIndex"] = stage->StageIndex;
    }
    // Rounded to milliseconds: 1.23456 becomes 1235 / 1000 = 1.235.
    if (seconds >= 0) fields["seconds"] = std::round(seconds * 1000) / 1000;
    analytics->TutorialStep(step, fields);
}

Tutorial* TutorialManager::TutorialAt(int tutorialIndex) const {
    if (tutorialIndex < 0 || tutorialIndex >= int(Tutorials.size())) return nullptr;
    return Tutorials[size_t(tutorialIndex)].Get();
}

TutorialStage* TutorialManager::StageAt(int tutorialIndex, int stageIndex) const {
    const Tutorial* tutorial = TutorialAt(tutorialIndex);
    if (tutorial == nullptr || stageIndex < 0 || stageIndex >= int(tutorial->Stages.size())) return nullptr;
    return tutorial->Stages[size_t(stageIndex)].Get();
}

// Returns the stage only if it is the one running. With currentTutorialIndex 2 and the tutorial's
// CurrentStageIndex 3, only tutorial 1, stage 2 is found. Indexes that don't fit the scene are
// logged as errors, while a stage that exists but isn't running gives null without a message.
TutorialStage* TutorialManager::FindStageForLookup(int tutorialIndex, int stageIndex) {
    if (tutorialIndex < 0 || tutorialIndex > int(Tutorials.size()) - 1) {
        DebugLog("Tutorial not found! tutorial index: " + std::to_string(tutorialIndex), &GetObject(),
                 DebugType::Error);
        return nullptr;
    }
    Tutorial* tutorial = Tutorials[size_t(tutorialIndex)].Get();
    if (tutorial == nullptr || stageIndex < 0 || stageIndex > int(tutorial->Stages.size()) - 1) {
        DebugLog("Stage not found! tutorial index: " + std::to_string(tutorialIndex) +
                     ", stage index: " + std::to_string(stageIndex),
                 &GetObject(), DebugType::Error);
        return nullptr;
    }
    if (tutorialIndex != currentTutorialIndex - 1) return nullptr;
    if (stageIndex != tutorial->CurrentStageIndex - 1) return nullptr;
    return tutorial->Stages[size_t(stageIndex)].Get();
}

bool TutorialManager::StageStarted(int tutorialIndex, int stageIndex) {
    TutorialStage* stage = FindStageForLookup(tutorialIndex, stageIndex);
    if (stage == nullptr) return false;
    stage->StageStarted();
    return true;
}

bool TutorialManager::StageCompleted(int tutorialIndex, int stageIndex) {
    TutorialStage* stage = FindStageForLookup(tutorialIndex, stageIndex);
    if (stage == nullptr) return false;
    stage->StageCompleted();
    return true;
}

// --- Skipping and completing ---------------------------------------------------------------------

bool TutorialManager::CompleteTheTutorial(int tutorialIndex) {
    // Takes any tutorial in the list, running or not. True says only that the index fits, even if
    // the tutorial itself no longer exists.
    if (tutorialIndex < 0 || tutorialIndex > int(Tutorials.size()) - 1) return false;
    if (Tutorial* tutorial = Tutorials[size_t(tutorialIndex)].Get()) tutorial->FinishTheTutorial();
    return true;
}

// Unlike StageCompleted, this doesn't ask whether the stage is running, and it logs nothing when
// an index doesn't fit.
bool TutorialManager::CompleteTheTutorialStage(int tutorialIndex, int stageIndex) {
    if (tutorialIndex < 0 || tutorialIndex > int(Tutorials.size()) - 1) return false;
    Tutorial* tutorial = Tutorials[size_t(tutorialIndex)].Get();
    if (tutorial == nullptr || stageIndex < 0 || stageIndex > int(tutorial->Stages.size()) - 1) return false;
    if (TutorialStage* stage = tutorial->Stages[size_t(stageIndex)].Get()) stage->StageCompleted();
    return true;
}

void TutorialManager::SkipAllTutorials() {
    if (AllTutorialsCompleted()) return;
    // Goes through a copy, since skipping calls into the tutorials and a change to Tutorials
    // meanwhile would break the loop.
    for (const platform::Ref<Tutorial>& tutorial : std::vector(Tutorials)) {
        if (tutorial) tutorial->SkipTutorial();
    }
    OnAllTutorialsCompleted.Raise();
    // Needed besides the listener from OnFirstFrame, which is added only with
    // DoNotShowAgainOnceTheTutorialsAreComplete on.
    SetAllTutorialsCompleted(true);
    DebugLog("Skipped All Tutorials!", &GetObject(), DebugType::Successful);
    GetObject().SetActive(false);
}

void TutorialManager::SkipCurrentTutorial() {
    const int running = currentTutorialIndex - 1;
    const int count = int(Tutorials.size());
    if (running < 0) {
        DebugLog("SkipCurrentTutorial: no tutorial has started yet, so there is none to skip", &GetObject(),
                 DebugType::Error);
        return;
    }
    if (running > count - 1) {
        SkipAllTutorials();
        return;
    }
    if (Tutorial* tutorial = Tutorials[size_t(running)].Get()) tutorial->SkipTutorial();
    // The index is read again because the skip may have moved it. After the last tutorial there is
    // nothing to start, and this method raises no OnAllTutorialsCompleted.
    if (currentTutorialIndex > count - 1) return;
    // Called directly, not through ShowNextTutorial, so the next tutorial starts now even when the
    // skip comes from inside a start.
    StartNextTutorial();
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
