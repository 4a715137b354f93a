#pragma once
/// The tutorial system's callback lists: `StandardAction` (no argument), `StringAction` (a string), and
/// in the same form `FloatAction`, `IntAction` and `ObjectAction`.
///
/// A callback is a target and an operation. Adding appends (the same callback may stand in the list
/// more than once); removing takes out the last entry equal to the given pair; invoking calls every
/// entry in order, over the list as it stood when the invocation began, so a callback that adds or
/// removes entries (itself included) changes only later invocations. A callback whose target has been
/// destroyed is skipped.
///
///     StandardAction onDone;
///     onDone.Add(*this, &Stage::Finish);
///     onDone.Invoke();
///
/// A target that is not itself an engine object (a record inside a component) is added with the engine
/// object that owns it, which decides how long the callback lives: `Add(stage, record, &Record::Check)`.

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/EngineObject.h"
#include "platform/core/Handle.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

template <class... Args>
class Action {
public:
    /// `method` of `target`, called while the target exists.
    template <class T>
    requires std::derived_from<T, platform::EngineObject>
    void Add(T& target, void (T::*method)(Args...)) { Edit().push_back(MakeEntry(target, &target, method)); }
    /// `method` of `target`, a part of `owner`, called while `owner` exists.
    template <class T>
    void Add(const platform::EngineObject& owner, T& target, void (T::*method)(Args...)) {
        Edit().push_back(MakeEntry(owner, &target, method));
    }
    /// A plain function, with no target.
    void Add(void (*function)(Args...)) { Edit().push_back(MakeEntry(function)); }
    /// A callback of its own making, called while `owner` exists. No other callback equals it, so it
    /// is never removed.
    void AddBound(const platform::EngineObject& owner, std::function<void(Args...)> call) {
        Entry e;
        e.owner = owner.GetHandle();
        e.type = typeid(Entry);  // a type no removal names
        e.call = std::move(call);
        Edit().push_back(std::move(e));
    }

    /// Takes out the last entry that is `method` of `target`; nothing when there is none.
    template <class T>
    void Remove(T& target, void (T::*method)(Args...)) {
        RemoveLast(&target, typeid(T), KeyOf(method));
    }
    void Remove(void (*function)(Args...)) {
        RemoveLast(nullptr, typeid(void (*)(Args...)), KeyOf(function));
    }

    /// Calls every entry, in order, with `args`, over the list as it stood when the call began.
    void Invoke(Args... args) const {
        if (IsEmpty()) return;
        // The pass holds the list as it is now; a change during the pass copies it first (see Edit).
        const std::shared_ptr<const std::vector<Entry>> pass = entries_;
        for (const Entry& e : *pass) {
            if (e.IsAlive()) e.call(args...);
        }
    }

    size_t Count() const { return entries_ ? entries_->size() : 0; }
    bool IsEmpty() const { return Count() == 0; }
    void Clear() { entries_.reset(); }

private:
    /// Room for any pointer to a member function (two words on the usual ABIs).
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        /// The engine object whose life bounds the callback; empty for plain functions.
        platform::Handle owner;
        const void* target = nullptr;
        std::type_index type = typeid(void);
        Key key{};
        std::function<void(Args...)> call;
        bool IsAlive() const { return !owner.IsSet() || platform::HandleTable::Lookup(owner) != nullptr; }
    };

    template <class P>
    static Key KeyOf(P pointer) {
        static_assert(sizeof(P) <= sizeof(Key), "an operation pointer larger than expected");
        Key key{};
        std::memcpy(key.data(), &pointer, sizeof(P));
        return key;
    }
    template <class T>
    static Entry MakeEntry(const platform::EngineObject& owner, T* target, void (T::*method)(Args...)) {
        const platform::Handle handle = owner.GetHandle();
        // Invoke calls an entry only while its owner exists.
        return {handle, target, typeid(T), KeyOf(method),
                [target, method](Args... args) { (target->*method)(args...); }};
    }
    static Entry MakeEntry(void (*function)(Args...)) {
        return {platform::Handle{}, nullptr, typeid(void (*)(Args...)), KeyOf(function), function};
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
    /// The list to change: copied first while an invocation (or a copy of this list) still holds it,
    /// so that passes under way keep the list they began with and invoking costs no copy.
    std::vector<Entry>& Edit() {
        if (!entries_) {
            entries_ = std::make_shared<std::vector<Entry>>();
        } else if (entries_.use_count() > 1) {
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        }
        return *entries_;
    }

    std::shared_ptr<std::vector<Entry>> entries_;
};

using StandardAction = Action<>;
using StringAction = Action<std::string>;
using FloatAction = Action<float>;
using IntAction = Action<int>;
using ObjectAction = Action<platform::SceneObject*>;

}  // namespace QUORVANT::TUTORIAL_SYSTEM
