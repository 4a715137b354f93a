#include "platform/physics/BodyPool.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <functional>
#include <new>

namespace platform {

namespace {

constexpr size_t kAlign = 64;  // a cache line: no body shares one with the next
constexpr size_t kPlace = (sizeof(btRigidBody) + kAlign - 1) / kAlign * kAlign;
constexpr uint32_t kFirstBlock = 64;

}  // namespace

BodyPool::~BodyPool() {
    assert(free_.size() == places_ && "every body goes before its pool");
}

void BodyPool::Deleter::operator()(btRigidBody* body) const {
    body->~btRigidBody();
    pool->Give(body);
}

BodyPool::Body BodyPool::Make(btCollisionShape& shape) {
    void* place = Take();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape);
    try {
        return Body(new (place) btRigidBody(info), Deleter{this});
    } catch (...) {
        Give(place);
        throw;
    }
}

void* BodyPool::Take() {
    if (free_.empty()) {
        const uint32_t count = blocks_.empty() ? kFirstBlock : blocks_.back().places * 2;
        Block block;
        const size_t bytes = size_t(count) * kPlace;
        size_t room = bytes + kAlign;
        block.bytes = std::make_unique<std::byte[]>(room);
        void* start = block.bytes.get();
        block.first = static_cast<std::byte*>(std::align(kAlign, bytes, start, room));
        block.firstPlace = places_;
        block.places = count;
        blocks_.push_back(std::move(block));
        for (uint32_t i = 0; i < count; ++i) free_.push_back(places_ + i);
        places_ += count;
        std::make_heap(free_.begin(), free_.end(), std::greater<>());
    }
    std::pop_heap(free_.begin(), free_.end(), std::greater<>());
    const uint32_t place = free_.back();
    free_.pop_back();
    // Blocks double, so the one holding a place is found in a few steps.
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), place,
                                  [](uint32_t p, const Block& b) { return p < b.firstPlace; });
    --block;
    return block->first + size_t(place - block->firstPlace) * kPlace;
}

uint32_t BodyPool::PlaceOf(const btRigidBody* body) const {
    const auto* at = reinterpret_cast<const std::byte*>(body);
    for (const Block& b : blocks_) {
        if (at >= b.first && at < b.first + size_t(b.places) * kPlace)
            return b.firstPlace + uint32_t(size_t(at - b.first) / kPlace);
    }
    assert(false && "a body this pool did not make");
    return UINT32_MAX;
}

void BodyPool::Give(void* place) {
    // The body is gone; its address still names its place.
    free_.push_back(PlaceOf(static_cast<const btRigidBody*>(place)));
    std::push_heap(free_.begin(), free_.end(), std::greater<>());
}

}  // namespace platform
