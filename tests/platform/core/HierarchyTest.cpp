// Transforms, the hierarchy, component lookups and weak references.

#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/objects/SceneObject.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;

// Builds small object trees and checks what can be read back from them: world and local placement,
// sibling order, inherited switched-off state, component and tag lookups, and weak references.
// Most cases change the tree through one object and read the result through another, so they test
// that a change reaches the rest of the tree. Placements are compared through Near, which allows
// 1e-4 on each coordinate for rounding. Destroying an object or component only queues it, so those
// tests run a frame, or process destruction themselves, before expecting it gone.
MATCHER_P(Near, expected, "") {
    return glm::all(glm::epsilonEqual(arg, expected, 1e-4f));
}

// Keeps the order of the search result, so comparing names also checks the order of the walk.
// Every pointer is dereferenced, so the list must hold no nulls.
std::vector<std::string> Names(const std::vector<Recorder*>& found) {
    std::vector<std::string> names;
    for (Recorder* r : found) names.push_back(r->GetObject().GetName());
    return names;
}

TEST(MathTest, EulerAnglesRoundTripInDegrees) {
    // Z first, then X, then Y: turning 90 degrees about Y takes forward (+Z) to +X.
    EXPECT_THAT(QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), Near(Vec3(1, 0, 0)));
    // A positive turn about X tips forward downwards, which fixes the sign of the pitch.
    EXPECT_THAT(QuatFromEuler({90, 0, 0}) * Vec3(0, 0, 1), Near(Vec3(0, -1, 0)));
    // The angles are compared one by one, not as rotations, so each triple has to be in the form
    // that reading gives back: 0 up to 360, with X away from 90 and 270, where Y and Z turn about
    // the same axis.
    for (Vec3 angles :
         {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(30, 45, 60), Vec3(350, 270, 5), Vec3(0, 180, 90)}) {
        EXPECT_THAT(EulerFromQuat(QuatFromEuler(angles)), Near(angles))
            << angles.x << " " << angles.y << " " << angles.z;
    }
    // A negative angle comes back as its equal in the 0 to 360 range: -90 + 360 = 270. X stands at
    // the pole here, and the reading must still leave Y and Z at 0.
    EXPECT_THAT(EulerFromQuat(QuatFromEuler({-90, 0, 0})), Near(Vec3(270, 0, 0)));
}

TEST_F(EngineTest, WorldPlacementFollowsParents) {
    SceneObject& parent = engine.CreateObject("P");
    SceneObject& child = engine.CreateObject("C", &parent.GetTransform());
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // Scale applies first, then rotation, then the parent's position: (0,0,1) doubled is (0,0,2),
    // turned 90 degrees about Y is (2,0,0), plus (1,2,3) is (3,2,3).
    EXPECT_THAT(c.GetPosition(), Near(Vec3(3, 2, 3)));
    EXPECT_THAT(c.GetEulerAngles(), Near(Vec3(0, 90, 0)));
    EXPECT_THAT(c.GetLossyScale(), Near(Vec3(2, 2, 2)));

    // Moving the parent moves the child; setting the world position solves for the local one.
    p.SetLocalPosition({0, 0, 0});
    EXPECT_THAT(c.GetPosition(), Near(Vec3(2, 0, 0)));
    c.SetPosition({0, 4, 0});
    // The parent's turn about Y leaves (0,4,0) as it is, and its scale of 2 halves it to (0,2,0).
    EXPECT_THAT(c.GetLocalPosition(), Near(Vec3(0, 2, 0)));
    EXPECT_THAT(p.InverseTransformPoint(c.GetPosition()), Near(c.GetLocalPosition()));
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
    SceneObject& a = engine.CreateObject("A");
    SceneObject& b = engine.CreateObject("B");
    a.GetTransform().SetPosition({5, 0, 0});
    a.GetTransform().SetEulerAngles({0, 0, 90});
    b.GetTransform().SetPosition({1, 1, 1});

    // With true the world placement stays and the local one is solved for. From a, b lies at
    // (-4,1,1); undoing a's 90 degree turn about Z gives the local position (1,4,1).
    ASSERT_TRUE(b.GetTransform().SetParent(&a.GetTransform(), true));
    EXPECT_THAT(b.GetTransform().GetPosition(), Near(Vec3(1, 1, 1)));
    EXPECT_THAT(b.GetTransform().GetEulerAngles(), Near(Vec3(0, 0, 0)));

    Vec3 local = b.GetTransform().GetLocalPosition();
    ASSERT_TRUE(b.GetTransform().SetParent(nullptr, false));
    // With false the local numbers stay, so at the top level (1,4,1) is read as a world position.
    EXPECT_THAT(b.GetTransform().GetPosition(), Near(local));
    ASSERT_TRUE(b.GetTransform().SetParent(&a.GetTransform(), false));
    EXPECT_THAT(b.GetTransform().GetLocalPosition(), Near(local));
    // A 90 degree turn about Z takes (x,y) to (-y,x), then a's position adds 5 to x: local (1,4,1)
    // gives (5-4, 1, 1).
    EXPECT_THAT(b.GetTransform().GetPosition(), Near(Vec3(5 - local.y, local.x, local.z)));

    // No cycles.
    EXPECT_FALSE(a.GetTransform().SetParent(&b.GetTransform()));
    EXPECT_FALSE(a.GetTransform().SetParent(&a.GetTransform()));
    // A refused request must leave the tree untouched, so a is still at the top level.
    EXPECT_EQ(a.GetTransform().GetParent(), nullptr);
}

TEST_F(EngineTest, ChildrenKeepSiblingOrder) {
    SceneObject& root = engine.CreateObject("R");
    for (const char* name : {"c0", "c1", "c2"}) engine.CreateObject(name, &root.GetTransform());
    Transform& r = root.GetTransform();
    ASSERT_EQ(r.GetChildCount(), 3);
    EXPECT_EQ(r.GetChild(1)->GetObject().GetName(), "c1");
    // An index past either end gives null, so callers can probe without checking the count first.
    EXPECT_EQ(r.GetChild(3), nullptr);
    EXPECT_EQ(r.GetChild(-1), nullptr);
    // Moving c2 to the front shifts the others back by one: the order becomes c2, c0, c1.
    r.GetChild(2)->SetSiblingIndex(0);
    EXPECT_EQ(r.GetChild(0)->GetObject().GetName(), "c2");
    EXPECT_EQ(r.GetChild(1)->GetSiblingIndex(), 1);
}

TEST_F(EngineTest, SwitchingAParentSwitchesItsSubtree) {
    SceneObject& a = engine.CreateObject("A");
    SceneObject& b = engine.CreateObject("B", &a.GetTransform());
    SceneObject& c = engine.CreateObject("C", &b.GetTransform());
    // b is switched off by its own flag before the parent goes off and on, so the parent's return
    // must not bring it back.
    b.SetActive(false);
    a.SetActive(false);
    a.SetActive(true);
    EXPECT_TRUE(a.IsActiveInHierarchy());
    EXPECT_FALSE(b.IsActiveInHierarchy());
    EXPECT_FALSE(c.IsActiveInHierarchy());
    // c's own flag was not touched; it is off only because b is.
    EXPECT_TRUE(c.IsActiveSelf());
    // Moving an object under a switched-off parent switches it off too.
    SceneObject& d = engine.CreateObject("D");
    d.GetTransform().SetParent(&c.GetTransform());
    EXPECT_FALSE(d.IsActiveInHierarchy());
    b.SetActive(true);
    EXPECT_TRUE(d.IsActiveInHierarchy());
}

TEST_F(EngineTest, LookupsSearchInHierarchyOrder) {
    //   top(R) ─ a(R) ─ a1(R, off)
    //          │      └ a2(R)
    //          └ b ─ b1(R)
    SceneObject& top = Make("top").GetObject();
    Transform& t = top.GetTransform();
    SceneObject& a = Make("a", &t).GetObject();
    SceneObject& a1 = Make("a1", &a.GetTransform()).GetObject();
    Make("a2", &a.GetTransform());
    SceneObject& b = engine.CreateObject("b", &t);
    SceneObject& b1 = Make("b1", &b.GetTransform()).GetObject();
    a1.SetActive(false);

    // The walk is depth first, parent before children, and starts with the object itself.
    // Switched-off a1 is left out, and b has no Recorder to list.
    EXPECT_EQ(Names(top.FindAllInDescendants<Recorder>()),
              (std::vector<std::string>{"top", "a", "a2", "b1"}));
    EXPECT_EQ(Names(top.FindAllInDescendants<Recorder>(true)),
              (std::vector<std::string>{"top", "a", "a1", "a2", "b1"}));
    EXPECT_EQ(b.FindInDescendants<Recorder>()->GetObject().GetName(), "b1");
    // The search upwards also starts with the object itself, so b1 finds its own component before
    // top's.
    EXPECT_EQ(b1.FindInAncestors<Recorder>(), b1.Find<Recorder>());
    EXPECT_EQ(b.FindInAncestors<Recorder>()->GetObject().GetName(), "top");
    EXPECT_EQ(b.Find<Recorder>(), nullptr);

    // This destroys only the component; the object top stays and goes on holding the tree
    // together.
    engine.Destroy(*top.Find<Recorder>());
    engine.RunFrame();
    EXPECT_EQ(top.Find<Recorder>(), nullptr);
    EXPECT_EQ(engine.FindFirstActive<Recorder>()->GetObject().GetName(), "a");
    a.SetActive(false);
    // Switching a off rules out a2 beneath it as well, so the next match is b1.
    EXPECT_EQ(engine.FindFirstActive<Recorder>()->GetObject().GetName(), "b1");
}

TEST_F(EngineTest, TagsFindSwitchedOnObjects) {
    SceneObject& x = engine.CreateObject("x");
    SceneObject& y = engine.CreateObject("y");
    x.SetTag("Player");
    y.SetTag("Player");
    EXPECT_EQ(engine.FindWithTag("Player"), &x);
    x.SetActive(false);
    EXPECT_EQ(engine.FindWithTag("Player"), &y);
    EXPECT_EQ(scene().FindAllWithTag("Player").size(), 1u);
    EXPECT_EQ(engine.FindWithTag("Nobody"), nullptr);
}

TEST_F(EngineTest, ReferencesReadEmptyOnceTheTargetIsDestroyed) {
    SceneObject& object = engine.CreateObject("o");
    Recorder& recorder = *object.AddComponent<Recorder>();
    Ref<SceneObject> toObject = object;
    Ref<Transform> toTransform = object.GetTransform();
    Ref<Recorder> toRecorder = recorder;
    // A reference to a derived component converts to one of its base by itself; going back takes
    // RefCast.
    Ref<Component> toBase = toRecorder;
    EXPECT_EQ(toTransform.Get(), &object.GetTransform());
    EXPECT_EQ(toBase.Get(), &recorder);
    EXPECT_EQ(RefCast<Recorder>(toBase).Get(), &recorder);
    EXPECT_TRUE(toObject == &object);

    engine.Destroy(object);
    EXPECT_TRUE(toObject) << "destruction waits for the end of the frame";
    engine.RunFrame();
    for (bool alive : {bool(toObject), bool(toTransform), bool(toRecorder), bool(toBase)})
        EXPECT_FALSE(alive);
    // IsSet still tells that a target was once assigned, though the reference now tests false.
    EXPECT_TRUE(toObject.IsSet());
    EXPECT_THROW(toRecorder->Ping(), EmptyReferenceError);
    // A reference whose target is gone compares equal to one that was not set at all.
    EXPECT_TRUE(toObject == Ref<SceneObject>());

    // A new object in the reused slot is not mistaken for the old one.
    SceneObject& next = engine.CreateObject("next");
    EXPECT_FALSE(toObject);
    EXPECT_NE(Ref<SceneObject>(next), toObject);
}

TEST_F(EngineTest, TagLookUpsSeeEveryChangeOfTheHierarchy) {
    struct Case {
        const char* what;
        std::function<void(Engine&, SceneObject& a, SceneObject& b, SceneObject& c, SceneObject& p)> change;
        // Names in hierarchy order, so a change that only reorders objects shows up too.
        std::vector<std::string> found;
    };
    // Top level: a, b, c, p; under p: q. Tagged "T": a, b and q.
    const Case cases[] = {
        {"nothing", [](Engine&, SceneObject&, SceneObject&, SceneObject&, SceneObject&) {}, {"a", "b", "q"}},
        {"tagged",
         [](Engine&, SceneObject&, SceneObject&, SceneObject& c, SceneObject&) { c.SetTag("T"); },
         {"a", "b", "c", "q"}},
        {"tagged otherwise",
         [](Engine&, SceneObject& a, SceneObject&, SceneObject&, SceneObject&) { a.SetTag("U"); },
         {"b", "q"}},
        {"parent switched off",
         [](Engine&, SceneObject&, SceneObject&, SceneObject&, SceneObject& p) { p.SetActive(false); },
         {"a", "b"}},
        {"moved under another",
         [](Engine&, SceneObject&, SceneObject& b, SceneObject&, SceneObject& p) {
             // Child 0 of p is q, so b ends up below q and is listed right after it.
             b.GetTransform().SetParent(p.GetTransform().GetChild(0));
         },
         {"a", "q", "b"}},
        {"put first",
         [](Engine&, SceneObject&, SceneObject& b, SceneObject&, SceneObject&) {
             b.GetTransform().SetSiblingIndex(0);
         },
         {"b", "a", "q"}},
        {"made",
         [](Engine& e, SceneObject&, SceneObject&, SceneObject&, SceneObject&) {
             e.CreateObject("d").SetTag("T");
         },
         {"a", "b", "q", "d"}},
        {"copied",
         [](Engine& e, SceneObject&, SceneObject& b, SceneObject&, SceneObject&) { e.Instantiate(b); },
         {"a", "b", "q", "b"}},
        {"destroyed",
         [](Engine& e, SceneObject& a, SceneObject&, SceneObject&, SceneObject&) {
             e.Destroy(a);
             // No frame runs in this test, so the queued destruction has to be carried out by
             // hand.
             e.GetScene().ProcessDestruction();
         },
         {"b", "q"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case gets its own engine, so one change cannot leak into the next.
        Engine fresh{FixedStepOptions()};
        SceneObject& a = fresh.CreateObject("a");
        SceneObject& b = fresh.CreateObject("b");
        SceneObject& c = fresh.CreateObject("c");
        SceneObject& p = fresh.CreateObject("p");
        fresh.CreateObject("q", &p.GetTransform()).SetTag("T");
        a.SetTag("T");
        b.SetTag("T");
        auto names = [&] {
            std::vector<std::string> found;
            for (const SceneObject* o : fresh.GetScene().FindAllWithTag("T")) found.push_back(o->GetName());
            return found;
        };
        // Looked up before the change and after it, as a component does every frame.
        names();
        test.change(fresh, a, b, c, p);
        EXPECT_EQ(names(), test.found);
        // Nothing changed since the last lookup, so asking again must give the same answer.
        EXPECT_EQ(names(), test.found);
    }
}

}  // namespace
}  // namespace platform::test
