/*
 * Holds operations to call on components after a delay, and runs each once both game time and the
 * frame count reach its due marks. Scheduling adds to `pending_`; `RunDue` moves the due calls to
 * `running_` and works through them there, so a call can schedule or cancel others meanwhile. The
 * target's `pendingDelayedCalls_` counter follows along.
 */
#include "platform/core/time/DelayedCalls.h"

#include <algorithm>

#include "platform/core/objects/CallbackGuard.h"
#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassInfo.h"
#include "platform/core/time/GameTime.h"

namespace platform {

void DelayedCalls::Schedule(Component& target, const OperationInfo& operation, float delaySeconds) {
    // Due on the next frame at the earliest: scheduled on frame 10 with no delay, it waits for
    // frame 11.
    pending_.push_back({target.GetHandle(), &operation, GameTime::DueMicros(time_.NowMicros(), delaySeconds),
                        time_.FrameCount() + 1, nextOrder_++, false});
    ++target.pendingDelayedCalls_;
}

void DelayedCalls::CancelAll(Component& target) {
    Handle h = target.GetHandle();
    auto isTarget = [h](const Call& c) { return c.target == h; };
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), isTarget), pending_.end());
    // A batch in progress is only flagged, since erasing would shift entries under the index in
    // `RunDue`.
    for (Call& c : running_) {
        if (c.target == h) c.cancelled = true;
    }
    target.pendingDelayedCalls_ = 0;
}

// An empty `operation` matches any call on the target.
bool DelayedCalls::HasPending(const Component& target, std::string_view operation) const {
    Handle h = target.GetHandle();
    auto matches = [&](const Call& c) {
        return c.target == h && !c.cancelled && (operation.empty() || c.operation->name == operation);
    };
    return std::any_of(pending_.begin(), pending_.end(), matches) ||
           std::any_of(running_.begin(), running_.end(), matches);
}

void DelayedCalls::RunDue() {
    if (pending_.empty()) return;
    const int64_t now = time_.NowMicros();
    const int64_t frame = time_.FrameCount();
    auto isDue = [&](const Call& c) { return c.dueFrame <= frame && c.dueMicros <= now; };
    auto split =
        std::stable_partition(pending_.begin(), pending_.end(), [&](const Call& c) { return !isDue(c); });
    if (split == pending_.end()) return;
    running_.assign(split, pending_.end());
    pending_.erase(split, pending_.end());
    std::stable_sort(running_.begin(), running_.end(), [](const Call& a, const Call& b) {
        // Earliest due time first; ties run in the order they were scheduled.
        return a.dueMicros != b.dueMicros ? a.dueMicros < b.dueMicros : a.order < b.order;
    });
    for (size_t i = 0; i < running_.size(); ++i) {
        Call call = running_[i];
        if (call.cancelled) continue;
        running_[i].cancelled = true;  // done: no longer pending
        // Looked up just before the call, as an earlier one in the batch may have destroyed the
        // target.
        auto* target = static_cast<Component*>(HandleTable::Lookup(call.target));
        if (target == nullptr) continue;
        --target->pendingDelayedCalls_;
        GuardedCall(*target, call.operation->name.c_str(), [&] { call.operation->call(*target, {}); });
    }
    running_.clear();
}

}  // namespace platform
