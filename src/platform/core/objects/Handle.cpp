#include "platform/core/objects/Handle.h"

#include <cassert>
#include <cstdlib>
#include <new>

namespace platform {

HandleTable::Slot* HandleTable::slots_ = nullptr;
uint32_t HandleTable::size_ = 0;
uint32_t HandleTable::capacity_ = 0;
uint32_t HandleTable::freeHead_ = 0;
uint32_t HandleTable::live_ = 0;

// The table lives as long as the process: static registrations may release their handles during exit,
// after any cleanup function would have run.

Handle HandleTable::Acquire(EngineObject* object) {
    assert(object != nullptr);
    uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_ - 1;
        freeHead_ = slots_[index].nextFree;
    } else {
        if (size_ == capacity_) {
            uint32_t newCapacity = capacity_ == 0 ? 1024 : capacity_ * 2;
            auto* grown = static_cast<Slot*>(std::realloc(slots_, sizeof(Slot) * newCapacity));
            if (grown == nullptr) throw std::bad_alloc();
            for (uint32_t i = capacity_; i < newCapacity; ++i) new (&grown[i]) Slot{};
            slots_ = grown;
            capacity_ = newCapacity;
        }
        index = size_++;
    }
    slots_[index].object = object;
    ++live_;
    return Handle{index, slots_[index].generation};
}

void HandleTable::Release(Handle handle) {
    assert(Lookup(handle) != nullptr && "releasing a handle twice");
    Slot& s = slots_[handle.index];
    s.object = nullptr;
    // Generation 0 is reserved for the empty handle.
    if (++s.generation == 0) s.generation = 1;
    s.nextFree = freeHead_;
    freeHead_ = handle.index + 1;
    --live_;
}

}  // namespace platform
