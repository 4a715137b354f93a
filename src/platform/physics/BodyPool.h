#pragma once
/// Room for a physics world's Bullet bodies, side by side in blocks. Places are handed out lowest first,
/// so the bodies of a level, made one after another, lie one after another in memory, in the order in
/// which Bullet's passes over its bodies (several each substep) visit them. Bodies from the general heap
/// land wherever the level's loading left a hole, and every pass then reads memory in no order at all.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btRigidBody;
class btCollisionShape;

namespace platform {

class BodyPool {
public:
    BodyPool() = default;
    ~BodyPool();
    BodyPool(const BodyPool&) = delete;
    BodyPool& operator=(const BodyPool&) = delete;

    /// Destroys a body made by `Make` and gives its place back.
    struct Deleter {
        BodyPool* pool = nullptr;
        void operator()(btRigidBody* body) const;
    };
    using Body = std::unique_ptr<btRigidBody, Deleter>;

    /// A body of mass 1 with `shape`, at the origin, in the lowest free place.
    Body Make(btCollisionShape& shape);

    /// The place of a body made here, counted from the first block's first.
    uint32_t PlaceOf(const btRigidBody* body) const;

private:
    void* Take();
    void Give(void* place);

    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::byte* first = nullptr;  // aligned for the body
        uint32_t firstPlace = 0, places = 0;
    };
    std::vector<Block> blocks_;   // each twice the size of the one before
    std::vector<uint32_t> free_;  // a heap, lowest place on top
    uint32_t places_ = 0;
};

}  // namespace platform
