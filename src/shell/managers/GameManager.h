#pragma once
/// Owns the play state of a level attempt: starts play, declares the level won or lost (the first
/// outcome counts), reports progress to the analytics services and moves on to the next level.

#include "platform/core/objects/CallbackList.h"
#include "platform/core/objects/Transform.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "shell/managers/GameStatus.h"
#include "shell/managers/Manager.h"

namespace jelly {

class GameManager : public Manager<GameManager> {
public:
    /// Invoked by `Play`, `Fail` and `Win`.
    platform::CallbackList OnGameStart;
    platform::CallbackList OnGameFail;
    platform::CallbackList OnGameWin;
    /// The current play state; other parts of the game read it directly.
    jelly::GameStatus GameStatus = jelly::GameStatus::Null;

    static void Describe(platform::ClassBuilder<GameManager>& c);

    void OnFirstFrame() override;

    bool IsPlaying() const { return GameStatus == jelly::GameStatus::Playing; }
    /// Starts play (again, when called again): panels, start callbacks and start reports.
    void Play();
    /// Declares the level lost, unless it is already won or lost.
    void Fail();
    /// Declares the level won, unless it is already won or lost.
    void Win();
    /// Reports the level completed, raises the level counter and reloads the game scene.
    void NextButton();
    /// During play: holds the game clock (no physics, timed routine, delayed call or tween moves on, so
    /// no fail check or pipe runs out meanwhile), and shows the pause panel. The pointer input of the
    /// puzzle, which acts only while playing, stops with it. Does nothing outside play.
    void Pause();
    /// From a pause: play goes on where it stood. Does nothing unless paused.
    void Resume();

    /// True until it is set to false; kept in the stored settings under "first".
    bool IsFirstLogin() const;
    void SetIsFirstLogin(bool firstLogin);
    /// The transform of the object tagged "Player", cached; null when there is none.
    platform::Transform* Player();

private:
    // Settings
    /// Play starts by itself at the first frame (it also does once the title has been passed in this run
    /// of the program, see `PlaySession`).
    bool PlayModeInStart = false;

    // State
    platform::Ref<platform::Transform> _player;
};

}  // namespace jelly
