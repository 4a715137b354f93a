/*
 * Moves a level attempt through its states and lets the panels, callbacks and analytics follow.
 * Each transition sets `GameStatus` first, then changes the interface, and the start and the
 * outcomes next invoke their callback list, so listeners already see the new state. Start and
 * failure are reported at once, completion only when the player moves on.
 */
#include "shell/managers/GameManager.h"

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/services/AnalyticsServices.h"
#include "platform/settings/StoredSettings.h"
#include "shell/PlaySession.h"
#include "shell/managers/SceneManagement.h"
#include "shell/managers/UIManager.h"

namespace jelly {

namespace {
/// Tells both analytics services about the level: the publisher's service by the level counter, the
/// progression service by "Level_" and the counter (read again: each report stands on its own).
void ReportLevel(platform::Engine& engine, platform::ProgressionStatus status) {
    // Either service may be absent; the other still gets its report.
    if (auto* publisher = engine.GetSystem<platform::PublisherAnalytics>()) {
        const int level = SceneManagement::loadLastIndex();
        switch (status) {
            case platform::ProgressionStatus::Start:
                publisher->LevelStarted(level);
                break;
            case platform::ProgressionStatus::Fail:
                publisher->LevelFailed(level);
                break;
            case platform::ProgressionStatus::Complete:
                publisher->LevelCompleted(level);
                break;
        }
    }
    if (auto* progression = engine.GetSystem<platform::ProgressionAnalytics>()) {
        progression->ProgressionEvent(status, "Level_" + std::to_string(SceneManagement::loadLastIndex()));
    }
}
}  // namespace

void GameManager::Describe(platform::ClassBuilder<GameManager>& c) {
    c.Field("GameStatus", &GameManager::GameStatus).Field("PlayModeInStart", &GameManager::PlayModeInStart);
    c.Operation("Play", &GameManager::Play)
        .Operation("Fail", &GameManager::Fail)
        .Operation("Win", &GameManager::Win)
        .Operation("NextButton", &GameManager::NextButton)
        .Operation("Pause", &GameManager::Pause)
        .Operation("Resume", &GameManager::Resume);
}

void GameManager::OnFirstFrame() {
    GetEngine().GetTime().SetFrameRateCap(300);
    // Replaces any status given by scene data, so an attempt begins from Null whatever was saved
    // there.
    GameStatus = jelly::GameStatus::Null;
    // The title shows once per run of the program: after Next or Retry the level starts at once.
    const PlaySession* session = GetEngine().GetSystem<PlaySession>();
    if (PlayModeInStart || (session != nullptr && session->TitlePassed)) Play();
}

void GameManager::Play() {
    GameStatus = jelly::GameStatus::Playing;
    // The session is an engine system rather than part of the scene, so the flag is still there
    // when the next scene's manager checks it in `OnFirstFrame`.
    if (PlaySession* session = GetEngine().GetSystem<PlaySession>()) session->TitlePassed = true;
    // Without a `UIManager` this throws, and neither the start callbacks nor the report follow,
    // though the status is already Playing.
    UIManager& ui = UIManager::Require();
    ui.MenuActivate(false);
    ui.GameActivate(true);
    OnGameStart.Invoke();
    ReportLevel(GetEngine(), platform::ProgressionStatus::Start);
}

void GameManager::Fail() {
    // The first outcome is final: a win that arrives after a failure, or the reverse, changes no
    // panel and sends no report. Other states, Pause included, let the outcome through.
    if (GameStatus == jelly::GameStatus::Win || GameStatus == jelly::GameStatus::GameOver) return;
    GameStatus = jelly::GameStatus::GameOver;
    UIManager::Require().LoseActivate(true);
    OnGameFail.Invoke();
    ReportLevel(GetEngine(), platform::ProgressionStatus::Fail);
}

// Sends no analytics report itself; `NextButton` reports the completion.
void GameManager::Win() {
    if (GameStatus == jelly::GameStatus::Win || GameStatus == jelly::GameStatus::GameOver) return;
    GameStatus = jelly::GameStatus::Win;
    UIManager::Require().WinActivate(true);
    OnGameWin.Invoke();
}

void GameManager::NextButton() {
    // The report must precede the load, which raises the counter. On level 7 this reports 7; in
    // the other order it would report 8.
    ReportLevel(GetEngine(), platform::ProgressionStatus::Complete);
    SceneManagement::Require().LoadNextScene();
}

bool GameManager::IsFirstLogin() const {
    // A missing key reads as 0, so a new player counts as a first login; the stored value is the
    // reverse of the flag.
    return GetEngine().GetSettings().GetInt("first", 0) == 0;
}

void GameManager::SetIsFirstLogin(bool firstLogin) {
    GetEngine().GetSettings().SetInt("first", firstLogin ? 0 : 1);
}

platform::Transform* GameManager::Player() {
    // The search runs again whenever the reference is empty, so a tagged object that appears later
    // is still found.
    if (!_player) {
        platform::SceneObject* player = GetEngine().FindWithTag("Player");
        _player = player != nullptr ? &player->GetTransform() : nullptr;
    }
    return _player.Get();
}

void GameManager::Pause() {
    // Pausing only from Playing keeps the clock hold and the panel matched with `Resume`, and
    // stops a finished level from turning back into a running one.
    if (GameStatus != jelly::GameStatus::Playing) return;
    GameStatus = jelly::GameStatus::Pause;
    GetEngine().GetTime().SetHeld(true);
    UIManager::Require().PauseActivate(true);
}

void GameManager::Resume() {
    // Checked because setting Playing from any other state would start play without the callbacks
    // and the report of `Play`.
    if (GameStatus != jelly::GameStatus::Pause) return;
    GameStatus = jelly::GameStatus::Playing;
    GetEngine().GetTime().SetHeld(false);
    UIManager::Require().PauseActivate(false);
}

}  // namespace jelly
