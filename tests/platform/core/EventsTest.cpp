// Callback lists and scene events.

#include "EngineFixture.h"
#include "platform/core/objects/CallbackList.h"
#include "platform/core/objects/ColliderEvents.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(CallbackListTest, CallsSubscribersInOrderAndEmptyDoesNothing) {
    CallbackList list;
    // Calling an empty list must be harmless, so owners need not check first.
    list.Invoke();
    std::vector<int> calls;
    list.Add([&] { calls.push_back(1); });
    auto two = list.Add([&] { calls.push_back(2); });
    list.Add([&] { calls.push_back(3); });
    list.Invoke();
    list.Remove(two);
    list.Remove(12345);  // unknown: ignored
    // The call operator does the same as Invoke. The first call adds 1, 2, 3; with the second
    // entry removed this one adds 1, 3.
    list();
    EXPECT_THAT(calls, ElementsAre(1, 2, 3, 1, 3));
}

TEST(CallbackListTest, ChangesDuringACallTakeEffectFromTheNextCall) {
    CallbackList list;
    std::vector<std::string> calls;
    // The first entry captures this by reference, because the token it removes exists only after
    // the second entry is added.
    CallbackList::Token second = 0;
    list.Add([&] {
        calls.push_back("first");
        list.Remove(second);  // removed before it is reached: not called
        list.Add([&] { calls.push_back("added"); });
    });
    second = list.Add([&] { calls.push_back("second"); });
    list.Invoke();
    EXPECT_THAT(calls, ElementsAre("first"));
    calls.clear();
    // The first entry runs again and adds another entry, which again has to wait. So "added" is
    // heard once here, from the entry made during the first call; without that rule a list could
    // grow for as long as it is being called.
    list.Invoke();
    EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST_F(EngineTest, CallbackTiedToADestroyedTargetIsSkipped) {
    Recorder& r = Make("r");
    CallbackList list;
    list.Add(r, &Recorder::Ping);
    list.Invoke();
    engine.Destroy(r.GetObject());
    engine.RunFrame();
    // Throws away the ping from the living target and whatever the frame and the destruction
    // wrote, so that only the next call can fill the journal.
    Take();
    list.Invoke();
    EXPECT_THAT(Take(), IsEmpty());
    // The dead target's entry is passed over but stays in the list, so Count is not the number of
    // entries that will be called.
    EXPECT_EQ(list.Count(), 1u);
}

// Its operations cover the cases a scene event meets: a plain call, one that throws and one that
// takes an argument. They are found by the names declared in Describe, not by the C++ methods.
class Switch : public Component {
public:
    int presses = 0;
    static void Describe(ClassBuilder<Switch>& c) {
        c.Operation("Press", &Switch::Press).Operation("Fail", &Switch::Fail).Operation("Add", &Switch::Add);
    }
    void Press() { Journal().push_back("press"); }
    void Fail() { throw std::runtime_error("listener failed"); }
    void Add(int n) { Journal().push_back("add " + std::to_string(n)); }
};

TEST_F(EngineTest, SceneEventCallsDataListenersThenRuntimeOnesInOrder) {
    SceneObject& panel = engine.CreateObject("panel");
    Switch& s = *engine.CreateObject("switch").AddComponent<Switch>();
    SceneEvent event;
    EXPECT_TRUE(event.AddDataListener(s, "Press"));
    EXPECT_TRUE(event.AddDataListener(s, "Fail"));
    EXPECT_TRUE(event.AddDataListener(s, "Add", 7));
    EXPECT_TRUE(event.AddDataListener(panel, "SetActive", false));
    // A name that the target declares no operation for is refused when the listener is added, not
    // when the event is raised.
    EXPECT_FALSE(event.AddDataListener(s, "Missing"));
    EXPECT_FALSE(event.AddDataListener(panel, "Explode"));
    event.AddListener([] { Journal().push_back("runtime"); });

    event.Raise();
    // The throwing listener stands between "press" and "add 7", so this shows that an exception
    // ends only its own listener and the rest still run.
    EXPECT_THAT(Take(), ElementsAre("press", "add 7", "runtime"));
    EXPECT_FALSE(panel.IsActiveSelf());
    // The one error is the thrown exception; the two refused listeners logged none.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Lines()[0].text.find("listener failed"), std::string::npos);
    // Four accepted data listeners and one runtime listener make 5; the refused ones aren't
    // counted.
    EXPECT_EQ(event.ListenerCount(), 5u);

    // A destroyed target is skipped.
    engine.Destroy(s.GetObject());
    engine.RunFrame();
    // The runtime listener is a plain lambda with no target that could be destroyed, so it has to
    // be removed or it would write to the journal again.
    event.RemoveAllListeners();
    event.Raise();
    EXPECT_THAT(Take(), IsEmpty());
}

// --- Time ------------------------------------------------------------------------------------------

TEST(TimeTest, LongFramesAreClampedAndTimeCountsWholeMicroseconds) {
    Engine slow(FixedStepOptions(5.0));
    slow.RunFrame();
    EXPECT_FLOAT_EQ(slow.GetTime().DeltaTime(), slow.GetTime().MaximumDeltaTime());
    // A frame of 5 s counts as a third of a second, or 333333 whole microseconds, so one long
    // stall can't make the game jump ahead.
    EXPECT_EQ(slow.GetTime().NowMicros(), GameTime::ToMicros(1.0 / 3.0));

    Engine sixty(FixedStepOptions(1.0 / 60));
    sixty.RunFrames(60);
    EXPECT_EQ(sixty.GetTime().FrameCount(), 60);
    // A sixtieth of a second is 16666.67 microseconds, which a whole-microsecond clock has to
    // round. Over 60 frames that adds up to 20 microseconds too many at 16667, or 40 too few at
    // 16666, both within the tolerance of 100.
    EXPECT_NEAR(sixty.GetTime().Time(), 1.0, 1e-4);
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

// Each callback writes its own prefix, so the journal tells the 3D contact from the 2D one.
// Callbacks it doesn't override, such as the 2D trigger and the pointer's release, must leave no
// entry.
class ContactListener : public Component {
public:
    void OnContactBegin(const ContactInfo& c) override {
        Journal().push_back("3d:" + c.otherObject->GetName());
    }
    void OnContactBegin2D(const ContactInfo& c) override {
        Journal().push_back("2d:" + c.otherObject->GetName());
    }
    void OnTriggerEnter(const TriggerInfo& t) override {
        Journal().push_back("enter:" + t.otherObject->GetName());
    }
    void OnPointerPress() override { Journal().push_back("press"); }
};

TEST_F(EngineTest, ColliderEventsReachLiveListenersOnly) {
    SceneObject& self = engine.CreateObject("self");
    SceneObject& other = engine.CreateObject("other");
    ContactListener& on = *self.AddComponent<ContactListener>();
    // A second listener, switched off: if it were reached, every entry below would appear twice.
    self.AddComponent<ContactListener>()->SetEnabled(false);
    self.AddComponent<Recorder>();  // takes part in none of these
    Take();
    // The contact phase is set on the object that carries contact listeners and not on the bare
    // one.
    EXPECT_NE(self.GetPhases() & kPhaseContact, 0u);
    EXPECT_EQ(other.GetPhases() & kPhaseContact, 0u);

    ContactInfo contact;
    contact.otherObject = other;
    DeliverContactBegin(self, contact, Dimensions::Three);
    DeliverContactBegin(self, contact, Dimensions::Two);
    DeliverTriggerEnter(self, TriggerInfo{.otherObject = other}, Dimensions::Three);
    DeliverTriggerEnter(self, TriggerInfo{.otherObject = other}, Dimensions::Two);  // not overridden
    DeliverPointerPress(self);
    DeliverPointerRelease(self);  // not overridden
    EXPECT_THAT(Take(), ElementsAre("3d:other", "2d:other", "enter:other", "press"));

    // An exception in a listener (here: the other object is gone) is logged, not thrown.
    contact.otherObject = nullptr;
    DeliverContactBegin(self, contact, Dimensions::Three);
    // Just one error, since only the enabled listener was called and threw.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // An inactive object hears no pointer press even though its listener component is itself still
    // enabled.
    on.GetObject().SetActive(false);
    DeliverPointerPress(self);
    EXPECT_THAT(Take(), ElementsAre("self:off"));  // the recorder switching off, and no press
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

TEST_F(EngineTest, AServiceThatThrowsIsLoggedAndTheFrameGoesOn) {
    struct Faulty : EngineSystem {
        void AfterRoutines(Engine&) override { throw std::runtime_error("tween table broke"); }
    };
    engine.AddSystem(std::make_unique<Faulty>());
    Make("a");
    engine.RunFrame();
    auto taken = Take();
    // The recorder still gets its OnAfterEveryFrame in the very frame in which the system threw.
    EXPECT_NE(std::find(taken.begin(), taken.end(), "a:after"), taken.end());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Lines()[0].text.find("tween table broke"), std::string::npos) << log.Lines()[0].text;
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

TEST_F(EngineTest, AnotherEngineComingAndGoingLeavesThisOneCurrent) {
    engine.RunFrame();
    { Engine other(FixedStepOptions()); }
    // The other engine has been both built and destroyed by now, so neither step may leave the
    // current engine pointing at it or at nothing.
    EXPECT_EQ(Engine::TryCurrent(), &engine);
}

}  // namespace
}  // namespace platform::test
