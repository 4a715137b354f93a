// The 2D physics components as scene data names and loads them.

#include <nlohmann/json.hpp>

#include "Physics2DFixture.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics2d/Physics2DComponents.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using json = nlohmann::json;

using Physics2DData = Physics2DTest;

// Loads a small JSON scene with a body and a trigger box, and checks that the components get their
// settings and take part in the physics world. The body type is patched into the parsed text, so
// one scene serves both a valid and an unknown value. Both tests register the physics components
// before calling the loader, and the loaded scene is then adopted by the engine's own scene.
json SceneWithBody(json bodyType) {
    return json::parse(R"({"format": 1, "objects": [
        {"name": "Lift", "transform": {"position": [0, 4, 0]}, "components": [
            {"type": "RigidBody2D", "Mass": 3, "GravityScale": 0.5},
            {"type": "BoxCollider2D", "Size": [2, 0.5], "Offset": [0, 1], "IsTrigger": true}]}]})")
        .patch(json::array(
            {{{"op", "add"}, {"path", "/objects/0/components/0/BodyType"}, {"value", std::move(bodyType)}}}));
}

TEST_F(Physics2DData, ComponentsLoadByNameAndJoinTheWorldWhenAdopted) {
    RegisterPhysics2DComponents();
    auto loaded = SceneLoader::FromJson(SceneWithBody("Kinematic"), "lift.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    engine.GetScene().Adopt(**loaded);

    SceneObject* lift = engine.GetScene().FindByName("Lift");
    ASSERT_NE(lift, nullptr);
    auto* body = lift->Find<RigidBody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->BodyType, BodyType2D::Kinematic);
    EXPECT_EQ(body->Mass, 3);
    EXPECT_TRUE(body->IsInWorld());

    // Offset (0, 1) puts the box's centre at (0, 5), and Size gives it x -1..1 and y 4.75..5.25.
    // The last argument lets the query see triggers, which this box is.
    EXPECT_THAT(Names(world.OverlapBox({0.9f, 5}, {0.1f, 0.1f}, 0, kAllLayers, true)), ElementsAre("Lift"));
    EXPECT_THAT(Names(world.OverlapBox({0, 4}, {0.1f, 0.1f}, 0, kAllLayers, true)), ElementsAre())
        << "the box sits one unit above the object";
    engine.RunFrames(20);
    EXPECT_EQ(Position(*body), Vec2(0, 4)) << "a kinematic body does not fall";
}

TEST_F(Physics2DData, UnknownBodyTypeFailsTheLoad) {
    RegisterPhysics2DComponents();
    auto loaded = SceneLoader::FromJson(SceneWithBody("Floating"), "lift.json", nullptr);
    ASSERT_FALSE(loaded);
    // The error has to name the place of the bad value in the document, not just report a failure.
    EXPECT_THAT(loaded.error(), HasSubstr("/objects/0/components/0/BodyType"));
}

}  // namespace
}  // namespace platform::test
