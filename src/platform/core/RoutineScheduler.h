#pragma once
/// Runs the timed routines of one engine: starts them, files them under their waits and resumes them in
/// the frame phases that end those waits. Internal to the engine; game code uses
/// `Component::StartRoutine`.

#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/GameTime.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace platform {

class Component;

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

    /// Whether `handle` names a routine under way (of any scheduler).
    static bool IsRunning(RoutineHandle handle) {
        return handle.slot < slots_.size() && slots_[handle.slot].generation == handle.generation &&
               slots_[handle.slot].coroutine;
    }

    // --- Used by the waits
    /// Resume once game time reaches now + `seconds`, and not before the next frame.
    void WaitSeconds(std::coroutine_handle<RoutinePromise> h, float seconds) {
        File(timed_, h, time_.FrameCount() + 1,
             time_.NowMicros() + GameTime::ToMicros(seconds > 0 ? seconds : 0));
    }
    void WaitNextFrame(std::coroutine_handle<RoutinePromise> h) {
        File(timed_, h, time_.FrameCount() + 1, 0);
    }
    void WaitEndOfFrame(std::coroutine_handle<RoutinePromise> h) {
        File(endOfFrame_, h, time_.FrameCount() + (inEndOfFrame_ ? 1 : 0), 0);
    }

private:
    /// A routine parked on a wait. Everything the resume loop tests is here, so it touches a routine's
    /// own memory only to run it.
    struct Waiting {
        uint32_t slot;
        uint32_t generation;
        int64_t wakeFrame;
        int64_t wakeMicros;
    };
    /// One started routine. Slots are shared by every scheduler of the process, so that a handle kept
    /// anywhere can be tested after its engine has gone.
    struct Slot {
        std::coroutine_handle<RoutinePromise> coroutine;
        Handle host;
        uint32_t generation = 1;
        uint32_t nextFree = 0;  // 1-based, 0: none
    };

    void File(std::vector<Waiting>& list, std::coroutine_handle<RoutinePromise> h, int64_t wakeFrame,
              int64_t wakeMicros) {
        const uint32_t slot = h.promise().slot;
        list.push_back({slot, slots_[slot].generation, wakeFrame, wakeMicros});
    }
    void ResumeList(std::vector<Waiting>& list);
    /// Runs one step; settles a routine that finished, failed or was stopped meanwhile.
    void Step(std::coroutine_handle<RoutinePromise> coroutine, uint32_t slot) {
        RoutinePromise& promise = coroutine.promise();
        promise.running = true;
        coroutine.resume();
        promise.running = false;
        if (coroutine.done() || promise.stopRequested) [[unlikely]]
            Settle(slot);
    }
    void Settle(uint32_t slot);
    void Finish(uint32_t slot);

    static inline std::vector<Slot> slots_;
    static inline uint32_t freeHead_ = 0;

    const GameTime& time_;
    std::vector<Waiting> timed_;
    std::vector<Waiting> endOfFrame_;
    std::vector<Waiting> resuming_;
    bool inEndOfFrame_ = false;
    size_t count_ = 0;
};

inline void WaitSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    h.promise().scheduler->WaitSeconds(h, seconds);
}
inline void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    h.promise().scheduler->WaitNextFrame(h);
}
inline void EndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
    h.promise().scheduler->WaitEndOfFrame(h);
}

}  // namespace platform
