/*
 * Hands out equal-sized places from blocks that stay where they are until the pool goes. Places
 * are numbered on from block to block, and a heap holds the numbers of the free ones. Take turns
 * the lowest number into an address, and Give turns an address back into its number. No object is
 * constructed or destroyed here.
 */
#include "platform/core/memory/PlacePool.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace platform {

// Rounding the size up keeps each place in a block aligned: 20 bytes at alignment 16 become 32,
// and 0 becomes 16.
PlacePool::PlacePool(size_t size, size_t alignment, uint32_t firstBlock)
    : size_((std::max<size_t>(size, 1) + alignment - 1) / alignment * alignment),
      alignment_(alignment),
      firstBlock_(std::max<uint32_t>(firstBlock, 1)) {
    assert(alignment != 0 && (alignment & (alignment - 1)) == 0 && "the alignment is a power of two");
}

PlacePool::~PlacePool() {
    assert(InUse() == 0 && "every object goes before its pool");
}

void* PlacePool::Take() {
    if (free_.empty()) {
        const uint32_t count = blocks_.empty() ? firstBlock_ : blocks_.back().places * 2;
        Block block;
        const size_t bytes = size_t(count) * size_;
        // The spare `alignment_` bytes let std::align move the start forward and still fit every
        // place.
        size_t room = bytes + alignment_;
        block.bytes = std::make_unique<std::byte[]>(room);
        void* start = block.bytes.get();
        block.first = static_cast<std::byte*>(std::align(alignment_, bytes, start, room));
        block.firstPlace = places_;
        block.places = count;
        blocks_.push_back(std::move(block));
        // None is free, so the list holds the new places alone: in ascending order, it is already a heap
        // with the lowest on top.
        free_.reserve(count);
        for (uint32_t i = 0; i < count; ++i) free_.push_back(places_ + i);
        places_ += count;
    }
    std::pop_heap(free_.begin(), free_.end(), std::greater<>());
    const uint32_t place = free_.back();
    free_.pop_back();
    // Blocks double, so the one holding a place is found in a few steps.
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), place,
                                  [](uint32_t p, const Block& b) { return p < b.firstPlace; });
    // The search stops one block past the right one. With a first block of 64, place 70 is in the
    // second block, 6 places in.
    --block;
    return block->first + size_t(place - block->firstPlace) * size_;
}

uint32_t PlacePool::PlaceOf(const void* at) const {
    const auto* byte = static_cast<const std::byte*>(at);
    for (const Block& b : blocks_) {
        if (byte >= b.first && byte < b.first + size_t(b.places) * size_)
            return b.firstPlace + uint32_t(size_t(byte - b.first) / size_);
    }
    return npos;
}

void PlacePool::Give(void* place) {
    const uint32_t at = PlaceOf(place);
    assert(at != npos && "a place this pool did not hand out");
    // Where asserts are compiled out, an address outside the blocks is ignored.
    if (at == npos) return;
    free_.push_back(at);
    std::push_heap(free_.begin(), free_.end(), std::greater<>());
}

}  // namespace platform
