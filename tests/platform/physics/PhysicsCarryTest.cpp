// A kinematic body carries the dynamic bodies below it in the hierarchy, and tweens move bodies
// through the world's kinematic movement.

#include "PhysicsFixture.h"
#include "platform/tween/Tweens.h"

namespace platform::test {
namespace {

// Whichever joined the world first, a dynamic body below a kinematic one moved by `MovePosition` ends up
// where the hierarchy takes it, not where the world last had it.
TEST_F(PhysicsTest, AKinematicBodyCarriesTheDynamicBodiesBelowItInEitherJoiningOrder) {
    for (bool childFirst : {false, true}) {
        SCOPED_TRACE(childFirst ? "child joined first" : "parent joined first");
        world.SetGravity({0, 0, 0});
        RigidBody* child = nullptr;
        RigidBody* parent = nullptr;
        const float y = childFirst ? 10.0f : 0.0f;  // apart, so the two runs do not meet
        if (childFirst) child = &Ball("Child", {1, y, 0}, 0.25f);
        parent = &Holder("Parent", {0, y, 0});
        if (!childFirst) child = &Ball("Child", {1, y, 0}, 0.25f);
        child->GetTransform().SetParent(&parent->GetTransform(), true);
        engine.RunFrame();

        parent->MovePosition({3, y, 0});
        engine.RunFrames(3);
        EXPECT_NEAR(PositionOf(*parent).x, 3, 1e-4f);
        EXPECT_NEAR(PositionOf(*child).x, 4, 1e-3f);
        EXPECT_NEAR(PositionOf(*child).y, y, 1e-3f);
    }
}

TEST_F(PhysicsTest, ABodyTweenMovesAKinematicBodyThroughTheWorldAndPlacesOthersDirectly) {
    Tweens& tweens = engine.AddSystem(std::make_unique<Tweens>());
    RigidBody& kinematic = Holder("Kinematic", {0, 0, 0});
    RigidBody& outside = *engine.CreateObject("NotInAWorldYet").AddComponent<RigidBody>();
    outside.SetEnabled(false);  // switched off: not in the world
    bool arrived = false;
    tweens.MoveBody(kinematic, {2, 0, 0}, 0.1f, [&] { arrived = true; });
    tweens.MoveBody(outside, {0, 5, 0}, 0.1f);

    engine.RunFrames(3);  // under way: the body follows the eased curve
    EXPECT_GT(PositionOf(kinematic).x, 0.5f);
    EXPECT_LT(PositionOf(kinematic).x, 2);
    EXPECT_FALSE(arrived);
    engine.RunFrames(3);
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(PositionOf(kinematic).x, 2, 1e-5f);
    EXPECT_EQ(PositionOf(outside), Vec3(0, 5, 0));
}

}  // namespace
}  // namespace platform::test
