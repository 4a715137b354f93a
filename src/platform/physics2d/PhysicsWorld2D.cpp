/*
 * Keeps a Box2D world in step with scene transforms and answers ray and overlap queries on it.
 * Bodies are paired with transforms by `Placement` records, which remember what each side looked
 * like when they last agreed; `SyncTransforms` carries changes from transform to body and
 * `PullPlacements` carries them back after a step. Contacts found during a step are only written
 * down, then delivered once the transforms are current and the world may be changed. Colliders
 * ride on the nearest body above them and are moved to another when bodies come or go. Fixtures
 * and bodies carry pointers to their owners as Box2D user data.
 */
#include "platform/physics2d/PhysicsWorld2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/ColliderEvents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/RigidBody2D.h"

namespace platform {

namespace {

// Solver passes for each step: more of them settle stacked bodies better and cost more time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

/// The turn about Z, in radians, of a world rotation: the angle of its X axis on the X–Y plane.
float AngleAboutZ(const Quat& rotation) {
    // Only the heading of the turned X axis counts, so tilt about other axes is flattened: a
    // quarter turn about Z gives (0, 1) and thus π/2. The result stays within -π to π.
    Vec3 x = rotation * Vec3(1, 0, 0);
    // An X axis pointing straight along Z has no heading on the plane, so the angle is taken as 0.
    if (x.x == 0 && x.y == 0) return 0;
    return std::atan2(x.y, x.x);
}

// `AddCollider` stores the owning collider in the fixture's user data; this reads it back. The
// const_cast is there because Box2D's accessor is not const.
BoxCollider2D* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<BoxCollider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// Bit n of the mask stands for layer n: an object on layer 3 passes when the mask contains 8. The
// shift needs a layer from 0 to 31.
bool OnLayers(const BoxCollider2D& collider, uint32_t layerMask) {
    return (layerMask & (1u << uint32_t(collider.GetObject().GetLayer()))) != 0;
}

/// Half extents no smaller than Box2D can handle.
b2Vec2 HalfExtents(Vec2 size, float minimum) {
    // The absolute value undoes a mirroring scale: a size of (-2, 3) gives half extents (1, 1.5).
    // The minimum keeps a zero size from making a degenerate polygon.
    return {std::max(std::fabs(size.x) * 0.5f, minimum), std::max(std::fabs(size.y) * 0.5f, minimum)};
}

/// The ray collector of the queries: every acceptable hit, or only the nearest one.
class RayCollector final : public b2RayCastCallback {
public:
    RayCollector(uint32_t layerMask, bool hitTriggers, bool nearestOnly)
        : layerMask_(layerMask), hitTriggers_(hitTriggers), nearestOnly_(nearestOnly) {}

    // The return value steers Box2D's cast: -1 ignores this fixture, a fraction shortens the ray
    // to that point, and 1 goes on at the present length.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        if (fixture->IsSensor() && !hitTriggers_) return -1;  // pass through, unclipped
        BoxCollider2D* collider = ColliderOf(fixture);
        if (!OnLayers(*collider, layerMask_)) return -1;
        Hit hit{collider, FromB2(point), FromB2(normal), fraction};
        if (nearestOnly_) {
            // Box2D reports fixtures in no order of distance, so the first hit may be replaced by
            // a nearer one. On a tie the earlier hit stays.
            if (hits.empty()) {
                hits.push_back(hit);
            } else if (fraction < hits.front().fraction) {
                hits.front() = hit;
            }
            return fraction;  // only nearer hits matter from now on
        }
        hits.push_back(hit);
        return 1;
    }

    struct Hit {
        BoxCollider2D* collider;
        Vec2 point, normal;
        float fraction;  // of the cast segment
    };
    std::vector<Hit> hits;

private:
    uint32_t layerMask_;
    bool hitTriggers_;
    bool nearestOnly_;
};

class FixtureCollector final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        // Nothing is filtered here; the caller tests layers, triggers and the real overlap.
        // Returning true keeps the query going.
        fixtures.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> fixtures;
};

}  // namespace

// --- Contact collection ------------------------------------------------------------------------------

/// Writes down contacts and trigger entries as Box2D reports them during a step; they are delivered
/// after the step, when the world may be changed again.
class PhysicsWorld2D::ContactRecorder final : public b2ContactListener {
public:
    explicit ContactRecorder(PhysicsWorld2D& world) : world_(world) {}

    // Box2D calls this in the middle of a step, while the world is locked and bodies can't be
    // created or destroyed, so it only copies what `Deliver` will need.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        Began began;
        began.a = ColliderOf(a);
        began.b = ColliderOf(b);
        began.trigger = a->IsSensor() || b->IsSensor();
        // Sensors get no contact manifold, so a trigger entry carries no point, normal or
        // velocities.
        if (!began.trigger) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            int count = contact->GetManifold()->pointCount;
            b2Vec2 point = a->GetAABB(0).GetCenter();
            if (count > 0) {
                // The contact point is the mean of the manifold's points: a box landing flat with
                // corners at x = 0 and x = 1 is reported at x = 0.5.
                point.SetZero();
                for (int i = 0; i < count; ++i) point += manifold.points[i];
                point *= 1.0f / float(count);
            }
            began.point = FromB2(point);
            began.normal = FromB2(manifold.normal);
            // Velocities are taken at the contact point, so spin is included, and now, before the
            // solver's response to this contact changes them. Read after the step, they would show
            // the rebound and not the impact.
            began.velocityA = FromB2(a->GetBody()->GetLinearVelocityFromWorldPoint(point));
            began.velocityB = FromB2(b->GetBody()->GetLinearVelocityFromWorldPoint(point));
        }
        world_.began_.push_back(began);
    }

private:
    PhysicsWorld2D& world_;
};

// --- The world ---------------------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      recorder_(std::make_unique<ContactRecorder>(*this)) {
    // Box2D keeps a bare pointer and doesn't own the listener, so `recorder_` has to live as long
    // as it is set.
    world_->SetContactListener(recorder_.get());
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Components still in the world (none, when the engine's scene went first) forget it.
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
        // Clearing these pointers makes the components report that they are out of the world,
        // instead of keeping pointers to Box2D objects that are freed with `world_`.
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            BoxCollider2D* c = ColliderOf(f);
            c->ForgetService();
            c->fixture_ = nullptr;
            c->ownBody_ = nullptr;
            c->carrier_ = nullptr;
        }
        if (RigidBody2D* r = PlacementOf(body).rigidBody) {
            r->ForgetService();
            r->body_ = nullptr;
        }
    }
    // `recorder_` is declared after `world_` and so is destroyed before it; without this the world
    // would briefly hold a dangling listener.
    world_->SetContactListener(nullptr);
}

Vec2 PhysicsWorld2D::GetGravity() const {
    return FromB2(world_->GetGravity());
}

void PhysicsWorld2D::SetGravity(Vec2 gravity) {
    world_->SetGravity(ToB2(gravity));
    // Sleeping bodies are left out of the simulation and would stay where they rest under the old
    // gravity.
    for (b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) body->SetAwake(true);
}

int PhysicsWorld2D::BodyCount() const {
    return world_->GetBodyCount();
}

// The pointer was stored by `CreateBody`. It stays valid while `placements_` grows or is
// reordered, because the vector holds unique pointers and the records themselves don't move.
PhysicsWorld2D::Placement& PhysicsWorld2D::PlacementOf(const b2Body* body) {
    return *reinterpret_cast<Placement*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

// Creates a body at the transform's place and records the pair as being in step. `rigidBody` is
// null for the static body a collider makes for itself.
b2Body* PhysicsWorld2D::CreateBody(Transform& transform, bool isStatic, RigidBody2D* rigidBody) {
    auto placement = std::make_unique<Placement>();
    placement->transform = &transform;
    placement->rigidBody = rigidBody;
    placement->slot = placements_.size();
    placement->seenPosition = Vec2(transform.GetPosition());
    placement->seenAngle = AngleAboutZ(transform.GetRotation());

    b2BodyDef def;
    def.type = isStatic ? b2_staticBody : b2_dynamicBody;
    def.position = ToB2(placement->seenPosition);
    def.angle = placement->seenAngle;
    def.userData.pointer = reinterpret_cast<uintptr_t>(placement.get());
    b2Body* body = world_->CreateBody(&def);
    placement->body = body;
    // Read back from Box2D, so that the exact comparison in `PullPlacements` finds no difference
    // until the body really moves.
    placement->bodyPosition = FromB2(body->GetPosition());
    placement->bodyAngle = body->GetAngle();
    placements_.push_back(std::move(placement));
    return body;
}

void PhysicsWorld2D::DestroyBody(b2Body* body) {
    // The slot must be read first, since the record is freed below. The body goes before its
    // record, because its user data points there.
    size_t slot = PlacementOf(body).slot;
    world_->DestroyBody(body);
    if (slot + 1 != placements_.size()) {
        // The last record fills the gap, so removal takes constant time: with four records,
        // removing slot 1 moves slot 3 there and its stored index becomes 1. The order of
        // `placements_` therefore means nothing.
        placements_[slot] = std::move(placements_.back());
        placements_[slot]->slot = slot;
    }
    placements_.pop_back();
}

RigidBody2D* PhysicsWorld2D::NearestCarrier(const BoxCollider2D& collider) const {
    // The search starts at the collider's own object and climbs to the root, so a body on the same
    // object wins over one on a parent.
    for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->GetParent()) {
        for (RigidBody2D* r : t->GetObject().FindAll<RigidBody2D>()) {
            // A body counts only while it is in this world. `AddBody` sets `body_` and
            // `RemoveBody` clears it before colliders are reassigned, which is what makes this
            // search give the new answer.
            if (r->body_ != nullptr && r->GetService() == this) return r;
        }
    }
    return nullptr;
}

void PhysicsWorld2D::AddCollider(BoxCollider2D& collider) {
    // A second call for a collider already in the world does nothing; a rebuild has to remove it
    // first.
    if (collider.fixture_ != nullptr) return;
    Transform& own = collider.GetTransform();
    RigidBody2D* carrier = NearestCarrier(collider);
    Transform& bodyTransform = carrier != nullptr ? carrier->GetTransform() : own;

    // The box in world space, then in the frame of the body; both frames are taken from the transforms,
    // which the body follows at the next step if it has not yet.
    Vec3 scale = own.GetLossyScale();
    // The scale is baked into the shape here. A later change of scale shows only after the
    // collider is added again.
    b2Vec2 half = HalfExtents(collider.Size * Vec2(scale), b2_linearSlop);
    b2Vec2 centre = ToB2(Vec2(own.TransformPoint(Vec3(collider.Offset, 0))));
    float angle = AngleAboutZ(own.GetRotation());
    b2Transform bodyFrame(ToB2(Vec2(bodyTransform.GetPosition())),
                          b2Rot(AngleAboutZ(bodyTransform.GetRotation())));
    b2PolygonShape box;
    // The box is expressed relative to the body. With the body at (10, 0) turned by 90° and the
    // box centred at (10, 2) with the same turn, the local centre is (2, 0) and the local angle 0.
    box.SetAsBox(half.x, half.y, b2MulT(bodyFrame, centre), angle - bodyFrame.q.GetAngle());

    // Without a carrier the collider gets a static body of its own, placed by its own transform;
    // `ownBody_` records that `RemoveCollider` must destroy it.
    b2Body* body = carrier != nullptr ? carrier->body_ : CreateBody(own, true, nullptr);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 1;  // the body's mass is set from RigidBody2D::Mass below
    // Triggers have the same density as solid boxes, so they too affect the carrier's centre of
    // mass and inertia.
    def.isSensor = collider.IsTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider.fixture_ = body->CreateFixture(&def);
    collider.carrier_ = carrier;
    collider.ownBody_ = carrier != nullptr ? nullptr : body;
    // Creating a fixture makes Box2D recompute the mass from density, so the configured mass has
    // to be put back. Waking the body lets it respond to its new shape.
    if (carrier != nullptr) {
        ApplyMass(*carrier);
        body->SetAwake(true);
    }
}

void PhysicsWorld2D::RemoveCollider(BoxCollider2D& collider) {
    if (collider.fixture_ == nullptr) return;
    b2Body* body = collider.fixture_->GetBody();
    if (collider.ownBody_ != nullptr) {
        DestroyBody(collider.ownBody_);  // takes the fixture with it
    } else {
        // Destroying the fixture also recomputes the mass from the boxes that remain, hence the
        // `ApplyMass` that follows.
        body->DestroyFixture(collider.fixture_);
        if (collider.carrier_ != nullptr) ApplyMass(*collider.carrier_);
        body->SetAwake(true);
    }
    collider.fixture_ = nullptr;
    collider.ownBody_ = nullptr;
    collider.carrier_ = nullptr;
}

void PhysicsWorld2D::AddBody(RigidBody2D& rigidBody) {
    if (rigidBody.body_ != nullptr) return;
    // The body starts out dynamic whatever its setting; `ApplyBodySettings` then gives it the real
    // type.
    rigidBody.body_ = CreateBody(rigidBody.GetTransform(), false, &rigidBody);
    ApplyBodySettings(rigidBody);
    // Velocities come after the type is set, because Box2D zeroes them when a body turns static
    // and ignores a linear or angular velocity given to a static one.
    rigidBody.body_->SetLinearVelocity(ToB2(rigidBody.startVelocity_));
    rigidBody.body_->SetAngularVelocity(rigidBody.startAngularVelocity_);
    // Colliders below that rode on another body, or were static, move to this one.
    for (BoxCollider2D* c : rigidBody.GetObject().FindAllInDescendants<BoxCollider2D>()) {
        // Only colliders whose nearest body has changed are rebuilt; one that sits below a deeper
        // body keeps its carrier and is left alone.
        if (c->fixture_ != nullptr && c->GetService() == this && NearestCarrier(*c) != c->carrier_) {
            RemoveCollider(*c);
            AddCollider(*c);
        }
    }
}

void PhysicsWorld2D::RemoveBody(RigidBody2D& rigidBody) {
    if (rigidBody.body_ == nullptr) return;
    // The riders are collected first, because the body's fixture list disappears with the body.
    std::vector<BoxCollider2D*> riders;
    for (b2Fixture* f = rigidBody.body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        riders.push_back(ColliderOf(f));
    }
    for (BoxCollider2D* c : riders) {
        // `AddCollider` ignores a collider that still has a fixture, so these must be cleared
        // before the riders can be added again.
        c->fixture_ = nullptr;  // the fixtures go with the body
        c->carrier_ = nullptr;
    }
    DestroyBody(rigidBody.body_);
    // Cleared before the riders look for a new carrier, or `NearestCarrier` would choose the body
    // just destroyed.
    rigidBody.body_ = nullptr;
    // A pending move is dropped, so it can't be applied to a body created later for the same
    // component.
    rigidBody.hasMoveTarget_ = false;
    // Colliders that stay live find their next body, or become static. Those on objects being switched
    // off are about to leave anyway.
    for (BoxCollider2D* c : riders) {
        if (c->IsLive() && c->GetObject().IsActiveInHierarchy()) AddCollider(*c);
    }
}

// Needs a body in the world. The type comes first because `ApplyMass` acts on dynamic bodies only,
// and the mass comes after `SetFixedRotation`, which makes Box2D recompute it.
void PhysicsWorld2D::ApplyBodySettings(RigidBody2D& rigidBody) {
    b2Body* body = rigidBody.body_;
    switch (rigidBody.BodyType) {
        case BodyType2D::Dynamic:
            body->SetType(b2_dynamicBody);
            break;
        case BodyType2D::Kinematic:
            body->SetType(b2_kinematicBody);
            break;
        case BodyType2D::Static:
            body->SetType(b2_staticBody);
            break;
    }
    body->SetGravityScale(rigidBody.GravityScale);
    // Negative damping would speed the body up, so it is held at 0.
    body->SetLinearDamping(std::max(rigidBody.LinearDamping, 0.0f));
    body->SetFixedRotation(rigidBody.FixedRotation);
    ApplyMass(rigidBody);
    body->SetAwake(true);
}

// Starts again from the mass given by density each time, so repeated calls don't build on an
// earlier override. Static and kinematic bodies are left alone, since they don't respond to
// forces.
void PhysicsWorld2D::ApplyMass(RigidBody2D& rigidBody) {
    b2Body* body = rigidBody.body_;
    if (body->GetType() != b2_dynamicBody) return;
    // Box2D spreads density over the boxes; scale it so that the whole body weighs `Mass`. Scaling the
    // density scales the turning inertia by the same factor.
    body->ResetMassData();
    b2MassData mass;
    body->GetMassData(&mass);
    float wanted = std::max(rigidBody.Mass, 0.001f);
    // Two unit boxes of density 1 weigh 2; for a `Mass` of 10 the inertia is multiplied by 5. The
    // test guards the division when there is no mass to scale from. A `Mass` of 0 or less becomes
    // 0.001.
    if (mass.mass > 0) mass.I *= wanted / mass.mass;
    mass.mass = wanted;
    body->SetMassData(&mass);
}

// --- Stepping ----------------------------------------------------------------------------------------

void PhysicsWorld2D::SyncTransforms() const {
    // Only the transform that places the body is watched. Moving a collider relative to its
    // carrier, or changing its scale, isn't noticed here.
    for (const auto& p : placements_) {
        Vec2 position(p->transform->GetPosition());
        float angle = AngleAboutZ(p->transform->GetRotation());
        // An exact comparison works because both values come from the same reads of the transform.
        // A move along Z alone changes neither and leaves the body asleep.
        if (position == p->seenPosition && angle == p->seenAngle) continue;
        p->body->SetTransform(ToB2(position), angle);
        p->body->SetAwake(true);
        p->seenPosition = position;
        p->seenAngle = angle;
        // Updating the body's side as well keeps `PullPlacements` from taking this placement for
        // simulated motion and writing it back.
        p->bodyPosition = FromB2(p->body->GetPosition());
        p->bodyAngle = p->body->GetAngle();
    }
}

void PhysicsWorld2D::PullPlacements(Engine& engine) {
    for (const auto& p : placements_) {
        // An awake moving body asks for a redraw even in a step that leaves its placement the
        // same.
        if (p->body->IsAwake() && p->body->GetType() != b2_staticBody) engine.GetRedraw().Mark();
        Vec2 position = FromB2(p->body->GetPosition());
        float angle = p->body->GetAngle();
        // A body that hasn't moved leaves its transform untouched.
        if (position == p->bodyPosition && angle == p->bodyAngle) continue;
        Transform& t = *p->transform;
        // The plane has no depth, so the object keeps its own z.
        t.SetPosition(Vec3(position, t.GetPosition().z));
        if (angle != p->bodyAngle) {
            // Only the change in angle is applied, about world Z, so any tilt about X or Y
            // survives. Box2D's angle also isn't wrapped: a body at 6.5 radians reads as about
            // 0.217 from the transform, so the two must never be compared with each other.
            t.SetRotation(glm::angleAxis(angle - p->bodyAngle, Vec3(0, 0, 1)) * t.GetRotation());
        }
        p->bodyPosition = position;
        p->bodyAngle = angle;
        // Read back after writing, so the next `SyncTransforms` doesn't mistake this update for a
        // move made by code.
        p->seenPosition = Vec2(t.GetPosition());
        p->seenAngle = AngleAboutZ(t.GetRotation());
    }
}

void PhysicsWorld2D::PhysicsStep(Engine& engine, float dt) {
    // Returning here leaves move targets pending for the next real step and keeps `1 / dt` below
    // finite.
    if (dt <= 0) return;
    SyncTransforms();

    // Kinematic bodies travel to their targets within the step; others are placed there.
    struct Restore {
        b2Body* body;
        b2Vec2 velocity;
    };
    std::vector<Restore> restore;
    for (const auto& p : placements_) {
        RigidBody2D* r = p->rigidBody;
        if (r == nullptr || !r->hasMoveTarget_) continue;
        // Each target serves one step.
        r->hasMoveTarget_ = false;
        b2Vec2 target = ToB2(r->moveTarget_);
        if (p->body->GetType() == b2_kinematicBody) {
            restore.push_back({p->body, p->body->GetLinearVelocity()});
            // The velocity that covers the gap in one step: from x = 0 to x = 1 with dt = 0.02 it
            // is 50. Moving by velocity lets the body push what stands in its way, which a jump
            // would not.
            p->body->SetLinearVelocity((1.0f / dt) * (target - p->body->GetPosition()));
        } else {
            // The remembered body position is left as it was, so `PullPlacements` sees the jump
            // and copies it to the transform.
            p->body->SetTransform(target, p->body->GetAngle());
        }
        p->body->SetAwake(true);
    }

    world_->Step(dt, kVelocityIterations, kPositionIterations);

    // Puts back the velocity the body had before its move; otherwise it would keep travelling past
    // the target in later steps. This comes before any callback can destroy a body.
    for (const Restore& r : restore) r.body->SetLinearVelocity(r.velocity);
    // Transforms are written before delivery, so callbacks see where the objects ended up.
    PullPlacements(engine);

    // Callbacks may change the world (switch colliders off, move objects, ask queries): it is unlocked
    // now, and the list is taken so that nothing they do disturbs it.
    std::vector<Began> began = std::move(began_);
    began_.clear();
    for (const Began& b : began) Deliver(b);
}

void PhysicsWorld2D::Deliver(const Began& began) {
    BoxCollider2D* a = began.a.Get();
    BoxCollider2D* b = began.b.Get();
    // A collider that left the world since (switched off by an earlier callback) hears nothing more.
    if (a == nullptr || b == nullptr || !a->IsInWorld() || !b->IsInWorld()) return;

    struct Side {
        BoxCollider2D* own;
        BoxCollider2D* other;
        Vec2 normal;  // from the other towards this one
        Vec2 ownVelocity, otherVelocity;
        Ref<SceneObject> object, bodyObject;
    };
    // `bodyObject` stays empty when the carrier sits on the collider's own object, which would
    // otherwise hear the same event twice.
    auto side = [](BoxCollider2D* own, BoxCollider2D* other, Vec2 normal, Vec2 ownV, Vec2 otherV) {
        Side s{own, other, normal, ownV, otherV, Ref<SceneObject>(own->GetObject()), nullptr};
        if (own->carrier_ != nullptr && &own->carrier_->GetObject() != &own->GetObject()) {
            s.bodyObject = own->carrier_->GetObject();
        }
        return s;
    };
    // Box2D's normal points from A towards B.
    Side sides[2] = {side(a, b, -began.normal, began.velocityA, began.velocityB),
                     side(b, a, began.normal, began.velocityB, began.velocityA)};
    // Both sides are told, each from its own point of view: own and other change places and the
    // normal is reversed.
    for (const Side& s : sides) {
        Ref<Component> own(static_cast<Component*>(s.own));
        Ref<Component> other(static_cast<Component*>(s.other));
        Ref<SceneObject> otherObject(s.other->GetObject());
        for (const Ref<SceneObject>& target : {s.object, s.bodyObject}) {
            SceneObject* object = target.Get();
            if (object == nullptr) continue;
            if (began.trigger) {
                DeliverTriggerEnter(*object, TriggerInfo{other, otherObject, own}, Dimensions::Two);
            } else {
                ContactInfo info;
                info.otherCollider = other;
                info.otherObject = otherObject;
                info.ownCollider = own;
                info.point = Vec3(began.point, 0);
                info.normal = Vec3(s.normal, 0);
                // How the other side moves as seen from this one: falling at (0, -3) onto
                // something at rest gives (0, 3).
                info.relativeVelocity = Vec3(s.otherVelocity - s.ownVelocity, 0);
                DeliverContactBegin(*object, info, Dimensions::Two);
            }
        }
    }
}

// --- Queries -----------------------------------------------------------------------------------------

namespace {

/// How far a ray without end must reach to pass every box in the world.
float ReachOfWorld(const b2World& world, b2Vec2 origin) {
    float reach = 0;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            const b2AABB& box = f->GetAABB(0);
            // The distance on each axis to the farther edge leads to the farthest corner: from the
            // origin, a box from (2, 3) to (3, 4) gives 3 and 4, so a distance of 5 and a returned
            // reach of 6. An empty world gives 1.
            float dx =
                std::max(std::fabs(box.lowerBound.x - origin.x), std::fabs(box.upperBound.x - origin.x));
            float dy =
                std::max(std::fabs(box.lowerBound.y - origin.y), std::fabs(box.upperBound.y - origin.y));
            reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
        }
    }
    return reach + 1;
}

std::vector<RaycastHit2D> CastRay(const b2World& world, Vec2 origin, Vec2 direction, float maxDistance,
                                  uint32_t layerMask, bool hitTriggers, bool nearestOnly) {
    std::vector<RaycastHit2D> result;
    float length = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(maxDistance > 0) || !(length > 0) || !std::isfinite(length)) return result;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return result;
    Vec2 unit = direction / length;
    // Box2D casts a segment, so an endless ray needs a finite end beyond all boxes.
    float reach = std::isinf(maxDistance) ? ReachOfWorld(world, ToB2(origin)) : maxDistance;

    RayCollector collector(layerMask, hitTriggers, nearestOnly);
    world.RayCast(&collector, ToB2(origin), ToB2(origin + unit * reach));
    std::stable_sort(collector.hits.begin(), collector.hits.end(),
                     [](const auto& x, const auto& y) { return x.fraction < y.fraction; });
    result.reserve(collector.hits.size());
    for (const auto& h : collector.hits) {
        RaycastHit2D hit;
        hit.collider = h.collider;
        hit.object = h.collider->GetObject();
        hit.point = h.point;
        hit.normal = h.normal;
        // The fraction is of the segment cast, whose direction was normalised: direction (0, 3)
        // with a reach of 10 and a fraction of 0.4 gives a distance of 4.
        hit.distance = h.fraction * reach;
        result.push_back(hit);
    }
    return result;
}

}  // namespace

bool PhysicsWorld2D::Raycast(Vec2 origin, Vec2 direction, float maxDistance, uint32_t layerMask,
                             RaycastHit2D& hit, bool hitTriggers) const {
    SyncTransforms();
    std::vector<RaycastHit2D> hits =
        CastRay(*world_, origin, direction, maxDistance, layerMask, hitTriggers, true);
    // On a miss `hit` keeps whatever the caller had in it.
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<RaycastHit2D> PhysicsWorld2D::RaycastAll(Vec2 origin, Vec2 direction, float maxDistance,
                                                     uint32_t layerMask, bool hitTriggers) const {
    SyncTransforms();
    return CastRay(*world_, origin, direction, maxDistance, layerMask, hitTriggers, false);
}

std::vector<Ref<BoxCollider2D>> PhysicsWorld2D::OverlapBox(Vec2 centre, Vec2 size, float angleDegrees,
                                                           uint32_t layerMask, bool hitTriggers) const {
    SyncTransforms();
    std::vector<Ref<BoxCollider2D>> found;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(size.x) ||
        !std::isfinite(size.y) || !std::isfinite(angleDegrees)) {
        return found;
    }
    b2Vec2 half = HalfExtents(size, 1e-4f);
    b2PolygonShape query;
    query.SetAsBox(half.x, half.y);
    b2Transform frame(ToB2(centre), b2Rot(glm::radians(angleDegrees)));
    // The bounds of the turned box pick the candidates, which can include boxes that only come
    // near its corners.
    b2AABB bounds;
    query.ComputeAABB(&bounds, frame, 0);

    FixtureCollector candidates;
    world_->QueryAABB(&candidates, bounds);
    for (b2Fixture* f : candidates.fixtures) {
        BoxCollider2D* collider = ColliderOf(f);
        if (f->IsSensor() && !hitTriggers) continue;
        if (!OnLayers(*collider, layerMask)) continue;
        // The broad phase offers boxes whose padded bounds meet; measure the real gap between the two.
        b2DistanceInput input;
        input.proxyA.Set(&query, 0);
        input.proxyB.Set(f->GetShape(), 0);
        input.transformA = frame;
        input.transformB = f->GetBody()->GetTransform();
        // Leaves out the thin skin Box2D puts around polygons, which would count boxes that are
        // slightly apart.
        input.useRadii = false;
        b2SimplexCache cache;
        // A count of 0 marks the cache as empty, so the distance search starts afresh.
        cache.count = 0;
        b2DistanceOutput output;
        b2Distance(&output, &cache, &input);
        // Overlapping shapes have a distance of 0; the small tolerance lets boxes that just touch
        // count despite rounding.
        if (output.distance < 10.0f * b2_epsilon) found.emplace_back(collider);
    }
    return found;
}

bool PhysicsWorld2D::RaycastThrough(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                    RaycastHit2D& hit, bool hitTriggers) const {
    SyncTransforms();
    const float length = glm::length(direction);
    if (!(maxDistance > 0) || !(length > 0) || !std::isfinite(length)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    const Vec3 unit = direction / length;
    // A ray along the world's plane crosses no collider's plane at a single point.
    if (std::fabs(unit.z) < 1e-6f) return false;
    // Goes through every fixture without the broad phase, since each collider may lie at a
    // different depth and the ray meets each plane at a different point.
    BoxCollider2D* nearest = nullptr;
    float nearestDistance = 0;
    Vec2 nearestPoint{0, 0};
    for (const b2Body* body = world_->GetBodyList(); body != nullptr; body = body->GetNext()) {
        for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (f->IsSensor() && !hitTriggers) continue;
            BoxCollider2D* collider = ColliderOf(f);
            if (!OnLayers(*collider, layerMask)) continue;
            // Distance along the ray to the collider's plane: from z = -10 with a unit direction
            // of (0.6, 0, 0.8), a collider at z = 0 is 12.5 away and the ray has moved 7.5 in x. A
            // negative value lies behind the origin.
            const float distance = (collider->GetTransform().GetPosition().z - origin.z) / unit.z;
            if (distance < 0 || distance > maxDistance) continue;
            // With equal distances the first collider found is kept.
            if (nearest != nullptr && distance >= nearestDistance) continue;
            const Vec3 point = origin + unit * distance;
            if (!f->TestPoint(ToB2(Vec2(point)))) continue;
            nearest = collider;
            nearestDistance = distance;
            nearestPoint = Vec2(point);
        }
    }
    if (nearest == nullptr) return false;
    hit.collider = nearest;
    hit.object = nearest->GetObject();
    hit.point = nearestPoint;
    // The ray passes through the face of the box and not an edge, so there is no normal within the
    // plane.
    hit.normal = {0, 0};
    hit.distance = nearestDistance;
    return true;
}

// `HalfExtents` raises the zero size to a square 0.0002 wide, so a point lying exactly on an edge
// is found.
std::vector<Ref<BoxCollider2D>> PhysicsWorld2D::OverlapPoint(Vec2 point, uint32_t layerMask,
                                                             bool hitTriggers) const {
    // A point is a box too small to matter; the distance test counts boxes it touches.
    return OverlapBox(point, {0, 0}, 0, layerMask, hitTriggers);
}

}  // namespace platform
