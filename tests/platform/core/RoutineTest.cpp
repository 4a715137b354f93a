// Timed routines and delayed calls: when they resume, how they end, and that their frames are freed.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "EngineFixture.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"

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

// While the clock is held, frames still run (every-frame calls, next-frame waits) but game time stands
// still: a seconds wait, a delayed call and the physics steps wait for it, and go on where they were
// once it runs again.
TEST_F(RoutineTest, AHeldClockStopsGameTimeButNotFrames) {
    Recorder& physics = Make("P");
    engine.RunFrame();
    Take();
    host.StartRoutine(host.Wait(0.05f));  // from t = 0.02 s: due at frame 4
    host.CallLater("Later", 0.05f);
    engine.RunFrame();  // frame 2, t = 0.04 s
    engine.GetTime().SetHeld(true);
    const double at = engine.GetTime().Time();
    Take();
    engine.RunFrames(100);
    EXPECT_EQ(engine.GetTime().Time(), at);
    EXPECT_EQ(engine.GetTime().DeltaTime(), 0.0f);
    EXPECT_EQ(engine.GetTime().FrameCount(), 102);
    std::vector<std::string> held = Take();
    EXPECT_EQ(std::count(held.begin(), held.end(), "P:frame"), 100);
    EXPECT_EQ(std::count(held.begin(), held.end(), "P:physics"), 0);
    EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const std::string& s) { return s[0] == 'H'; }), 0);

    engine.GetTime().SetHeld(false);
    engine.RunFrame();  // t = 0.06 s: not due yet
    EXPECT_THAT(Take(), ElementsAre("P:physics", "P:frame", "P:after"));
    engine.RunFrame();  // t = 0.08 s, the first frame past the 0.07 s they were due at
    EXPECT_THAT(Take(), ElementsAre("P:physics", "P:frame", "H:woke@104", "H:later@104", "P:after"));
    (void)physics;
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

// --- The order of resumption ---------------------------------------------------------------------

enum class Wait { Next, Seconds, End };
/// One step of a scripted routine: notes the routine's name, acts, then waits.
struct Step {
    Wait wait;
    float seconds = 0;
    const char* starts = nullptr;  // a routine of the case this step starts
    const char* stops = nullptr;   // a routine of the case this step stops
    bool throws = false;           // fails instead of waiting
};
Step Next(const char* starts = nullptr, const char* stops = nullptr) {
    return {Wait::Next, 0, starts, stops};
}
Step Seconds(float s) {
    return {Wait::Seconds, s};
}
Step End(const char* starts = nullptr) {
    return {Wait::End, 0, starts};
}
struct Scripted {
    std::string name;
    std::vector<Step> steps;
    int64_t startsAt = 1;  // the frame whose every-frame call starts it; 0: started by another routine
};

/// Plays scripted routines, starting them from its every-frame call. Each step notes the routine's name;
/// the last one ends with a dot ("A.").
class Player : public Component {
public:
    const std::vector<Scripted>* scripts = nullptr;
    std::map<std::string, RoutineHandle> handles;

    void OnEveryFrame() override {
        for (const Scripted& s : *scripts) {
            if (s.startsAt == GetEngine().GetTime().FrameCount()) Begin(s.name);
        }
    }
    void Begin(const std::string& name) {
        auto it =
            std::find_if(scripts->begin(), scripts->end(), [&](const Scripted& s) { return s.name == name; });
        handles[name] = StartRoutine(Play(name, it->steps));
    }
    Routine Play(std::string name, std::vector<Step> steps) {
        for (const Step& step : steps) {
            Journal().push_back(name);
            if (step.starts != nullptr) Begin(step.starts);
            if (step.stops != nullptr) StopRoutine(handles[step.stops]);
            if (step.throws) throw std::runtime_error(name + " fails");
            switch (step.wait) {
                case Wait::Next:
                    co_await NextFrame();
                    break;
                case Wait::Seconds:
                    co_await WaitSeconds(step.seconds);
                    break;
                case Wait::End:
                    co_await EndOfFrame();
                    break;
            }
        }
        Journal().push_back(name + ".");
    }
};

TEST_F(RoutineTest, RoutinesResumeInADefinedOrder) {
    // 0.02 s frames; frame 1 is at t = 0.02 s. Each line is one frame: "frame: timed phase | end of frame".
    struct Case {
        const char* what;
        std::vector<Scripted> routines;
        std::vector<std::string> frames;
    };
    const Step fails{Wait::Next, 0, nullptr, nullptr, true};
    const std::vector<Case> cases = {
        {"next-frame waits resume in the order the routines began waiting, frame after frame",
         {{"A", {Next(), Next(), Next()}}, {"B", {Next(), Next()}}, {"C", {Next(), Next(), Next()}}},
         {"1: A B C |", "2: A B C |", "3: A B. C |", "4: A. C. |"}},
        {"seconds waits over in the same frame: earliest wake time first, equal ones in the order begun",
         {{"A", {Seconds(0.05f)}},
          {"B", {Seconds(0.045f)}},
          {"C", {Seconds(0.05f)}},
          {"D", {Seconds(0.06f)}}},
         {"1: A B C D |", "2: |", "3: |", "4: B. A. C. D. |"}},
        {"equal wake times in the order the waits began, not the order the routines started",
         {{"A", {Next(), Seconds(0.04f)}}, {"B", {Seconds(0.06f)}}},
         {"1: A B |", "2: A |", "3: |", "4: B. A. |"}},
        {"next-frame waits before seconds waits; a routine back from seconds queues behind them",
         {{"A", {Seconds(0.02f), Next(), Next()}},
          {"B", {Next(), Next(), Next()}},
          {"C", {Seconds(0), Next()}}},
         {"1: A B C |", "2: B C A |", "3: B C. A |", "4: B. A. |"}},
        {"a wait begun in a frame's every-frame calls is over in the next frame at the earliest",
         {{"A", {Next(), Next()}}, {"B", {Seconds(0)}, 2}, {"C", {Next()}, 2}},
         {"1: A |", "2: B C A |", "3: A. C. B. |"}},
        {"end-of-frame waits after drawing; one waiting again keeps its place ahead of newcomers",
         {{"A", {End(), End("D"), Next()}},
          {"B", {Next(), End(), End()}},
          {"C", {End(), Seconds(0)}},
          {"D", {End()}, 0}},
         {"1: A B C | A D C", "2: B C. | A D. B", "3: A. | B."}},
        {"a routine stopped while waiting does not resume, also when its slot is taken again",
         {{"A", {Next(), Next(nullptr, "C"), Next()}},
          {"B", {Next(), Next("D", "A"), Next()}},
          {"C", {Next(), Next(), Next()}},
          {"D", {Next(), Next()}, 0}},
         {"1: A B C |", "2: A B D |", "3: B D |", "4: B. D. |"}},
        {"a routine that fails ends alone; the others keep their order",
         {{"A", {Next(), fails}}, {"B", {Next(), Next(), Next()}}, {"C", {Next(), Next(), Next()}}},
         {"1: A B C |", "2: A B C |", "3: B C |", "4: B. C. |"}},
    };
    struct Drawing : EngineSystem {
        void Render(Engine&) override { Journal().push_back("|"); }
    };
    for (const Case& c : cases) {
        Engine e(FixedStepOptions());
        e.AddSystem(std::make_unique<Drawing>());
        Player& player = *e.CreateObject("P").AddComponent<Player>();
        player.scripts = &c.routines;
        Take();
        std::vector<std::string> frames;
        for (size_t f = 1; f <= c.frames.size(); ++f) {
            e.RunFrame();
            std::string line = std::to_string(f) + ":";
            for (const std::string& entry : Take()) line += " " + entry;
            frames.push_back(line);
        }
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_EQ(e.GetRoutines().Count(), 0u) << c.what << ": routines left over";
    }
}

TEST_F(RoutineTest, SecondsWaitsKeepTheirOrderWhenMostOfThemAreStopped) {
    // Ended routines leave their seconds entries behind until these are swept; the rest must not notice.
    struct Sleeper {
        static Routine Run(Host& h, int index, float seconds) {
            FrameProbe probe;
            co_await WaitSeconds(seconds);
            h.Note(std::to_string(index) + "@" + std::to_string(h.GetEngine().GetTime().FrameCount()));
        }
    };
    // Frame f is at t = 0.02 f s. Routine i waits 0.09 + 0.004 k s, k = 37 i mod 100 (wake times out of
    // start order), and wakes in frame 5 + k / 5; one in ten is left running.
    std::vector<RoutineHandle> started;
    for (int i = 0; i < 100; ++i) {
        const int k = 37 * i % 100;
        started.push_back(host.StartRoutine(Sleeper::Run(host, i, 0.09f + 0.004f * float(k))));
    }
    for (int i = 0; i < 100; ++i) {
        if (i % 10 != 0) host.StopRoutine(started[size_t(i)]);
    }
    EXPECT_EQ(FrameProbe::alive, 10);
    engine.RunFrames(30);
    EXPECT_THAT(Take(), ElementsAre("H:0@5", "H:30@7", "H:60@9", "H:90@11", "H:20@13", "H:50@15", "H:80@17",
                                    "H:10@19", "H:40@21", "H:70@23"));
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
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

/// Asks, in one step, for a wait, a delayed call and a delayed destroy of the same length, as a game
/// does that removes a piece a while after it starts shrinking it; notes the frame each comes in.
class Timer : public Component {
public:
    static void Describe(ClassBuilder<Timer>& c) { c.Operation("Due", &Timer::Due); }
    void Due() { callFrame = GetEngine().GetTime().FrameCount(); }
    /// Asks in the next frame's timed phase, or at that frame's end.
    Routine AskAll(float seconds, Ref<SceneObject> doomed, bool atEndOfFrame) {
        co_await NextFrame();
        if (atEndOfFrame) co_await EndOfFrame();
        askFrame = GetEngine().GetTime().FrameCount();
        CallLater("Due", seconds);
        GetEngine().Destroy(*doomed, seconds);
        co_await WaitSeconds(seconds);
        wakeFrame = GetEngine().GetTime().FrameCount();
    }
    int64_t askFrame = 0;
    int64_t wakeFrame = 0;
    int64_t callFrame = 0;
};

// A wait, a delayed call and a delayed destroy of one length, asked for at the same moment, come in
// the same frame (the destroy at that frame's end), the number of frames the length spans later, also
// when it lands exactly on a frame's time: at 0.02 s and at 1/60 s a frame, asked for in a frame's
// timed phase or at its end alike.
TEST_F(RoutineTest, WaitsCallsAndDestroysOfOneLengthComeInOneFrame) {
    struct Case {
        double secondsPerFrame;
        float seconds;
        int64_t frames;  // after the frame that asked
    };
    const Case cases[] = {
        {0.02, 0.02f, 1},     {0.02, 0.5f, 25},      {0.02, 0.52f, 26},          {0.02, 0.51f, 26},
        {0.02, 1.0f, 50},     {0.02, 1.5f, 75},      {1.0 / 60, 1.0f / 60, 1},   {1.0 / 60, 0.25f, 15},
        {1.0 / 60, 0.5f, 30}, {1.0 / 60, 0.52f, 32}, {1.0 / 60, 31.0f / 60, 31}, {1.0 / 60, 1.0f, 60},
    };
    static const bool registered = (ClassRegistry::Global().Register<Timer>(), true);
    (void)registered;
    for (const Case& c : cases) {
        for (const bool atEndOfFrame : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.secondsPerFrame << " s a frame"
                                            << (atEndOfFrame ? ", asked at the end of the frame" : ""));
            Engine e(FixedStepOptions(c.secondsPerFrame));
            Timer& timer = *e.CreateObject("T").AddComponent<Timer>();
            Ref<SceneObject> doomed = e.CreateObject("Doomed");
            e.RunFrame();
            timer.StartRoutine(timer.AskAll(c.seconds, doomed, atEndOfFrame));
            int64_t goneAfter = 0;
            for (int i = 0; i < 200 && goneAfter == 0; ++i) {
                e.RunFrame();
                if (!doomed) goneAfter = e.GetTime().FrameCount();
            }
            ASSERT_EQ(timer.askFrame, 2);
            EXPECT_EQ(timer.wakeFrame, 2 + c.frames);
            EXPECT_EQ(timer.callFrame, 2 + c.frames);
            EXPECT_EQ(goneAfter, 2 + c.frames);
        }
    }
}

// Lengths past what the clock counts (a float reaches 3.4e38 s, the clock about 2.9e5 years) wait for
// ever: a wait, a delayed call and a timed destroy asked for with one of them never come.
TEST_F(RoutineTest, LengthsPastTheClocksEndNeverCome) {
    static const bool registered = (ClassRegistry::Global().Register<Timer>(), true);
    (void)registered;
    for (const float seconds : {3.4e38f, std::numeric_limits<float>::max(), 1e13f, 9.3e12f,
                                std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(testing::Message() << seconds << " s");
        Engine e(FixedStepOptions(0.02));
        Timer& timer = *e.CreateObject("T").AddComponent<Timer>();
        Ref<SceneObject> doomed = e.CreateObject("Doomed");
        e.RunFrame();
        timer.StartRoutine(timer.AskAll(seconds, doomed, false));
        e.RunFrames(30);
        ASSERT_EQ(timer.askFrame, 2);
        EXPECT_EQ(timer.wakeFrame, 0);
        EXPECT_EQ(timer.callFrame, 0);
        EXPECT_TRUE(doomed) << "destroyed at once instead of never";
    }
}

// A moment after the present saturates at the clock's end rather than wrapping round to the past.
TEST(GameTimeTest, DueMomentsSaturateAtTheClocksEnd) {
    constexpr int64_t end = GameTime::kEndMicros;
    struct Case {
        int64_t now;
        double seconds;
        int64_t due;
    };
    const Case cases[] = {
        {0, 1.5, 1'500'000},   {1000, -2.0, 1000},    {1000, std::nan(""), 1000},
        {0, 3.4e38, end},      {0, -3.4e38, 0},       {0, 1e12, 1'000'000'000'000'000'000},
        {end - 10, 1e-5, end}, {end - 10, 2e-5, end}, {end - 10, 5e-6, end - 5},
        {end, 1.0, end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s after " << c.now);
        EXPECT_EQ(GameTime::DueMicros(c.now, c.seconds), c.due);
    }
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
