#pragma once
/// A multicast callback without arguments. Subscribers are called in subscription order; invoking an
/// empty list does nothing. A subscriber may be tied to a scene object or component, and is skipped
/// once that target is destroyed.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"

namespace platform {

class CallbackList {
public:
    /// Identifies one subscription, for `Remove`.
    using Token = uint64_t;

    /// Subscribes `callback`; returns its token.
    Token Add(std::function<void()> callback) { return Add(Handle{}, std::move(callback)); }
    /// Subscribes `callback` for as long as `target` exists.
    template <class T>
    Token Add(const Ref<T>& target, std::function<void()> callback) {
        return Add(target.GetHandle(), std::move(callback));
    }
    /// Calls `method` on `target` while the target exists.
    template <class T>
    Token Add(T& target, void (T::*method)()) {
        Ref<T> ref(target);
        return Add(ref.GetHandle(), [ref, method] {
            if (T* t = ref.Get()) (t->*method)();
        });
    }
    /// Removes one subscription; an unknown token is ignored.
    void Remove(Token token) {
        std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
    }
    void Clear() { entries_.clear(); }
    bool IsEmpty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }

    /// Calls every subscriber as the list stood when the call began. Subscribers added meanwhile wait
    /// for the next call; those removed meanwhile are not called.
    void Invoke() {
        if (entries_.empty()) return;
        std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.token)) continue;
            if (e.target.IsSet() && HandleTable::Lookup(e.target) == nullptr) continue;
            e.callback();
        }
    }
    void operator()() { Invoke(); }

private:
    struct Entry {
        Token token;
        Handle target;
        std::function<void()> callback;
    };
    Token Add(Handle target, std::function<void()> callback) {
        Token token = ++lastToken_;
        entries_.push_back({token, target, std::move(callback)});
        return token;
    }
    bool Contains(Token token) const {
        for (const Entry& e : entries_) {
            if (e.token == token) return true;
        }
        return false;
    }

    std::vector<Entry> entries_;
    Token lastToken_ = 0;
};

}  // namespace platform
