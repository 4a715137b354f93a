#pragma once
/// The common base of everything a weak handle can name: scene objects and components. Their memory is
/// object room (platform/core/memory/ObjectRoom.h): the objects and components of one size a level makes lie
/// side by side in the order made.

#include <cstddef>
#include <new>

#include "platform/core/memory/ObjectRoom.h"
#include "platform/core/objects/Handle.h"

namespace platform {

class EngineObject {
public:
    EngineObject() : handle_(HandleTable::Acquire(this)) {}
    virtual ~EngineObject() { HandleTable::Release(handle_); }
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    /// The weak identity of this object.
    Handle GetHandle() const { return handle_; }

    static void* operator new(std::size_t size) { return TakeObjectRoom(size); }
    static void operator delete(void* place, std::size_t size) noexcept { GiveObjectRoom(place, size); }
    // Classes aligned beyond 16 bytes come from the general heap, aligned as they ask.
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* place, std::size_t size, std::align_val_t alignment) noexcept {
        (void)size;
        ::operator delete(place, alignment);
    }

private:
    Handle handle_;
};

}  // namespace platform
