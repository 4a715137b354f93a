/*
 * Constructs Bullet bodies inside places taken from a pool and returns each place when its owner
 * lets go.
 */
#include "platform/physics/BodyPool.h"

#include <btBulletDynamicsCommon.h>

#include <new>

namespace platform {

namespace {
constexpr size_t kAlign = 64;  // a cache line: no body shares one with the next
}  // namespace

BodyPool::BodyPool() : places_(sizeof(btRigidBody), kAlign) {}

void BodyPool::Deleter::operator()(btRigidBody* body) const {
    // The memory belongs to the pool, so only the destructor runs here.
    body->~btRigidBody();
    pool->places_.Give(body);
}

BodyPool::Body BodyPool::Make(btCollisionShape& shape) {
    void* place = places_.Take();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &shape);
    try {
        return Body(new (place) btRigidBody(info), Deleter{this});
    } catch (...) {
        // No Deleter exists yet to return the place.
        places_.Give(place);
        throw;
    }
}

}  // namespace platform
