#include "platform/physics/PhysicsWorld3D.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/core/engine/Engine.h"
#include "platform/core/engine/StopRequest.h"
#include "platform/core/objects/ColliderEvents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SpringJoint.h"

namespace platform {

using bullet::FromBt;
using bullet::ToBt;

namespace {

// What a Bullet object's user index says it stands for.
constexpr int kBodyObject = 1;
constexpr int kColliderObject = 2;

// Collision groups: dynamic bodies meet everything; kinematic bodies meet dynamic bodies and triggers;
// static colliders meet dynamic bodies; triggers meet dynamic and kinematic bodies.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kMaskDynamic = btBroadphaseProxy::AllFilter;
constexpr int kMaskStatic = kGroupDynamic;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic;

/// A solid contact counts while its closest points are at most this far apart.
constexpr float kContactDistance = 0.01f;

/// The world placement a standalone collider stands at.
void ColliderPlacement(const Collider& c, Vec3& position, Quat& rotation) {
    const Transform& t = c.GetTransform();
    position = t.TransformPoint(c.Center);
    rotation = t.GetRotation();
}

/// The nearest rigid body in `world` on the collider's object or above it.
RigidBody* NearestBody(const Collider& c) {
    for (const Transform* t = &c.GetTransform(); t != nullptr; t = t->GetParent()) {
        for (const auto& component : t->GetObject().GetComponents()) {
            auto* body = dynamic_cast<RigidBody*>(component.get());
            if (body != nullptr && body->IsInWorld()) return body;
        }
    }
    return nullptr;
}

bool NearlyEqual(Vec3 a, Vec3 b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f)));
}

bool NearlyIdentity(Quat q) {
    return std::abs(std::abs(q.w) - 1.0f) < 1e-6f;
}

}  // namespace

namespace {

int IslandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

/// Hands each island's bodies, contacts and joints to the solver, gathering small islands into batches
/// as Bullet's own does, but finding an island's joints by binary search in the joints sorted by island:
/// Bullet's walks the whole list for every island, which makes a step of many separate jellies grow with
/// the square of their number.
class IslandSolver final : public btSimulationIslandManager::IslandCallback {
public:
    void Setup(btContactSolverInfo& info, btConstraintSolver& solver, btDispatcher& dispatcher,
               btIDebugDraw* draw, btTypedConstraint** sorted, int count) {
        info_ = &info;
        solver_ = &solver;
        dispatcher_ = &dispatcher;
        draw_ = draw;
        sorted_ = sorted;
        count_ = count;
        bodies_.resize(0);
        manifolds_.resize(0);
        constraints_.resize(0);
    }

    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                       int numManifolds, int islandId) override {
        if (islandId < 0) {
            // Islands not split: everything at once.
            solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, sorted_, count_, *info_, draw_,
                                dispatcher_);
            return;
        }
        btTypedConstraint** end = sorted_ + count_;
        btTypedConstraint** first = std::lower_bound(
            sorted_, end, islandId, [](const btTypedConstraint* c, int id) { return IslandOf(c) < id; });
        btTypedConstraint** last = std::upper_bound(
            first, end, islandId, [](int id, const btTypedConstraint* c) { return id < IslandOf(c); });
        const int joints = int(last - first);
        if (numManifolds == 0 && joints == 0 && PushAlone(bodies, numBodies)) return;
        if (info_->m_minimumSolverBatchSize <= 1) {
            solver_->solveGroup(bodies, numBodies, manifolds, numManifolds, joints > 0 ? first : nullptr,
                                joints, *info_, draw_, dispatcher_);
            return;
        }
        for (int i = 0; i < numBodies; ++i) bodies_.push_back(bodies[i]);
        for (int i = 0; i < numManifolds; ++i) manifolds_.push_back(manifolds[i]);
        for (int i = 0; i < joints; ++i) constraints_.push_back(first[i]);
        if (manifolds_.size() + constraints_.size() > info_->m_minimumSolverBatchSize) Flush();
    }

    /// An island without contacts or joints (a body on its own, held only by forces): the solver would
    /// only add the step's forces to the speeds and hand them back, after copying every body into its
    /// own pool and out again. Done here in place, with the solver's own sums. False, and nothing done,
    /// when a body needs the solver's gyroscopic terms.
    bool PushAlone(btCollisionObject** bodies, int numBodies) const {
        constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT |
                                    BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                                    BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        for (int i = 0; i < numBodies; ++i) {
            const btRigidBody* body = btRigidBody::upcast(bodies[i]);
            if (body != nullptr && body->getInvMass() != 0 && (body->getFlags() & kGyroscopic) != 0)
                return false;
        }
        const btScalar h = info_->m_timeStep;
        for (int i = 0; i < numBodies; ++i) {
            btRigidBody* body = btRigidBody::upcast(bodies[i]);
            if (body == nullptr || body->getInvMass() == 0) continue;
            body->setLinearVelocity(body->getLinearVelocity() +
                                    body->getTotalForce() * body->getInvMass() * h);
            body->setAngularVelocity(body->getAngularVelocity() +
                                     body->getTotalTorque() * body->getInvInertiaTensorWorld() * h);
        }
        return true;
    }

    /// Solves the batch gathered so far.
    void Flush() {
        solver_->solveGroup(bodies_.size() ? &bodies_[0] : nullptr, bodies_.size(),
                            manifolds_.size() ? &manifolds_[0] : nullptr, manifolds_.size(),
                            constraints_.size() ? &constraints_[0] : nullptr, constraints_.size(), *info_,
                            draw_, dispatcher_);
        bodies_.resize(0);
        manifolds_.resize(0);
        constraints_.resize(0);
    }

private:
    btContactSolverInfo* info_ = nullptr;
    btConstraintSolver* solver_ = nullptr;
    btDispatcher* dispatcher_ = nullptr;
    btIDebugDraw* draw_ = nullptr;
    btTypedConstraint** sorted_ = nullptr;
    int count_ = 0;
    btAlignedObjectArray<btCollisionObject*> bodies_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
    btAlignedObjectArray<btTypedConstraint*> constraints_;
};

template <class T, class Key>
void SortBy(btAlignedObjectArray<T*>& list, const Key& key) {
    std::vector<std::pair<uint32_t, T*>> keyed;
    keyed.reserve(size_t(list.size()));
    for (int i = 0; i < list.size(); ++i) keyed.emplace_back(key(list[i]), list[i]);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < list.size(); ++i) list[i] = keyed[size_t(i)].second;
}

/// Bullet's world with the island solving above.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// Puts the world's lists of objects in the order `key` gives (a stable sort). Bullet walks them
    /// several times each substep; in the order the objects lie in memory every walk reads ahead of
    /// itself, in any other it waits on memory for nearly every object once the world outgrows the
    /// processor's caches.
    template <class Key>
    void Reorder(const Key& key) {
        SortBy(m_collisionObjects, key);
        for (int i = 0; i < m_collisionObjects.size(); ++i) m_collisionObjects[i]->setWorldArrayIndex(i);
        SortBy(m_nonStaticRigidBodies, key);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setUserIndex3(i);
    }

    // Bullet finds a leaving body in its list of moving bodies by a search from the front, so a world of
    // many bodies torn down takes the square of their number. Each body here notes its place in that list
    // (user index 3), and leaves it by swapping with the last. A place that does not hold the body (one
    // Bullet moved without telling) falls back to Bullet's search.
    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        NotePlace(body);
        if (body->getMotionState() != nullptr) motionStates_ = true;
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        NotePlace(body);
        if (body->getMotionState() != nullptr) motionStates_ = true;
    }
    void removeRigidBody(btRigidBody* body) override {
        const int place = body->getUserIndex3();
        const int count = m_nonStaticRigidBodies.size();
        if (place < 0 || place >= count || m_nonStaticRigidBodies[place] != body) {
            btDiscreteDynamicsWorld::removeRigidBody(body);
            body->setUserIndex3(-1);
            return;
        }
        btRigidBody* last = m_nonStaticRigidBodies[count - 1];
        m_nonStaticRigidBodies[place] = last;
        last->setUserIndex3(place);
        m_nonStaticRigidBodies.pop_back();
        body->setUserIndex3(-1);
        btCollisionWorld::removeCollisionObject(body);
    }

protected:
    /// A stop asked for from outside (a signal) is honoured between the phases of a substep too: the
    /// first step of a crowd whose bodies overlap spends seconds finding and solving their contacts,
    /// and the program is going anyway.
    void performDiscreteCollisionDetection() override {
        if (IsStopRequested()) return;
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    }
    void calculateSimulationIslands() override {
        if (IsStopRequested()) return;
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }

    /// Bullet's predictive contacts work out every moving body's next placement to find those fast
    /// enough for a swept test. No body of this world is given a sweep threshold, so the pass would find
    /// none: it is left out, and only the contacts an earlier pass may have made are let go.
    void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }

    void solveConstraints(btContactSolverInfo& info) override {
        if (IsStopRequested()) return;
        m_sortedConstraints.resize(m_constraints.size());
        for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
        m_sortedConstraints.quickSort(
            [](const btTypedConstraint* a, const btTypedConstraint* b) { return IslandOf(a) < IslandOf(b); });
        btTypedConstraint** sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
        islands_.Setup(info, *m_constraintSolver, *getDispatcher(), getDebugDrawer(), sorted,
                       m_sortedConstraints.size());
        m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
        m_islandManager->buildAndProcessIslands(getDispatcher(), this, &islands_);
        islands_.Flush();
        m_constraintSolver->allSolved(info, getDebugDrawer());
    }

    /// The velocities' slowing and the motion to the predicted placement, as Bullet's, except that a
    /// body of this world that is not turning (its angular velocity exactly zero: every body that cannot
    /// turn) only moves: its rotation is kept as it stands instead of going through a quaternion and back,
    /// and the damping factors, the same for every body of one drag, are worked out once a substep.
    void predictUnconstraintMotion(btScalar h) override {
        Damping damping(h);
        const bool fused = Fused();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (fused && body->isActive()) body->applyGravity();
            if (!Ours(body)) {
                body->applyDamping(h);
                body->predictIntegratedTransform(h, body->getInterpolationWorldTransform());
                continue;
            }
            damping.Apply(*body);
            if (Turning(*body)) {
                body->predictIntegratedTransform(h, body->getInterpolationWorldTransform());
            } else {
                btTransform& predicted = body->getInterpolationWorldTransform();
                predicted.setBasis(body->getWorldTransform().getBasis());
                predicted.setOrigin(body->getWorldTransform().getOrigin() + body->getLinearVelocity() * h);
            }
        }
    }

    /// Bullet's integration, with the same short way for a body that is not turning: its rotation stays
    /// as it stands.
    void integrateTransforms(btScalar h) override {
        if (getDispatchInfo().m_useContinuous || m_applySpeculativeContactRestitution) {
            btDiscreteDynamicsWorld::integrateTransforms(h);
            return;
        }
        btTransform predicted;
        const bool fused = Fused();
        forcesCleared_ = fused;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            body->setHitFraction(1);
            if (body->getMotionState() != nullptr) motionStates_ = true;
            if (fused) body->clearForces();  // nothing after this pass in the substep adds any
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            if (!Ours(body) || Turning(*body)) {
                body->predictIntegratedTransform(h, predicted);
                body->proceedToTransform(predicted);
                continue;
            }
            btTransform& placement = body->getWorldTransform();
            placement.setOrigin(placement.getOrigin() + body->getLinearVelocity() * h);
            body->setInterpolationWorldTransform(placement);
            body->setInterpolationLinearVelocity(body->getLinearVelocity());
            body->setInterpolationAngularVelocity(body->getAngularVelocity());
            // The solver's push out of an overlap may have turned a body that can turn; one that cannot
            // keeps its rotation, and its world inertia only ever meets its zero angular factor.
            if (!body->getAngularFactor().isZero()) body->updateInertiaTensor();
        }
    }

    // Bullet walks every moving body once to add gravity before the substep, once to clear the forces
    // after it and once for motion states. Without actions or a tick callback (nothing between the
    // integration and the substep's end that adds forces) gravity is added in the prediction's walk and
    // the forces cleared in the integration's; no body made here has a motion state.
    void applyGravity() override {
        if (!Fused()) btDiscreteDynamicsWorld::applyGravity();
    }
    void clearForces() override {
        if (!forcesCleared_) btDiscreteDynamicsWorld::clearForces();
        forcesCleared_ = false;
    }
    void synchronizeMotionStates() override {
        if (motionStates_) btDiscreteDynamicsWorld::synchronizeMotionStates();
    }

    /// Bullet's bounds pass over the awake objects, with a sphere's box (the commonest shape here, every
    /// jelly point's) worked out in place, with Bullet's own sums; every other shape goes through Bullet.
    void updateAabbs() override {
        const bool continuous = getDispatchInfo().m_useContinuous;
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
            const btCollisionShape* shape = object->getCollisionShape();
            if (continuous || shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
                updateSingleAabb(object);
                continue;
            }
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            const btVector3& centre = object->getWorldTransform().getOrigin();
            const btVector3 extent(r, r, r);
            btVector3 min = centre - extent, max = centre + extent;
            min -= threshold;
            max += threshold;
            if (!object->isStaticObject() && !((max - min).length2() < btScalar(1e12))) {
                updateSingleAabb(object);  // far too large: Bullet takes it out and says so
                continue;
            }
            m_broadphasePairCache->setAabb(object->getBroadphaseHandle(), min, max, m_dispatcher1);
        }
    }

private:
    bool Fused() const { return m_actions.size() == 0 && m_internalTickCallback == nullptr; }
    bool forcesCleared_ = false;  // by the last integration, for the step's end
    bool motionStates_ = false;   // a body has been seen with one

    /// A body the world made (from its pool, without Bullet's additional damping).
    static bool Ours(const btRigidBody* body) { return body->getUserIndex() == kBodyObject; }
    static bool Turning(const btRigidBody& body) {
        const btVector3& w = body.getAngularVelocity();
        return w.x() != 0 || w.y() != 0 || w.z() != 0;
    }

    /// Bullet's damping, v *= (1 - damping)^h, with each distinct factor's power found once.
    class Damping {
    public:
        explicit Damping(btScalar h) : h_(h) {}
        void Apply(btRigidBody& body) {
            body.setLinearVelocity(body.getLinearVelocity() * Factor(body.getLinearDamping()));
            body.setAngularVelocity(body.getAngularVelocity() * Factor(body.getAngularDamping()));
        }

    private:
        btScalar Factor(btScalar damping) {
            for (int i = 0; i < count_; ++i)
                if (damping_[i] == damping) return factor_[i];
            const btScalar f = btPow(btScalar(1) - damping, h_);
            const int at = count_ < kKept ? count_++ : next_++ % kKept;
            damping_[at] = damping;
            factor_[at] = f;
            return f;
        }
        static constexpr int kKept = 4;
        btScalar h_;
        btScalar damping_[kKept] = {}, factor_[kKept] = {};
        int count_ = 0, next_ = 0;
    };

    void NotePlace(btRigidBody* body) {
        const int count = m_nonStaticRigidBodies.size();
        body->setUserIndex3(count > 0 && m_nonStaticRigidBodies[count - 1] == body ? count - 1 : -1);
    }

    IslandSolver islands_;
};

}  // namespace

/// Bullet's group and mask test, and bodies of one collision family kept apart.
struct PhysicsWorld3D::FamilyFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Once a stop is asked for, the broadphase makes no more pairs: each would only be torn down.
        if (IsStopRequested()) return false;
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (oa->getUserIndex() != kBodyObject || ob->getUserIndex() != kBodyObject) return true;
        const uint32_t family = static_cast<const RigidBody*>(oa->getUserPointer())->GetCollisionFamily();
        return family == 0 ||
               family != static_cast<const RigidBody*>(ob->getUserPointer())->GetCollisionFamily();
    }
};

/// The contact test of one broadphase pair, left out once a stop is asked for.
void NearUnlessStopping(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                        const btDispatcherInfo& info) {
    if (IsStopRequested()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct PhysicsWorld3D::Bullet {
    BodyPool bodies;  // outlives the world that refers to them
    FamilyFilter families;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    Bullet() { dispatcher.setNearCallback(NearUnlessStopping); }
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

struct PhysicsWorld3D::SpringTerm {
    btRigidBody* a;
    btRigidBody* b;  // null: tied to the world point `worldB`
    btVector3 localA, localB, worldB;
    float spring, damper, minDistance, maxDistance;
};

struct PhysicsWorld3D::PairEvent {
    Ref<Collider> a, b;
    Ref<SceneObject> objectA, objectB;
    Vec3 point, normal, relativeVelocity;  // normal from b towards a; velocity of b relative to a
    bool trigger;
};

PhysicsWorld3D::PhysicsWorld3D() : bullet_(std::make_unique<Bullet>()), world_(&bullet_->world) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    world_->getPairCache()->setOverlapFilterCallback(&bullet_->families);
    // A sleeping body keeps its bounds: whatever places it wakes it and updates them.
    world_->setForceUpdateAllAabbs(false);
    // A moving body's bounds are those of where it stands, not also those of where its speed alone would
    // take it: that second box serves swept tests, which no body of this world has. The broadphase keeps
    // its own margin around every box, and contacts are made from where the bodies stand, so the same
    // contacts are found at half the bounds' cost.
    world_->getDispatchInfo().m_useContinuous = false;
}

PhysicsWorld3D::~PhysicsWorld3D() {
    // Components that outlive the world forget it; their Bullet parts go first.
    for (FixedJoint* j : fixedJoints_) {
        ReleaseJoint(*j);
        j->ForgetService();
    }
    for (SpringJoint* s : springs_) s->ForgetService();
    for (Collider* c : standalone_) {
        world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
    }
    for (RigidBody* b : bodies_) {
        if (b->body_->isInWorld()) world_->removeRigidBody(b->body_.get());
        b->waitingSlot_ = RigidBody::kNotWaiting;
        b->body_.reset();
        b->compound_.reset();
        for (Collider* c : b->colliders_) {
            c->body_ = nullptr;
            c->ForgetService();
        }
        b->colliders_.clear();
        b->ForgetService();
    }
    // Colliders keep their shapes until they are switched off; only the world link goes.
    for (Collider* c : standalone_) c->ForgetService();
    for (Collider* c : pending_) {
        c->pending_ = false;
        c->ForgetService();
    }
}

PhysicsWorld3D* PhysicsWorld3D::Of(const Component& component) {
    Scene* scene = component.GetObject().GetScene();
    if (scene == nullptr || scene->GetEngine() == nullptr) return nullptr;
    return scene->GetEngine()->GetSystem<PhysicsWorld3D>();
}

Vec3 PhysicsWorld3D::GetGravity() const {
    return FromBt(world_->getGravity());
}

void PhysicsWorld3D::SetGravity(Vec3 gravity) {
    world_->setGravity(ToBt(gravity));
}

Collider* PhysicsWorld3D::ColliderOf(const btCollisionObject* object, int part) const {
    if (object == nullptr) return nullptr;
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<RigidBody*>(object->getUserPointer());
    if (body->colliders_.empty()) return nullptr;
    if (body->compound_ == nullptr) return body->colliders_.front();
    return part >= 0 && size_t(part) < body->colliders_.size() ? body->colliders_[size_t(part)] : nullptr;
}

// --- Membership -------------------------------------------------------------------------------------

void PhysicsWorld3D::AddBody(RigidBody& rb) {
    if (rb.body_) return;
    rb.empty_ = std::make_unique<btEmptyShape>();
    rb.body_ = bullet_->bodies.Make(*rb.empty_);
    rb.body_->setUserIndex(kBodyObject);
    rb.body_->setUserPointer(&rb);
    const Transform& t = rb.GetTransform();
    rb.placedPosition_ = t.GetPosition();
    rb.placedRotation_ = t.GetRotation();
    btTransform placement = ToBt(rb.placedPosition_, rb.placedRotation_);
    rb.body_->setWorldTransform(placement);
    rb.body_->setInterpolationWorldTransform(placement);
    rb.rotationPulled_ = false;
    rb.slot_ = uint32_t(bodies_.size());
    bodies_.push_back(&rb);
    rb.applied_ = rb.CurrentSettings();

    // Colliders below that now have this body as their nearest one move into it.
    for (Collider* c : rb.GetObject().FindAllInDescendants<Collider>()) {
        if (c->GetService() != this || c->shape_ == nullptr || c->IsTrigger || c->body_ == &rb) continue;
        if (NearestBody(*c) != &rb) continue;
        DetachCollider(*c);
        AttachNow(*c);
    }
    RebuildShape(rb);
}

void PhysicsWorld3D::DropPairsIfClosing(const Component& leaving) {
    // Bullet takes an object out with a pass over every overlapping pair in the world, so a closing
    // scene would take the square of its size to empty the world. The scene is going as a whole, none of
    // its contacts matter any more: the pairs are dropped at once, and each removal then finds none.
    const Scene* scene = leaving.GetObject().GetScene();
    if (scene == nullptr || !scene->IsClosing()) return;
    btOverlappingPairCache* pairs = world_->getBroadphase()->getOverlappingPairCache();
    if (pairs->getNumOverlappingPairs() == 0) return;
    struct DropAll final : btOverlapCallback {
        bool processOverlap(btBroadphasePair&) override { return true; }
    } dropAll;
    pairs->processAllOverlappingPairs(&dropAll, world_->getDispatcher());
}

void PhysicsWorld3D::RemoveBody(RigidBody& rb) {
    if (!rb.body_) return;
    DropPairsIfClosing(rb);
    btRigidBody* body = rb.body_.get();
    while (body->getNumConstraintRefs() > 0) {
        btTypedConstraint* c = body->getConstraintRef(0);
        auto* joint = static_cast<FixedJoint*>(c->getUserConstraintPtr());
        if (joint != nullptr) {
            ReleaseJoint(*joint);
        } else {
            world_->removeConstraint(c);
        }
    }
    if (body->isInWorld()) world_->removeRigidBody(body);
    Unqueue(rb);
    rb.body_.reset();
    rb.compound_.reset();
    rb.empty_.reset();
    bodies_[rb.slot_] = bodies_.back();
    bodies_[rb.slot_]->slot_ = rb.slot_;
    bodies_.pop_back();

    // Its colliders stand on their own now, or join a body further up.
    std::vector<Collider*> orphans = std::move(rb.colliders_);
    rb.colliders_.clear();
    for (Collider* c : orphans) {
        c->body_ = nullptr;
        c->shape_.reset();
        AttachNow(*c);
    }
}

void PhysicsWorld3D::AttachCollider(Collider& c) {
    if (!c.pending_) {
        c.pending_ = true;
        pending_.push_back(&c);
    }
}

void PhysicsWorld3D::AttachNow(Collider& c) {
    c.shape_ = c.MakeShape(glm::abs(c.GetTransform().GetLossyScale()));
    RigidBody* rb = c.IsTrigger ? nullptr : NearestBody(c);
    if (rb != nullptr) {
        c.body_ = rb;
        rb->colliders_.push_back(&c);
        RebuildShape(*rb);
        return;
    }
    c.object_ = std::make_unique<btCollisionObject>();
    c.object_->setCollisionShape(c.shape_.get());
    c.object_->setUserIndex(kColliderObject);
    c.object_->setUserPointer(&c);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.IsTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object_->setCollisionFlags(flags);
    ColliderPlacement(c, c.placedPosition_, c.placedRotation_);
    c.object_->setWorldTransform(ToBt(c.placedPosition_, c.placedRotation_));
    world_->addCollisionObject(c.object_.get(), c.IsTrigger ? kGroupTrigger : kGroupStatic,
                               c.IsTrigger ? kMaskTrigger : kMaskStatic);
    c.slot_ = uint32_t(standalone_.size());
    standalone_.push_back(&c);
}

void PhysicsWorld3D::DetachCollider(Collider& c) {
    DropPairsIfClosing(c);
    if (c.pending_) {
        c.pending_ = false;
        std::erase(pending_, &c);
    }
    if (RigidBody* rb = c.body_) {
        rb->colliders_.erase(std::find(rb->colliders_.begin(), rb->colliders_.end(), &c));
        c.body_ = nullptr;
        RebuildShape(*rb);
    } else if (c.object_) {
        world_->removeCollisionObject(c.object_.get());
        c.object_.reset();
        standalone_[c.slot_] = standalone_.back();
        standalone_[c.slot_]->slot_ = c.slot_;
        standalone_.pop_back();
    }
    c.shape_.reset();
    ForgetPairsOf(c);
}

void PhysicsWorld3D::AddSpring(SpringJoint& spring) {
    spring.slot_ = uint32_t(springs_.size());
    springs_.push_back(&spring);
}

void PhysicsWorld3D::RemoveSpring(SpringJoint& spring) {
    springs_[spring.slot_] = springs_.back();
    springs_[spring.slot_]->slot_ = spring.slot_;
    springs_.pop_back();
}

void PhysicsWorld3D::AddFixedJoint(FixedJoint& joint) {
    joint.slot_ = uint32_t(fixedJoints_.size());
    fixedJoints_.push_back(&joint);
}

void PhysicsWorld3D::RemoveFixedJoint(FixedJoint& joint) {
    ReleaseJoint(joint);
    fixedJoints_[joint.slot_] = fixedJoints_.back();
    fixedJoints_[joint.slot_]->slot_ = joint.slot_;
    fixedJoints_.pop_back();
}

void PhysicsWorld3D::RefreshPairs(RigidBody& rb) {
    btRigidBody* body = rb.body_.get();
    if (body == nullptr || !body->isInWorld()) return;  // its pairs are found when it goes in
    world_->removeRigidBody(body);
    QueueForWorld(rb);
}

void PhysicsWorld3D::ReleaseJoint(FixedJoint& joint) {
    if (joint.constraint_) {
        world_->removeConstraint(joint.constraint_.get());
        joint.constraint_.reset();
    }
    joint.heldA_ = joint.heldB_ = nullptr;
}

// --- Bodies ------------------------------------------------------------------------------------------

void PhysicsWorld3D::RebuildShape(RigidBody& rb) {
    btRigidBody* body = rb.body_.get();
    if (body == nullptr) return;
    std::unique_ptr<btCompoundShape> old = std::move(rb.compound_);
    btCollisionShape* shape = rb.empty_.get();
    if (!rb.colliders_.empty()) {
        const Transform& bt = rb.GetTransform();
        Quat inverse = glm::inverse(bt.GetRotation());
        Vec3 origin = bt.GetPosition();
        auto localOf = [&](const Collider& c, Vec3& p, Quat& q) {
            Vec3 wp;
            Quat wq;
            ColliderPlacement(c, wp, wq);
            p = inverse * (wp - origin);
            q = inverse * wq;
        };
        Vec3 p;
        Quat q;
        localOf(*rb.colliders_.front(), p, q);
        if (rb.colliders_.size() == 1 && NearlyEqual(p, Vec3(0)) && NearlyIdentity(q)) {
            shape = rb.colliders_.front()->shape_.get();
        } else {
            rb.compound_ = std::make_unique<btCompoundShape>(false, int(rb.colliders_.size()));
            for (Collider* c : rb.colliders_) {
                localOf(*c, p, q);
                rb.compound_->addChildShape(ToBt(p, q), c->shape_.get());
            }
            shape = rb.compound_.get();
        }
    }
    if (body->isInWorld()) world_->removeRigidBody(body);
    body->setCollisionShape(shape);
    rb.applied_ = rb.CurrentSettings();
    ApplySettings(rb);
}

void PhysicsWorld3D::ApplySettings(RigidBody& rb) {
    btRigidBody* body = rb.body_.get();
    if (body == nullptr) return;
    const RigidBody::Settings s = rb.CurrentSettings();
    const bool kinematicChanged = s.kinematic != rb.applied_.kinematic;
    rb.applied_ = s;

    const float mass = std::max(s.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (!s.kinematic) {
        if (rb.colliders_.empty()) {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5
        } else {
            body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
    }
    body->setMassProps(s.kinematic ? 0 : mass, inertia);
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    if (s.kinematic) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (kinematicChanged || body->getActivationState() == DISABLE_DEACTIVATION) {
        body->forceActivationState(ACTIVE_TAG);
    }
    if (s.gravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(world_->getGravity());
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // A body that cannot turn has no gyroscopic term to work out.
    if (s.freeze[3] && s.freeze[4] && s.freeze[5]) {
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    } else {
        body->setFlags(body->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    body->setDamping(1 - std::exp(-s.drag), 1 - std::exp(-s.angularDrag));
    body->setLinearFactor(btVector3(s.freeze[0] ? 0 : 1, s.freeze[1] ? 0 : 1, s.freeze[2] ? 0 : 1));
    body->setAngularFactor(btVector3(s.freeze[3] ? 0 : 1, s.freeze[4] ? 0 : 1, s.freeze[5] ? 0 : 1));
    body->updateInertiaTensor();

    if (kinematicChanged && body->isInWorld()) world_->removeRigidBody(body);
    // Out of the world, the body waits for the next step or query to go in: taking a body out costs a
    // pass over every touching pair in the world, so a body whose colliders are still joining (a level
    // being opened) must not be in and out of it once per collider.
    if (!body->isInWorld()) QueueForWorld(rb);
    body->activate(true);
}

void PhysicsWorld3D::QueueForWorld(RigidBody& rb) {
    if (rb.waitingSlot_ != RigidBody::kNotWaiting) return;
    rb.waitingSlot_ = uint32_t(waiting_.size());
    waiting_.push_back(&rb);
}

void PhysicsWorld3D::Unqueue(RigidBody& rb) {
    if (rb.waitingSlot_ == RigidBody::kNotWaiting) return;
    waiting_[rb.waitingSlot_] = waiting_.back();
    waiting_[rb.waitingSlot_]->waitingSlot_ = rb.waitingSlot_;
    waiting_.pop_back();
    rb.waitingSlot_ = RigidBody::kNotWaiting;
}

int PhysicsWorld3D::GetBroadphaseDepth() const {
    const btDbvt& tree = bullet_->broadphase.m_sets[0];
    return tree.m_root != nullptr ? btDbvt::maxdepth(tree.m_root) : 0;
}

namespace {
/// From this many bodies waiting at once, they go into the world spread out (see `AddWaitingBodies`).
constexpr size_t kSpreadBatch = 1024;
/// When the tree is rebuilt, parts of fewer leaves than this are joined bottom up, by the nearest pair
/// each time (a pass over every pair of the part); larger parts are split top down. Bullet's 128 makes
/// those passes most of the rebuild's cost; the tree comes out as shallow.
constexpr int kBottomUpBelow = 8;
}  // namespace

void PhysicsWorld3D::AddWaitingBodies() {
    btDbvt& tree = bullet_->broadphase.m_sets[0];  // the moving objects' tree
    // A large batch (a level of thousands of jellies, set up row by row) goes in spread out: in the order
    // the bodies lie, every new one lands beside the last, and the tree grows a chain there that each
    // later insertion walks (80,000 bodies made it 928 levels deep). Stepping through the batch by about
    // 0.618 of its length (a stride sharing no factor with it) visits every body once, each far from the
    // one before. A small batch, a real level's, keeps its order.
    const size_t count = waiting_.size();
    size_t stride = 1;
    if (count >= kSpreadBatch) {
        stride = size_t(double(count) * 0.6180339887);
        while (std::gcd(stride, count) != 1) ++stride;
    }
    for (size_t i = 0, at = 0; i < count; ++i, at = (at + stride) % count) {
        RigidBody* rb = waiting_[at];
        // Rebuilt whenever it has doubled, the tree stays shallow.
        if (tree.m_leaves >= 64 && tree.m_leaves >= 2 * balancedLeaves_) {
            tree.optimizeTopDown(kBottomUpBelow);
            balancedLeaves_ = tree.m_leaves;
        }
        rb->waitingSlot_ = RigidBody::kNotWaiting;
        btRigidBody* body = rb->body_.get();
        if (Outside(*rb)) {
            // Nothing in Bullet meets or moves it: it stays out of Bullet's world, its passes over the
            // bodies and its broadphase tree. Its placement, which springs read, is kept all the same.
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        EnterWorld(*rb);
    }
    waiting_.clear();
    // The spread order was for the tree alone: the lists go back to the order of the bodies' places in
    // their pool (the order they were made in, side by side in memory), other objects after them.
    if (stride > 1) {
        const BodyPool& pool = bullet_->bodies;
        bullet_->world.Reorder([&pool](const btCollisionObject* o) {
            return o->getUserIndex() == kBodyObject ? pool.PlaceOf(static_cast<const btRigidBody*>(o))
                                                    : UINT32_MAX;
        });
    }
}

bool PhysicsWorld3D::Outside(const RigidBody& rb) {
    return rb.applied_.kinematic && rb.colliders_.empty() && rb.body_->getNumConstraintRefs() == 0;
}

void PhysicsWorld3D::EnterWorld(RigidBody& rb) {
    btRigidBody* body = rb.body_.get();
    const bool kinematic = rb.applied_.kinematic;
    int group = kinematic ? kGroupKinematic : kGroupDynamic;
    int mask = kinematic ? kMaskKinematic : kMaskDynamic;
    if (rb.colliders_.empty()) mask = 0;  // a body without colliders touches nothing
    world_->addRigidBody(body, group, mask);
    if (!rb.applied_.gravity) body->setGravity(btVector3(0, 0, 0));
    body->activate(true);
}

// --- The step ----------------------------------------------------------------------------------------

void PhysicsWorld3D::PlaceStandalone(Collider& c) {
    Vec3 p;
    Quat q;
    ColliderPlacement(c, p, q);
    if (p == c.placedPosition_ && q == c.placedRotation_) return;
    c.placedPosition_ = p;
    c.placedRotation_ = q;
    c.object_->setWorldTransform(ToBt(p, q));
    world_->updateSingleAabb(c.object_.get());
}

void PhysicsWorld3D::SyncTransforms() {
    while (!pending_.empty()) {
        std::vector<Collider*> joining = std::move(pending_);
        pending_.clear();
        for (Collider* c : joining) {
            c->pending_ = false;
            AttachNow(*c);
        }
    }
    AddWaitingBodies();
    for (RigidBody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        if (!(rb->CurrentSettings() == rb->applied_)) ApplySettings(*rb);
        const Transform& t = rb->GetTransform();
        Vec3 p = rb->hasMoveTarget_ && rb->applied_.kinematic ? rb->moveTarget_ : t.GetPosition();
        Quat q = t.GetRotation();
        if (rb->applied_.kinematic) {
            // Shown at its target for queries; the step moves it there from where it stood.
            btTransform target = ToBt(p, q);
            if (!(target == body->getWorldTransform())) {
                body->setWorldTransform(target);
                if (body->isInWorld()) world_->updateSingleAabb(body);
            }
            continue;
        }
        if (p == rb->placedPosition_ && q == rb->placedRotation_) continue;
        btTransform placement = ToBt(p, q);
        body->setWorldTransform(placement);
        body->setInterpolationWorldTransform(placement);
        rb->rotationPulled_ = false;
        body->activate(true);
        world_->updateSingleAabb(body);
        rb->placedPosition_ = p;
        rb->placedRotation_ = q;
    }
    for (Collider* c : standalone_) PlaceStandalone(*c);
}

void PhysicsWorld3D::RefreshJoints() {
    for (FixedJoint* j : fixedJoints_) {
        RigidBody* own = j->GetObject().Find<RigidBody>();
        btRigidBody* a = own != nullptr ? own->body_.get() : nullptr;
        // Held to the world only when no body was named; a named body that is gone holds nothing.
        RigidBody* other = j->ConnectedBody.Get();
        btRigidBody* b = other != nullptr           ? other->body_.get()
                         : j->ConnectedBody.IsSet() ? nullptr
                                                    : &btTypedConstraint::getFixedBody();
        // Between two bodies that nothing moves (kinematic or fixed) a joint has nothing to do; Bullet
        // would still visit it in every island pass.
        if (a == nullptr || b == nullptr || a == b ||
            (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject())) {
            ReleaseJoint(*j);
            continue;
        }
        if (j->constraint_ && a == j->heldA_ && b == j->heldB_) continue;
        ReleaseJoint(*j);
        btTransform frameA = btTransform::getIdentity();
        btTransform frameB = b->getWorldTransform().inverse() * a->getWorldTransform();
        j->constraint_ = std::make_unique<btFixedConstraint>(*a, *b, frameA, frameB);
        j->constraint_->setUserConstraintPtr(j);
        // A kinematic body held out of Bullet's world goes in with its first joint: the solver then
        // needs its motion through the substeps.
        for (btRigidBody* held : {a, b}) {
            if (held->isInWorld() || held->getUserIndex() != kBodyObject) continue;
            auto* rb = static_cast<RigidBody*>(held->getUserPointer());
            if (rb->waitingSlot_ == RigidBody::kNotWaiting) EnterWorld(*rb);
        }
        world_->addConstraint(j->constraint_.get(), true);
        j->heldA_ = a;
        j->heldB_ = b;
        a->activate(true);
    }

    springTerms_.clear();
    for (SpringJoint* s : springs_) {
        RigidBody* own = s->GetObject().Find<RigidBody>();
        if (own == nullptr || !own->body_) continue;
        SpringTerm term{};
        term.a = own->body_.get();
        term.localA = term.a->getWorldTransform().invXform(ToBt(s->GetTransform().TransformPoint(s->Anchor)));
        if (RigidBody* other = s->ConnectedBody.Get()) {
            if (!other->body_ || other == own) continue;
            term.b = other->body_.get();
            term.localB = term.b->getWorldTransform().invXform(
                ToBt(other->GetTransform().TransformPoint(s->ConnectedAnchor)));
        } else if (s->ConnectedBody.IsSet()) {
            continue;  // its connected body was destroyed: slack until it is given another end
        } else {
            term.worldB = ToBt(s->ConnectedAnchor);
        }
        term.spring = s->Spring;
        term.damper = s->Damper;
        term.minDistance = s->MinDistance;
        term.maxDistance = std::max(s->MaxDistance, s->MinDistance);
        springTerms_.push_back(term);
    }
}

void PhysicsWorld3D::ApplySprings(float h) {
    // Each spring's force is integrated implicitly (backward Euler) along its line: the force applied is
    // the one that gives the two ends the relative speed they will have at the end of the substep under
    // the spring and damper. Unlike the explicit force, it cannot overshoot, so stiff springs stay
    // stable at a few substeps a step.
    for (const SpringTerm& t : springTerms_) {
        const btVector3 pa = t.a->getWorldTransform() * t.localA;
        const btVector3 pb = t.b != nullptr ? t.b->getWorldTransform() * t.localB : t.worldB;
        const btVector3 d = pb - pa;
        const btScalar length = d.length();
        btScalar excess = 0;
        if (length > t.maxDistance) {
            excess = length - t.maxDistance;
        } else if (length < t.minDistance) {
            excess = length - t.minDistance;
        }
        if (excess == 0 || length < 1e-9f) continue;
        const btScalar w = t.a->getInvMass() + (t.b != nullptr ? t.b->getInvMass() : 0);
        if (w <= 0) continue;  // nothing at either end can move
        const btVector3 n = d / length;
        const btVector3 ra = pa - t.a->getCenterOfMassPosition();
        btVector3 relative = -t.a->getVelocityInLocalPoint(ra);
        btVector3 rb(0, 0, 0);
        if (t.b != nullptr) {
            rb = pb - t.b->getCenterOfMassPosition();
            relative += t.b->getVelocityInLocalPoint(rb);
        }
        const btScalar u = relative.dot(n);  // how fast the spring lengthens
        const btScalar next = (u - h * w * t.spring * excess) / (1 + h * w * t.damper + h * h * w * t.spring);
        const btVector3 force = n * ((u - next) / (h * w));
        // A kinematic end (no inverse mass) is moved by nothing: the force would only pile up on it.
        if (t.a->getInvMass() != 0) {
            t.a->applyForce(force, ra);
            if (!t.a->isActive()) t.a->activate();
        }
        if (t.b != nullptr && t.b->getInvMass() != 0) {
            t.b->applyForce(-force, rb);
            if (!t.b->isActive()) t.b->activate();
        }
    }
}

void PhysicsWorld3D::PhysicsStep(Engine& engine, float dt) {
    SyncTransforms();
    RefreshJoints();

    struct KinematicMove {
        btRigidBody* body;
        btTransform from, to;
    };
    std::vector<KinematicMove> kinematic;
    std::vector<RigidBody*> pushed;  // bodies given a force for this step
    for (RigidBody* rb : bodies_) {
        btRigidBody* body = rb->body_.get();
        rb->stepStartVelocity_ = FromBt(body->getLinearVelocity());
        if (rb->force_ != Vec3(0)) pushed.push_back(rb);
        if (!rb->applied_.kinematic) continue;
        if (!body->isInWorld()) continue;  // out of Bullet's world: it stands where it was placed, at rest
        if (rb->colliders_.empty() && body->getNumConstraintRefs() == 0) {
            // Without colliders or joints nothing in Bullet meets it, so it needs no way through the
            // substeps: it stands at its target from the first one, as the bodies it carries below it
            // already do (its springs would otherwise pull them back towards where it stood), and at rest.
            // Bullet leaves it out of its passes over the bodies (bounds, speeds); the springs read its
            // placement, which the world's own sync keeps, bounds included.
            body->setInterpolationWorldTransform(body->getWorldTransform());
            if (body->getActivationState() != DISABLE_SIMULATION)
                body->forceActivationState(DISABLE_SIMULATION);
            continue;
        }
        if (body->getActivationState() == DISABLE_SIMULATION)
            body->forceActivationState(DISABLE_DEACTIVATION);
        kinematic.push_back(
            {body, ToBt(rb->placedPosition_, rb->placedRotation_), body->getWorldTransform()});
    }

    const int n = substeps_;
    const float h = dt / float(n);
    for (int i = 0; i < n; ++i) {
        const float f = float(i + 1) / float(n);
        for (const KinematicMove& k : kinematic) {
            btTransform at(k.from.getRotation().slerp(k.to.getRotation(), f),
                           k.from.getOrigin().lerp(k.to.getOrigin(), f));
            k.body->setWorldTransform(at);
        }
        for (RigidBody* rb : pushed) {
            rb->body_->applyCentralForce(ToBt(rb->force_));
            rb->body_->activate();
        }
        // A stop asked for meanwhile ends the step: the rest of it would only delay the program's end.
        if (IsStopRequested()) return;
        ApplySprings(h);
        world_->stepSimulation(h, 0, h);
    }

    PullBodies(engine);
    if (IsStopRequested()) return;
    CollectPairs(engine);
}

void PhysicsWorld3D::PullBodies(Engine& engine) {
    // Dynamic bodies first: a kinematic body placed afterwards carries the objects below it, dynamic
    // bodies included (they are put where the hierarchy takes them at the next step), whatever the order
    // the bodies joined the world in.
    for (RigidBody* rb : bodies_) {
        rb->force_ = Vec3(0);
        if (rb->applied_.kinematic) continue;
        btRigidBody* body = rb->body_.get();
        if (!body->isActive()) continue;
        engine.GetRedraw().Mark();
        Transform& t = rb->GetTransform();
        const btTransform& w = body->getWorldTransform();
        t.SetPosition(FromBt(w.getOrigin()));
        // A body that did not turn since its rotation was last written back keeps it.
        if (!rb->rotationPulled_ || !(w.getBasis() == rb->pulledBasis_)) {
            t.SetRotation(FromBt(w.getRotation()));
            rb->pulledBasis_ = w.getBasis();
            rb->rotationPulled_ = true;
        }
        rb->placedPosition_ = t.GetPosition();
        rb->placedRotation_ = t.GetRotation();
    }
    for (RigidBody* rb : bodies_) {
        if (!rb->applied_.kinematic) continue;
        Transform& t = rb->GetTransform();
        if (rb->hasMoveTarget_) t.SetPosition(rb->moveTarget_);
        rb->hasMoveTarget_ = false;
        rb->placedPosition_ = t.GetPosition();
        rb->placedRotation_ = t.GetRotation();
    }
}

// --- Contacts and triggers ----------------------------------------------------------------------------

void PhysicsWorld3D::ForgetPairsOf(const Collider& collider) {
    // Noted here and taken out of the touching pairs in one pass before they are next read: one pass
    // for each collider leaving would make a crowd's teardown take the square of its size.
    if (!touching_.empty()) forgotten_.push_back(collider.GetHandle().Packed());
}

void PhysicsWorld3D::DropForgottenPairs() {
    if (forgotten_.empty()) return;
    std::sort(forgotten_.begin(), forgotten_.end());
    auto forgotten = [this](uint64_t id) {
        return std::binary_search(forgotten_.begin(), forgotten_.end(), id);
    };
    std::erase_if(touching_, [&](const auto& p) { return forgotten(p.first) || forgotten(p.second); });
    forgotten_.clear();
}

void PhysicsWorld3D::CollectPairs(Engine&) {
    struct Found {
        std::pair<uint64_t, uint64_t> key;
        Collider* a;
        Collider* b;
        btVector3 point, normal;  // normal from b towards a
    };
    std::vector<Found> found;
    btDispatcher* dispatcher = world_->getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (a == nullptr || b == nullptr || a == b) continue;
            const bool trigger = a->IsTrigger || b->IsTrigger;
            if (pt.getDistance() > (trigger ? 0.0f : kContactDistance)) continue;
            // A body does not touch itself, its trigger colliders included.
            auto ownerOf = [](const Collider* c) { return c->body_ != nullptr ? c->body_ : NearestBody(*c); };
            const RigidBody* ownerA = ownerOf(a);
            if (ownerA != nullptr && ownerA == ownerOf(b)) continue;
            uint64_t ia = a->GetHandle().Packed(), ib = b->GetHandle().Packed();
            auto key = ia < ib ? std::make_pair(ia, ib) : std::make_pair(ib, ia);
            found.push_back({key, a, b, (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f,
                             pt.m_normalWorldOnB});
            break;
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
    DropForgottenPairs();
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Found& x, const Found& y) { return x.key == y.key; }),
                found.end());

    std::vector<PairEvent> events;
    std::vector<std::pair<uint64_t, uint64_t>> now;
    now.reserve(found.size());
    for (const Found& f : found) {
        now.push_back(f.key);
        if (std::binary_search(touching_.begin(), touching_.end(), f.key)) continue;
        auto velocity = [](Collider* c) {
            return c->body_ != nullptr ? c->body_->stepStartVelocity_ : Vec3(0);
        };
        events.push_back({f.a, f.b, &f.a->GetObject(), &f.b->GetObject(), FromBt(f.point), FromBt(f.normal),
                          velocity(f.b) - velocity(f.a), f.a->IsTrigger || f.b->IsTrigger});
    }
    touching_ = std::move(now);
    Deliver(events);
}

void PhysicsWorld3D::Deliver(const std::vector<PairEvent>& events) {
    // Components may switch objects off or destroy them while hearing of an event; every target is
    // looked up again through its reference.
    for (const PairEvent& e : events) {
        if (e.trigger) {
            if (SceneObject* o = e.objectA.Get()) {
                DeliverTriggerEnter(*o, TriggerInfo{e.b, e.objectB, e.a}, Dimensions::Three);
            }
            if (SceneObject* o = e.objectB.Get()) {
                DeliverTriggerEnter(*o, TriggerInfo{e.a, e.objectA, e.b}, Dimensions::Three);
            }
        } else {
            if (SceneObject* o = e.objectA.Get()) {
                DeliverContactBegin(*o,
                                    ContactInfo{e.b, e.objectB, e.a, e.point, e.normal, e.relativeVelocity},
                                    Dimensions::Three);
            }
            if (SceneObject* o = e.objectB.Get()) {
                DeliverContactBegin(*o,
                                    ContactInfo{e.a, e.objectA, e.b, e.point, -e.normal, -e.relativeVelocity},
                                    Dimensions::Three);
            }
        }
    }
}

// --- Queries ------------------------------------------------------------------------------------------

namespace {

struct BulletRayCollector : btCollisionWorld::RayResultCallback {
    BulletRayCollector(const PhysicsWorld3D& w, uint32_t mask, bool triggers, bool nearest, float length)
        : world(w), layerMask(mask), hitTriggers(triggers), nearestOnly(nearest), maxDistance(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->getUserIndex() == kBodyObject || o->getUserIndex() == kColliderObject;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = world.ColliderOf(r.m_collisionObject, part);
        if (c == nullptr || (c->IsTrigger && !hitTriggers) ||
            (layerMask & (1u << uint32_t(c->GetObject().GetLayer()))) == 0) {
            return m_closestHitFraction;
        }
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        hit.object = &c->GetObject();
        hit.normal = glm::normalize(FromBt(normal));
        hit.distance = float(r.m_hitFraction) * maxDistance;
        if (nearestOnly) {
            hits.clear();
            m_closestHitFraction = r.m_hitFraction;
        }
        hits.push_back(hit);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

    const PhysicsWorld3D& world;
    uint32_t layerMask;
    bool hitTriggers;
    bool nearestOnly;
    float maxDistance;
    std::vector<RaycastHit> hits;
};

std::vector<RaycastHit> CastBulletRay(const PhysicsWorld3D& world, Vec3 origin, Vec3 direction,
                                      float maxDistance, uint32_t layerMask, bool hitTriggers, bool nearest) {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0) || !std::isfinite(length)) return {};
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return {};
    maxDistance = std::min(maxDistance, 1e6f);
    const Vec3 dir = direction / length;
    BulletRayCollector collector(world, layerMask, hitTriggers, nearest, maxDistance);
    world.GetBulletWorld().rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), collector);
    for (RaycastHit& h : collector.hits) h.point = origin + dir * h.distance;
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(collector.hits);
}

}  // namespace

bool PhysicsWorld3D::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                             RaycastHit& hit, bool hitTriggers) const {
    const_cast<PhysicsWorld3D*>(this)->SyncTransforms();
    std::vector<RaycastHit> hits =
        CastBulletRay(*this, origin, direction, maxDistance, layerMask, hitTriggers, true);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld3D::SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                      float maxDistance, uint32_t layerMask) const {
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0) || !(radius > 0) || !std::isfinite(length)) return {};
    const_cast<PhysicsWorld3D*>(this)->SyncTransforms();
    maxDistance = std::min(maxDistance, 1e6f);
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);

    struct Collector final : btCollisionWorld::ConvexResultCallback {
        Collector(const PhysicsWorld3D& w, uint32_t mask, btVector3 m)
            : world(w), layerMask(mask), motion(m) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return (o->getUserIndex() == kBodyObject || o->getUserIndex() == kColliderObject) &&
                   (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const int part = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = world.ColliderOf(r.m_hitCollisionObject, part);
            if (c == nullptr || c->IsTrigger ||
                (layerMask & (1u << uint32_t(c->GetObject().GetLayer()))) == 0)
                return 1;
            btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                        r.m_hitNormalLocal;
            if (normal.dot(motion) >= 0) return 1;  // moving away from it
            RaycastHit hit;
            hit.collider = c;
            hit.object = &c->GetObject();
            hit.normal = glm::normalize(FromBt(normal));
            hit.distance = float(r.m_hitFraction);
            hits.push_back(hit);
            return 1;
        }
        const PhysicsWorld3D& world;
        uint32_t layerMask;
        btVector3 motion;
        std::vector<RaycastHit> hits;
    } collector(*this, layerMask, to - from);
    btSphereShape sphere(radius);
    world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), collector);
    for (RaycastHit& h : collector.hits) {
        h.distance *= maxDistance;
        h.point = origin + dir * h.distance;
    }
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(collector.hits);
}

std::vector<RaycastHit> PhysicsWorld3D::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                   uint32_t layerMask, bool hitTriggers) const {
    const_cast<PhysicsWorld3D*>(this)->SyncTransforms();
    return CastBulletRay(*this, origin, direction, maxDistance, layerMask, hitTriggers, false);
}

}  // namespace platform
