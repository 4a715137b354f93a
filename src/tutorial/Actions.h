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

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Ref.h"

namespace platform {
class SceneObject;
}

namespace QUORVANT::TUTORIAL_SYSTEM {

template <class... Args>
class Action {
public:
    /// `method` of `target`, called while the target exists.
    template <class T>
    void Add(T& target, void (T::*method)(Args...)) {
        entries_.push_back(MakeEntry(target, method));
    }
    /// A plain function, with no target.
    void Add(void (*function)(Args...)) { entries_.push_back(MakeEntry(function)); }

    /// Takes out the last entry that is `method` of `target`; nothing when there is none.
    template <class T>
    void Remove(T& target, void (T::*method)(Args...)) {
        RemoveLast(MakeEntry(target, method));
    }
    void Remove(void (*function)(Args...)) { RemoveLast(MakeEntry(function)); }

    /// Calls every entry, in order, with `args`, over the list as it stood when the call began.
    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> pass = entries_;
        for (const Entry& e : pass) {
            if (e.target.IsSet() && platform::HandleTable::Lookup(e.target) == nullptr) continue;
            e.call(args...);
        }
    }

    size_t Count() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    /// Room for any pointer to a member function (two words on the usual ABIs).
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        platform::Handle target;
        std::type_index type = typeid(void);
        Key key{};
        std::function<void(Args...)> call;
        bool SameAs(const Entry& other) const {
            return target == other.target && type == other.type && key == other.key;
        }
    };

    template <class P>
    static Key KeyOf(P pointer) {
        static_assert(sizeof(P) <= sizeof(Key), "an operation pointer larger than expected");
        Key key{};
        std::memcpy(key.data(), &pointer, sizeof(P));
        return key;
    }
    template <class T>
    static Entry MakeEntry(T& target, void (T::*method)(Args...)) {
        platform::Ref<T> ref(target);
        return {ref.GetHandle(), typeid(T), KeyOf(method), [ref, method](Args... args) {
                    if (T* t = ref.Get()) (t->*method)(args...);
                }};
    }
    static Entry MakeEntry(void (*function)(Args...)) {
        return {platform::Handle{}, typeid(void (*)(Args...)), KeyOf(function), function};
    }
    void RemoveLast(const Entry& wanted) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].SameAs(wanted)) {
                entries_.erase(entries_.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }

    std::vector<Entry> entries_;
};

using StandardAction = Action<>;
using StringAction = Action<std::string>;
using FloatAction = Action<float>;
using IntAction = Action<int>;
using ObjectAction = Action<platform::SceneObject*>;

}  // namespace QUORVANT::TUTORIAL_SYSTEM
