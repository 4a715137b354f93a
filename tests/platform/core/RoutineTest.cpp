// Timed routines and delayed calls: when they resume, how they end, and that their frames are freed.

#include "EngineFixture.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/SceneObject.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Counts live instances, so a test can see a routine's frame (which holds one) being freed.
struct FrameProbe {
    static inline int alive = 0;
    FrameProbe() { ++alive; }
    FrameProbe(const FrameProbe&) = delete;
    ~FrameProbe() { --alive; }
};

/// Hosts routines and delayed calls; takes part in no frame phase itself.
class Host : public Component {
public:
    static void Describe(ClassBuilder<Host>& c) {
        c.Operation("Later", &Host::Later).Operation("Other", &Host::Other);
    }
    void Note(const std::string& what) { Journal().push_back(GetObject().GetName() + ":" + what); }
    void Later() { Note("later@" + std::to_string(GetEngine().GetTime().FrameCount())); }
    void Other() { Note("other@" + std::to_string(GetEngine().GetTime().FrameCount())); }

    /// Notes the frame at each step: start, then after waiting `seconds`.
    Routine Wait(float seconds) {
        FrameProbe probe;
        Note("start@" + std::to_string(GetEngine().GetTime().FrameCount()));
        co_await WaitSeconds(seconds);
        Note("woke@" + std::to_string(GetEngine().GetTime().FrameCount()));
    }
    Routine Forever() {
        FrameProbe probe;
        for (;;) {
            Note("tick");
            co_await NextFrame();
        }
    }
    Routine StopsItself() {
        FrameProbe probe;
        Note("before");
        StopAllRoutines();
        Note("still runs to the wait");
        co_await NextFrame();
        Note("never");
    }
    Routine SwitchesItsObjectOff() {
        FrameProbe probe;
        GetObject().SetActive(false);
        co_await NextFrame();
        Note("never");
    }
    Routine Throws() {
        FrameProbe probe;
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public EngineTest {
protected:
    Host& host = *engine.CreateObject("H").AddComponent<Host>();
    void TearDown() override { EXPECT_EQ(FrameProbe::alive, 0) << "a routine frame was not freed"; }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    RoutineHandle h = host.StartRoutine(host.Wait(0.1f));
    EXPECT_THAT(Take(), ElementsAre("H:start@0"));
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(host.RoutineCount(), 1u);
    host.StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(host.RoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitsForSecondsOfGameTime) {
    // 0.02 s frames. A wait starting at frame 1 (t = 0.02 s) wakes at the first later frame whose time
    // has reached t + wait; a wait of 0 s still lasts until the next frame.
    struct Case {
        float seconds;
        const char* woke;
    };
    for (Case c : {Case{0.0f, "H:woke@2"}, Case{0.02f, "H:woke@2"}, Case{0.05f, "H:woke@4"},
                   Case{0.06f, "H:woke@4"}, Case{1.0f, "H:woke@51"}}) {
        Engine e(FixedStepOptions());
        Host& h = *e.CreateObject("H").AddComponent<Host>();
        e.RunFrame();
        Take();
        h.StartRoutine(h.Wait(c.seconds));
        e.RunFrames(60);
        EXPECT_THAT(Take(), ElementsAre("H:start@1", c.woke)) << "wait of " << c.seconds << " s";
    }
}

TEST_F(RoutineTest, StoppingEndsRoutinesAndFreesTheirFrames) {
    host.StartRoutine(host.Forever());
    RoutineHandle second = host.StartRoutine(host.Forever());
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("H:tick", "H:tick", "H:tick", "H:tick"));
    host.StopRoutine(second);
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("H:tick"));
    host.StopAllRoutines();
    engine.RunFrame();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineStoppedFromInsideEndsAtItsNextWait) {
    RoutineHandle h = host.StartRoutine(host.StopsItself());
    EXPECT_FALSE(h.IsRunning());
    engine.RunFrames(2);
    EXPECT_THAT(Take(), ElementsAre("H:before", "H:still runs to the wait"));
}

TEST_F(RoutineTest, RoutinesEndWithTheirHostsObject) {
    // Switching the object off ends them; switching only the component off does not.
    host.StartRoutine(host.Forever());
    host.SetEnabled(false);
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("H:tick", "H:tick"));
    host.GetObject().SetActive(false);
    EXPECT_EQ(host.RoutineCount(), 0u);
    host.GetObject().SetActive(true);
    engine.RunFrame();
    EXPECT_THAT(Take(), IsEmpty());

    // A routine that switches its own object off ends at its wait.
    host.StartRoutine(host.SwitchesItsObjectOff());
    engine.RunFrames(2);
    EXPECT_THAT(Take(), IsEmpty());
    host.GetObject().SetActive(true);

    // Destroying the host ends them too.
    host.StartRoutine(host.Forever());
    Take();
    engine.Destroy(host.GetObject());
    engine.RunFrame();
    EXPECT_THAT(Take(),
                ElementsAre("H:tick"));  // the frame's own resume, before the end-of-frame destruction
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

TEST_F(RoutineTest, ARoutineOnASwitchedOffObjectDoesNotStart) {
    host.GetObject().SetActive(false);
    RoutineHandle h = host.StartRoutine(host.Forever());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    RoutineHandle h = host.StartRoutine(host.Throws());
    engine.RunFrame();
    EXPECT_FALSE(h.IsRunning());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Lines()[0].text.find("boom"), std::string::npos);
    EXPECT_EQ(log.Lines()[0].context, "H");
}

TEST_F(RoutineTest, EndOfFrameWaitsResumeAfterDrawingThisFrameOrTheNext) {
    struct Probe : EngineSystem {
        void Render(Engine&) override { Journal().push_back("render"); }
    };
    engine.AddSystem(std::make_unique<Probe>());
    struct Chain {
        static Routine Run(Host& h) {
            co_await EndOfFrame();
            h.Note("eof1");
            co_await EndOfFrame();  // already at the end of a frame: waits for the next one
            h.Note("eof2");
        }
    };
    engine.RunFrame();
    Take();
    host.StartRoutine(Chain::Run(host));
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("render", "H:eof1"));
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("render", "H:eof2"));
}

// --- Delayed calls ---------------------------------------------------------------------------------

TEST_F(RoutineTest, DelayedCallsRunWhenDueInOrder) {
    engine.RunFrame();  // t = 0.02 s
    Take();
    host.CallLater("Later", 0.05f);  // due 0.07 s: frame 4
    host.CallLater("Other", 0.0f);   // next frame
    host.CallLater("Other", 0.05f);  // same time as the first: after it
    EXPECT_TRUE(host.HasDelayedCall("Later"));
    engine.RunFrames(4);
    EXPECT_THAT(Take(), ElementsAre("H:other@2", "H:later@4", "H:other@4"));
    EXPECT_FALSE(host.HasDelayedCall());
}

TEST_F(RoutineTest, CancellingDropsEveryPendingCallOfTheComponent) {
    Host& other = *engine.CreateObject("O").AddComponent<Host>();
    host.CallLater("Later", 0.1f);
    host.CallLater("Other", 0.2f);
    other.CallLater("Later", 0.1f);
    host.CancelDelayedCalls();
    EXPECT_FALSE(host.HasDelayedCall());
    engine.RunFrames(20);
    EXPECT_THAT(Take(), ElementsAre("O:later@5"));
}

TEST_F(RoutineTest, UnknownOperationIsLoggedAndNothingIsScheduled) {
    host.CallLater("NoSuchThing", 0.1f);
    EXPECT_FALSE(host.HasDelayedCall());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.Lines()[0].text.find("NoSuchThing"), std::string::npos);
}

TEST_F(RoutineTest, DelayedCallOfADestroyedComponentIsDropped) {
    host.CallLater("Later", 0.1f);
    engine.Destroy(host.GetObject());
    engine.RunFrames(10);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(engine.GetDelayedCalls().PendingCount(), 0u);
}

}  // namespace
}  // namespace platform::test
