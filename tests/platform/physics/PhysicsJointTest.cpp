// Springs and fixed joints, and the jelly arrangement of stiff springs staying stable at the fixed step.

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/SpringJoint.h"

namespace platform::test {
namespace {

float Distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}

TEST_F(PhysicsTest, PhysicsSpringHoldsReleasesAndTiesAgain) {
    RigidBody& holder = Holder("Holder", {0, 5, 0});
    RigidBody& point = Ball("Point", {0.5f, 5, 0}, 0.1f, 0.1f);
    point.Drag = 10;  // the spring's own damping is light: without drag the point rings for a long time
    auto* spring = point.GetObject().AddComponent<SpringJoint>();
    spring->ConnectedBody = &holder;
    spring->Spring = 10000;
    spring->MaxDistance = 0.001f;
    spring->ConnectedAnchor = {0, 0, 0};

    engine.RunFrames(100);
    EXPECT_LT(Distance(PositionOf(point), {0, 5, 0}), 0.01f)
        << "pulled to the holder and held against gravity";

    // Untied, the spring's far end is the world point ConnectedAnchor: the holder no longer leads it.
    spring->SetConnectedBody(nullptr);
    spring->ConnectedAnchor = {0, 2, 0};
    holder.GetTransform().SetPosition({4, 5, 0});
    engine.RunFrames(100);
    EXPECT_LT(Distance(PositionOf(point), {0, 2, 0}), 0.01f);

    spring->SetConnectedBody(&holder);
    spring->ConnectedAnchor = {0, 0, 0};
    engine.RunFrames(100);
    EXPECT_LT(Distance(PositionOf(point), {4, 5, 0}), 0.01f) << "tied to the holder again";
}

TEST_F(PhysicsTest, PhysicsSpringIsSlackWithinItsRange) {
    struct Case {
        float start;  // distance from the anchor, along x
        float minDistance, maxDistance;
        float expectedLow, expectedHigh;  // where it settles
    };
    const Case cases[] = {
        {1.0f, 0, 2, 1.0f, 1.0f},   // inside the range: no force, stays
        {3.0f, 0, 2, 1.7f, 2.02f},  // beyond: pulled back into the range, coasting a little past its edge
        {0.5f, 1, 2, 0.98f, 1.3f},  // too close: pushed out into the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start);
        Engine local(PhysicsOptions());
        local.AddSystem(std::make_unique<PhysicsWorld3D>());
        SceneObject& o = local.CreateObject("Point");
        o.GetTransform().SetPosition({c.start, 0, 0});
        auto* body = o.AddComponent<RigidBody>();
        body->UseGravity = false;
        body->Drag = 5;
        auto* spring = o.AddComponent<SpringJoint>();
        spring->Spring = 20;
        spring->Damper = 10;
        spring->MinDistance = c.minDistance;
        spring->MaxDistance = c.maxDistance;
        local.RunFrames(300);
        const float x = o.GetTransform().GetPosition().x;
        EXPECT_GE(x, c.expectedLow - 1e-4f);
        EXPECT_LE(x, c.expectedHigh + 1e-4f);
        EXPECT_NEAR(body->GetVelocity().x, 0.0f, 1e-3f) << "at rest, no force inside the range";
    }
}

TEST_F(PhysicsTest, PhysicsFixedJointHoldsUntilRemoved) {
    RigidBody& body = Ball("Held", {0, 3, 0});
    auto* joint = body.GetObject().AddComponent<FixedJoint>();
    engine.RunFrames(50);
    EXPECT_TRUE(joint->IsHolding());
    EXPECT_NEAR(PositionOf(body).y, 3.0f, 0.01f) << "held to the world where it was";

    engine.Destroy(*joint);
    engine.RunFrames(25);
    EXPECT_LT(PositionOf(body).y, 2.0f) << "falls once the joint is gone";
}

TEST_F(PhysicsTest, PhysicsFixedJointFollowsAMovingHolderAndCanChangeIt) {
    RigidBody& holder = Holder("Holder", {0, 3, 0});
    RigidBody& body = Ball("Held", {0, 2, 0});
    auto* joint = body.GetObject().AddComponent<FixedJoint>();
    joint->SetConnectedBody(&holder);
    for (int i = 0; i < 50; ++i) {
        holder.MovePosition(PositionOf(holder) + Vec3(0.02f, 0, 0));
        engine.RunFrame();
    }
    EXPECT_LT(Distance(PositionOf(body), PositionOf(holder) - Vec3(0, 1, 0)), 0.02f) << "kept 1 below";

    joint->SetConnectedBody(nullptr);  // now held to the world where it is
    holder.GetTransform().SetPosition({-5, 3, 0});
    const Vec3 where = PositionOf(body);
    engine.RunFrames(30);
    EXPECT_LT(Distance(PositionOf(body), where), 0.02f);
}

/// A jelly: 12 point bodies on an icosahedron around a centre body, each tied by a stiff spring.
struct Jelly {
    RigidBody* centre;
    std::vector<RigidBody*> points;
    std::vector<Vec3> offsets;
};

Jelly MakeJelly(PhysicsTest& t, Engine& engine, Vec3 at) {
    (void)t;
    Jelly j;
    SceneObject& c = engine.CreateObject("Centre");
    c.GetTransform().SetPosition(at);
    j.centre = c.AddComponent<RigidBody>();
    j.centre->Mass = 1;
    const float g = (1 + std::sqrt(5.0f)) / 2;
    const Vec3 corners[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                              {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (Vec3 corner : corners) {
        const Vec3 offset = glm::normalize(corner) * 0.5f;
        SceneObject& p = engine.CreateObject("Point");
        p.GetTransform().SetPosition(at + offset);
        p.AddComponent<SphereCollider>()->Radius = 0.12f;
        auto* body = p.AddComponent<RigidBody>();
        body->Mass = 0.1f;
        auto* spring = p.AddComponent<SpringJoint>();
        spring->ConnectedBody = j.centre;
        spring->ConnectedAnchor = offset;
        spring->Spring = 10000;
        spring->Damper = 0.2f;
        spring->MaxDistance = 0.001f;
        j.points.push_back(body);
        j.offsets.push_back(offset);
    }
    return j;
}

TEST_F(PhysicsTest, PhysicsJelliesOfStiffSpringsStayStableThroughDraggingAndCollisions) {
    StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});  // top at y = 0
    Jelly jellies[2] = {MakeJelly(*this, engine, {-2, 1, 0}), MakeJelly(*this, engine, {2, 1, 0})};

    float largestStretch = 0;
    float lowestPoint = 10;
    bool met = false;
    for (int frame = 0; frame < 3000; ++frame) {  // 60 s
        const float time = float(frame) * 0.02f;
        for (int k = 0; k < 2; ++k) {
            // Each centre is dragged towards a target that swings through the other jelly and down into
            // the floor, by a stiff pull that wins against the springs' resistance.
            const float side = k == 0 ? -1.0f : 1.0f;
            const Vec3 target(side * 2.0f * std::cos(time * 1.3f), 1.0f + 0.9f * std::sin(time * 2.1f),
                              side * 0.3f * std::sin(time * 0.7f));
            RigidBody& c = *jellies[k].centre;
            c.AddForce(200.0f * (target - PositionOf(c)) - 20.0f * c.GetVelocity());
        }
        engine.RunFrame();
        for (const Jelly& j : jellies) {
            const Quat spin = j.centre->GetTransform().GetRotation();
            const Vec3 centre = PositionOf(*j.centre);
            ASSERT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z))
                << "frame " << frame;
            for (size_t i = 0; i < j.points.size(); ++i) {
                const Vec3 p = PositionOf(*j.points[i]);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                    << "frame " << frame;
                largestStretch = std::max(largestStretch, Distance(p, centre + spin * j.offsets[i]));
                lowestPoint = std::min(lowestPoint, p.y);
            }
        }
        met = met || Distance(PositionOf(*jellies[0].centre), PositionOf(*jellies[1].centre)) < 1.3f;
    }
    EXPECT_TRUE(met) << "the two jellies were driven into each other";
    EXPECT_LT(largestStretch, 0.25f) << "points stay near their places on the jelly";
    EXPECT_GT(lowestPoint, -0.05f) << "no point sinks through the floor";
    EXPECT_LT(lowestPoint, 0.2f) << "the jellies were pressed onto the floor";
}

}  // namespace
}  // namespace platform::test
