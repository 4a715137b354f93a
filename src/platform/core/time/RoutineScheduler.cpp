#include "platform/core/time/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/core/objects/Component.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/log/Log.h"

namespace platform {

bool RoutineHandle::IsRunning() const {
    return RoutineScheduler::IsRunning(*this);
}

RoutineScheduler::~RoutineScheduler() {
    // Hosts stop their routines when they go; anything left belongs to no live component.
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].coroutine && slots_[i].coroutine.promise().scheduler == this) Finish(i);
    }
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    std::coroutine_handle<RoutinePromise> coroutine = routine.Release();
    if (!coroutine) return {};
    uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_ - 1;
        freeHead_ = slots_[index].nextFree;
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.coroutine = coroutine;
    slot.host = host.GetHandle();
    coroutine.promise().scheduler = this;
    coroutine.promise().slot = index;
    RoutineHandle handle{index, slot.generation};
    host.routines_.push_back(handle);
    ++count_;
    Run(coroutine, {index, handle.generation});
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    RoutinePromise& promise = slots_[handle.slot].coroutine.promise();
    // Another engine's routine is that engine's to stop.
    if (promise.scheduler != this) return;
    if (promise.wait == RoutineWait::Running) {
        // Its frame is in use; it ends when the current step reaches its next wait.
        promise.stopRequested = true;
        return;
    }
    Finish(handle.slot);
}

void RoutineScheduler::Settle(uint32_t slot) {
    RoutinePromise& promise = slots_[slot].coroutine.promise();
    if (promise.error) {
        auto* host = static_cast<Component*>(HandleTable::Lookup(slots_[slot].host));
        std::string where = host != nullptr
                                ? " of " + host->GetTypeName() + " on '" + host->GetObject().GetName() + "'"
                                : std::string();
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Error("a routine" + where + " failed: " + e.what(), host);
        } catch (...) {
            Log::Error("a routine" + where + " failed", host);
        }
    }
    Finish(slot);
}

void RoutineScheduler::Finish(uint32_t index) {
    Slot& slot = slots_[index];
    RoutineHandle handle{index, slot.generation};
    auto coroutine = std::exchange(slot.coroutine, {});
    // A routine ended while parked on a seconds wait leaves its entry in the heap until it is popped or
    // swept; count it, so that a heap of mostly ended routines is swept.
    if (coroutine.promise().wait == RoutineWait::Seconds) ++coroutine.promise().scheduler->staleSleeping_;
    // The host may be gone already (a scene replaced from inside one of its routines).
    auto* host = static_cast<Component*>(HandleTable::Lookup(slot.host));
    slot.host = {};
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = freeHead_;
    freeHead_ = index + 1;
    --count_;
    if (host != nullptr) {
        auto& list = host->routines_;
        auto it = std::find(list.begin(), list.end(), handle);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    // Destroying the frame runs the routine's local destructors; the slot is already free by then.
    coroutine.destroy();
}

void RoutineScheduler::FileOrSettle(RoutinePromise& promise, Waiting w) {
    if (promise.stopRequested || promise.wait == RoutineWait::Finished) [[unlikely]] {
        promise.wait = RoutineWait::Running;  // filed nowhere
        Settle(w.slot);
        return;
    }
    switch (promise.wait) {
        case RoutineWait::NextFrame:
            joining_.push_back({w, time_.FrameCount()});
            break;
        case RoutineWait::Seconds: {
            FileSleeping({GameTime::DueMicros(time_.NowMicros(), promise.seconds), time_.FrameCount(),
                          nextOrder_++, w});
            break;
        }
        case RoutineWait::EndOfFrame:
            (inEndOfFrame_ ? endOfFrameJoining_ : endOfFrame_).push_back(w);
            break;
        case RoutineWait::Running:
        case RoutineWait::Finished:
            assert(false && "a routine step returned without waiting");
            break;
    }
}

void RoutineScheduler::ResumeTimed() {
    // Routines that began waiting for the next frame before this frame began join those already
    // waiting, behind them; those that began in this frame wait for the next one.
    const int64_t frame = time_.FrameCount();
    auto joined = joining_.begin();
    for (; joined != joining_.end() && joined->frame < frame; ++joined) nextFrame_.push_back(joined->routine);
    joining_.erase(joining_.begin(), joined);
    if (!nextFrame_.empty()) ResumeInPlace<RoutineWait::NextFrame>(nextFrame_);
    if (sleepingHead_ < sleepingInOrder_.size() || !sleeping_.empty()) ResumeSeconds();
}

void RoutineScheduler::FileSleeping(const Sleeping& entry) {
    // Later entries carry a larger order, so one that wakes no earlier than the last comes after it.
    if (sleepingHead_ == sleepingInOrder_.size() || sleepingInOrder_.back().wakeMicros <= entry.wakeMicros) {
        sleepingInOrder_.push_back(entry);
    } else {
        sleeping_.push_back(entry);
        std::push_heap(sleeping_.begin(), sleeping_.end(), WakesLater{});
    }
}

void RoutineScheduler::SweepSleeping() {
    auto ended = [](const Sleeping& s) { return slots_[s.routine.slot].generation != s.routine.generation; };
    sleepingInOrder_.erase(sleepingInOrder_.begin(),
                           sleepingInOrder_.begin() + std::ptrdiff_t(sleepingHead_));
    sleepingHead_ = 0;
    std::erase_if(sleepingInOrder_, ended);
    std::erase_if(sleeping_, ended);
    std::make_heap(sleeping_.begin(), sleeping_.end(), WakesLater{});
    staleSleeping_ = 0;
}

void RoutineScheduler::ResumeSeconds() {
    if (staleSleeping_ > 32 &&
        staleSleeping_ * 2 > sleepingInOrder_.size() - sleepingHead_ + sleeping_.size()) {
        SweepSleeping();
    }
    const int64_t now = time_.NowMicros();
    const int64_t frame = time_.FrameCount();
    for (;;) {
        // The next to wake is at the head of the ordered list or on top of the heap.
        const bool inOrder = sleepingHead_ < sleepingInOrder_.size();
        const bool fromHeap = !sleeping_.empty() &&
                              (!inOrder || WakesLater{}(sleepingInOrder_[sleepingHead_], sleeping_.front()));
        if (!inOrder && !fromHeap) break;
        const Sleeping& next = fromHeap ? sleeping_.front() : sleepingInOrder_[sleepingHead_];
        // Waits filed in this frame are over at the earliest in the next, also when their wake time has
        // come: they sort after every wait of the same wake time filed earlier, so the first ends the pass.
        if (next.wakeMicros > now || next.fileFrame >= frame) break;
        const Waiting w = next.routine;
        if (fromHeap) {
            std::pop_heap(sleeping_.begin(), sleeping_.end(), WakesLater{});
            sleeping_.pop_back();
        } else {
            ++sleepingHead_;
        }
        const Slot& slot = slots_[w.slot];
        if (slot.generation != w.generation) {
            if (staleSleeping_ > 0) --staleSleeping_;
            continue;
        }
        Run(slot.coroutine, w);
    }
    // Give back the taken part of the ordered list once it is most of it.
    if (sleepingHead_ == sleepingInOrder_.size()) {
        sleepingInOrder_.clear();
        sleepingHead_ = 0;
    } else if (sleepingHead_ * 2 > sleepingInOrder_.size()) {
        sleepingInOrder_.erase(sleepingInOrder_.begin(),
                               sleepingInOrder_.begin() + std::ptrdiff_t(sleepingHead_));
        sleepingHead_ = 0;
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (endOfFrame_.empty()) return;
    inEndOfFrame_ = true;
    ResumeInPlace<RoutineWait::EndOfFrame>(endOfFrame_);
    endOfFrame_.insert(endOfFrame_.end(), endOfFrameJoining_.begin(), endOfFrameJoining_.end());
    endOfFrameJoining_.clear();
    inEndOfFrame_ = false;
}

}  // namespace platform
