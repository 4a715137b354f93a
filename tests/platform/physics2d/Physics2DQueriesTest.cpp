// Ray casts and box queries: order, layer masks, triggers, switched-off colliders, moved transforms.

#include <limits>

#include "Physics2DFixture.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

using Physics2DQueries = Physics2DTest;

// Asks the physics world what a ray, a box or a point meets, and checks names, distances and hit
// points against boxes laid out by hand. A layer mask holds one bit for each layer, bit n for
// layer n, so ~Layer(1) means every layer but 1. Queries are often made straight after boxes are
// built or moved, with no frame in between, so they have to see the current transforms and
// settings. The larger tests are tables of cases, with the case named in the trace when a check
// fails.
constexpr uint32_t Layer(int n) {
    return 1u << n;
}

/// Three unit boxes on the X axis at 2, 5 and 8, on layers 0, 1 and 2, made farthest first.
class Physics2DRaycast : public Physics2DTest {
protected:
    // The order of creation is the reverse of the order along the ray from the origin, so a sorted
    // result cannot come about by chance.
    Physics2DRaycast() {
        Box("Far", {8, 0}, {1, 1}, 2);
        Box("Middle", {5, 0}, {1, 1}, 1);
        Box("Near", {2, 0}, {1, 1}, 0);
    }
    // Follows h.object without a test, unlike the fixture's Names, so it is for hits whose objects
    // are still alive.
    std::vector<std::string> HitNames(const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.object->GetName());
        return names;
    }
};

TEST_F(Physics2DRaycast, RaycastAllIsOrderedByDistance) {
    // The direction has length 3 on purpose. Distances must still come out in world units: the
    // first box starts at 2 - 0.5 = 1.5, not at a third of that.
    std::vector<RaycastHit2D> hits = world.RaycastAll({0, 0}, {3, 0}, 20, kAllLayers);
    ASSERT_THAT(HitNames(hits), ElementsAre("Near", "Middle", "Far"));
    const float distances[] = {1.5f, 4.5f, 7.5f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-4f);
        EXPECT_NEAR(hits[i].point.x, distances[i], 1e-4f);
        EXPECT_NEAR(hits[i].point.y, 0, 1e-4f);
        // The normal points back against the ray, out of the face that was hit.
        EXPECT_EQ(hits[i].normal, Vec2(-1, 0));
        EXPECT_EQ(hits[i].collider->GetObject().GetName(), hits[i].object->GetName());
    }
    // From the far side, the order turns round.
    EXPECT_THAT(HitNames(world.RaycastAll({10, 0}, {-1, 0}, 20, kAllLayers)),
                ElementsAre("Far", "Middle", "Near"));
    // Masking out layer 1 removes the middle box without disturbing the order of the other two.
    EXPECT_THAT(HitNames(world.RaycastAll({0, 0}, {1, 0}, 20, ~Layer(1))), ElementsAre("Near", "Far"));
}

TEST_F(Physics2DRaycast, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    // An unlimited ray must give a finite, exact distance like any other.
    constexpr float kEndless = std::numeric_limits<float>::infinity();
    // Faces towards the origin are at 1.5, 4.5 and 7.5, so lengths of 1.4 and 1.6 lie on either
    // side of the first. A ray starting inside a box does not report that box: from (2, 0) the
    // next face is at 4.5, which is 2.5 away. The ray going down has length 2 in its direction,
    // yet from y = 4 to the top at 0.5 it still measures 3.5. A zero direction or zero distance
    // finds nothing.
    struct Case {
        const char* what;
        Vec2 origin, direction;
        float distance;
        uint32_t mask;
        const char* expected;  // null: no hit
        float expectedDistance;
    } cases[] = {
        {"every layer", {0, 0}, {1, 0}, 20, kAllLayers, "Near", 1.5f},
        {"nearest layer masked out", {0, 0}, {1, 0}, 20, ~Layer(0), "Middle", 4.5f},
        {"only the far layer", {0, 0}, {1, 0}, 20, Layer(2), "Far", 7.5f},
        {"a layer nobody is on", {0, 0}, {1, 0}, 20, Layer(3), nullptr, 0},
        {"empty mask", {0, 0}, {1, 0}, 20, 0, nullptr, 0},
        {"too short", {0, 0}, {1, 0}, 1.4f, kAllLayers, nullptr, 0},
        {"just long enough", {0, 0}, {1, 0}, 1.6f, kAllLayers, "Near", 1.5f},
        {"without end", {0, 0}, {1, 0}, kEndless, Layer(2), "Far", 7.5f},
        {"pointing away", {0, 0}, {-1, 0}, 20, kAllLayers, nullptr, 0},
        {"passing above", {0, 0.6f}, {1, 0}, 20, kAllLayers, nullptr, 0},
        {"downwards onto the middle box", {5, 4}, {0, -2}, 20, kAllLayers, "Middle", 3.5f},
        {"starting inside a box", {2, 0}, {1, 0}, 20, kAllLayers, "Middle", 2.5f},
        {"zero direction", {0, 0}, {0, 0}, 20, kAllLayers, nullptr, 0},
        {"zero distance", {0, 0}, {1, 0}, 0, kAllLayers, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit2D hit;
        bool found = world.Raycast(c.origin, c.direction, c.distance, c.mask, hit);
        if (c.expected == nullptr) {
            EXPECT_FALSE(found);
            continue;
        }
        // Stops the test here if nothing was found, since the lines below read the hit's object.
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.object->GetName(), c.expected);
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
        // Both calls get the same arguments, so the single hit and the sorted list have to agree
        // on the nearest collider.
        std::vector<RaycastHit2D> all = world.RaycastAll(c.origin, c.direction, c.distance, c.mask);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.front().collider, hit.collider) << "the first of all hits is the nearest";
    }
}

TEST_F(Physics2DRaycast, TriggersAreHitOnlyWhenQueriesAreToldTo) {
    // The zone spans x 0.75..1.25, in front of the nearest box at 1.5. It would therefore be the
    // first hit wherever triggers count.
    BoxCollider2D& zone = Box("Zone", {1, 0}, {0.5f, 4});
    zone.IsTrigger = true;
    zone.ApplySettings();
    RaycastHit2D hit;
    ASSERT_TRUE(world.Raycast({0, 0}, {1, 0}, 20, kAllLayers, hit));
    EXPECT_EQ(hit.object->GetName(), "Near");
    EXPECT_THAT(HitNames(world.RaycastAll({0, 0}, {1, 0}, 20, kAllLayers)),
                ElementsAre("Near", "Middle", "Far"));
    EXPECT_THAT(Names(world.OverlapBox({1, 0}, {0.2f, 0.2f}, 0, kAllLayers)), IsEmpty());
    EXPECT_THAT(Names(world.OverlapPoint({1, 0}, kAllLayers)), IsEmpty());

    // The trailing argument switches triggers on; where it is left out, as above, they are
    // skipped.
    ASSERT_TRUE(world.Raycast({0, 0}, {1, 0}, 20, kAllLayers, hit, true));
    EXPECT_EQ(hit.object->GetName(), "Zone");
    EXPECT_THAT(HitNames(world.RaycastAll({0, 0}, {1, 0}, 20, kAllLayers, true)),
                ElementsAre("Zone", "Near", "Middle", "Far"));
    EXPECT_THAT(Names(world.OverlapBox({1, 0}, {0.2f, 0.2f}, 0, kAllLayers, true)), ElementsAre("Zone"));
    EXPECT_THAT(Names(world.OverlapPoint({1, 0}, kAllLayers, true)), ElementsAre("Zone"));
    ASSERT_TRUE(world.Raycast({0, 0}, {1, 0}, 20, kAllLayers, hit)) << "the choice is the call's own";
    EXPECT_EQ(hit.object->GetName(), "Near");
}

/// A: unit box at the origin; B: unit box at (3, 0); C: 2 x 1 box at (0, 3) on layer 1.
TEST_F(Physics2DQueries, OverlapBoxFindsExactlyTheOverlappingBoxes) {
    Box("A", {0, 0});
    Box("B", {3, 0});
    Box("C", {0, 3}, {2, 1}, 1);
    // A ends at x = 0.5 and B begins at 2.5. A query 1.8 wide around 1.5 covers 0.6..2.4 and
    // misses both, while one 2.2 wide covers 0.4..2.6 and finds both. The diagonal bar is 0.8 long
    // on each side of (1, 1), so at 45 degrees its end comes to about (0.43, 0.43), inside A's
    // corner at (0.5, 0.5); at -45 degrees it stays clear. Touching edges count as overlapping.
    struct Case {
        const char* what;
        Vec2 centre, size;
        float angle;
        uint32_t mask;
        std::vector<std::string> expected;
    } cases[] = {
        {"inside A", {0, 0}, {0.5f, 0.5f}, 0, kAllLayers, {"A"}},
        {"spanning A and B", {1.5f, 0}, {2.2f, 0.5f}, 0, kAllLayers, {"A", "B"}},
        {"in the gap between A and B", {1.5f, 0}, {1.8f, 0.5f}, 0, kAllLayers, {}},
        {"a bar across the gap", {1.5f, 0}, {2.4f, 0.2f}, 0, kAllLayers, {"A", "B"}},
        {"the same bar turned upright", {1.5f, 0}, {2.4f, 0.2f}, 90, kAllLayers, {}},
        {"a diagonal bar reaching into A's corner", {1, 1}, {1.6f, 0.2f}, 45, kAllLayers, {"A"}},
        {"the same bar turned across the corner", {1, 1}, {1.6f, 0.2f}, -45, kAllLayers, {}},
        {"touching A's side", {1, 0}, {1, 1}, 0, kAllLayers, {"A"}},
        {"near C's corner, not touching", {1.6f, 2.4f}, {0.1f, 0.1f}, 0, kAllLayers, {}},
        {"everything", {1.5f, 1.5f}, {6, 6}, 0, kAllLayers, {"A", "B", "C"}},
        {"everything, layer 1 only", {1.5f, 1.5f}, {6, 6}, 0, Layer(1), {"C"}},
        {"everything, layer 1 masked out", {1.5f, 1.5f}, {6, 6}, 0, ~Layer(1), {"A", "B"}},
        {"far away", {20, 20}, {1, 1}, 0, kAllLayers, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared without regard to order, so the order in which a query returns its boxes is not
        // fixed by this test.
        EXPECT_THAT(Names(world.OverlapBox(c.centre, c.size, c.angle, c.mask)),
                    UnorderedElementsAreArray(c.expected));
    }
}

TEST_F(Physics2DQueries, OverlapPointFindsTheBoxesUnderThePoint) {
    Box("Back", {0, 0}, {4, 4});
    Box("Front", {1, 1}, {1, 1}, 1);
    // Back covers -2..2 on both axes and Front 0.5..1.5, so (1, 1) is in both and the mask
    // decides. The edge at x = 2 belongs to the box, while 2.1 is outside. At (1.2, 1.2) both
    // boxes are there, but neither is on layer 5.
    struct Case {
        Vec2 point;
        uint32_t mask;
        std::vector<std::string> expected;
    } cases[] = {
        {{-1, -1}, kAllLayers, {"Back"}}, {{1, 1}, kAllLayers, {"Back", "Front"}},
        {{1, 1}, ~Layer(0), {"Front"}},   {{2, 0}, kAllLayers, {"Back"}},  // on the edge
        {{2.1f, 0}, kAllLayers, {}},      {{1.2f, 1.2f}, Layer(5), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_THAT(Names(world.OverlapPoint(c.point, c.mask)), UnorderedElementsAreArray(c.expected));
    }
}

TEST_F(Physics2DQueries, SwitchedOffColliderIsNeitherFoundNorCollidedWith) {
    BoxCollider2D& floor = Box("Floor", {0, 0}, {4, 1});
    BoxCollider2D& box = Box("Box", {0, 2});
    Body(box.GetObject());
    floor.SetEnabled(false);
    EXPECT_FALSE(floor.IsInWorld());

    RaycastHit2D hit;
    // The dynamic box spans y 1.5..2.5, above this ray along y = 0, so only the floor could be
    // hit.
    EXPECT_FALSE(world.Raycast({-5, 0}, {1, 0}, 20, kAllLayers, hit));
    EXPECT_THAT(world.RaycastAll({-5, 0}, {1, 0}, 20, kAllLayers), IsEmpty());
    EXPECT_THAT(Names(world.OverlapBox({0, 0}, {1, 1}, 0, kAllLayers)), IsEmpty());
    engine.RunFrames(50);
    EXPECT_LT(Position(box).y, -1.0f) << "the box fell through where the floor was";

    floor.SetEnabled(true);
    // The fallen box is below y = -1 by now, its top under -0.5, and so it cannot be taken for the
    // floor.
    EXPECT_TRUE(world.Raycast({-5, 0}, {1, 0}, 20, kAllLayers, hit));
    EXPECT_EQ(hit.object->GetName(), "Floor");

    floor.GetObject().SetActive(false);  // the object's switch takes it out as well
    EXPECT_THAT(Names(world.OverlapBox({0, 0}, {1, 1}, 0, kAllLayers)), IsEmpty());
}

TEST_F(Physics2DQueries, QueriesSeeTransformsMovedByCode) {
    BoxCollider2D& bar = Box("Bar", {0, 0}, {4, 0.2f});
    RaycastHit2D hit;
    ASSERT_TRUE(world.Raycast({1.5f, -5}, {0, 1}, 20, kAllLayers, hit));
    EXPECT_NEAR(hit.point.y, -0.1f, 1e-4f);

    bar.GetTransform().SetEulerAngles({0, 0, 90});  // upright now, without a frame in between
    // Turned upright, the bar covers x -0.1..0.1 and y -2..2. The ray at x = 1.5, which hit it
    // before, now passes it, and the one at x = 0 meets its lower end at -2.
    EXPECT_FALSE(world.Raycast({1.5f, -5}, {0, 1}, 20, kAllLayers, hit));
    ASSERT_TRUE(world.Raycast({0, -5}, {0, 1}, 20, kAllLayers, hit));
    EXPECT_NEAR(hit.point.y, -2.0f, 1e-4f);

    bar.GetTransform().SetPosition({10, 0, 0});
    EXPECT_THAT(Names(world.OverlapBox({0, 0}, {1, 1}, 0, kAllLayers)), IsEmpty());
    // The probe covers y 1..2, which the bar reaches only while it is still upright, so the move
    // must have kept the turn.
    EXPECT_THAT(Names(world.OverlapBox({10, 1.5f}, {1, 1}, 0, kAllLayers)), ElementsAre("Bar"));

    // A parent moved by code carries a static child collider with it.
    SceneObject& holder = engine.CreateObject("Holder");
    BoxCollider2D& held = Box("Held", {0, 5}, {1, 1}, 0, &holder.GetTransform());
    // The holder was at the origin, so moving it by -7 in x carries the box from (0, 5) to (-7,
    // 5).
    holder.GetTransform().SetPosition({-7, 0, 0});
    EXPECT_THAT(Names(world.OverlapBox({-7, 5}, {0.5f, 0.5f}, 0, kAllLayers)), ElementsAre("Held"));

    // A dynamic body placed by code continues from there.
    RigidBody2D& body = Body(held.GetObject());
    body.GravityScale = 0;
    body.ApplySettings();
    held.GetTransform().SetPosition({20, 20, 0});
    // The step must start from the new place. A body that kept its old pose would write that back
    // to the transform.
    engine.RunFrame();
    EXPECT_NEAR(Position(held).x, 20.0f, 1e-4f);
    EXPECT_NEAR(Position(held).y, 20.0f, 1e-4f);
    EXPECT_THAT(Names(world.OverlapBox({20, 20}, {0.5f, 0.5f}, 0, kAllLayers)), ElementsAre("Held"));
}

TEST_F(Physics2DQueries, ColliderSizeFollowsScaleAndOffset) {
    BoxCollider2D& box = Box("Box", {0, 0});
    box.Offset = {1, 0};
    box.GetTransform().SetLocalScale({2, 3, 1});
    box.ApplySettings();
    // Offset (1, 0) scaled by 2: centre at x = 2; the box spans x 1..3 and y -1.5..1.5.
    RaycastHit2D hit;
    // With an unscaled offset the box would span x 0..2 and be hit at 0 instead of 1.
    ASSERT_TRUE(world.Raycast({-5, 0}, {1, 0}, 20, kAllLayers, hit));
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);
    // This ray checks the height: with the Y scale ignored the top would be at 0.5.
    ASSERT_TRUE(world.Raycast({2, 5}, {0, -1}, 20, kAllLayers, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
}

}  // namespace
}  // namespace platform::test
