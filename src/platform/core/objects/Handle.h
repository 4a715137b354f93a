#pragma once
/// Weak handles: an index into the process-wide object table and the generation of the slot when the
/// handle was made. Destroying an object bumps its slot's generation, so every handle to it reads as
/// empty from then on, even after the slot is reused.

#include <cstdint>
#include <functional>

namespace platform {

class EngineObject;

/// A weak identity of an engine object (a scene object or a component). Zero is the empty handle.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    /// Whether the handle was ever set (it may still refer to a destroyed object).
    bool IsSet() const { return generation != 0; }
    friend bool operator==(Handle, Handle) = default;
    /// The handle packed into one number, for hashing and stable ordering.
    uint64_t Packed() const { return (uint64_t(generation) << 32) | index; }
};

/// The table that maps handles to live objects. One per process, so that a handle names one object in the
/// whole process: kept past a scene load or its engine it reads as empty, never as another engine's
/// object. Nothing lists the table's objects; each engine finds its own through its scene. Main thread
/// only: it takes no lock.
class HandleTable {
public:
    /// Takes a slot for `object` and returns its handle.
    static Handle Acquire(EngineObject* object);
    /// Frees the slot of `handle`: every copy of the handle now reads as empty.
    static void Release(Handle handle);
    /// The live object behind `handle`, or null when it was destroyed or never set.
    static EngineObject* Lookup(Handle handle) {
        if (handle.index >= size_) return nullptr;
        const Slot& s = slots_[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    /// Number of live objects, for tests and statistics.
    static uint32_t LiveCount() { return live_; }

private:
    struct Slot {
        EngineObject* object = nullptr;
        uint32_t generation = 1;
        uint32_t nextFree = 0;
    };
    static Slot* slots_;
    static uint32_t size_;
    static uint32_t capacity_;
    static uint32_t freeHead_;  // 1-based index of the first free slot, 0 when none
    static uint32_t live_;
};

}  // namespace platform

template <>
struct std::hash<platform::Handle> {
    size_t operator()(platform::Handle h) const noexcept { return std::hash<uint64_t>{}(h.Packed()); }
};
