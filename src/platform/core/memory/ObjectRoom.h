#pragma once
/// Room for engine objects and the small arrays they own, from place pools, one for each size in steps of
/// 16 bytes up to `kLargestPooled`, instead of the general heap. What a level makes one after another
/// (its objects, their components of one kind, their lists of children) lies side by side in the order it
/// was made, which is the order in which the engine's passes over them visit them; from the general heap
/// each would land wherever earlier work left a hole, and a pass over a level larger than the processor's
/// caches would wait on memory at nearly every step. The lowest free place of a size is the next one taken.
///
/// Address-sanitizer builds take everything from the general heap, so that the sanitizer still sees each
/// allocation of its own.

#include <cstddef>
#include <new>

namespace platform {

/// Requests larger than this go to the general heap.
constexpr std::size_t kLargestPooled = 2048;

/// Whether requests of `size` bytes are served from a pool in this build.
bool IsPooledSize(std::size_t size);
/// `size` bytes, aligned for any type of at most 16-byte alignment.
void* TakeObjectRoom(std::size_t size);
/// Gives back room `TakeObjectRoom(size)` handed out.
void GiveObjectRoom(void* room, std::size_t size) noexcept;

/// A standard allocator on object room, for the arrays engine objects own.
template <class T>
struct ObjectRoomAllocator {
    using value_type = T;
    static_assert(alignof(T) <= 16, "object room is aligned for 16 bytes");

    ObjectRoomAllocator() = default;
    template <class U>
    ObjectRoomAllocator(const ObjectRoomAllocator<U>&) noexcept {}

    // The containers keep `n` within max_size(), so the byte count cannot overflow; room beyond
    // `kLargestPooled` is the general heap's, as for any request.
    T* allocate(std::size_t n) { return static_cast<T*>(TakeObjectRoom(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveObjectRoom(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjectRoomAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace platform
