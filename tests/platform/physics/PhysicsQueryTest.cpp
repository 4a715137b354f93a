// Ray casts and the character controller's sweeps.

#include "PhysicsFixture.h"
#include "platform/physics/CharacterController.h"

namespace platform::test {
namespace {

// Three unit boxes in a row on the x axis, seen from the origin: the trigger Zone from 1.5 to 2.5,
// Near from 4.5 to 5.5 and Far from 9.5 to 10.5. Zone shares layer 3 with Near, so only the
// trigger switch can tell those two apart.
class PhysicsRaycast : public PhysicsTest {
protected:
    PhysicsRaycast() {
        StaticBox("Near", {5, 0, 0}, {1, 1, 1}, 3);
        StaticBox("Far", {10, 0, 0}, {1, 1, 1}, 5);
        SceneObject& zone = StaticBox("Zone", {2, 0, 0}, {1, 1, 1}, 3);
        zone.Find<BoxCollider>()->IsTrigger = true;
        engine.RunFrame();
    }
};

TEST_F(PhysicsRaycast, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    struct Case {
        uint32_t mask;
        bool triggers;
        const char* expected;  // null: nothing hit
        float distance;
    };
    // The mask has one bit per layer. No box is on layer 7, so that case hits nothing. The last
    // case allows triggers but still finds Far, because Zone's layer is masked out.
    const Case cases[] = {
        {~0u, false, "Near", 4.5f},   {1u << 5, false, "Far", 9.5f},
        {1u << 7, false, nullptr, 0}, {(1u << 3) | (1u << 5), true, "Zone", 1.5f},
        {1u << 5, true, "Far", 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " triggers " << c.triggers);
        RaycastHit hit;
        // The direction has length 2, yet the distances are expected in world units: Near is at
        // 4.5, not at 2.25. The caller need not normalise it.
        const bool found = world.Raycast({0, 0, 0}, {2, 0, 0}, 100, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        // On a miss there is no object to look at, so the fields of `hit` are left unread.
        if (!found) continue;
        EXPECT_EQ(hit.object->GetName(), c.expected);
        EXPECT_EQ(hit.collider.Get(), hit.object->Find<BoxCollider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
}

// The limits lie either side of Near's face at 4.5, so it is the surface that counts, not the
// centre at 5. Zone is closer but is passed over, since triggers are left out unless asked for.
TEST_F(PhysicsRaycast, RaycastStopsAtItsMaximumDistance) {
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 4.4f, ~0u, hit));
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, 4.6f, ~0u, hit));
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 100, ~0u, hit)) << "no direction, no ray";
}

// The ray comes from the far side, so it meets the opposite faces: 20 - 10.5 = 9.5 for Far, 20 -
// 5.5 = 14.5 for Near and 20 - 2.5 = 17.5 for Zone. This differs from the order in which the boxes
// were made, so it cannot come from that.
TEST_F(PhysicsRaycast, RaycastAllIsOrderedByDistance) {
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit& h : world.RaycastAll({20, 0, 0}, {-1, 0, 0}, 100, ~0u, true)) {
        names.push_back(h.object->GetName());
        distances.push_back(h.distance);
    }
    EXPECT_THAT(names, testing::ElementsAre("Far", "Near", "Zone"));
    EXPECT_THAT(distances,
                testing::ElementsAre(testing::FloatNear(9.5f, 1e-3f), testing::FloatNear(14.5f, 1e-3f),
                                     testing::FloatNear(17.5f, 1e-3f)));
    EXPECT_EQ(world.RaycastAll({20, 0, 0}, {-1, 0, 0}, 100, ~0u).size(), 2u) << "triggers left out";
}

// No frame runs in this test, so each cast has to take in the placing, moving and switching off
// done just before it.
TEST_F(PhysicsRaycast, RaycastSeesObjectsPlacedSinceTheLastStep) {
    SceneObject& fresh = StaticBox("Fresh", {0, 7, 0}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, ~0u, hit));
    EXPECT_EQ(hit.object.Get(), &fresh);
    fresh.GetTransform().SetPosition({0, 3, 0});
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, ~0u, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    RigidBody& ball = Ball("Ball", {0, 1, 0});
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, ~0u, hit));
    // The ball's underside is at y = 0.5, in front of the box's at 2.5, so it has to be the nearer
    // hit.
    EXPECT_EQ(hit.object.Get(), &ball.GetObject()) << "a body's collider is hit before any step";
    fresh.SetActive(false);
    ball.GetObject().SetActive(false);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 1, 0}, 100, ~0u, hit)) << "switched-off colliders are gone";
}

class PhysicsCharacter : public PhysicsTest {
protected:
    PhysicsCharacter() {
        StaticBox("Wall", {2, 0, 0}, {1, 10, 10});       // its face at x = 1.5
        StaticBox("Floor", {0, -1.5f, 0}, {20, 1, 20});  // its top at y = -1
        // The walker starts 0.02 above y = 0, the height at which the landing test expects it to
        // rest, so the sideways tests meet the wall and not the floor. No frame is run: `Move` has
        // to see colliders placed just before.
        controller = At("Walker", {0, 0.02f, 0}).AddComponent<CharacterController>();
    }
    CharacterController* controller = nullptr;
};

TEST_F(PhysicsCharacter, ControllerStopsAtAWall) {
    const CollisionFlags flags = controller->Move({3, 0, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    EXPECT_FALSE(HasFlag(flags, CollisionFlags::Below));
    const Vec3 p = PositionOf(*controller);
    // The wall's face at 1.5 less the capsule's radius of 0.5 gives 1.0. The controller may stop
    // short of that by its skin width, but never beyond it.
    EXPECT_NEAR(p.x, 1.0f, controller->SkinWidth + 0.01f) << "the capsule's side rests against the wall";
    EXPECT_LE(p.x, 1.0f);
    // Pushing on into the wall moves nothing.
    controller->Move({1, 0, 0});
    EXPECT_NEAR(PositionOf(*controller).x, p.x, 1e-3f);
}

TEST_F(PhysicsCharacter, ControllerSlidesAlongAWall) {
    const CollisionFlags flags = controller->Move({3, 0, 2});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Sides));
    const Vec3 p = PositionOf(*controller);
    EXPECT_NEAR(p.x, 1.0f, controller->SkinWidth + 0.01f);
    // Only the x part of the motion is blocked. The wall reaches from z = -5 to 5, so it stays
    // alongside for the whole slide.
    EXPECT_NEAR(p.z, 2.0f, 0.05f) << "the motion along the wall is kept";
}

TEST_F(PhysicsCharacter, ControllerLandsOnTheGround) {
    EXPECT_FALSE(controller->IsGrounded());
    const CollisionFlags flags = controller->Move({0, -1, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Below));
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(PositionOf(*controller).y, 0.0f, controller->SkinWidth + 0.01f)
        << "capsule bottom on the floor top";
    controller->Move({0.5f, 0, 0});
    // Grounding tells what the last `Move` touched, not how close the floor is. A caller that
    // wants to stay grounded needs some downward motion in each move.
    EXPECT_FALSE(controller->IsGrounded()) << "a sideways move touches nothing below";
    EXPECT_NEAR(PositionOf(*controller).x, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace platform::test
