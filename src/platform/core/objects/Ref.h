#pragma once
/// `Ref<T>`: the weak reference every component field, static registration, routine and callback target
/// holds to a scene object, a transform or a component. It reads as empty once its target is destroyed.

#include <cassert>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/objects/EngineObject.h"

namespace platform {

class Transform;
class SceneObject;

/// Raised when code reaches through an empty reference. The engine catches it around every callback and
/// logs it with the object and component, so an unset field never brings the game down.
class EmptyReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
Handle ObjectHandleOfTransform(const Transform* transform);
Transform* TransformOfObject(EngineObject* object);
[[noreturn]] void ThrowEmptyReference(const std::type_info& type);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(HandleOf(target)) {}
    Ref(T& target) : handle_(HandleOf(&target)) {}
    /// A reference to a base class or interface made from a reference to a derived class.
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : Ref(other.Get()) {}

    /// The target, or null when the reference is empty or its target was destroyed.
    T* Get() const {
        EngineObject* object = HandleTable::Lookup(handle_);
        if (object == nullptr) return nullptr;
        if constexpr (std::is_same_v<T, Transform>) {
            return detail::TransformOfObject(object);
        } else if constexpr (std::is_base_of_v<EngineObject, T>) {
            return static_cast<T*>(object);
        } else {
            return dynamic_cast<T*>(object);
        }
    }
    /// The target; throws `EmptyReferenceError` when there is none.
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* target = Get();
        if (target == nullptr) detail::ThrowEmptyReference(typeid(T));
        return *target;
    }
    /// Whether the target exists.
    explicit operator bool() const { return Get() != nullptr; }
    /// Whether the reference was set at all, even to an object since destroyed.
    bool IsSet() const { return handle_.IsSet(); }
    void Reset() { handle_ = {}; }

    Handle GetHandle() const { return handle_; }
    static Ref FromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

    /// Two references are equal when they name the same target; two empty ones are equal, and so are
    /// references whose targets were destroyed (both read as empty).
    friend bool operator==(const Ref& a, const Ref& b) {
        return a.handle_ == b.handle_ || (a.Get() == nullptr && b.Get() == nullptr);
    }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    static Handle HandleOf(const T* target) {
        if (target == nullptr) return {};
        if constexpr (std::is_same_v<T, Transform>) {
            return detail::ObjectHandleOfTransform(target);
        } else if constexpr (std::is_base_of_v<EngineObject, T>) {
            return static_cast<const EngineObject*>(target)->GetHandle();
        } else {
            auto* object = dynamic_cast<const EngineObject*>(target);
            assert(object != nullptr && "a reference target must be a scene object or a component");
            return object ? object->GetHandle() : Handle{};
        }
    }

    Handle handle_;
};

/// The reference as one to a derived class, empty when the target is not one.
template <class Derived, class Base>
Ref<Derived> RefCast(const Ref<Base>& ref) {
    return Ref<Derived>(dynamic_cast<Derived*>(ref.Get()));
}

}  // namespace platform
