// How the world moves its bodies through a step: a body alone moves as a plain Bullet world moves the
// same body, whether it can turn or not, and kinematic bodies without colliders hold what is tied to them.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/SpringJoint.h"

namespace platform::test {
namespace {

struct MotionCase {
    std::string name;
    bool frozenRotation[3];
    bool frozenZ;
    float drag, angularDrag;
    bool gravity;
    Quat rotation;
    Vec3 velocity, angularVelocity;
};

class PhysicsMotion : public PhysicsTest, public ::testing::WithParamInterface<MotionCase> {};

// The engine's body against a body of a plain Bullet world given the same mass, inertia, damping, axis
// factors and flags, stepped in the same substeps: they stay together, and a body that cannot turn keeps
// its rotation exactly.
TEST_P(PhysicsMotion, ABodyAloneMovesAsAPlainBulletWorldMovesIt) {
    const MotionCase& c = GetParam();
    SceneObject& object = At("Body", {0, 10, 0});
    object.GetTransform().SetRotation(c.rotation);
    object.AddComponent<SphereCollider>()->Radius = 0.5f;
    RigidBody& rb = *object.AddComponent<RigidBody>();
    rb.Mass = 2;
    rb.Drag = c.drag;
    rb.AngularDrag = c.angularDrag;
    rb.UseGravity = c.gravity;
    rb.FreezeRotationX = c.frozenRotation[0];
    rb.FreezeRotationY = c.frozenRotation[1];
    rb.FreezeRotationZ = c.frozenRotation[2];
    rb.FreezePositionZ = c.frozenZ;
    world.SyncTransforms();
    ASSERT_TRUE(rb.IsInWorld());
    rb.SetVelocity(c.velocity);
    rb.SetAngularVelocity(c.angularVelocity);

    const btRigidBody& ours = *rb.GetBulletBody();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld plain(&dispatcher, &broadphase, &solver, &configuration);
    plain.setGravity(bullet::ToBt(world.GetGravity()));
    btSphereShape sphere(0.5f);
    btRigidBody body(2, nullptr, &sphere, ours.getLocalInertia());
    body.setWorldTransform(ours.getWorldTransform());
    body.setInterpolationWorldTransform(ours.getWorldTransform());
    body.setDamping(ours.getLinearDamping(), ours.getAngularDamping());
    body.setLinearFactor(ours.getLinearFactor());
    body.setAngularFactor(ours.getAngularFactor());
    body.setFlags(ours.getFlags());
    body.setActivationState(DISABLE_DEACTIVATION);
    plain.addRigidBody(&body);
    body.setGravity(ours.getGravity());
    body.setLinearVelocity(ours.getLinearVelocity());
    body.setAngularVelocity(ours.getAngularVelocity());
    body.updateInertiaTensor();

    const Quat start = object.GetTransform().GetRotation();
    Quat afterFirst{};
    const float h = 0.02f / float(world.GetSubsteps());
    for (int frame = 0; frame < 40; ++frame) {
        world.PhysicsStep(engine, 0.02f);
        for (int i = 0; i < world.GetSubsteps(); ++i) plain.stepSimulation(h, 0, h);
        if (frame == 0) afterFirst = object.GetTransform().GetRotation();
    }
    const btVector3 expected = body.getWorldTransform().getOrigin();
    const Vec3 at = PositionOf(rb);
    EXPECT_NEAR(at.x, expected.x(), 1e-4f);
    EXPECT_NEAR(at.y, expected.y(), 1e-4f);
    EXPECT_NEAR(at.z, expected.z(), 1e-4f);
    const btQuaternion turn = body.getWorldTransform().getRotation();
    const Quat now = object.GetTransform().GetRotation();
    EXPECT_NEAR(std::abs(glm::dot(now, Quat(turn.w(), turn.x(), turn.y(), turn.z()))), 1.0f, 1e-5f);
    EXPECT_NEAR(rb.GetVelocity().x, body.getLinearVelocity().x(), 1e-4f);
    EXPECT_NEAR(rb.GetVelocity().y, body.getLinearVelocity().y(), 1e-4f);
    EXPECT_NEAR(rb.GetAngularVelocity().z, body.getAngularVelocity().z(), 1e-4f);
    if (c.frozenRotation[0] && c.frozenRotation[1] && c.frozenRotation[2]) {
        EXPECT_NEAR(std::abs(glm::dot(now, start)), 1.0f, 1e-6f)
            << "a body that cannot turn keeps its rotation";
        EXPECT_EQ(now, afterFirst) << "and it does not drift from step to step";
    } else if (c.angularVelocity != Vec3(0)) {
        EXPECT_LT(std::abs(glm::dot(now, start)), 0.999f) << "a turning body turns";
    }
    plain.removeRigidBody(&body);
}

const Quat kTilted = glm::angleAxis(0.6f, glm::normalize(Vec3(0.3f, 0.2f, 1)));

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsMotion,
    ::testing::Values(
        MotionCase{
            "CannotTurnSlidingWithDrag", {true, true, true}, false, 6, 6, false, kTilted, {2, 1, 0}, {}},
        MotionCase{
            "CannotTurnFalling", {true, true, true}, false, 0, 0.05f, true, Quat(1, 0, 0, 0), {1, 0, 0}, {}},
        MotionCase{"CannotTurnFlatWithDrag", {true, true, true}, true, 2, 6, false, kTilted, {1, -2, 3}, {}},
        MotionCase{
            "TurningFreely", {false, false, false}, false, 0.5f, 0.05f, false, kTilted, {1, 0, 0}, {0, 0, 3}},
        MotionCase{"TurningAboutItsOneFreeAxis",
                   {true, true, false},
                   false,
                   1,
                   0.5f,
                   true,
                   kTilted,
                   {0, 1, 0},
                   {0, 0, 2}},
        MotionCase{"FreeToTurnButAtRest", {false, false, false}, false, 1, 1, true, kTilted, {0, 0, 1}, {}}),
    [](const auto& info) { return info.param.name; });

enum class Tie { Spring, FixedJoint };

class PhysicsHolderTie : public PhysicsTest, public ::testing::WithParamInterface<Tie> {};

// A kinematic body without colliders that nothing is joined to is left out of Bullet's world (nothing
// there meets it); a spring tied to it still pulls, and a fixed joint takes it into the world, where the
// joint holds. Either way a ball tied to the holder follows it when it is moved.
TEST_P(PhysicsHolderTie, AMovedHolderWithoutCollidersLeadsWhatIsTiedToIt) {
    RigidBody& holder = Holder("Holder", {0, 3, 0});
    RigidBody& ball = Ball("Ball", {0, 3, 0}, 0.3f, 0.5f);
    ball.UseGravity = false;
    ball.Drag = 4;
    engine.RunFrame();
    EXPECT_FALSE(holder.GetBulletBody()->isInWorld()) << "nothing ties it yet";
    if (GetParam() == Tie::Spring) {
        auto* spring = ball.GetObject().AddComponent<SpringJoint>();
        spring->SetConnectedBody(&holder);
        spring->Spring = 400;
        spring->Damper = 1;
    } else {
        ball.GetObject().AddComponent<FixedJoint>()->SetConnectedBody(&holder);
    }
    engine.RunFrame();
    EXPECT_EQ(holder.GetBulletBody()->isInWorld(), GetParam() == Tie::FixedJoint)
        << "only a joint needs it in the world";

    for (int frame = 1; frame <= 100; ++frame) {
        holder.MovePosition({float(frame) * 0.02f, 3, 0});
        engine.RunFrame();
    }
    engine.RunFrames(100);
    EXPECT_NEAR(PositionOf(holder).x, 2.0f, 1e-5f);
    EXPECT_NEAR(PositionOf(ball).x, 2.0f, 0.05f) << "the ball came along";
    EXPECT_NEAR(PositionOf(ball).y, 3.0f, 0.05f);
    EXPECT_NEAR(glm::length(ball.GetVelocity()), 0.0f, 0.05f) << "and came to rest with it";
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsHolderTie, ::testing::Values(Tie::Spring, Tie::FixedJoint),
                         [](const auto& info) {
                             return info.param == Tie::Spring ? "Spring" : "FixedJoint";
                         });

}  // namespace
}  // namespace platform::test
