#pragma once
/// Runs the timed routines of one engine: starts them, parks them on their waits and resumes them in the
/// frame phases that end those waits. Internal to the engine; game code uses `Component::StartRoutine`.

#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class GameTime;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const GameTime& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts `routine` on `host` and runs its first step.
    RoutineHandle Start(Component& host, Routine routine);
    /// Ends a routine. One that is running now ends at its next wait.
    void Stop(RoutineHandle handle);
    /// Resumes routines whose seconds or next-frame wait is over.
    void ResumeTimed();
    /// Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();
    /// Number of routines under way.
    size_t Count() const { return count_; }

    /// Files a suspended routine under its wait; called from the awaitables.
    void Park(RoutinePromise& promise, RoutineWait wait, float seconds);

private:
    void Resume(RoutineHandle handle);
    void Finish(uint32_t slot);
    void ResumeList(std::vector<RoutineHandle>& list);

    const GameTime& time_;
    std::vector<RoutineHandle> timed_;
    std::vector<RoutineHandle> endOfFrame_;
    std::vector<RoutineHandle> resuming_;
    bool inEndOfFrame_ = false;
    size_t count_ = 0;
};

}  // namespace platform
