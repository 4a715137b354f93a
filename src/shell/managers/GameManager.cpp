#include "shell/managers/GameManager.h"

#include "platform/core/SceneObject.h"
#include "platform/services/AnalyticsServices.h"
#include "platform/settings/StoredSettings.h"
#include "shell/SceneManagement.h"
#include "shell/UIManager.h"

namespace jelly {

namespace {
std::string ProgressionName(int level) {
    return "Level_" + std::to_string(level);
}
}  // namespace

void GameManager::Describe(platform::ClassBuilder<GameManager>& c) {
    c.Field("GameStatus", &GameManager::GameStatus).Field("PlayModeInStart", &GameManager::PlayModeInStart);
    c.Operation("Play", &GameManager::Play)
        .Operation("Fail", &GameManager::Fail)
        .Operation("Win", &GameManager::Win)
        .Operation("NextButton", &GameManager::NextButton);
}

void GameManager::OnFirstFrame() {
    GetEngine().GetTime().SetFrameRateCap(300);
    GameStatus = jelly::GameStatus::Null;
    if (PlayModeInStart) Play();
}

void GameManager::Play() {
    GameStatus = jelly::GameStatus::Playing;
    UIManager& ui = UIManager::Require();
    ui.MenuActivate(false);
    ui.GameActivate(true);
    OnGameStart.Invoke();
    platform::Engine& engine = GetEngine();
    if (auto* publisher = engine.GetSystem<platform::PublisherAnalytics>()) {
        publisher->LevelStarted(SceneManagement::loadLastIndex());
    }
    if (auto* progression = engine.GetSystem<platform::ProgressionAnalytics>()) {
        progression->ProgressionEvent(platform::ProgressionStatus::Start,
                                      ProgressionName(SceneManagement::loadLastIndex()));
    }
}

void GameManager::Fail() {
    if (GameStatus == jelly::GameStatus::Win || GameStatus == jelly::GameStatus::GameOver) return;
    GameStatus = jelly::GameStatus::GameOver;
    UIManager::Require().LoseActivate(true);
    OnGameFail.Invoke();
    platform::Engine& engine = GetEngine();
    if (auto* publisher = engine.GetSystem<platform::PublisherAnalytics>()) {
        publisher->LevelFailed(SceneManagement::loadLastIndex());
    }
    if (auto* progression = engine.GetSystem<platform::ProgressionAnalytics>()) {
        progression->ProgressionEvent(platform::ProgressionStatus::Fail,
                                      ProgressionName(SceneManagement::loadLastIndex()));
    }
}

void GameManager::Win() {
    if (GameStatus == jelly::GameStatus::Win || GameStatus == jelly::GameStatus::GameOver) return;
    GameStatus = jelly::GameStatus::Win;
    UIManager::Require().WinActivate(true);
    OnGameWin.Invoke();
}

void GameManager::NextButton() {
    platform::Engine& engine = GetEngine();
    if (auto* publisher = engine.GetSystem<platform::PublisherAnalytics>()) {
        publisher->LevelCompleted(SceneManagement::loadLastIndex());
    }
    if (auto* progression = engine.GetSystem<platform::ProgressionAnalytics>()) {
        progression->ProgressionEvent(platform::ProgressionStatus::Complete,
                                      ProgressionName(SceneManagement::loadLastIndex()));
    }
    SceneManagement::Require().LoadNextScene();
}

bool GameManager::IsFirstLogin() const {
    return GetEngine().GetSettings().GetInt("first", 0) == 0;
}

void GameManager::SetIsFirstLogin(bool firstLogin) {
    GetEngine().GetSettings().SetInt("first", firstLogin ? 0 : 1);
}

platform::Transform* GameManager::Player() {
    if (!_player) {
        platform::SceneObject* player = GetEngine().FindWithTag("Player");
        _player = player != nullptr ? &player->GetTransform() : nullptr;
    }
    return _player.Get();
}

}  // namespace jelly
