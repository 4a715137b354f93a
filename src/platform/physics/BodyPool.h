#pragma once
/// Room for a physics world's Bullet bodies, side by side in a place pool, a cache line or more each:
/// the bodies of a level, made one after another, lie one after another in memory, in the order in
/// which Bullet's passes over its bodies (several each substep) visit them.

#include <cstdint>
#include <memory>

#include "platform/core/memory/PlacePool.h"

class btRigidBody;
class btCollisionShape;

namespace platform {

class BodyPool {
public:
    BodyPool();

    /// Destroys a body made by `Make` and gives its place back.
    struct Deleter {
        BodyPool* pool = nullptr;
        void operator()(btRigidBody* body) const;
    };
    using Body = std::unique_ptr<btRigidBody, Deleter>;

    /// A body of mass 1 with `shape`, at the origin, in the lowest free place.
    Body Make(btCollisionShape& shape);

    /// The place of a body made here, counted from the first.
    uint32_t PlaceOf(const btRigidBody* body) const { return places_.PlaceOf(body); }

private:
    PlacePool places_;
};

}  // namespace platform
