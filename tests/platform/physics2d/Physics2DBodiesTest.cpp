// Bodies: falling and resting, kinematic moves, colliders riding on the nearest body, switching off.

#include "Physics2DFixture.h"

namespace platform::test {
namespace {

using Physics2DBodies = Physics2DTest;

// Runs rigid bodies and box colliders through whole engine frames and checks where gravity,
// velocities, pushes and switches leave them. Objects are built in code and frames advance a fixed
// clock of 0.02 s, so a frame count stands for simulated time. Results are read back from
// transforms, body velocities and the world's body count. A settings field changed after the
// helpers have applied their settings is followed by another ApplySettings before frames run.
TEST_F(Physics2DBodies, BoxFallsOntoStaticBoxAndRests) {
    Box("Ground", {0, 0}, {10, 1});
    BoxCollider2D& box = Box("Box", {0.2f, 3});
    box.GetTransform().SetPosition({0.2f, 3, 5});  // depth is left alone
    RigidBody2D& body = Body(box.GetObject());

    engine.RunFrames(10);
    EXPECT_LT(Position(box).y, 2.9f) << "gravity pulls it down";
    EXPECT_LT(body.GetVelocity().y, -1.0f);

    // Together with the first ten frames this makes 150 x 0.02 s = 3 s, time to land and settle
    // before the resting pose is checked.
    engine.RunFrames(140);
    // The ground's top is at 0.5; the box's centre rests half its height above, within Box2D's skin.
    EXPECT_NEAR(Position(box).y, 1.0f, 0.03f);
    EXPECT_NEAR(Position(box).x, 0.2f, 1e-3f);
    EXPECT_NEAR(glm::length(body.GetVelocity()), 0.0f, 1e-3f);
    EXPECT_NEAR(box.GetTransform().GetPosition().z, 5.0f, 1e-6f);
    EXPECT_NEAR(box.GetTransform().GetEulerAngles().z, 0.0f, 0.01f);
    EXPECT_EQ(box.GetAttachedBody(), &body);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(Physics2DBodies, TurningBodyTurnsItsTransformAboutZ) {
    BoxCollider2D& box = Box("Spinner", {0, 0});
    RigidBody2D& body = Body(box.GetObject());
    body.GravityScale = 0;
    body.ApplySettings();
    body.SetAngularVelocity(90);
    // 50 x 0.02 s at 90 degrees per second is a quarter turn.
    engine.RunFrames(50);  // one second
    EXPECT_NEAR(box.GetTransform().GetEulerAngles().z, 90.0f, 0.5f);
    EXPECT_NEAR(body.GetAngularVelocity(), 90.0f, 0.01f);

    body.FixedRotation = true;
    body.ApplySettings();
    body.SetAngularVelocity(90);
    // In these 0.2 s a body free to turn would add 18 degrees, far outside the tolerance of 0.5.
    engine.RunFrames(10);
    EXPECT_NEAR(box.GetTransform().GetEulerAngles().z, 90.0f, 0.5f) << "a fixed-rotation body stays";
}

TEST_F(Physics2DBodies, KinematicMovePositionArrivesInOneStepAndPushesDynamicBoxes) {
    BoxCollider2D& pusher = Box("Pusher", {0, 0});
    RigidBody2D& kinematic = Body(pusher.GetObject(), BodyType2D::Kinematic);
    BoxCollider2D& crate = Box("Crate", {1.6f, 0});
    RigidBody2D& dynamic = Body(crate.GetObject());
    dynamic.GravityScale = 0;
    dynamic.ApplySettings();

    // The pusher's right face goes from 0.5 to 1.0, short of the crate's left face at 1.1, so this
    // step shows the move alone, without contact.
    kinematic.MovePosition({0.5f, 0});
    engine.RunFrame();
    EXPECT_NEAR(Position(pusher).x, 0.5f, 1e-4f);
    EXPECT_NEAR(glm::length(kinematic.GetVelocity()), 0.0f, 1e-6f) << "its own velocity is back";

    for (int i = 1; i <= 20; ++i) {
        // Steps of 0.05 lead from 0.5 to 1.5. The faces meet at the second step, and at the end
        // the pusher's face is at 2.0, which puts the crate's centre near 2.5.
        kinematic.MovePosition({0.5f + 0.05f * float(i), 0});
        engine.RunFrame();
    }
    EXPECT_NEAR(Position(pusher).x, 1.5f, 1e-4f);
    EXPECT_GT(Position(crate).x, 2.4f) << "the crate was pushed ahead of the pusher";
    EXPECT_NEAR(Position(crate).y, 0.0f, 0.05f);
}

TEST_F(Physics2DBodies, MassIsTheBodysWholeMassWhateverTheBoxSizes) {
    // A big light box runs into a small heavy one; without bounce they go on together, sharing the
    // momentum by the masses given, not by the boxes' areas.
    BoxCollider2D& big = Box("Big", {-3, 0}, {2, 2});
    RigidBody2D& light = Body(big.GetObject());
    BoxCollider2D& small = Box("Small", {0, 0}, {0.5f, 0.5f});
    RigidBody2D& heavy = Body(small.GetObject());
    for (RigidBody2D* body : {&light, &heavy}) {
        body->GravityScale = 0;
        body->FixedRotation = true;
    }
    // The momentum 1 x 4 shared by a mass of 1 + 3 gives both a speed of 1. Masses taken from the
    // areas, 4 and 0.25, would give about 3.8.
    light.Mass = 1;
    heavy.Mass = 3;
    light.ApplySettings();
    heavy.ApplySettings();
    light.SetVelocity({4, 0});

    engine.RunFrames(50);
    EXPECT_NEAR(light.GetVelocity().x, 1.0f, 0.05f);
    EXPECT_NEAR(heavy.GetVelocity().x, 1.0f, 0.05f);
}

TEST_F(Physics2DBodies, ColliderRidesOnNearestLiveBodyAndFallsBackToStatic) {
    SceneObject& parent = engine.CreateObject("Parent");
    parent.GetTransform().SetPosition({0, 5, 0});
    RigidBody2D& body = Body(parent);
    BoxCollider2D& child = Box("Child", {2, 5}, {1, 1}, 0, &parent.GetTransform());
    EXPECT_EQ(child.GetAttachedBody(), &body);
    EXPECT_EQ(world.BodyCount(), 1);

    engine.RunFrames(25);
    EXPECT_LT(Position(child).y, 4.0f) << "the child falls with its parent's body";
    EXPECT_NEAR(Position(child).x - Vec2(parent.GetTransform().GetPosition()).x, 2.0f, 1e-4f);

    body.SetEnabled(false);  // the child stays in the world as a static box
    EXPECT_EQ(child.GetAttachedBody(), nullptr);
    EXPECT_TRUE(child.IsInWorld());
    // A static box counts as one body too, so the total is unchanged although the parent's body is
    // off.
    EXPECT_EQ(world.BodyCount(), 1);
    Vec2 before = Position(child);
    engine.RunFrames(10);
    EXPECT_EQ(Position(child), before);

    body.SetEnabled(true);
    EXPECT_EQ(child.GetAttachedBody(), &body);
    EXPECT_EQ(world.BodyCount(), 1);

    // The parent's switch reaches the child object, so the collider leaves with the body instead
    // of falling back to static.
    parent.SetActive(false);
    EXPECT_FALSE(child.IsInWorld());
    EXPECT_FALSE(body.IsInWorld());
    EXPECT_EQ(world.BodyCount(), 0);
}

TEST_F(Physics2DBodies, DestroyedObjectsLeaveTheWorld) {
    BoxCollider2D& a = Box("A", {0, 0});
    Body(a.GetObject());
    Box("B", {3, 0});
    EXPECT_EQ(world.BodyCount(), 2);
    engine.Destroy(a.GetObject());
    engine.RunFrame();
    EXPECT_EQ(world.BodyCount(), 1);
    RaycastHit2D hit;
    // A's box would be met first, at x = -0.5, so hitting B shows that A's collider is gone as
    // well.
    EXPECT_TRUE(world.Raycast({-5, 0}, {1, 0}, 20, kAllLayers, hit));
    EXPECT_EQ(hit.object->GetName(), "B");
}

}  // namespace
}  // namespace platform::test
