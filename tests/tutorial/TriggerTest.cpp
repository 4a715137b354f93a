// The stage triggers: collision records in 3D and 2D, distance records, event triggers, and the stage
// edge cases around them (missing targets, 'None' kinds, late clicks, skipping while a stage waits,
// stale module entries), plus callback lists changed by their own callbacks.

#include <string>
#include <vector>

#include "TutorialFixture.h"
#include "platform/core/objects/ColliderEvents.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/RigidBody2D.h"
#include "platform/ui/Button.h"
#include "tutorial/Actions.h"
#include "tutorial/CollisionListener.h"
#include "tutorial/TutorialEventTrigger.h"
#include "tutorial/modules/TutorialModule.h"

namespace QUORVANT::TUTORIAL_SYSTEM::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// Counts instead of using Find, because Find cannot tell one component from two, and the tests
// need to know that wiring did not add a second body or listener. The cast also matches classes
// derived from T.
template <class T>
int CountOf(const platform::SceneObject& object) {
    int count = 0;
    for (const auto& component : object.GetComponents())
        count += dynamic_cast<T*>(component.get()) != nullptr;
    return count;
}

// Works on its own copy and replaces any transform the object already had, so the caller's object
// is left unchanged.
json Placed(json object, json position) {
    object["transform"] = {{"position", std::move(position)}};
    return object;
}

/// A falling ball with a dynamic body, 3D or 2D, carrying `tag`.
json Ball(const std::string& name, const std::string& tag, bool twoD, json position) {
    // Both branches give an array with the collider first and the body second. No body settings
    // are given, so the ball falls under the engine's defaults.
    json components = twoD
                          ? json{{{"type", "BoxCollider2D"}, {"Size", {0.5, 0.5}}}, {{"type", "RigidBody2D"}}}
                          : json{{{"type", "SphereCollider"}, {"Radius", 0.5}}, {{"type", "RigidBody"}}};
    return Placed({{"name", name}, {"tag", tag}, {"components", components}}, std::move(position));
}

/// The watched pad (id "pad") at the origin: a wide flat box, 3D or 2D, with `body` added when given.
json Pad(bool twoD, bool isTrigger, json body = nullptr) {
    // The collider is added first and the optional body after it. Without a body the wiring has to
    // supply one, which is the case that several tests look at.
    json components = json::array();
    if (twoD) {
        components.push_back({{"type", "BoxCollider2D"}, {"Size", {8, 0.5}}, {"IsTrigger", isTrigger}});
    } else {
        components.push_back({{"type", "BoxCollider"}, {"Size", {8, 0.5, 8}}, {"IsTrigger", isTrigger}});
    }
    // A null value, the default, stands for a pad without a body.
    if (!body.is_null()) components.push_back(std::move(body));
    return Placed({{"id", "pad"}, {"name", "Pad"}, {"components", components}}, {0, 0, 0});
}

/// A collision record watching the pad for `tag`.
json WatchPad(const std::string& tag, bool twoD, bool isTrigger) {
    // Only the reference that belongs to the chosen dimension is filled in, under a key picked by
    // twoD. The other collider field stays unset.
    return {{"CollisionTag", tag},
            {"IsTrigger", isTrigger},
            {"Collider2D", twoD},
            {twoD ? "YourCollider2D" : "YourCollider", {{"ref", "pad"}}}};
}

// Moves only when a test calls it. Placed after the stage under test, it gives the tutorial
// somewhere to go on to, so completing that stage does not also complete the tutorial and add
// further log lines.
json ManualStage(const std::string& name) {
    return StageObject(name, {{"StageStartTrigger", "ManualCall"}, {"StageEndTrigger", "ManualCall"}});
}

// --- Collision records -----------------------------------------------------------------------------

struct CollisionCase {
    // Becomes the test's name suffix through the function given to the instantiation below.
    const char* name;
    // Selects the dimension of the pad, the balls and the record together, so they can touch each
    // other.
    bool twoD;
    bool isTrigger;    // the record's choice; the scene gives the pad the opposite
    bool start;        // the record starts the stage (else it completes it)
    const char* body;  // nullptr: the pad has no body of its dimension
};

class TriggerCollision : public TutorialTest, public ::testing::WithParamInterface<CollisionCase> {};

// A ball whose tag differs only in letter case touches the pad first and does nothing; a ball with the
// exact tag touches it later and starts or completes the stage. The pad's trigger flag follows the
// record, a pad without a body gets a kinematic one (with an Info line) and stays where it was put,
// and an existing body is left alone.
TEST_P(TriggerCollision, ExactTagFiresPadStays) {
    // One body of test code covers starting and completing, so the expected log is built up step
    // by step from the case's fields.
    const CollisionCase& c = GetParam();
    json body = nullptr;
    if (c.body != nullptr) body = json::parse(c.body);
    // When the collision starts the stage, the end is manual, so the stage stays current. When the
    // collision ends it, the stage starts by itself, and its start line is in the log before any
    // ball matters.
    json fields = c.start ? json{{"StageStartTrigger", "Collision"},
                                 {"StartCollisionTarget", WatchPad("Player", c.twoD, c.isTrigger)},
                                 {"StageEndTrigger", "ManualCall"}}
                          : json{{"StageEndTrigger", "Collision"},
                                 {"EndCollisionTarget", WatchPad("Player", c.twoD, c.isTrigger)}};
    // The pad is built with the opposite trigger flag, so a correct flag later on can only come
    // from the wiring. The balls are at x = -2 and x = 2, both above the 8 wide pad but apart from
    // each other.
    Start(SceneWith({}, {TutorialObject("T0", {StageObject("Touch", fields), ManualStage("Next")})},
                    {Pad(c.twoD, !c.isTrigger, body), Ball("Decoy", "player", c.twoD, {-2, 1.25, 0}),
                     Ball("Hero", "Player", c.twoD, {2, 6, 0})}));

    // Lines are added in the order they are logged: the added body is reported while the stage is
    // wired, before the automatic start.
    std::vector<TutorialLine> expected;
    if (c.body == nullptr) {
        expected.push_back({kInfo,
                            c.twoD ? "Added rigidbody2D to Target Collider(name:Pad) 2D in stage 'Touch'"
                                   : "Added rigidbody to Target Collider(name:Pad) in stage 'Touch'",
                            "Pad"});
    }
    if (!c.start) expected.push_back({kInfo, "Stage: Touch started", "Touch"});

    // At this moment the decoy, dropped from 1.25, has arrived, and the hero, dropped from 6, has
    // not. The two assertions that follow guard this timing; without them an unchanged log would
    // prove nothing about the tag.
    RunUntil(0.7);
    ASSERT_LT(Named("Decoy").GetTransform().GetPosition().y, 1.0f) << "the decoy has reached the pad";
    ASSERT_GT(Named("Hero").GetTransform().GetPosition().y, 3.0f) << "the hero is still falling";
    EXPECT_THAT(TutorialLog(), ElementsAreArray(expected)) << "'player' is not 'Player'";

    RunUntil(2.0);
    const platform::SceneObject& pad = Named("Pad");
    // The trigger flag is checked by its effect on the ball as well as by its value further down.
    // From a start at 6, a height below -1 means that the ball went through, and one above 0.3
    // that the pad held it.
    const float heroY = Named("Hero").GetTransform().GetPosition().y;
    if (c.isTrigger) {
        EXPECT_LT(heroY, -1.0f) << "the pad was made a trigger volume: the hero falls through";
    } else {
        EXPECT_GT(heroY, 0.3f) << "the pad was made solid: the hero rests on it";
    }
    if (c.start) {
        expected.push_back({kInfo, "Stage: Touch started", "Touch"});
    } else {
        expected.push_back({kSuccessful, "Stage: Touch completed", "Touch"});
    }
    // The whole log is compared, so a second firing, or a firing by the decoy, would fail here.
    EXPECT_THAT(TutorialLog(), ElementsAreArray(expected));
    // A stage that has just started is still current and leaves the index at 1. Completing it
    // wires "Next" and moves the index to 2.
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, c.start ? 1 : 2);

    // The pad gets a body but must neither fall nor be pushed by the ball, which holds for
    // kinematic and static bodies.
    EXPECT_EQ(pad.GetTransform().GetPosition(), platform::Vec3(0, 0, 0)) << "the watched pad stays put";
    EXPECT_EQ(CountOf<CollisionListener>(pad), 1);
    if (c.twoD) {
        ASSERT_EQ(CountOf<platform::RigidBody2D>(pad), 1);
        EXPECT_EQ(pad.Find<platform::BoxCollider2D>()->IsTrigger, c.isTrigger);
        // The case's own 2D body is static, while an added one is kinematic, so the type tells
        // whether the existing body was replaced or altered.
        EXPECT_EQ(pad.Find<platform::RigidBody2D>()->BodyType,
                  c.body == nullptr ? platform::BodyType2D::Kinematic : platform::BodyType2D::Static);
    } else {
        ASSERT_EQ(CountOf<platform::RigidBody>(pad), 1);
        EXPECT_EQ(pad.Find<platform::Collider>()->IsTrigger, c.isTrigger);
        EXPECT_TRUE(pad.Find<platform::RigidBody>()->IsKinematic);
        // Both kinds of 3D body are kinematic, so the mass is what tells them apart: 1 for an
        // added one, 3 for the one from the scene.
        EXPECT_EQ(pad.Find<platform::RigidBody>()->Mass, c.body == nullptr ? 1.0f : 3.0f)
            << "an existing body keeps its settings";
    }
}

// Kept as JSON text because the case struct holds plain string pointers; the test parses it. The
// mass of 3 differs from the default of 1 and so marks the body as the scene's own.
constexpr const char* kKinematicBody3D = R"({"type": "RigidBody", "IsKinematic": true, "Mass": 3})";
constexpr const char* kStaticBody2D = R"({"type": "RigidBody2D", "BodyType": "Static"})";

// Within each dimension the four rows cover contact and overlap, each once as a start and once as
// an end. Two of the four bring their own body and two rely on the added one.
INSTANTIATE_TEST_SUITE_P(
    TriggerKinds, TriggerCollision,
    ::testing::Values(CollisionCase{"Contact3DEnd", false, false, false, nullptr},
                      CollisionCase{"Overlap3DStart", false, true, true, nullptr},
                      CollisionCase{"Contact3DStartOwnBody", false, false, true, kKinematicBody3D},
                      CollisionCase{"Overlap3DEndOwnBody", false, true, false, kKinematicBody3D},
                      CollisionCase{"Contact2DEnd", true, false, false, nullptr},
                      CollisionCase{"Overlap2DStart", true, true, true, nullptr},
                      CollisionCase{"Contact2DStartOwnBody", true, false, true, kStaticBody2D},
                      CollisionCase{"Overlap2DEndOwnBody", true, true, false, kStaticBody2D}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return std::string(info.param.name); });

using TriggerStage = TutorialTest;

// The record's tag is read at the contact, not when the stage was wired.
TEST_F(TriggerStage, ACollisionRecordComparesWithItsTagAsItIsAtTheContact) {
    // The ball carries the tag "Hero" while the record is wired for "Player", so without the
    // change below the contact would not count.
    Start(
        SceneWith({},
                  {TutorialObject(
                      "T0", {StageObject("Touch", {{"StageEndTrigger", "Collision"},
                                                   {"EndCollisionTarget", WatchPad("Player", false, false)}}),
                             ManualStage("Next")})},
                  {Pad(false, false), Ball("Hero", "Hero", false, {0, 3, 0})}));
    // Written to the live stage after wiring and before the ball lands. A tag copied at wiring
    // time would still be "Player" and the stage would never complete.
    StageNamed("Touch").EndCollisionTarget.CollisionTag = "Hero";
    RunUntil(2.0);
    EXPECT_TRUE(StageNamed("Touch").StageIsCompleted);
}

// Both stages leave a start callback on the same pad. When the second ball lands, the first stage's
// callback names a stage that is no longer current: the manager ignores it without a word, and only
// the second stage starts.
TEST_F(TriggerStage, TwoStagesWatchingOnePadMoveOnlyTheCurrentOne) {
    json ok = {{"id", "ok"}, {"name", "OK"}, {"components", {{{"type", "Button"}}}}};
    // "First" starts on a collision but ends on a button, so the test decides when "Second" is
    // wired: after the early ball has landed and while the late one is still in the air.
    Start(SceneWith(
        {},
        {TutorialObject("T0",
                        {StageObject("First", {{"StageStartTrigger", "Collision"},
                                               {"StartCollisionTarget", WatchPad("Player", false, false)},
                                               {"StageEndTrigger", "ButtonClick"},
                                               {"EndButtonTarget", {{"ref", "ok"}}}}),
                         StageObject("Second", {{"StageStartTrigger", "Collision"},
                                                {"StartCollisionTarget", WatchPad("Player", false, false)},
                                                {"StageEndTrigger", "ManualCall"}}),
                         ManualStage("Third")})},
        {Pad(false, false), Ball("Early", "Player", false, {-2, 1.25, 0}),
         Ball("Late", "Player", false, {2, 6, 0}), ok}));
    RunUntil(0.7);
    // The late ball must still be falling when "Second" is wired, or its contact would come too
    // soon for that stage.
    ASSERT_GT(Named("Late").GetTransform().GetPosition().y, 3.0f);
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "First start"));
    // Completes "First" and wires "Second" on the same pad. The callback left by "First" is not
    // removed.
    Named("OK").Find<platform::Button>()->Press();
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);

    RunUntil(2.0);
    ASSERT_LT(Named("Late").GetTransform().GetPosition().y, 1.0f) << "the late ball has landed";
    // "First start" appears once although the late ball reached its callback too. The manager's
    // check of the current stage keeps the old callback from starting it again.
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "First start", "First end", "Second start"));
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2) << "the first stage's callback moved nothing";
    EXPECT_FALSE(StageNamed("Second").StageIsCompleted);
    // The body is reported for "First" only: when "Second" is wired, the pad already has one.
    EXPECT_THAT(Messages(),
                ElementsAre("Added rigidbody to Target Collider(name:Pad) in stage 'First'",
                            "Stage: First started", "Stage: First completed", "Stage: Second started"));
    EXPECT_EQ(Named("Pad").Find<CollisionListener>()->OnCollision.Count(), 2u) << "one callback per stage";
}

// --- Distance records ------------------------------------------------------------------------------

// Hand at the origin; Goal at (2, 0, 0) in the world, placed (1, 0, 0) below Rig at (1, 0, 0).
json HandAndGoal() {
    // The goal's own position is relative to its parent, so it ends up at x = 1 + 1 = 2. A test of
    // local positions would measure 1 instead of 2 and fire too early.
    json goal = Placed({{"id", "goal"}, {"name", "Goal"}}, {1, 0, 0});
    return json::array({Placed({{"id", "hand"}, {"name", "Hand"}}, {0, 0, 0}),
                        Placed({{"name", "Rig"}, {"children", {goal}}}, {1, 0, 0})});
}

TEST_F(TriggerStage, DistanceFiresOnlyBelowTheMinimumOnceAndThenIsNoLongerTested) {
    // Both records watch the same pair of objects with different limits, 2 for the start and 0.5
    // for the end. They are wired together, so the end record is already being tested before the
    // stage has started.
    Start(SceneWith(
        {},
        {TutorialObject(
            "T0",
            {StageObject("Near",
                         {{"StageStartTrigger", "Distance"},
                          {"StartDistanceTriggerTarget",
                           {{"A", {{"ref", "hand"}}}, {"B", {{"ref", "goal"}}}, {"MinDistance", 2}}},
                          {"StageEndTrigger", "Distance"},
                          {"EndDistanceTriggerTarget",
                           {{"A", {{"ref", "hand"}}}, {"B", {{"ref", "goal"}}}, {"MinDistance", 0.5}}}}),
             ManualStage("Later")})},
        HandAndGoal()));
    TutorialStage& near = StageNamed("Near");
    EXPECT_EQ(Manager().OnUpdate.Count(), 2u) << "both records are tested every frame";

    // The hand is at 0 and the goal at 2, so the distance equals the limit. The comparison is
    // strict, and several frames go by without a firing.
    engine.RunFrames(5);
    EXPECT_FALSE(near.StartDistanceTriggerTarget.IsCompleted()) << "a distance of exactly 2 is not below 2";
    EXPECT_THAT(Notes(), ElementsAre("T0 started"));

    // The distance becomes 2 - 0.01 = 1.99, below the start limit but far above the end limit of
    // 0.5.
    Named("Hand").GetTransform().SetPosition({0.01f, 0, 0});
    engine.RunFrame();
    EXPECT_TRUE(near.StartDistanceTriggerTarget.IsCompleted()) << "1.99 fires at the next test";
    EXPECT_FALSE(near.EndDistanceTriggerTarget.IsCompleted());
    EXPECT_EQ(Manager().OnUpdate.Count(), 1u) << "the fired record took itself out";
    // The record fired in the frame before; the start routine then waits for the next frame, so
    // the event is looked for after this one.
    engine.RunFrame();
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "Near start"));

    // Away and back again: the start record has fired for good.
    Named("Hand").GetTransform().SetPosition({-5, 0, 0});
    // At x = -5 the distance is 7. Going out of range must not arm the record again for the return
    // to 1.99.
    engine.RunFrames(3);
    Named("Hand").GetTransform().SetPosition({0.01f, 0, 0});
    engine.RunFrames(3);
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "Near start"));

    // The distance is now 2 - 1.6 = 0.4, which the end record accepts at its next test.
    Named("Hand").GetTransform().SetPosition({1.6f, 0, 0});
    engine.RunFrame();
    EXPECT_TRUE(near.StageIsCompleted) << "0.4 is below the end record's 0.5";
    // Both records have fired and taken themselves out, so the manager has nothing left to test
    // each frame.
    EXPECT_EQ(Manager().OnUpdate.Count(), 0u);
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);
    EXPECT_THAT(Messages(), ElementsAre("Stage: Near started", "Stage: Near completed"));
}

// A record naming only one of its objects is wired and reports the missing one at every test, with
// the other's object as context; wiring the stage again still tests each record once per frame.
TEST_F(TriggerStage, DistanceWithOneObjectMissingReportsItEveryFrame) {
    // The start record lacks A and the end record lacks B. This differs from a record without
    // either object, which is refused when the stage is wired.
    Start(SceneWith(
        {},
        {TutorialObject("T0",
                        {StageObject("Lost", {{"StageStartTrigger", "Distance"},
                                              {"StartDistanceTriggerTarget", {{"B", {{"ref", "goal"}}}}},
                                              {"StageEndTrigger", "Distance"},
                                              {"EndDistanceTriggerTarget", {{"A", {{"ref", "hand"}}}}}})})},
        HandAndGoal()));
    // The last field is the log line's context object: the one that is still present, so a reader
    // of the log can find the record through it.
    const TutorialLine aMissing{kError, "Tutorial Distance Trigger Error: A is null !!", "Goal"};
    const TutorialLine bMissing{kError, "Tutorial Distance Trigger Error: B is null !!", "Hand"};
    // Drops whatever was logged while the scene was starting, so that the lines can be counted per
    // frame.
    log.Clear();
    engine.RunFrames(3);
    // Three frames give six lines. Within each frame the start record is tested before the end
    // record.
    EXPECT_THAT(TutorialLog(), ElementsAre(aMissing, bMissing, aMissing, bMissing, aMissing, bMissing));

    // Wiring the stage again must replace its two entries in the update list. Had they been added
    // a second time, the count would be 4 and each frame would log every line twice.
    StageNamed("Lost").StartTheStage();
    EXPECT_EQ(Manager().OnUpdate.Count(), 2u);
    log.Clear();
    engine.RunFrames(2);
    EXPECT_THAT(TutorialLog(), ElementsAre(aMissing, bMissing, aMissing, bMissing));

    engine.Destroy(Named("Goal"));
    // The destruction is given a frame to take effect, and the lines of that frame are thrown away
    // before counting starts.
    engine.RunFrame();
    log.Clear();
    engine.RunFrame();
    // The start record now lacks both objects but still logs one line: A is reported and the test
    // of that record stops there. The end record does not use the goal and is unaffected.
    EXPECT_THAT(
        TutorialLog(),
        ElementsAre(TutorialLine{kError, "Tutorial Distance Trigger Error: A is null !!", ""}, bMissing))
        << "with neither object there is no context";
    EXPECT_THAT(Notes(), ElementsAre("T0 started"));
}

// --- Event triggers --------------------------------------------------------------------------------

enum class Act { Press, SwitchOff, SwitchOn, Destroy, Call, KindToOnDisable };

// Supplies readable text for failure messages, so that a failing step is shown by name and not as
// a number.
const char* ActName(Act act) {
    switch (act) {
        case Act::Press:
            return "press";
        case Act::SwitchOff:
            return "switch off";
        case Act::SwitchOn:
            return "switch on";
        case Act::Destroy:
            return "destroy";
        case Act::Call:
            return "call";
        case Act::KindToOnDisable:
            return "kind to OnDisable";
    }
    // Reached only by a value outside the enumerators; each named one returns from the switch.
    return "?";
}

struct EventCase {
    const char* name;
    // Text of the EventType as the scene data gives it, so reading the kind from the scene is part
    // of what is tested.
    const char* kind;
    const char* collider;   // a component on the trigger's object, or nullptr
    bool notice;            // the set-up asks for a collider
    // Carried out in order on the same object, each one starting from the state that the earlier
    // ones left behind.
    std::vector<Act> idle;  // acts that must not fire the trigger
    Act fire;
};

class TriggerEvent : public TutorialTest, public ::testing::WithParamInterface<EventCase> {
protected:
    // Carries out one act on the bell and then runs a frame, so that effects which come with the
    // next frame, such as a destruction, are in place when the caller checks.
    void Do(Act act) {
        // Looked up anew for each act. The lookup also finds an object that is switched off, which
        // switching it on again needs.
        platform::SceneObject& bell = Named("Bell");
        switch (act) {
            case Act::Press:
                platform::DeliverPointerPress(bell);
                break;
            case Act::SwitchOff:
                bell.SetActive(false);
                break;
            case Act::SwitchOn:
                bell.SetActive(true);
                break;
            case Act::Destroy:
                engine.Destroy(bell);
                break;
            case Act::Call:
                bell.Find<TutorialEventTrigger>()->CallMyEvent();
                break;
            case Act::KindToOnDisable:
                // Changes the kind after the trigger has been set up. In the row that uses it,
                // switching the object off afterwards does not fire the trigger and a direct call
                // still does, so the kind given at set-up stays in force.
                bell.Find<TutorialEventTrigger>()->EventType = EventType::OnDisable;
                break;
        }
        engine.RunFrame();
    }
};

// The trigger ends the stage "Ring". Acts that do not belong to its kind leave the stage waiting; the
// act of its kind completes it.
TEST_P(TriggerEvent, OnlyTheActOfItsKindCompletesTheStage) {
    const EventCase& c = GetParam();
    json components = {{{"type", "TutorialEventTrigger"}, {"EventType", c.kind}}};
    // An array from the start, so the optional collider can be appended after the trigger.
    if (c.collider != nullptr) components.push_back(json::parse(c.collider));
    Start(
        SceneWith({},
                  {TutorialObject("T0", {StageObject("Ring", {{"StageEndTrigger", "Event"},
                                                              {"EndEventTriggerTarget", {{"ref", "bell"}}}}),
                                         ManualStage("Next")})},
                  {{{"id", "bell"}, {"name", "Bell"}, {"components", components}}}));
    // Lets the automatic start of "Ring" finish, so that its line is in the log before any act is
    // tried.
    engine.RunFrame();
    std::vector<TutorialLine> expected;
    // The request for a collider is logged during set-up, ahead of the start line.
    if (c.notice) expected.push_back({kNormal, "Please add a collider! Event Trigger:Bell", "Bell"});
    expected.push_back({kInfo, "Stage: Ring started", "Ring"});
    EXPECT_THAT(TutorialLog(), ElementsAreArray(expected)) << "an OnEnable firing at load reaches no stage";
    // A trigger loaded with the kind 'None' turns itself into a manual one, which is why that row
    // is fired by a direct call.
    if (std::string(c.kind) == "None") {
        EXPECT_EQ(Named("Bell").Find<TutorialEventTrigger>()->EventType, EventType::ManualCall);
    }

    // Checked after every single act, so a failure points to the act that fired the trigger and
    // not just to the whole sequence.
    for (Act act : c.idle) {
        SCOPED_TRACE(ActName(act));
        Do(act);
        EXPECT_FALSE(StageNamed("Ring").StageIsCompleted);
    }
    Do(c.fire);
    EXPECT_TRUE(StageNamed("Ring").StageIsCompleted) << ActName(c.fire);
    expected.push_back({kSuccessful, "Stage: Ring completed", "Ring"});
    // Comparing the full log also shows that the idle acts logged nothing and that the last act
    // completed the stage exactly once.
    EXPECT_THAT(TutorialLog(), ElementsAreArray(expected));
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);
}

// The two shapes separate the collider cases: a 3D collider satisfies the click kind, while a 2D
// one alone still brings the notice and leaves a press without effect.
constexpr const char* kSphere = R"({"type": "SphereCollider", "Radius": 0.5})";
constexpr const char* kBox2D = R"({"type": "BoxCollider2D"})";

// Kinds other than a click also get a sphere, so a press that does nothing there is down to the
// kind and not to a missing collider. The OnEnable row switches the object off first, because it
// is loaded switched on and needs a real change to fire. A click trigger without a 3D collider
// still answers a direct call.
INSTANTIATE_TEST_SUITE_P(
    TriggerKinds, TriggerEvent,
    ::testing::Values(
        EventCase{"None", "None", kSphere, false, {Act::Press, Act::SwitchOff, Act::SwitchOn}, Act::Call},
        EventCase{"ManualCall",
                  "ManualCall",
                  kSphere,
                  false,
                  {Act::KindToOnDisable, Act::SwitchOff, Act::SwitchOn, Act::Press},
                  Act::Call},
        EventCase{"OnEnable", "OnEnable", kSphere, false, {Act::Press, Act::SwitchOff}, Act::SwitchOn},
        EventCase{"OnDisable", "OnDisable", kSphere, false, {Act::Press}, Act::SwitchOff},
        EventCase{"OnDestroy",
                  "OnDestroy",
                  kSphere,
                  false,
                  {Act::Press, Act::SwitchOff, Act::SwitchOn},
                  Act::Destroy},
        EventCase{
            "OnClickWithCollider", "OnClick", kSphere, false, {Act::SwitchOff, Act::SwitchOn}, Act::Press},
        EventCase{"OnClickWithoutCollider", "OnClick", nullptr, true, {Act::Press}, Act::Call},
        EventCase{"OnClickWithOnly2DCollider", "OnClick", kBox2D, true, {Act::Press}, Act::Call}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// A button's click event calls the trigger's CallMyEvent. A firing before the stage is wired reaches
// no stage; once wired, every firing calls the stage's start again.
TEST_F(TriggerStage, AButtonSceneEventFiresAManualEventTriggerThatStartsAStage) {
    // No EventType is given, so the trigger keeps its default kind and is fired through
    // CallMyEvent.
    json bell = {{"id", "bell"}, {"name", "Bell"}, {"components", {{{"type", "TutorialEventTrigger"}}}}};
    // The click list has one entry, which names the object, the component on it and the operation
    // to call. The link is made entirely by scene data.
    json go = {{"id", "go"},
               {"name", "Go"},
               {"components",
                {{{"type", "Button"},
                  {"OnClick",
                   {{{"target", {{"ref", "bell"}, {"component", "TutorialEventTrigger"}}},
                     {"operation", "CallMyEvent"}}}}}}}};
    // "Ring" comes second, so its trigger has no listener from the stage until "First" completes.
    Start(SceneWith(
        {},
        {TutorialObject(
            "T0", {ManualStage("First"), StageObject("Ring", {{"StageStartTrigger", "Event"},
                                                              {"StartEventTriggerTarget", {{"ref", "bell"}}},
                                                              {"StageEndTrigger", "ManualCall"}})})},
        {bell, go}));
    platform::Button& button = *Named("Go").Find<platform::Button>();
    // This firing comes too early and is not remembered: when "Ring" is wired later, it still
    // waits for a new press.
    button.Press();
    engine.RunFrame();
    EXPECT_THAT(Notes(), ElementsAre("T0 started")) << "the stage was not wired yet";

    // Completing the first stage wires "Ring" and with it the callback on the trigger.
    StageNamed("First").StageCompleted();
    button.Press();
    engine.RunFrame();
    // The callback stays after the first firing, so a second press starts the running stage again
    // and the start event and line appear twice.
    button.Press();
    engine.RunFrame();
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "First end", "Ring start", "Ring start"));
    EXPECT_THAT(Messages(),
                ElementsAre("Stage: First completed", "Stage: Ring started", "Stage: Ring started"));
}

// --- Stage wiring edge cases -----------------------------------------------------------------------

// Every stage names a kind whose target is missing, at the start and at the end: each reports one
// error naming the stage and the field, and nothing is wired. Completing a stage by hand wires the next.
TEST_F(TriggerStage, AKindWithoutItsTargetReportsTheStageAndWiresNothing) {
    struct Case {
        json stage;
        const char* startError;
        const char* endError;
    };
    // The expected texts sit beside the stages they belong to. Both collision records fail for
    // different reasons: the first names no collider, and the second names one for the dimension
    // it does not ask for.
    const std::vector<Case> cases = {
        {StageObject("Buttons", {{"StageStartTrigger", "ButtonClick"}, {"StageEndTrigger", "ButtonClick"}}),
         "Stage: Buttons, StageStartTrigger is ButtonClick but StartButtonTarget is not set; nothing is "
         "wired",
         "Stage: Buttons, StageEndTrigger is ButtonClick but EndButtonTarget is not set; nothing is wired"},
        {StageObject("Events", {{"StageStartTrigger", "Event"}, {"StageEndTrigger", "Event"}}),
         "Stage: Events, StageStartTrigger is Event but StartEventTriggerTarget is not set; nothing is wired",
         "Stage: Events, StageEndTrigger is Event but EndEventTriggerTarget is not set; nothing is wired"},
        {StageObject(
             "Colliders",
             {{"StageStartTrigger", "Collision"},
              {"StartCollisionTarget", {{"CollisionTag", "Player"}}},
              {"StageEndTrigger", "Collision"},
              // A 3D collider is named, but the record asks for the 2D one.
              {"EndCollisionTarget",
               {{"CollisionTag", "Player"}, {"Collider2D", true}, {"YourCollider", {{"ref", "pad"}}}}}}),
         "Stage: Colliders, StageStartTrigger is Collision but StartCollisionTarget.YourCollider is not set; "
         "nothing is wired",
         "Stage: Colliders, StageEndTrigger is Collision but EndCollisionTarget.YourCollider2D is not set; "
         "nothing is wired"},
        {StageObject("Distances", {{"StageStartTrigger", "Distance"},
                                   {"StartDistanceTriggerTarget", {{"MinDistance", 5}}},
                                   {"StageEndTrigger", "Distance"}}),
         "Stage: Distances, StageStartTrigger is Distance but StartDistanceTriggerTarget is not set; nothing "
         "is "
         "wired",
         "Stage: Distances, StageEndTrigger is Distance but EndDistanceTriggerTarget is not set; nothing is "
         "wired"},
    };
    // The stages are taken from the table in order, so position i in the tutorial matches cases[i]
    // in the loop below.
    json stages = json::array();
    for (const Case& c : cases) stages.push_back(c.stage);
    stages.push_back(ManualStage("Last"));
    Start(SceneWith({}, {TutorialObject("T0", stages)}, {Pad(false, false)}));

    // The first stage is wired by Start. Each later one is wired by completing the stage before
    // it, after the log has been cleared, so every round sees one stage's lines only.
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = cases[i].stage["name"].get<std::string>();
        SCOPED_TRACE(name);
        std::vector<TutorialLine> expected;
        if (i > 0) {
            log.Clear();
            const std::string previous = cases[i - 1].stage["name"].get<std::string>();
            // The previous stage never started, yet completing it by hand works and moves the
            // tutorial on. A missing target therefore does not lock the tutorial for good.
            StageNamed(previous).StageCompleted();
            expected.push_back({kSuccessful, "Stage: " + previous + " completed", previous});
        }
        // The start error comes before the end error: a failed start wiring does not keep the end
        // from being looked at.
        expected.push_back({kError, cases[i].startError, name});
        expected.push_back({kError, cases[i].endError, name});
        EXPECT_THAT(TutorialLog(), ElementsAreArray(expected));
        engine.RunFrames(3);
        EXPECT_THAT(TutorialLog(), ElementsAreArray(expected)) << "nothing was wired that runs later";
        EXPECT_THAT(Notes(), Not(Contains(name + " start"))) << "the stage never started";
    }
    // Looks at what wiring would leave behind: no distance test on the manager, and on the pad
    // neither a listener nor a body of either dimension, although the "Colliders" stage names the
    // pad's 3D collider.
    EXPECT_EQ(Manager().OnUpdate.Count(), 0u);
    EXPECT_EQ(CountOf<CollisionListener>(Named("Pad")), 0);
    EXPECT_EQ(CountOf<platform::RigidBody>(Named("Pad")), 0);
    EXPECT_EQ(CountOf<platform::RigidBody2D>(Named("Pad")), 0);
}

// 'None' is reported at the start and at the end. With 'None' as start the end trigger is wired all the
// same; with 'None' as end the stage stays shown.
TEST_F(TriggerStage, NoneAsStartStillWiresTheEndAndNoneAsEndLeavesTheStageShown) {
    json ok = {{"id", "ok"}, {"name", "OK"}, {"components", {{{"type", "Button"}}}}};
    Start(SceneWith({},
                    {TutorialObject("T0", {StageObject("NoStart", {{"StageStartTrigger", "None"},
                                                                   {"StageEndTrigger", "ButtonClick"},
                                                                   {"EndButtonTarget", {{"ref", "ok"}}}}),
                                           StageObject("NoEnd", {{"StageEndTrigger", "None"}})})},
                    {ok}));
    // The end trigger is a valid button, so only the start is reported, and no start line follows
    // however many frames pass.
    engine.RunFrames(3);
    EXPECT_THAT(TutorialLog(), ElementsAre(TutorialLine{
                                   kError,
                                   "Stage: NoStart, Please select a Trigger Type for StageStartTrigger. "
                                   "('None' is invalid for StartTrigger)",
                                   "NoStart"}));
    // The stage completes although it never started. This wires "NoEnd", which starts by itself.
    Named("OK").Find<platform::Button>()->Press();
    // Far beyond the 0.05 s after which an automatic end with no delay would have come, so a stage
    // still open here has no end wired at all.
    RunUntil(2.0);
    // For "NoEnd" the error precedes the start line, because wiring reports at once while the
    // start waits for the next frame.
    EXPECT_THAT(
        TutorialLog(),
        ElementsAre(TutorialLine{kError,
                                 "Stage: NoStart, Please select a Trigger Type for StageStartTrigger. "
                                 "('None' is invalid for StartTrigger)",
                                 "NoStart"},
                    TutorialLine{kSuccessful, "Stage: NoStart completed", "NoStart"},
                    TutorialLine{kError,
                                 "Stage: NoEnd, Please select a Trigger Type for StageEndTrigger. "
                                 "('None' is invalid for EndTrigger)",
                                 "NoEnd"},
                    TutorialLine{kInfo, "Stage: NoEnd started", "NoEnd"}));
    EXPECT_FALSE(StageNamed("NoEnd").StageIsCompleted);
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "NoStart end", "NoEnd start"));
}

// A start button pressed again after its stage completed: the start routine passes the completed stage
// over, so the tutorial moves on past its current stage without completing it, and finishes when that
// stage was its last.
TEST_F(TriggerStage, AStartButtonPressedAfterItsStageCompletedMovesTheTutorialOn) {
    json go = {{"id", "go"}, {"name", "Go"}, {"components", {{{"type", "Button"}}}}};
    json done = {{"id", "done"}, {"name", "Done"}, {"components", {{{"type", "Button"}}}}};
    // "A" has separate buttons for its start and its end, so its start can be asked for again once
    // it is over.
    Start(SceneWith({},
                    {TutorialObject("T0", {StageObject("A", {{"StageStartTrigger", "ButtonClick"},
                                                             {"StartButtonTarget", {{"ref", "go"}}},
                                                             {"StageEndTrigger", "ButtonClick"},
                                                             {"EndButtonTarget", {{"ref", "done"}}}}),
                                           ManualStage("B"), ManualStage("C")})},
                    {go, done}));
    platform::Button& goButton = *Named("Go").Find<platform::Button>();
    goButton.Press();
    engine.RunFrame();
    // "A" completes and "B" becomes current, but the callback that "A" put on the start button
    // stays there.
    Named("Done").Find<platform::Button>()->Press();
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 2);

    // The leftover callback runs the start routine of "A". Finding its stage completed, the
    // routine asks the tutorial for the next one, so "B" is left behind: the index goes from 2 to
    // 3 with no line or event for "B".
    goButton.Press();
    engine.RunFrame();
    EXPECT_EQ(TutorialNamed("T0").CurrentStageIndex, 3) << "C is wired";
    EXPECT_FALSE(StageNamed("B").StageIsCompleted);
    EXPECT_THAT(Messages(), ElementsAre("Stage: A started", "Stage: A completed"));

    // "C" is the last stage, so moving past it completes the tutorial and then the whole run,
    // again without completing "C" itself.
    goButton.Press();
    engine.RunFrame();
    EXPECT_FALSE(StageNamed("C").StageIsCompleted);
    EXPECT_THAT(Messages(), ElementsAre("Stage: A started", "Stage: A completed", "Tutorial: T0 completed",
                                        "All tutorials completed!"));
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "A start", "A end", "T0 completed"));
}

// The second component writes a note whenever the object is switched on, which reveals the order
// in which modules appear and not just their final state.
json NotedModuleObject(const std::string& name) {
    return {{"id", name},
            {"name", name},
            {"components", {{{"type", "TutorialModule"}}, {{"type", "TriggerSwitchNoter"}}}}};
}

/// Notes "<object> on" on the scene's recorder whenever its object is switched on.
class SwitchNoter : public platform::Component {
public:
    // There are no fields for scene data to set, so nothing is described.
    static void Describe(platform::ClassBuilder<SwitchNoter>&) {}
    // The recorder is looked up on each call, and when the scene has no object of that name the
    // event passes without a note.
    void OnSwitchedOn() override {
        if (platform::SceneObject* recorder = GetEngine().GetScene().FindByName("Recorder"))
            recorder->Find<Recorder>()->Note(GetObject().GetName() + " on");
    }
};

class TriggerModules : public TutorialTest {
protected:
    // Scene data refers to the component by this registered name, so it has to be known before the
    // first scene of the suite is loaded. Once per suite is enough because the registry is global.
    static void SetUpTestSuite() {
        platform::ClassRegistry::Global().Register<SwitchNoter>("TriggerSwitchNoter");
    }
};

// Skipping the tutorial does not cancel a start routine that waits: when the wait ends, the skipped
// stage still logs its start and raises its start event, but its module stays off.
TEST_F(TriggerModules, ASkipWhileAStageWaitsForItsStartDelayLetsTheWaitFinishWithTheModuleOff) {
    // T1 follows so that the skip has a tutorial to move to, and the late start of "Wait" happens
    // while another tutorial is current.
    Start(SceneWith({},
                    {TutorialObject("T0", {StageObject("Wait", {{"startDelay", 1},
                                                                {"StageEndTrigger", "ManualCall"},
                                                                {"MyModules", {ModuleRef("Hand")}}})}),
                     TutorialObject("T1", {ManualStage("Other")})},
                    {NotedModuleObject("Hand")}));
    const double wired = engine.GetTime().Time();
    RunUntil(wired + 0.5);
    // Clears what was noted during loading and wiring. The "T0 started" expected below is
    // therefore a new one, raised by the skip itself.
    Notes().clear();
    Manager().SkipCurrentTutorial();
    EXPECT_THAT(Messages(), ElementsAre("Tutorial: T0 skipped"));
    // A skip raises the events that a normal run would have raised, in their usual order, and then
    // starts the next tutorial. The log gets a single line for all of it.
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "Wait start", "Wait end", "T0 completed", "T1 started"));
    EXPECT_EQ(Manager().GetCurrentTutorialIndex(), 2);

    // One step before the end of the 1 s wait, the module is still off.
    RunUntil(wired + 0.99);
    EXPECT_FALSE(Named("Hand").IsActiveSelf());
    RunUntil(wired + 1.0);
    EXPECT_THAT(Messages(), ElementsAre("Tutorial: T0 skipped", "Stage: Wait started"));
    EXPECT_FALSE(Named("Hand").IsActiveSelf());
    // "Wait start" appears twice, first from the skip and then from the routine whose wait ran
    // out. There is no "Hand on", so the module was not switched on even briefly.
    EXPECT_THAT(Notes(), ElementsAre("T0 started", "Wait start", "Wait end", "T0 completed", "T1 started",
                                     "Wait start"));
}

TEST_F(TriggerModules, EmptyAndDestroyedModuleEntriesAreDroppedAtTheStartAndTheRestComeOnInOrder) {
    // The list mixes live entries with a null one, and its order, M3 before M1, differs from the
    // order of the objects in the scene.
    Start(SceneWith(
        {},
        {TutorialObject(
            "T0", {StageObject("Show", {{"StageStartTrigger", "ManualCall"},
                                        {"StageEndTrigger", "ManualCall"},
                                        {"MyModules",
                                         {ModuleRef("M3"), nullptr, ModuleRef("M2"), ModuleRef("M1")}}})})},
        {NotedModuleObject("M1"), NotedModuleObject("M2"), NotedModuleObject("M3")}));
    // The entry for M2 is valid when the scene loads and goes stale here, before the stage is
    // started.
    engine.Destroy(Named("M2"));
    engine.RunFrame();
    EXPECT_EQ(StageNamed("Show").MyModules.size(), 4u) << "nothing is dropped before the start";
    Notes().clear();
    StageNamed("Show").StageStarted();
    engine.RunFrame();
    // The entries are read by position next, so the test must stop if there are not exactly two.
    ASSERT_EQ(StageNamed("Show").MyModules.size(), 2u);
    EXPECT_EQ(StageNamed("Show").MyModules[0].Get(), Named("M3").Find<TutorialModule>());
    EXPECT_EQ(StageNamed("Show").MyModules[1].Get(), Named("M1").Find<TutorialModule>());
    // Modules come on in the order of the list, not of the scene, and after the stage's start
    // event.
    EXPECT_THAT(Notes(), ElementsAre("Show start", "M3 on", "M1 on"));
}

// --- Callback lists with record targets ------------------------------------------------------------

/// A record inside a component: its callbacks are added with the component as owner.
struct Counter {
    // Written to the shared list on each call, so the order of calls can be read from it.
    std::string name;
    std::vector<std::string>* heard = nullptr;
    // The list that holds this record's entries. Leave and Invite change it while it is being run.
    StandardAction* list = nullptr;
    // Handed to the list by Invite, so that the added entry ends together with this object.
    const platform::EngineObject* owner = nullptr;
    // The record whose Tick is added by Invite; it may stay null for a record that never invites.
    Counter* invitee = nullptr;
    void Tick() { heard->push_back(name); }
    void Leave() {
        heard->push_back(name + " leaves");
        // Removes one entry per call. When the same operation is listed twice, each of the two
        // calls takes out one.
        list->Remove(*this, &Counter::Leave);
    }
    void Invite() {
        heard->push_back(name + " invites");
        list->Add(*owner, *invitee, &Counter::Tick);
    }
};

// Removing a record's entry takes out the last equal one, but the running pass still calls it; an entry
// added during a pass runs from the next one; a record's entries end with their owner.
TEST_F(TriggerStage, RecordCallbacksChangingTheirListTakeEffectFromTheNextPass) {
    platform::SceneObject& owner = engine.CreateObject("Owner");
    owner.AddComponent<Recorder>();
    StandardAction list;
    std::vector<std::string> heard;
    Counter a{"a", &heard, &list, &owner, nullptr};
    Counter b{"b", &heard, &list, &owner, nullptr};
    // Set afterwards because the second record does not exist yet when the first one is built.
    a.invitee = &b;
    // The list now holds a.Leave, b.Tick, a.Leave and a.Invite. The repeated entry shows what a
    // removal does to equal entries.
    list.Add(owner, a, &Counter::Leave);
    list.Add(owner, b, &Counter::Tick);
    list.Add(owner, a, &Counter::Leave);
    list.Add(owner, a, &Counter::Invite);

    // The first Leave takes out the later equal entry, yet the pass still calls it, and that call
    // removes the remaining one. Invite then appends b.Tick, which leaves b.Tick, a.Invite and
    // b.Tick.
    list.Invoke();
    EXPECT_THAT(heard, ElementsAre("a leaves", "b", "a leaves", "a invites"))
        << "both 'leave' entries ran in the pass that removed them";
    EXPECT_EQ(list.Count(), 3u);
    heard.clear();
    // The entry added in the first pass runs now for the first time, and Invite appends another
    // one, which makes four entries.
    list.Invoke();
    EXPECT_THAT(heard, ElementsAre("b", "a invites", "b"));

    // An entry is matched by record and operation together, so the Tick entries of the other
    // record are left alone.
    list.Remove(a, &Counter::Tick);  // same operation, another record: not in the list
    EXPECT_EQ(list.Count(), 4u);
    // Two of the three Tick entries go, the last one first each time. The one that stays is the
    // one before Invite, which is why the next pass hears "b" and then "a invites".
    list.Remove(b, &Counter::Tick);
    list.Remove(b, &Counter::Tick);
    heard.clear();
    list.Invoke();
    EXPECT_THAT(heard, ElementsAre("b", "a invites"));

    // Both records are still alive here, so it is the end of the owner, not of the records, that
    // silences their entries.
    engine.Destroy(owner);
    engine.RunFrame();
    heard.clear();
    list.Invoke();
    EXPECT_THAT(heard, IsEmpty()) << "the owner is gone";
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::test
