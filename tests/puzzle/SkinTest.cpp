// The jelly's drawn body: round at rest whatever shape a drop left its points in, seated from the bottom
// of the tube up, stretched along its way while dragged.

#include <algorithm>
#include <functional>

#include "PuzzleFixture.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "puzzle/JellySkin.h"

namespace jelly::test {
namespace {

using platform::Vec2;
using platform::Vec3;

struct Shape {
    Vec2 middle;
    float least, most;  // distances of the outline's corners from its middle
};

Shape ShapeOf(const JellySkin& skin) {
    const std::vector<Vec2>& outline = skin.GetOutline();
    Vec2 middle(0);
    for (const Vec2& p : outline) middle += p;
    middle /= float(outline.size());
    Shape s{middle, 1e9f, 0};
    for (const Vec2& p : outline) {
        s.least = std::min(s.least, glm::distance(p, middle));
        s.most = std::max(s.most, glm::distance(p, middle));
    }
    return s;
}

class SkinTest : public PuzzleTest {
protected:
    const JellySkin& SkinOf(const Jelly& j) {
        const JellySkin* skin = j.GetObject().Find<JellySkin>();
        EXPECT_NE(skin, nullptr);
        return *skin;
    }
};

TEST_F(SkinTest, PlacedJelliesAreDrawnRoundAndFillTheTubeFromTheBottom) {
    StartLevelFrom({.pipes = {{{0, 5.5f, 0}, "Red"}},
                    .jellies = {{{-1.5f, 0, 0}, "Red"}, {{0, 0, 0}, "Red"}, {{1.5f, 0, 0}, "Red"}}});
    RunFor(1.0);
    const Shape atRest = ShapeOf(SkinOf(FirstJelly(JellyColor::Red)));
    // Round at rest: the six balls do not show as six sides.
    EXPECT_LT(atRest.most - atRest.least, 0.03f * atRest.most);

    Pipe& pipe = *Slots().GetCurrentPipe();
    std::vector<Jelly*> placed;
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE("jelly " + std::to_string(n + 1));
        Jelly& j = FirstJelly(JellyColor::Red);
        Drag(j, DropZone());
        ASSERT_TRUE(j.Disabled()) << "the jelly never reached the drop zone";
        // Its points keep the shape the drag left them in; the body is drawn as at rest, in its place.
        Release();
        RunFor(2.0);
        const Shape seated = ShapeOf(SkinOf(j));
        EXPECT_LT(seated.most - seated.least, 0.03f * atRest.most);
        EXPECT_NEAR(seated.most, atRest.most, 0.03f * atRest.most);
        const Vec3 slot = pipe.GetSlots()[size_t(n)]->GetTransform().GetPosition();
        EXPECT_LT(glm::distance(seated.middle, Vec2(slot)), 0.02f);
        placed.push_back(&j);
    }
    EXPECT_LT(ShapeOf(SkinOf(*placed[0])).middle.y, ShapeOf(SkinOf(*placed[1])).middle.y)
        << "the first sits lower";
}

TEST_F(SkinTest, ADraggedJellyStretchesAlongItsWayAndSwingsBackWhenItStops) {
    StartLevelFrom({.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{{-2.5f, 0, 0}, "Red"}}});
    RunFor(1.0);
    Jelly& j = FirstJelly(JellyColor::Red);
    const JellySkin& skin = SkinOf(j);
    // The outline's reach across (x) and along (y) the way up, from its middle.
    const auto reach = [&] {
        const Shape s = ShapeOf(skin);
        Vec2 extent(0);
        for (const Vec2& p : skin.GetOutline()) extent = glm::max(extent, glm::abs(p - s.middle));
        return extent;
    };
    const Vec2 rest = reach();
    Press(j);
    const Vec3 start = j.GetCenter()->GetTransform().GetPosition();
    float tallest = 0;
    for (int frame = 0; frame < 12; ++frame) {
        DragTo(start + Vec3(0, 3, 0), 1);
        const Vec2 r = reach();
        tallest = std::max(tallest, r.y / r.x);
    }
    EXPECT_GT(tallest, 1.05f) << "longer along the way while moving";
    // Held still, the stretch swings past its rest into a squash.
    float widest = 0;
    for (int frame = 0; frame < 25; ++frame) {
        DragTo(j.GetCenter()->GetTransform().GetPosition(), 1);
        const Vec2 r = reach();
        widest = std::max(widest, r.x / r.y);
    }
    EXPECT_GT(widest, 1.01f);
    Release();
    RunFor(2.0);
    const Vec2 settled = reach();
    EXPECT_NEAR(settled.x / settled.y, rest.x / rest.y, 0.04f) << "and settles";
}

/// Each ball's tip, on the far side from the jelly's middle, drawn in a little (the outline may pass a
/// sliver inside a tip), and whether the outline covers it.
std::vector<bool> TipsCovered(const Jelly& j, const JellySkin& skin) {
    const Vec3 c = j.GetCenter()->GetTransform().GetPosition();
    std::vector<bool> covered;
    for (const platform::Ref<JellyPoint>& point : j.Points) {
        const platform::SphereCollider* ball = point->GetObject().Find<platform::SphereCollider>();
        const Vec3 at = point->GetTransform().TransformPoint(ball->Center);
        const Vec2 away = glm::normalize(Vec2(at - c));
        const float s =
            std::max({point->GetTransform().GetLossyScale().x, point->GetTransform().GetLossyScale().y,
                      point->GetTransform().GetLossyScale().z});
        covered.push_back(skin.Covers(Vec2(at) + away * (ball->Radius * s * 0.9f)));
    }
    return covered;
}

TEST_F(SkinTest, TheSkinFollowsEveryChangeOfItsBallsAndSegments) {
    struct Case {
        const char* what;
        std::function<void(Jelly&, JellySkin&)> change;
    };
    const Case cases[] = {
        {"nothing moved", [](Jelly&, JellySkin&) {}},
        {"one ball pulled out, the middle still",
         [](Jelly& j, JellySkin&) {
             platform::Transform& t = j.Points[0]->GetTransform();
             const Vec3 c = j.GetCenter()->GetTransform().GetPosition();
             t.SetPosition(c + (t.GetPosition() - c) * 1.6f);
         }},
        {"one ball grown",
         [](Jelly& j, JellySkin&) {
             j.Points[1]->GetObject().Find<platform::SphereCollider>()->Radius *= 1.5f;
         }},
        {"one ball's collider replaced by a larger one",
         [](Jelly& j, JellySkin&) {
             platform::SceneObject& o = j.Points[2]->GetObject();
             platform::SphereCollider* old = o.Find<platform::SphereCollider>();
             const float radius = old->Radius * 1.5f;
             const Vec3 centre = old->Center;
             old->GetEngine().Destroy(*old);
             o.GetScene()->ProcessDestruction();
             auto* grown = o.AddComponent<platform::SphereCollider>();
             grown->Radius = radius;
             grown->Center = centre;
         }},
        {"more segments", [](Jelly&, JellySkin& skin) { skin.Segments = 33; }},
        {"fewer segments", [](Jelly&, JellySkin& skin) { skin.Segments = 9; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        StartLevelFrom({.pipes = {{{0, 5.5f, 0}, "Red"}}, .jellies = {{{0, 0, 0}, "Red"}}});
        RunFor(1.0);
        Jelly& j = FirstJelly(JellyColor::Red);
        JellySkin& skin = *j.GetObject().Find<JellySkin>();
        // Built twice as things stand, so that whatever a skin keeps from one frame to the next is kept.
        skin.Rebuild(0.02f);
        skin.Rebuild(0.02f);
        test.change(j, skin);
        skin.Rebuild(0);
        EXPECT_THAT(TipsCovered(j, skin), ::testing::Each(true));

        const size_t n = size_t(skin.Segments);
        ASSERT_EQ(skin.GetOutline().size(), n);
        const platform::MeshData& mesh = j.GetObject().Find<platform::DynamicMeshRenderer>()->GetMesh();
        // Three bands of n and the top; two bands of quads between them and a fan to the top.
        ASSERT_EQ(mesh.vertices.size(), 3 * n + 1);
        ASSERT_EQ(mesh.indices.size(), 2 * n * 6 + n * 3);
        EXPECT_THAT(mesh.indices, ::testing::Each(::testing::Lt(uint32_t(mesh.vertices.size()))));
        // Every rim vertex lies on the outline as drawn.
        for (size_t k = 0; k < n; ++k)
            EXPECT_LT(glm::distance(Vec2(mesh.vertices[k].position), skin.GetOutline()[k]), 1e-4f) << k;
    }
}

}  // namespace
}  // namespace jelly::test
