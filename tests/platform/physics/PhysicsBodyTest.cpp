// Bodies falling, landing, being pushed, and the contacts and trigger entries they report.

#include <cmath>

#include "PhysicsFixture.h"

namespace platform::test {
namespace {

struct LandingCase {
    const char* shape;
    // Half the shape's height above the floor's top: a sphere or box reaches 0.5 below its centre
    // and rests at 1.0, a capsule reaches 1 below and rests at 1.5.
    float restingHeight;  // centre height on a floor whose top is at y = 0.5
};

class PhysicsLanding : public PhysicsTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(PhysicsLanding, BodyFallsAndComesToRestOnAStaticBox) {
    StaticBox("Floor", {0, 0, 0}, {20, 1, 20});
    SceneObject& o = At("Faller", {0, 5, 0});
    const std::string shape = GetParam().shape;
    // The colliders keep their default sizes, which the resting heights rely on. A shape name that
    // matches none of these would leave the body without a collider.
    if (shape == "sphere") o.AddComponent<SphereCollider>();
    if (shape == "box") o.AddComponent<BoxCollider>();
    if (shape == "capsule") o.AddComponent<CapsuleCollider>();
    auto* body = o.AddComponent<RigidBody>();

    // A frame is 0.02 s, so ten frames are 0.2 s of fall: about 0.2 down and nearly 2 units per
    // second, clear of both limits below.
    engine.RunFrames(10);
    EXPECT_LT(PositionOf(*body).y, 4.9f) << "the body falls";
    EXPECT_LT(body->GetVelocity().y, -1.0f);
    engine.RunFrames(200);
    EXPECT_NEAR(PositionOf(*body).y, GetParam().restingHeight, 0.05f);
    EXPECT_NEAR(glm::length(body->GetVelocity()), 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(PhysicsShapes, PhysicsLanding,
                         ::testing::Values(LandingCase{"sphere", 1.0f}, LandingCase{"box", 1.0f},
                                           LandingCase{"capsule", 1.5f}),
                         [](const auto& info) { return std::string(info.param.shape); });

TEST_F(PhysicsTest, PhysicsColliderOffsetAndScaleShapeTheBody) {
    StaticBox("Floor", {0, 0, 0}, {20, 1, 20});
    // A body whose only collider sits on a scaled child, 1 below the body's origin.
    RigidBody& body = *At("Body", {0, 5, 0}).AddComponent<RigidBody>();
    // The position is a world position even with a parent: y = 4 is 1 below the body at 5.
    SceneObject& child = At("Foot", {0, 4, 0}, &body.GetTransform());
    child.GetTransform().SetLocalScale({2, 2, 2});
    child.AddComponent<SphereCollider>()->Radius = 0.25f;  // radius 0.5 once scaled

    engine.RunFrames(200);
    // The floor's top at 0.5 plus the scaled radius of 0.5 puts the foot's centre at 1.0, and the
    // body's origin is 1 higher.
    EXPECT_NEAR(PositionOf(body).y, 2.0f, 0.05f) << "origin rests 1 above the foot's centre";
    EXPECT_NEAR(child.GetTransform().GetPosition().y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, PhysicsContactBeginIsReportedOnceToBothObjects) {
    SceneObject& floor = StaticBox("Floor", {0, 0, 0}, {20, 1, 20});
    auto* floorHits = floor.AddComponent<HitCounter>();
    RigidBody& ball = Ball("Ball", {0, 3, 0});
    auto* ballHits = ball.GetObject().AddComponent<HitCounter>();

    // After 0.4 s the ball has dropped only about 0.8, from 3 to near 2.2, and it touches the
    // floor at 1.0. A contact counted by now would be a false one.
    engine.RunFrames(20);
    EXPECT_EQ(ballHits->contacts, 0);
    engine.RunFrames(200);  // lands, rests
    EXPECT_EQ(ballHits->contacts, 1);
    EXPECT_EQ(floorHits->contacts, 1);
    EXPECT_EQ(ballHits->lastContact.otherObject.Get(), &floor);
    EXPECT_EQ(ballHits->lastContact.ownCollider.Get(), ball.GetObject().Find<SphereCollider>());
    EXPECT_EQ(floorHits->lastContact.otherCollider.Get(), ball.GetObject().Find<SphereCollider>());
    // Each side gets the normal from its own point of view, pointing from the other object towards
    // itself, so the two have opposite signs.
    EXPECT_GT(ballHits->lastContact.normal.y, 0.9f) << "points from the floor towards the ball";
    EXPECT_LT(floorHits->lastContact.normal.y, -0.9f);
    EXPECT_NEAR(ballHits->lastContact.point.y, 0.5f, 0.05f);
    // This is the other object's velocity minus the ball's own, hence positive while the ball
    // falls. A drop of 2 units ends at about 6 units per second, well over the limit.
    EXPECT_GT(ballHits->lastContact.relativeVelocity.y, 3.0f) << "the floor comes up at the falling ball";

    // Thrown up and landing again: a new beginning.
    ball.SetVelocity({0, 6, 0});
    // Going up at 6 units per second and back takes about 1.2 s, or some 61 frames, so the second
    // landing and the rest after it both fit in.
    engine.RunFrames(200);
    EXPECT_EQ(ballHits->contacts, 2);
    EXPECT_EQ(floorHits->contacts, 2);
}

TEST_F(PhysicsTest, PhysicsTriggerEntryIsReportedOncePerEntryToBothSides) {
    SceneObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.Find<BoxCollider>()->IsTrigger = true;
    auto* zoneHits = zone.AddComponent<HitCounter>();
    RigidBody& mover = Ball("Mover", {-5, 0, 0});
    mover.SetIsKinematic(true);
    auto* moverHits = mover.GetObject().AddComponent<HitCounter>();

    // Each frame covers a quarter of the distance left, so the mover starts fast and slows down:
    // from -5 the first step is 1.25. After 40 frames about 0.00005 remains. Every step starts
    // from the position actually reached.
    auto moveTo = [&](float x) {
        for (int i = 0; i < 40; ++i) {
            const float at = PositionOf(mover).x;
            mover.MovePosition({at + (x - at) * 0.25f, 0, 0});
            engine.RunFrame();
        }
    };
    moveTo(0);
    EXPECT_EQ(zoneHits->triggers, 1);
    EXPECT_EQ(moverHits->triggers, 1);
    EXPECT_EQ(zoneHits->lastTrigger.otherObject.Get(), &mover.GetObject());
    EXPECT_EQ(moverHits->lastTrigger.otherCollider.Get(), zone.Find<BoxCollider>());
    engine.RunFrames(20);  // staying inside is no new entry
    EXPECT_EQ(zoneHits->triggers, 1);
    // The mover has to leave the zone completely before coming back, since only a fresh overlap
    // counts as an entry.
    moveTo(-5);
    moveTo(0);
    EXPECT_EQ(zoneHits->triggers, 2);
    EXPECT_EQ(moverHits->triggers, 2);
    EXPECT_EQ(zoneHits->contacts + moverHits->contacts, 0) << "a trigger is no contact";
}

TEST_F(PhysicsTest, PhysicsATriggerCarriedByABodyFollowsItAndIgnoresIt) {
    RigidBody& carrier = Ball("Carrier", {0, 0, 0});
    carrier.UseGravity = false;
    SceneObject& sensor = At("Sensor", {0, 0, 0}, &carrier.GetTransform());
    auto* sphere = sensor.AddComponent<SphereCollider>();
    sphere->Radius = 1.5f;
    sphere->IsTrigger = true;
    auto* hits = sensor.AddComponent<HitCounter>();
    // The sensor's radius of 1.5 encloses the carrier's ball from the start, so reporting its own
    // body would show up within these frames.
    engine.RunFrames(10);
    EXPECT_EQ(hits->triggers, 0) << "its own body is not an entry";

    carrier.SetVelocity({5, 0, 0});
    RigidBody& target = Ball("Target", {4, 0, 0});
    target.UseGravity = false;
    engine.RunFrames(25);  // the sensor's edge reaches x = 4, past the target's near side at 3.5
    // 25 frames at 5 units per second are 2.5 units. The carrier's own surface is then at 3.0,
    // short of the target's at 3.5, so no collision has changed its speed.
    EXPECT_NEAR(sensor.GetTransform().GetPosition().x, 2.5f, 0.01f);
    EXPECT_EQ(hits->triggers, 1);
    EXPECT_EQ(hits->lastTrigger.otherObject.Get(), &target.GetObject());
}

TEST_F(PhysicsTest, PhysicsTriggerDoesNotPush) {
    SceneObject& zone = At("Zone", {0, 0, 0});
    auto* box = zone.AddComponent<BoxCollider>();
    box->Size = {20, 1, 20};
    box->IsTrigger = true;
    RigidBody& ball = Ball("Ball", {0, 2, 0});
    // One second of free fall takes the ball from 2 to about -2.9; a solid box would have stopped
    // it at 1.
    engine.RunFrames(50);
    EXPECT_LT(PositionOf(ball).y, 0.0f) << "falls through the trigger";
}

TEST_F(PhysicsTest, PhysicsKinematicBodyMovedThroughTheSolverPushesADynamicOne) {
    SceneObject& pusherObject = At("Pusher", {0, 0, 0});
    pusherObject.AddComponent<BoxCollider>();
    auto* pusher = pusherObject.AddComponent<RigidBody>();
    pusher->SetIsKinematic(true);
    RigidBody& box = *At("Box", {2, 0, 0}).AddComponent<RigidBody>();
    box.GetObject().AddComponent<BoxCollider>();
    box.UseGravity = false;

    for (int i = 0; i < 60; ++i) {
        // A step of 0.05 per frame is 2.5 units per second. The faces start 1 apart, so the first
        // 20 or so frames only close the gap.
        pusher->MovePosition(PositionOf(*pusher) + Vec3(0.05f, 0, 0));
        engine.RunFrame();
        // Fatal, so the loop stops at the first frame in which the solver yields NaN or infinity.
        ASSERT_TRUE(std::isfinite(PositionOf(box).x));
    }
    EXPECT_NEAR(PositionOf(*pusher).x, 3.0f, 1e-4f) << "the kinematic body goes exactly where it is sent";
    // Two unit boxes touch when their centres are 1 apart, so with the pusher at 3 the box should
    // be near 4 or beyond; 3.9 leaves room for a slight overlap.
    EXPECT_GT(PositionOf(box).x, 3.9f) << "pushed ahead of the pusher";
    EXPECT_GT(box.GetVelocity().x, 1.0f);
}

TEST_F(PhysicsTest, PhysicsSwitchingKinematicAtRunTime) {
    RigidBody& ball = Ball("Ball", {0, 5, 0});
    ball.SetIsKinematic(true);
    engine.RunFrames(20);
    EXPECT_FLOAT_EQ(PositionOf(ball).y, 5.0f) << "kinematic bodies do not fall";
    ball.SetIsKinematic(false);
    engine.RunFrames(20);
    // 20 frames are 0.4 s, a drop of about 0.78. The tolerance covers the error of stepping in
    // time, and the kinematic frames before must not have built up any speed.
    EXPECT_NEAR(PositionOf(ball).y, 5.0f - 0.5f * 9.81f * 0.4f * 0.4f, 0.05f) << "falls freely from rest";
}

TEST_F(PhysicsTest, PhysicsFrozenAxesAndDisabledGravity) {
    RigidBody& floating = Ball("Floating", {0, 5, 0});
    floating.UseGravity = false;
    RigidBody& pinned = Ball("Pinned", {5, 5, 0});
    // Gravity stays on for this ball, so the frozen axis alone has to hold its height, while the
    // other ball relies on UseGravity.
    pinned.FreezePositionY = true;
    pinned.AddForce({50, 0, 0});
    engine.RunFrames(20);
    EXPECT_FLOAT_EQ(PositionOf(floating).y, 5.0f);
    EXPECT_NEAR(PositionOf(pinned).y, 5.0f, 1e-5f);
    EXPECT_GT(PositionOf(pinned).x, 5.0f) << "free along x, and the force pushed it";
}

TEST_F(PhysicsTest, PhysicsAColliderSwitchedOffLeavesItsBody) {
    StaticBox("Floor", {0, 0, 0}, {20, 1, 20});
    RigidBody& ball = Ball("Ball", {0, 2, 0});
    engine.RunFrames(100);
    EXPECT_NEAR(PositionOf(ball).y, 1.0f, 0.05f);
    // The ball is already at rest on the floor, so the change has to set a resting body moving
    // again. The 30 frames are 0.6 s, a fall of about 1.8 from y = 1.
    ball.GetObject().Find<SphereCollider>()->SetEnabled(false);
    engine.RunFrames(30);
    EXPECT_LT(PositionOf(ball).y, 0.0f) << "without its collider it falls through the floor";
}

}  // namespace
}  // namespace platform::test
