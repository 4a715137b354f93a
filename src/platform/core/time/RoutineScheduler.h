#pragma once
/// Runs the timed routines of one engine: starts them, files them under their waits and resumes them in
/// the frame phases that end those waits. Internal to the engine; game code uses
/// `Component::StartRoutine`.
///
/// A wait only notes what it waits for in the routine's promise; the scheduler files the routine when
/// the step has returned. In the timed phase, routines waiting for the next frame resume first, in the
/// order they began waiting: one that waits for the next frame again keeps its place, ahead of routines
/// that began waiting since. Then the seconds waits that are over resume, earliest wake time first and
/// equal wake times in the order the waits began. End-of-frame waits resume after drawing, in the
/// order they began waiting, with the same rule for a routine that waits again. A routine filed while a
/// phase runs is not resumed in that phase.

#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/core/objects/Handle.h"
#include "platform/core/time/GameTime.h"
#include "platform/core/time/Routine.h"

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
    /// Ends a routine. One that is running now ends at its next wait; one of another scheduler (another
    /// engine's) is left alone.
    void Stop(RoutineHandle handle);
    /// Resumes routines whose next-frame or seconds wait is over.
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

private:
    /// A routine parked on a wait: its slot and the generation it was started in. An entry whose slot
    /// has moved on belongs to a routine that has ended, and is dropped when it is next looked at.
    struct Waiting {
        uint32_t slot;
        uint32_t generation;
    };
    /// A routine that began waiting for the next frame in frame `frame`.
    struct Joining {
        Waiting routine;
        int64_t frame;
    };
    /// A routine waiting for game time to reach `wakeMicros`, in a frame after `fileFrame`.
    struct Sleeping {
        int64_t wakeMicros;
        int64_t fileFrame;
        uint64_t order;
        Waiting routine;
    };
    /// Orders the seconds waits as a heap with the next one to wake on top.
    struct WakesLater {
        bool operator()(const Sleeping& a, const Sleeping& b) const {
            return a.wakeMicros != b.wakeMicros ? a.wakeMicros > b.wakeMicros : a.order > b.order;
        }
    };
    /// One started routine. Slots are shared by every scheduler of the process, so that a handle kept
    /// anywhere can be tested after its engine has gone; each scheduler resumes and stops only the
    /// routines it started (main thread only: the slots take no lock).
    struct Slot {
        std::coroutine_handle<RoutinePromise> coroutine;
        Handle host;
        uint32_t generation = 1;
        uint32_t nextFree = 0;  // 1-based, 0: none
    };

    /// Resumes every routine of `list`, all waiting for `kind`. Those that wait for it again stay where
    /// they are; the others are filed or settled.
    template <RoutineWait kind>
    void ResumeInPlace(std::vector<Waiting>& list) {
        size_t kept = 0;
        const size_t count = list.size();  // the list does not grow while it is resumed
        for (size_t i = 0; i < count; ++i) {
            const Waiting w = list[i];
            const Slot& slot = slots_[w.slot];
            if (slot.generation != w.generation) continue;  // stopped meanwhile
            const std::coroutine_handle<RoutinePromise> coroutine = slot.coroutine;
            RoutinePromise& promise = coroutine.promise();
            promise.wait = RoutineWait::Running;
            coroutine.resume();
            if (promise.wait == kind && !promise.stopRequested) [[likely]] {
                list[kept++] = w;
            } else {
                FileOrSettle(promise, w);
            }
        }
        list.resize(kept);
    }
    void ResumeSeconds();
    void FileSleeping(const Sleeping& entry);
    /// Drops the entries of ended routines from the seconds waits.
    void SweepSleeping();
    /// Runs one step of a routine that is filed nowhere, then files or settles it.
    void Run(std::coroutine_handle<RoutinePromise> coroutine, Waiting w) {
        RoutinePromise& promise = coroutine.promise();
        promise.wait = RoutineWait::Running;
        coroutine.resume();
        FileOrSettle(promise, w);
    }
    /// Files a routine whose step has just returned under the wait it ended on, or settles one that
    /// finished, failed or was stopped meanwhile.
    void FileOrSettle(RoutinePromise& promise, Waiting w);
    void Settle(uint32_t slot);
    void Finish(uint32_t slot);

    static inline std::vector<Slot> slots_;
    static inline uint32_t freeHead_ = 0;

    const GameTime& time_;
    /// Waiting for the next frame, resumed in this frame's timed phase.
    std::vector<Waiting> nextFrame_;
    /// Began waiting for the next frame since the last timed phase, in that order.
    std::vector<Joining> joining_;
    /// Seconds waits filed in wake order (the usual case: equal waits, or ones growing with game time),
    /// taken from `sleepingHead_` on.
    std::vector<Sleeping> sleepingInOrder_;
    size_t sleepingHead_ = 0;
    /// Seconds waits that came out of wake order, as a heap (`WakesLater`).
    std::vector<Sleeping> sleeping_;
    /// Entries of the two lists above whose routine has ended.
    size_t staleSleeping_ = 0;
    uint64_t nextOrder_ = 0;
    std::vector<Waiting> endOfFrame_;
    /// Began waiting for the end of the frame while that phase runs: they wait for the next one.
    std::vector<Waiting> endOfFrameJoining_;
    bool inEndOfFrame_ = false;
    size_t count_ = 0;
};

}  // namespace platform
