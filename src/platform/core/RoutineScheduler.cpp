#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameTime.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

/// One started routine. Slots are shared by every scheduler of the process, so that a handle kept
/// anywhere can be tested after its engine has gone.
struct RoutineSlot {
    std::coroutine_handle<RoutinePromise> coroutine;
    Handle host;
    uint32_t generation = 1;
    uint32_t nextFree = 0;  // 1-based, 0: none
    bool running = false;
    bool stopRequested = false;
};

std::vector<RoutineSlot>& Slots() {
    static std::vector<RoutineSlot> slots;
    return slots;
}
uint32_t freeHead = 0;

RoutineSlot* Lookup(RoutineHandle h) {
    auto& slots = Slots();
    if (h.slot >= slots.size()) return nullptr;
    RoutineSlot& s = slots[h.slot];
    return (s.generation == h.generation && s.coroutine) ? &s : nullptr;
}

}  // namespace

bool RoutineHandle::IsRunning() const {
    return Lookup(*this) != nullptr;
}

namespace detail {
void ParkRoutine(RoutinePromise& promise, RoutineWait wait, float seconds) {
    assert(promise.scheduler != nullptr && "a routine must be started with StartRoutine");
    promise.scheduler->Park(promise, wait, seconds);
}
}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
    // Hosts stop their routines when they go; anything left belongs to no live component.
    auto& slots = Slots();
    for (uint32_t i = 0; i < slots.size(); ++i) {
        if (slots[i].coroutine && slots[i].coroutine.promise().scheduler == this) Finish(i);
    }
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    std::coroutine_handle<RoutinePromise> coroutine = routine.Release();
    if (!coroutine) return {};
    auto& slots = Slots();
    uint32_t index;
    if (freeHead != 0) {
        index = freeHead - 1;
        freeHead = slots[index].nextFree;
    } else {
        index = uint32_t(slots.size());
        slots.emplace_back();
    }
    RoutineSlot& slot = slots[index];
    slot.coroutine = coroutine;
    slot.host = host.GetHandle();
    slot.running = false;
    slot.stopRequested = false;
    coroutine.promise().scheduler = this;
    coroutine.promise().slot = index;
    RoutineHandle handle{index, slot.generation};
    host.routines_.push_back(handle);
    ++count_;
    Resume(handle);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    RoutineSlot* slot = Lookup(handle);
    if (slot == nullptr) return;
    if (slot->running) {
        // Its frame is in use; it ends when the current step reaches its next wait.
        slot->stopRequested = true;
        return;
    }
    Finish(handle.slot);
}

void RoutineScheduler::Park(RoutinePromise& promise, RoutineWait wait, float seconds) {
    promise.wait = wait;
    RoutineHandle handle{promise.slot, Slots()[promise.slot].generation};
    switch (wait) {
        case RoutineWait::Seconds:
            promise.wakeMicros = time_.NowMicros() + GameTime::ToMicros(seconds > 0 ? seconds : 0);
            promise.wakeFrame = time_.FrameCount() + 1;
            timed_.push_back(handle);
            break;
        case RoutineWait::NextFrame:
            promise.wakeMicros = 0;
            promise.wakeFrame = time_.FrameCount() + 1;
            timed_.push_back(handle);
            break;
        case RoutineWait::EndOfFrame:
            promise.wakeFrame = time_.FrameCount() + (inEndOfFrame_ ? 1 : 0);
            endOfFrame_.push_back(handle);
            break;
        case RoutineWait::None:
            break;
    }
}

void RoutineScheduler::Resume(RoutineHandle handle) {
    RoutineSlot* slot = Lookup(handle);
    if (slot == nullptr) return;
    auto coroutine = slot->coroutine;
    coroutine.promise().wait = RoutineWait::None;
    slot->running = true;
    coroutine.resume();
    // The slot table may have grown while the step ran.
    slot = &Slots()[handle.slot];
    slot->running = false;
    RoutinePromise& promise = coroutine.promise();
    if (promise.error) {
        auto* host = static_cast<Component*>(HandleTable::Lookup(slot->host));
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
        Finish(handle.slot);
    } else if (coroutine.done() || slot->stopRequested) {
        Finish(handle.slot);
    }
}

void RoutineScheduler::Finish(uint32_t index) {
    auto& slots = Slots();
    RoutineSlot& slot = slots[index];
    RoutineHandle handle{index, slot.generation};
    auto coroutine = std::exchange(slot.coroutine, {});
    // The host may be gone already (a scene replaced from inside one of its routines).
    auto* host = static_cast<Component*>(HandleTable::Lookup(slot.host));
    slot.host = {};
    if (++slot.generation == 0) slot.generation = 1;
    slot.nextFree = freeHead;
    freeHead = index + 1;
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

void RoutineScheduler::ResumeList(std::vector<RoutineHandle>& list) {
    // Routines parked while this pass runs go into `list` again and are looked at next time.
    resuming_.swap(list);
    list.clear();
    const int64_t now = time_.NowMicros();
    const int64_t frame = time_.FrameCount();
    for (size_t i = 0; i < resuming_.size(); ++i) {
        RoutineHandle h = resuming_[i];
        RoutineSlot* slot = Lookup(h);
        if (slot == nullptr) continue;
        const RoutinePromise& p = slot->coroutine.promise();
        bool due = frame >= p.wakeFrame && (p.wait != RoutineWait::Seconds || now >= p.wakeMicros);
        if (due) {
            Resume(h);
        } else {
            list.push_back(h);
        }
    }
    resuming_.clear();
}

void RoutineScheduler::ResumeTimed() {
    ResumeList(timed_);
}

void RoutineScheduler::ResumeEndOfFrame() {
    inEndOfFrame_ = true;
    ResumeList(endOfFrame_);
    inEndOfFrame_ = false;
}

}  // namespace platform
