#pragma once
/// The outside services the game reports to: a progression analytics service (start, complete and fail
/// events under a name), the publisher's level service (started, completed and failed by number) and a
/// social service (initialise, is initialised, activate the application).

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/engine/EngineSystem.h"

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete" or "fail".
std::string_view ToString(ProgressionStatus status);

class ProgressionAnalytics : public EngineSystem {
public:
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& name) = 0;
    /// One step of a tutorial ("tutorial started", "stage shown", ...) with what names it (tutorial and
    /// stage, their indexes, the seconds a stage was shown). A service that does not follow tutorials
    /// leaves it out.
    virtual void TutorialStep(std::string_view step, const nlohmann::json& fields) {
        (void)step;
        (void)fields;
    }
};

class PublisherAnalytics : public EngineSystem {
public:
    virtual void LevelStarted(int level) = 0;
    virtual void LevelCompleted(int level) = 0;
    virtual void LevelFailed(int level) = 0;
};

class SocialService : public EngineSystem {
public:
    virtual bool IsInitialized() const = 0;
    /// Starts initialising; `onDone` is called back on the main thread, on a later frame.
    virtual void Initialize(std::function<void()> onDone) = 0;
    virtual void ActivateApp() = 0;
};

}  // namespace platform
