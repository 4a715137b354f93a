#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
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
    Step(coroutine, index);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    RoutinePromise& promise = slots_[handle.slot].coroutine.promise();
    if (promise.running) {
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

void RoutineScheduler::ResumeList(std::vector<Waiting>& list) {
    // Routines filed while this pass runs go into `list` again and are looked at next time.
    resuming_.swap(list);
    const int64_t now = time_.NowMicros();
    const int64_t frame = time_.FrameCount();
    for (const Waiting& w : resuming_) {
        const Slot& slot = slots_[w.slot];
        if (slot.generation != w.generation) continue;  // stopped meanwhile
        if (frame < w.wakeFrame || now < w.wakeMicros) {
            list.push_back(w);
            continue;
        }
        Step(slot.coroutine, w.slot);
    }
    resuming_.clear();
}

void RoutineScheduler::ResumeTimed() {
    if (!timed_.empty()) ResumeList(timed_);
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (endOfFrame_.empty()) return;
    inEndOfFrame_ = true;
    ResumeList(endOfFrame_);
    inEndOfFrame_ = false;
}

}  // namespace platform
