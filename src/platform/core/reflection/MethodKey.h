#pragma once
/// The identity of a pointer to a member function, for finding the registered operation a method stands
/// behind: code names the method itself (`&Jelly::Unselect`), so that renaming it fails to compile
/// instead of failing a name look-up at run time.

#include <array>
#include <cstring>
#include <typeinfo>

namespace platform {

struct MethodKey {
    /// The class that declares the method; null for the empty key.
    const std::type_info* owner = nullptr;
    /// The pointer's bytes (two words on the usual ABIs).
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};

    bool IsSet() const { return owner != nullptr; }
    friend bool operator==(const MethodKey& a, const MethodKey& b) {
        if (a.owner == nullptr || b.owner == nullptr) return a.owner == b.owner;
        return *a.owner == *b.owner && a.bytes == b.bytes;
    }
};

template <class P>
MethodKey KeyOfMethod(const std::type_info& owner, P pointer) {
    static_assert(sizeof(P) <= sizeof(MethodKey::bytes), "a member function pointer larger than expected");
    MethodKey key;
    key.owner = &owner;
    std::memcpy(key.bytes.data(), &pointer, sizeof(P));
    return key;
}
template <class B, class R, class... A>
MethodKey KeyOfMethod(R (B::*method)(A...)) {
    return KeyOfMethod(typeid(B), method);
}

}  // namespace platform
