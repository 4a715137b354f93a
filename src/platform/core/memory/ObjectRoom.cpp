#include "platform/core/memory/ObjectRoom.h"

#include <array>
#include <memory>
#include <mutex>

#include "platform/core/memory/PlacePool.h"

#if defined(__SANITIZE_ADDRESS__)
#define JELLY_OBJECTS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JELLY_OBJECTS_FROM_HEAP 1
#endif
#endif

namespace platform {

namespace {

constexpr std::size_t kStep = 16;  // the sizes pools keep apart, and the places' alignment

struct Rooms {
    std::mutex lock;  // objects are made on the main thread; the lock keeps any other thread safe too
    std::array<std::unique_ptr<PlacePool>, kLargestPooled / kStep> pools;
};

/// Never destroyed: objects that other static objects hold may go after it would have.
Rooms& TheRooms() {
    static Rooms* rooms = new Rooms;
    return *rooms;
}

std::size_t PoolOf(std::size_t size) {
    return (size - 1) / kStep;
}

}  // namespace

bool IsPooledSize(std::size_t size) {
#ifdef JELLY_OBJECTS_FROM_HEAP
    (void)size;
    return false;
#else
    return size > 0 && size <= kLargestPooled;
#endif
}

void* TakeObjectRoom(std::size_t size) {
    if (!IsPooledSize(size)) return ::operator new(size);
    Rooms& rooms = TheRooms();
    std::lock_guard<std::mutex> hold(rooms.lock);
    std::unique_ptr<PlacePool>& pool = rooms.pools[PoolOf(size)];
    if (pool == nullptr) pool = std::make_unique<PlacePool>((PoolOf(size) + 1) * kStep, kStep);
    return pool->Take();
}

void GiveObjectRoom(void* room, std::size_t size) noexcept {
    if (room == nullptr) return;
    if (!IsPooledSize(size)) {
        ::operator delete(room);
        return;
    }
    Rooms& rooms = TheRooms();
    std::lock_guard<std::mutex> hold(rooms.lock);
    rooms.pools[PoolOf(size)]->Give(room);
}

}  // namespace platform
