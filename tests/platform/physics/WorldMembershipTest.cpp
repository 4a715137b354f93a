// The bodies, colliders and joints of both worlds taking their place while live, leaving it when switched
// off or destroyed, and what they do when the program never added their world.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/log/CaptureSink.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/physics2d/RigidBody2D.h"

namespace platform::test {
namespace {

using ::testing::HasSubstr;

/// One kind of world member: how to put it on a fresh object at the origin, how to tell from the
/// world's behaviour whether it is in the world now, and its own calls that reach the world.
struct Kind {
    const char* name;
    const char* world;  // the service it belongs in, as the missing-world report names it
    // Returns the member under test, which need not be the only component it adds: both joint
    // kinds put a RigidBody on the object first.
    Component& (*make)(SceneObject& object);
    // Not a pure query for the joints: they run a frame to find out, and the spring kind also
    // moves its object back to the origin and stops its body. A test must not count on motion
    // surviving this call.
    bool (*inWorld)(Component& member);
    // Called with the world present and also before it is added, so the calls listed here must not
    // fetch the world and use it unchecked.
    void (*use)(Component& member);
};

// With gravity off the body stays at the origin between checks, and any speed the spring kind
// measures comes from the spring and not from falling.
RigidBody& WeightlessBody(SceneObject& object) {
    auto* body = object.AddComponent<RigidBody>();
    body->UseGravity = false;
    return *body;
}

// The result can be null, because one test asks before any world was added; the ray check tests
// for that before casting.
PhysicsWorld3D* World3D(Component& c) {
    return c.GetEngine().GetSystem<PhysicsWorld3D>();
}

PhysicsWorld2D* World2D(Component& c) {
    return c.GetEngine().GetSystem<PhysicsWorld2D>();
}

const Kind kKinds[] = {
    {"RigidBody", "PhysicsWorld3D", [](SceneObject& o) -> Component& { return WeightlessBody(o); },
     [](Component& c) { return static_cast<RigidBody&>(c).IsInWorld(); },
     [](Component& c) {
         auto& body = static_cast<RigidBody&>(c);
         body.SetVelocity({1, 0, 0});
         body.AddForce({0, 1, 0});
         // Kinematic goes on and off again, so both directions of the switch are exercised and the
         // body ends up dynamic.
         body.SetIsKinematic(true);
         body.SetIsKinematic(false);
         body.WakeUp();
     }},
    {"BoxCollider", "PhysicsWorld3D",
     [](SceneObject& o) -> Component& { return *o.AddComponent<BoxCollider>(); },
     [](Component& c) {
         PhysicsWorld3D* world = World3D(c);
         RaycastHit hit;
         // The ray starts 5 above the origin and runs 10 downwards, to y = -5, so it passes
         // through a box at the origin. Comparing the collider hit with the member itself means
         // that some other collider in the way would not count as this one.
         return world != nullptr && world->Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u, hit) &&
                hit.collider.Get() == &c;
     },
     [](Component& c) { static_cast<Collider&>(c).ApplySettings(); }},
    {"SpringJoint", "PhysicsWorld3D",
     [](SceneObject& o) -> Component& {
         // The spring acts on the body of its own object, so the body is added before it.
         WeightlessBody(o);
         auto* spring = o.AddComponent<SpringJoint>();
         // The anchor lies 5 along +X while the object sits at the origin, so a working spring
         // shows up as positive x velocity.
         spring->ConnectedAnchor = {5, 0, 0};
         spring->Spring = 100;
         return *spring;
     },
     [](Component& c) {
         // Pulled towards its world anchor through one step, from rest at the origin.
         auto* body = c.GetObject().Find<RigidBody>();
         // Position and velocity are reset before each question. Speed left over from an earlier
         // check would otherwise still read as a pull after the spring was switched off.
         c.GetTransform().SetPosition({0, 0, 0});
         body->SetVelocity({0, 0, 0});
         c.GetEngine().RunFrame();
         return body->GetVelocity().x > 0.1f;
     },
     [](Component& c) { static_cast<SpringJoint&>(c).SetConnectedBody(Ref<RigidBody>()); }},
    {"FixedJoint", "PhysicsWorld3D",
     [](SceneObject& o) -> Component& {
         // Gravity may stay on here, unlike for the spring: the check asks the joint whether it
         // holds and never looks at the body's motion.
         o.AddComponent<RigidBody>();
         return *o.AddComponent<FixedJoint>();
     },
     [](Component& c) {
         c.GetEngine().RunFrame();  // the hold is taken at the step
         return static_cast<FixedJoint&>(c).IsHolding();
     },
     [](Component& c) { static_cast<FixedJoint&>(c).SetConnectedBody(Ref<RigidBody>()); }},
    {"BoxCollider2D", "PhysicsWorld2D",
     [](SceneObject& o) -> Component& { return *o.AddComponent<BoxCollider2D>(); },
     [](Component& c) {
         PhysicsWorld2D* world = World2D(c);
         RaycastHit2D hit;
         return world != nullptr && world->Raycast({0, 5}, {0, -1}, 10, ~0u, hit) && hit.collider.Get() == &c;
     },
     [](Component& c) { static_cast<BoxCollider2D&>(c).ApplySettings(); }},
    {"RigidBody2D", "PhysicsWorld2D",
     [](SceneObject& o) -> Component& {
         auto* body = o.AddComponent<RigidBody2D>();
         // No gravity, so the body does not drift away from the origin during the frames that the
         // tests run.
         body->GravityScale = 0;
         return *body;
     },
     [](Component& c) {
         PhysicsWorld2D* world = World2D(c);
         // Exactly one, not at least one: the tests keep a single 2D body in the engine at a time,
         // so a duplicate entry would fail here as well as a missing one.
         const bool counted = world != nullptr && world->BodyCount() == 1;
         // A cross-check inside the query: the body's own view must match the world's count.
         // Without a world `counted` is false, so the body must then say that it is out.
         EXPECT_EQ(counted, static_cast<RigidBody2D&>(c).IsInWorld()) << "the world's count agrees";
         return counted;
     },
     [](Component& c) {
         auto& body = static_cast<RigidBody2D&>(c);
         body.SetVelocity({1, 0});
         body.MovePosition({0, 0});
         body.ApplySettings();
     }},
};

// Runs each test once per entry of `kKinds`, with a fresh engine and log each time. The engine
// starts without physics worlds; a test adds them when its scenario calls for it.
class WorldMembership : public ::testing::TestWithParam<Kind> {
protected:
    static EngineOptions Options() {
        EngineOptions options;
        // A fixed step of 0.02 s keeps the simulated motion independent of how fast the machine
        // runs the test.
        options.clock = std::make_unique<FixedClock>(0.02);
        return options;
    }
    // Kept out of the constructor so that a test can first let a member live without its world.
    // Both worlds are added whatever the kind.
    void AddWorlds() {
        engine.AddSystem(std::make_unique<PhysicsWorld3D>());
        engine.AddSystem(std::make_unique<PhysicsWorld2D>());
    }
    /// The error lines that `member` wrote about itself.
    std::vector<LogLine> ReportsOf(const Component& member) const {
        std::vector<LogLine> lines;
        for (const LogLine& line : log.Lines()) {
            // The " on " after the type name matters: without it, looking for "BoxCollider" would
            // also pick up lines that begin with "BoxCollider2D".
            if (line.level == LogLevel::Error && line.text.starts_with(member.GetTypeName() + " on ")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Declared before the engine, so it is built first and destroyed last, and captures what is
    // logged while the engine starts and shuts down.
    ScopedLogCapture log;
    Engine engine{Options()};
};

// Goes through the three switches that decide whether a member is live: its own, its object's and
// its parent's. Each is turned off and on again alone, then two of them overlap.
TEST_P(WorldMembership, AMemberIsInTheWorldExactlyWhileLive) {
    const Kind& kind = GetParam();
    AddWorlds();
    SceneObject& parent = engine.CreateObject("Parent");
    SceneObject& object = engine.CreateObject("Member", &parent.GetTransform());
    Component& member = kind.make(object);
    EXPECT_TRUE(kind.inWorld(member)) << "joins as it becomes live";

    member.SetEnabled(false);
    EXPECT_FALSE(kind.inWorld(member)) << "its own switch takes it out";
    member.SetEnabled(true);
    EXPECT_TRUE(kind.inWorld(member));
    object.SetActive(false);
    EXPECT_FALSE(kind.inWorld(member)) << "its object's switch takes it out";
    object.SetActive(true);
    EXPECT_TRUE(kind.inWorld(member));
    parent.SetActive(false);
    EXPECT_FALSE(kind.inWorld(member)) << "a parent's switch takes it out";
    // Switched off while the parent is already inactive, so that turning the parent back on must
    // respect the member's own switch instead of reviving everything below it.
    member.SetEnabled(false);
    parent.SetActive(true);
    EXPECT_FALSE(kind.inWorld(member)) << "stays out while its own switch is off";
    member.SetEnabled(true);
    EXPECT_TRUE(kind.inWorld(member));
    // Used after several departures and returns; a call that reached a stale world entry could
    // show up as a logged error below.
    kind.use(member);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Both passes share one engine, so anything the first pass left in a world would still be there to
// disturb the second.
TEST_P(WorldMembership, ADestroyedMemberLeavesNothingBehindInTheWorld) {
    const Kind& kind = GetParam();
    AddWorlds();
    // The component alone, and the whole object, go through different paths of destruction.
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "the object destroyed" : "the component destroyed");
        SceneObject& object = engine.CreateObject("Member");
        Component& member = kind.make(object);
        ASSERT_TRUE(kind.inWorld(member));
        // Taken before the destruction, because `member` itself must not be touched once the
        // component is freed; the Ref turns false instead.
        Ref<Component> ref = &member;
        if (wholeObject) {
            engine.Destroy(object);
        } else {
            engine.Destroy(member);
        }
        engine.RunFrames(3);  // the worlds step, and are asked, with the member freed
        EXPECT_FALSE(ref);
        RaycastHit hit;
        // Both worlds are asked whatever the kind, since nothing else was put into either of them.
        EXPECT_FALSE(engine.GetSystem<PhysicsWorld3D>()->Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0u, hit));
        RaycastHit2D hit2D;
        EXPECT_FALSE(engine.GetSystem<PhysicsWorld2D>()->Raycast({0, 5}, {0, -1}, 10, ~0u, hit2D));
        EXPECT_EQ(engine.GetSystem<PhysicsWorld2D>()->BodyCount(), 0);
        if (!wholeObject) {
            engine.Destroy(object);  // with the body a joint needed
            engine.RunFrame();
        }
    }
}

// Frames, direct calls and both kinds of switching each give the member another chance to
// complain, yet a single report may come of them.
TEST_P(WorldMembership, WithoutItsWorldAMemberSaysSoOnceAndJoinsAWorldAddedLater) {
    const Kind& kind = GetParam();
    SceneObject& object = engine.CreateObject("Lonely");
    Component& member = kind.make(object);
    engine.RunFrames(3);
    kind.use(member);
    member.SetEnabled(false);
    member.SetEnabled(true);
    object.SetActive(false);
    object.SetActive(true);
    engine.RunFrames(3);
    EXPECT_FALSE(kind.inWorld(member));

    // Each physics component on the object (a joint's body too) reports once, naming the object and
    // the world the program has to add.
    size_t members = 0;
    // For a plain body or collider this loop runs once; for a joint it runs twice, once for the
    // body and once for the joint. `members` is therefore the exact number of errors the whole log
    // may hold.
    for (const auto& c : object.GetComponents()) {
        SCOPED_TRACE(c->GetTypeName());
        const std::vector<LogLine> reports = ReportsOf(*c);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].context, "Lonely");
        EXPECT_THAT(reports[0].text, HasSubstr("Lonely"));
        EXPECT_THAT(reports[0].text, HasSubstr(kind.world));
        EXPECT_THAT(reports[0].text, HasSubstr("AddSystem"));
        ++members;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), members) << "and nothing else";

    // A world added later is joined at the member's next switch-on, without another word.
    AddWorlds();
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_TRUE(kind.inWorld(member));
    kind.use(member);
    EXPECT_EQ(log.Count(LogLevel::Error), members);
}

// No frame is run, so the reports must already be written when the components are added. Two
// objects carry the same type, which shows that the report is limited per member and not per type.
TEST(WorldMembershipReport, EachMemberWithoutItsWorldIsReportedOnItsOwn) {
    ScopedLogCapture log;
    Engine engine;
    engine.CreateObject("A").AddComponent<RigidBody>();
    engine.CreateObject("B").AddComponent<RigidBody>();
    engine.CreateObject("C").AddComponent<BoxCollider2D>();
    std::vector<std::string> named;
    for (const LogLine& line : log.Lines()) {
        if (line.level == LogLevel::Error) named.push_back(line.context);
    }
    // Checks order and number together: a second report from any of the three objects would fail
    // it.
    EXPECT_THAT(named, ::testing::ElementsAre("A", "B", "C"));
}

INSTANTIATE_TEST_SUITE_P(PhysicsMembers, WorldMembership, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             // Ends up in the test's name, as in ".../SpringJoint", so kind names
                             // must be unique and hold only letters, digits and underscores, as
                             // GoogleTest requires.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace platform::test
