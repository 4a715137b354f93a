#pragma once
/// Delayed calls: a named operation of a component, called once after a delay in game time. Internal to
/// the engine; game code uses `Component::CallLater`.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/objects/Handle.h"

namespace platform {

class Component;
class GameTime;
struct OperationInfo;

class DelayedCalls {
public:
    explicit DelayedCalls(const GameTime& time) : time_(time) {}

    /// Calls `operation` on `target` once `delaySeconds` have passed, at the earliest in the next frame.
    void Schedule(Component& target, const OperationInfo& operation, float delaySeconds);
    /// Drops every pending call of `target`.
    void CancelAll(Component& target);
    /// Whether `target` has a pending call of `operation` (of anything, when empty).
    bool HasPending(const Component& target, std::string_view operation) const;
    /// Makes the calls that are due, earliest first, in the order they were scheduled when equal. Calls
    /// scheduled meanwhile wait for a later frame.
    void RunDue();
    size_t PendingCount() const { return pending_.size(); }

private:
    struct Call {
        Handle target;
        const OperationInfo* operation;
        int64_t dueMicros;
        int64_t dueFrame;
        uint64_t order;
        bool cancelled;
    };
    const GameTime& time_;
    std::vector<Call> pending_;
    std::vector<Call> running_;
    uint64_t nextOrder_ = 0;
};

}  // namespace platform
