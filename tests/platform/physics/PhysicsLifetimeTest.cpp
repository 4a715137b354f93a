// Bodies, colliders and joints coming and going while the world runs, including from inside the
// callbacks the world delivers.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/core/engine/StopRequest.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/SpringJoint.h"

namespace platform::test {
namespace {

/// On its first contact, destroys its own object and switches the other one off.
class Wrecker : public Component {
public:
    int contacts = 0;
    void OnContactBegin(const ContactInfo& c) override {
        ++contacts;
        GetEngine().Destroy(GetObject());
        // The other object is held through a reference that can be empty, so it is checked before
        // use.
        if (SceneObject* other = c.otherObject.Get()) other->SetActive(false);
    }
};

// A crowd whose balls overlap: its first step finds and solves many contacts. With a stop asked for
// (a signal) by the time the step comes, the step is left out (the program is ending at this frame's
// end): no contact is found, nothing moves. Without one, the same crowd touches and falls.
TEST_F(PhysicsTest, PhysicsAStopAskedForLeavesOutTheStepOfAnOverlappingCrowd) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "with a stop asked for" : "without a stop");
        // Each pass builds its own engine, because the pass with a stop leaves its engine asked to
        // quit.
        Engine e{PhysicsOptions()};
        e.AddSystem(std::make_unique<PhysicsWorld3D>());
        std::vector<HitCounter*> counters;
        std::vector<Transform*> placed;
        for (int i = 0; i < 40; ++i) {
            SceneObject& o = e.CreateObject("Ball" + std::to_string(i));
            // Eight columns by five rows, 0.3 apart, while each ball is 1 across, so neighbours
            // overlap from the start. Ball 10 sits at (0.6, 0.3). The row relies on integer
            // division.
            o.GetTransform().SetPosition(Vec3(float(i % 8) * 0.3f, float(i / 8) * 0.3f, 0));
            o.AddComponent<SphereCollider>()->Radius = 0.5f;
            o.AddComponent<RigidBody>()->Mass = 1;
            counters.push_back(o.AddComponent<HitCounter>());
            placed.push_back(&o.GetTransform());
        }
        if (stop) RequestStop(SIGTERM);
        e.RunFrame();
        // The request belongs to no single engine, so it is cleared at once; left set, it would
        // also reach the second pass and later tests.
        ClearStopRequest();
        int contacts = 0;
        for (const HitCounter* c : counters) contacts += c->contacts;
        // The bottom row starts at exactly 0, so the minimum stays 0 if nothing moves and turns
        // negative once a ball falls.
        float lowest = 0;
        for (const Transform* t : placed) lowest = std::min(lowest, t->GetPosition().y);
        if (stop) {
            EXPECT_TRUE(e.IsQuitRequested());
            EXPECT_EQ(contacts, 0);
            EXPECT_EQ(lowest, 0.0f) << "the crowd moved";
        } else {
            EXPECT_GT(contacts, 40);
            EXPECT_LT(lowest, 0.0f) << "the crowd did not move";
        }
    }
}

TEST_F(PhysicsTest, PhysicsCallbacksMayDestroyAndSwitchOffWhatTheyHearAbout) {
    SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {20, 1, 20});
    auto* floorHits = floor.AddComponent<HitCounter>();
    RigidBody& a = Ball("A", {0, 1.5f, 0});
    a.GetObject().AddComponent<Wrecker>();
    // The reference empties itself when the object is destroyed, so it can be asked afterwards,
    // unlike the plain reference to the body.
    Ref<SceneObject> wrecker = &a.GetObject();
    // Starts high enough to be still in the air when the floor goes. On a floor with its top at
    // 0.5 it would come to rest at 1, so a height below 0 shows that it fell through.
    RigidBody& b = Ball("B", {3, 5, 0});
    engine.RunFrames(30);
    EXPECT_FALSE(wrecker) << "destroyed itself on landing";
    EXPECT_EQ(floorHits->contacts, 1) << "the floor heard of the contact before it was switched off";
    EXPECT_FALSE(floor.IsActiveSelf());
    engine.RunFrames(30);
    EXPECT_LT(PositionOf(b).y, 0.0f) << "the switched-off floor holds nothing up";
}

TEST_F(PhysicsTest, PhysicsBodiesSwitchedOffLeaveTheirJointsWhichHoldAgainWhenBack) {
    RigidBody& holder = Holder("Holder", {0, 5, 0});
    RigidBody& held = Ball("Held", {0, 4, 0});
    auto* joint = held.GetObject().AddComponent<FixedJoint>();
    joint->SetConnectedBody(&holder);
    RigidBody& point = Ball("Point", {1, 5, 0}, 0.1f, 0.1f);
    point.Drag = 10;
    auto* spring = point.GetObject().AddComponent<SpringJoint>();
    spring->ConnectedBody = &holder;
    // The anchor is relative to the connected body: (1, 0, 0) from the holder at (0, 5, 0) is (1,
    // 5, 0), just where the point starts.
    spring->ConnectedAnchor = {1, 0, 0};
    spring->Spring = 1000;
    engine.RunFrames(10);
    EXPECT_TRUE(joint->IsHolding());

    // No frame runs between this and the next check: the joint has to let go during the call
    // itself.
    holder.GetObject().SetActive(false);
    EXPECT_FALSE(joint->IsHolding()) << "released as soon as the held-to body leaves the world";
    engine.RunFrames(50);
    EXPECT_LT(PositionOf(held).y, 3.0f);
    EXPECT_LT(PositionOf(point).y, 4.5f) << "the spring's connected body is gone from the world: no pull";

    holder.GetObject().SetActive(true);
    // The ball fell while the holder was away, so it is put back one below the holder and stopped
    // before the joint takes hold. The point is left where it fell, as its spring has to pull it
    // back.
    held.GetTransform().SetPosition({0, 4, 0});
    held.SetVelocity({0, 0, 0});
    engine.RunFrames(100);
    EXPECT_TRUE(joint->IsHolding());
    EXPECT_NEAR(PositionOf(held).y, 4.0f, 0.02f);
    EXPECT_LT(glm::length(PositionOf(point) - Vec3(1, 5, 0)), 0.02f) << "pulled back to the holder";
}

TEST_F(PhysicsTest, PhysicsJointsWhoseConnectedBodyIsDestroyedHoldNothing) {
    RigidBody& holder = Holder("Holder", {0, 5, 0});
    RigidBody& held = Ball("Held", {0, 4, 0});
    auto* joint = held.GetObject().AddComponent<FixedJoint>();
    joint->SetConnectedBody(&holder);
    RigidBody& point = Ball("Point", {3, 5, 0}, 0.1f, 0.1f);
    auto* spring = point.GetObject().AddComponent<SpringJoint>();
    spring->SetConnectedBody(&holder);
    spring->ConnectedAnchor = {3, 0, 0};
    spring->Spring = 1000;
    engine.RunFrames(10);
    EXPECT_TRUE(joint->IsHolding());
    EXPECT_GT(PositionOf(point).y, 4.9f);

    // A joint whose connected body was set to null holds to the world instead. Losing the body by
    // destruction must not end up as that case, so both tied bodies have to fall.
    engine.Destroy(holder.GetObject());
    engine.RunFrames(30);
    EXPECT_FALSE(joint->IsHolding());
    EXPECT_LT(PositionOf(held).y, 3.0f) << "not frozen to the world in its place";
    EXPECT_LT(PositionOf(point).y, 4.0f);
    EXPECT_GT(PositionOf(point).x, 2.9f) << "not pulled towards the old anchor read as a world point";
}

TEST_F(PhysicsTest, PhysicsABodyAddedUnderExistingCollidersTakesThemOver) {
    StaticBox("Floor", {0, 0, 0}, {20, 1, 20});
    SceneObject& parent = At("Parent", {0, 3, 0});
    SceneObject& child = At("Child", {1, 3, 0}, &parent.GetTransform());
    child.AddComponent<SphereCollider>();
    engine.RunFrame();
    RaycastHit hit;
    // The ray goes straight down through x = 1 on all layers and is long enough to reach the
    // floor, so hitting the child shows that its sphere is in the world and met first.
    ASSERT_TRUE(world.Raycast({1, 10, 0}, {0, -1, 0}, 20, ~0u, hit));
    EXPECT_EQ(hit.object.Get(), &child) << "static before the body comes";

    // The body goes on the parent while the only collider is on the child. The child is the one
    // that lands, at the floor's top of 0.5 plus its radius of 0.5, hence the height of 1 below.
    auto* body = parent.AddComponent<RigidBody>();
    engine.RunFrames(150);
    EXPECT_NEAR(child.GetTransform().GetPosition().y, 1.0f, 0.05f) << "the child's sphere carries the body";
    EXPECT_EQ(child.Find<SphereCollider>()->GetAttachedBody(), body);

    // The collider is asked again before any frame runs, so it must be handed back within this
    // call. The exact comparison after 20 frames then shows that it no longer moves at all.
    body->SetEnabled(false);
    EXPECT_EQ(child.Find<SphereCollider>()->GetAttachedBody(), nullptr) << "static again";
    const Vec3 where = child.GetTransform().GetPosition();
    engine.RunFrames(20);
    EXPECT_EQ(child.GetTransform().GetPosition(), where);
}

// A batch of thousands of bodies goes into the broadphase in a spread order (for the tree); the world's
// own lists then go back to the order the bodies were made, side by side in memory, and stay consistent
// when bodies leave afterwards.
TEST_F(PhysicsTest, PhysicsAThousandsStrongBatchListsItsBodiesInTheOrderMadeAndSideBySide) {
    // Fifty to a row and 1.2 apart, so balls 1 across do not touch. Ball 75 is at (30, 3.2). They
    // all join in the one frame that follows, which makes them a single batch.
    constexpr int kBodies = 1500;
    std::vector<RigidBody*> balls;
    for (int i = 0; i < kBodies; ++i)
        balls.push_back(
            &Ball("Ball" + std::to_string(i), {float(i % 50) * 1.2f, 2 + float(i / 50) * 1.2f, 0}, 0.5f));
    engine.RunFrame();

    // Reads Bullet's list afresh on each call and checks every object's own index against its
    // place, so the call after the removals tests those indices again.
    auto listed = [&] {
        std::vector<const btCollisionObject*> out;
        const btDiscreteDynamicsWorld& bullet = world.GetBulletWorld();
        for (int i = 0; i < bullet.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = bullet.getCollisionObjectArray()[i];
            EXPECT_EQ(o->getWorldArrayIndex(), i) << "the place each object keeps of itself";
            out.push_back(o);
        }
        return out;
    };
    std::vector<const btCollisionObject*> objects = listed();
    ASSERT_EQ(objects.size(), size_t(kBodies));
    int inOrder = 0, adjacent = 0;
    for (int i = 0; i < kBodies; ++i)
        inOrder += objects[size_t(i)] == balls[size_t(i)]->GetBulletBody() ? 1 : 0;
    for (int i = 1; i < kBodies; ++i) {
        // The subtraction is unsigned: an object lying before its predecessor gives a huge step,
        // which the upper limit rejects. Only short steps forward count as adjacent.
        const auto step = reinterpret_cast<uintptr_t>(objects[size_t(i)]) -
                          reinterpret_cast<uintptr_t>(objects[size_t(i - 1)]);
        adjacent += step > 0 && step <= 1024 ? 1 : 0;
    }
    EXPECT_EQ(inOrder, kBodies) << "listed in the order made";
    // There are 1499 neighbouring pairs, so at least 1492 must be close and up to 7 may be far
    // apart.
    EXPECT_GE(adjacent, kBodies - 8) << "each next to the one before, bar a few block ends";

    // Every third leaves; the rest keep falling, and the world's lists hold exactly them.
    for (int i = 0; i < kBodies; i += 3) engine.Destroy(balls[size_t(i)]->GetObject());
    // Ball 1 is used because its index is not a multiple of three, so it survives; the pointers at
    // 0, 3, 6 and so on must not be followed any more.
    const float before = PositionOf(*balls[1]).y;
    engine.RunFrames(5);
    EXPECT_LT(PositionOf(*balls[1]).y, before);
    // Indices 0 to 1497 in steps of three are 500 balls, which leaves 1000. The count is exact
    // because 1500 divides by three.
    EXPECT_EQ(listed().size(), size_t(kBodies - kBodies / 3));
}

}  // namespace
}  // namespace platform::test
