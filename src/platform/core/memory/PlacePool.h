#pragma once
/// Room for objects of one size, side by side in blocks. The lowest free place is always the next one
/// handed out, so objects made one after another lie one after another in memory, and after a level is
/// closed the next one fills the same room in the same order. A pass over such
/// objects in the order they were made reads memory straight ahead, which the processor fetches before
/// it is asked; objects from the general heap land wherever earlier work left a hole.
///
/// Blocks double in size and are kept until the pool goes. Not safe to share between threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class PlacePool {
public:
    /// Places of `size` bytes (rounded up to `alignment`, a power of two), the first block holding
    /// `firstBlock` of them.
    PlacePool(size_t size, size_t alignment, uint32_t firstBlock = 64);
    ~PlacePool();
    PlacePool(const PlacePool&) = delete;
    PlacePool& operator=(const PlacePool&) = delete;

    /// The lowest free place, making a new block when none is free.
    void* Take();
    /// Gives back a place `Take` handed out.
    void Give(void* place);

    /// The number of a place this pool handed out, counted from the first block's first; `npos` for an
    /// address outside the pool.
    uint32_t PlaceOf(const void* at) const;
    static constexpr uint32_t npos = UINT32_MAX;

    /// Bytes a place takes.
    size_t PlaceSize() const { return size_; }
    /// Places handed out and not given back.
    uint32_t InUse() const { return places_ - uint32_t(free_.size()); }

private:
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::byte* first = nullptr;  // aligned for the places
        uint32_t firstPlace = 0, places = 0;
    };

    size_t size_, alignment_;
    uint32_t firstBlock_;
    std::vector<Block> blocks_;   // each twice the size of the one before
    std::vector<uint32_t> free_;  // a heap, lowest place on top
    uint32_t places_ = 0;
};

}  // namespace platform
