#pragma once
/// Callback lists: the one mechanism behind the engine's and the game's run-time callbacks
/// (`CallbackList`, the run-time listeners of a `SceneEvent`) and the tutorial system's typed lists
/// (`Action<...>`). Scene data's listeners are `SceneEvent`'s own.
///
/// An entry is a callback, optionally bounded by an engine object (its target, or the object that owns a
/// record the callback calls): once that object is destroyed the entry is skipped. Invoking calls every
/// entry in order over the list as it stood when the call began, so entries added meanwhile wait for
/// the next call. The two ways of removing differ on a call under way:
///
/// - `Remove(token)` ends a subscription now: an entry it removes that the call has not reached yet is
///   not called.
/// - `Clear()` does the same for every entry.
/// - `Remove(target, method)` takes the last entry equal to the pair out of later calls; the call under
///   way still calls it (the tutorial system's rule: a callback that edits its list changes later calls).
///
///     CallbackList onWin;
///     auto token = onWin.Add([&] { ++wins; });
///     onWin.Add(*this, &Banner::Show);
///     onWin.Invoke();
///     onWin.Remove(token);
///
/// Main thread only, like the rest of the engine.

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/objects/EngineObject.h"
#include "platform/core/objects/Handle.h"
#include "platform/core/objects/Ref.h"

namespace platform {

template <class... Args>
class Callbacks {
public:
    /// Identifies one entry, for `Remove(token)`.
    using Token = uint64_t;

    /// A callback with no target.
    template <class F>
    requires(std::invocable<F&, Args...> && !std::is_pointer_v<std::decay_t<F>>) Token Add(F&& callback) {
        return Push(Bounded(Handle{}, std::function<void(Args...)>(std::forward<F>(callback))));
    }
    /// A callback called for as long as `target` exists.
    template <class T>
    Token Add(const Ref<T>& target, std::function<void(Args...)> callback) {
        return Push(Bounded(target.GetHandle(), std::move(callback)));
    }
    /// `method` of `target`, called while the target exists.
    template <class T>
    requires std::derived_from<T, EngineObject> Token Add(T& target, void (T::*method)(Args...)) {
        return Push(MakeEntry(target, &target, method));
    }
    /// `method` of `target`, a part of `owner` (a record inside a component), called while `owner` exists.
    template <class T>
    Token Add(const EngineObject& owner, T& target, void (T::*method)(Args...)) {
        return Push(MakeEntry(owner, &target, method));
    }
    /// A plain function, with no target.
    Token Add(void (*function)(Args...)) {
        return Push({Handle{}, nullptr, typeid(void (*)(Args...)), KeyOf(function), function});
    }
    /// A callback of its own making, called while `owner` exists. No pair equals it: only its token
    /// removes it.
    Token AddBound(const EngineObject& owner, std::function<void(Args...)> callback) {
        return Push(Bounded(owner.GetHandle(), std::move(callback)));
    }

    /// Removes the entry `token` names, also from a call under way; an unknown token is ignored.
    void Remove(Token token) {
        for (size_t i = 0; i < Count(); ++i) {
            if ((*entries_)[i].token != token) continue;
            std::vector<Entry>& list = Edit();
            list.erase(list.begin() + std::ptrdiff_t(i));
            if (passes_ > 0) endedDuringPass_.push_back(token);
            return;
        }
    }
    /// Takes the last entry that is `method` of `target` out of later calls; nothing when there is none.
    template <class T>
    void Remove(T& target, void (T::*method)(Args...)) {
        RemoveLast(&target, typeid(T), KeyOf(method));
    }
    void Remove(void (*function)(Args...)) {
        RemoveLast(nullptr, typeid(void (*)(Args...)), KeyOf(function));
    }
    /// Removes every entry, like `Remove(token)` for each: also from a call under way.
    void Clear() {
        if (passes_ > 0) {
            for (size_t i = 0; i < Count(); ++i) endedDuringPass_.push_back((*entries_)[i].token);
        }
        entries_.reset();
    }

    size_t Count() const { return entries_ ? entries_->size() : 0; }
    bool IsEmpty() const { return Count() == 0; }

    /// Calls every entry, in order, with `args` (see the rules above).
    void Invoke(Args... args) const {
        if (IsEmpty()) return;
        // The call holds the list as it is now; a change during the call copies it first (see Edit).
        const std::shared_ptr<const std::vector<Entry>> pass = entries_;
        PassScope scope(*this);
        for (const Entry& e : *pass) {
            if (!endedDuringPass_.empty() && WasEnded(e.token)) continue;
            if (e.IsAlive()) e.call(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    /// Room for any pointer to a member function (two words on the usual ABIs).
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        /// The engine object whose life bounds the callback; empty for none.
        Handle owner;
        /// With `type` and `key`, what `Remove(target, method)` compares; null for other entries.
        const void* target = nullptr;
        std::type_index type = typeid(void);
        Key key{};
        std::function<void(Args...)> call;
        Token token = 0;
        bool IsAlive() const { return !owner.IsSet() || HandleTable::Lookup(owner) != nullptr; }
    };
    /// Counts the calls under way; when the outermost ends, the tokens removed meanwhile are forgotten.
    class PassScope {
    public:
        explicit PassScope(const Callbacks& list) : list_(list) { ++list_.passes_; }
        ~PassScope() {
            if (--list_.passes_ == 0) list_.endedDuringPass_.clear();
        }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        const Callbacks& list_;
    };

    template <class P>
    static Key KeyOf(P pointer) {
        static_assert(sizeof(P) <= sizeof(Key), "an operation pointer larger than expected");
        Key key{};
        std::memcpy(key.data(), &pointer, sizeof(P));
        return key;
    }
    static Entry Bounded(Handle owner, std::function<void(Args...)> call) {
        Entry e;
        e.owner = owner;
        e.type = typeid(Entry);  // a type no pair names
        e.call = std::move(call);
        return e;
    }
    template <class T>
    static Entry MakeEntry(const EngineObject& owner, T* target, void (T::*method)(Args...)) {
        // Invoke calls an entry only while its owner exists.
        return {owner.GetHandle(), target, typeid(T), KeyOf(method),
                [target, method](Args... args) { (target->*method)(args...); }};
    }
    Token Push(Entry entry) {
        const Token token = ++lastToken_;
        entry.token = token;
        Edit().push_back(std::move(entry));
        return token;
    }
    bool WasEnded(Token token) const {
        for (Token t : endedDuringPass_) {
            if (t == token) return true;
        }
        return false;
    }
    /// Entries of targets that are gone never match: their address may have been taken by another.
    void RemoveLast(const void* target, std::type_index type, const Key& key) {
        for (size_t i = Count(); i-- > 0;) {
            const Entry& e = (*entries_)[i];
            if (e.target == target && e.type == type && e.key == key && e.IsAlive()) {
                std::vector<Entry>& list = Edit();
                list.erase(list.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }
    /// The list to change: copied first while a call (or a copy of this list) still holds it, so that
    /// calls under way keep the list they began with and invoking costs no copy.
    std::vector<Entry>& Edit() {
        if (!entries_) {
            entries_ = std::make_shared<std::vector<Entry>>();
        } else if (entries_.use_count() > 1) {
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        }
        return *entries_;
    }

    std::shared_ptr<std::vector<Entry>> entries_;
    Token lastToken_ = 0;
    /// Calls under way, and the tokens removed during them.
    mutable int passes_ = 0;
    mutable std::vector<Token> endedDuringPass_;
};

/// A callback list without arguments.
using CallbackList = Callbacks<>;

}  // namespace platform
