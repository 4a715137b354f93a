// The order of engine callbacks within and across frames, and what switching off and destroying do.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "EngineFixture.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/data/AssetStore.h"

namespace platform::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Writes down when the engine calls each hook of a system.
class SystemProbe : public EngineSystem {
public:
    // The name goes before each entry, so two systems can write to the same journal and still be
    // told apart.
    explicit SystemProbe(std::string name = "sys") : name_(std::move(name)) {}
    void ReadEvents(Engine&) override { Note("events"); }
    void BeginFrame(Engine&) override { Note("begin"); }
    // One entry is written for each physics step, so a frame that runs several steps leaves
    // several.
    void PhysicsStep(Engine&, float) override { Note("physics"); }
    void PointerEvents(Engine&) override { Note("pointer"); }
    void AfterRoutines(Engine&) override { Note("tweens"); }
    void Render(Engine&) override { Note("render"); }

private:
    void Note(const char* hook) { Journal().push_back(name_ + ":" + hook); }
    std::string name_;
};

/// A fixed step that writes down its wait.
class WaitProbe final : public FrameClock {
public:
    // Ignores the frame cap and returns at once; only the position of its entry in the journal
    // matters.
    double NextFrame(int) override {
        Journal().push_back("clock:wait");
        return 0.02;
    }
};

/// Starts a routine and a delayed call at its first frame.
class Sequencer : public Recorder {
public:
    static void Describe(ClassBuilder<Sequencer>& c) { c.Inherit<Recorder>(); }
    void OnFirstFrame() override {
        // The base call comes first so that the first-frame entry stands before the routine's own.
        Recorder::OnFirstFrame();
        StartRoutine(Steps());
        // Ping is asked for by name and comes from Recorder. A delay of zero does not mean at
        // once: the call comes in the following frame.
        CallLater("Ping", 0);
    }
    // Runs up to its first co_await inside StartRoutine, so its first entry falls within the
    // first-frame call. It then resumes after the next frame's every-frame calls, and last of all
    // after that frame's rendering.
    Routine Steps() {
        Note("routine");
        co_await NextFrame();
        Note("routine-next");
        co_await EndOfFrame();
        Note("routine-end");
    }
};

TEST_F(EngineTest, FrameRunsItsPhasesInOrder) {
    engine.AddSystem(std::make_unique<SystemProbe>());
    engine.CreateObject("A").AddComponent<Sequencer>();
    // Set-up and switching on happen inside AddComponent, before any frame has run.
    EXPECT_THAT(Take(), ElementsAre("A:setup", "A:on"));

    engine.RunFrame();
    EXPECT_THAT(Take(),
                ElementsAre("sys:events", "sys:begin", "A:first", "A:routine", "A:physics", "sys:physics",
                            "sys:pointer", "A:frame", "sys:tweens", "A:after", "sys:render"));
    engine.RunFrame();
    // The first-frame call is not repeated. The resumed routine comes before the delayed call, and
    // both fall between the every-frame calls and the systems' AfterRoutines hook.
    EXPECT_THAT(Take(), ElementsAre("sys:events", "sys:begin", "A:physics", "sys:physics", "sys:pointer",
                                    "A:frame", "A:routine-next", "A:Ping", "sys:tweens", "A:after",
                                    "sys:render", "A:routine-end"));
}

TEST_F(EngineTest, EveryEventIsReadAfterTheWaitAndBeforeAnySystemStartsTheFrame) {
    // The window comes last among the systems, yet what it reads must reach the input service before it.
    EngineOptions options = FixedStepOptions();
    options.clock = std::make_unique<WaitProbe>();
    Engine waiting(std::move(options));
    waiting.AddSystem(std::make_unique<SystemProbe>("input"));
    waiting.AddSystem(std::make_unique<SystemProbe>("window"));
    // A second frame shows that the order is not special to the first one.
    for (int frame = 1; frame <= 2; ++frame) {
        Take();
        waiting.RunFrame();
        std::vector<std::string> taken = Take();
        // Checked before the resize, which would pad a shorter list with empty strings.
        ASSERT_GE(taken.size(), 5u);
        taken.resize(5);
        // All systems read their events before any of them begins the frame. If each did both in
        // turn, input:begin would come before window:events.
        EXPECT_THAT(taken,
                    ElementsAre("clock:wait", "input:events", "window:events", "input:begin", "window:begin"))
            << "frame " << frame;
    }
}

TEST_F(EngineTest, PhysicsStepsFollowOwedTime) {
    // Frames of 0.05 s against a 0.02 s step: 2, 3, 2, 3 steps (0.05, 0.10, 0.15, 0.20 s owed in all).
    Engine slow(FixedStepOptions(0.05));
    slow.CreateObject("P").AddComponent<Recorder>();
    std::vector<int> steps;
    for (int i = 0; i < 4; ++i) {
        Take();
        slow.RunFrame();
        auto taken = Take();
        steps.push_back(int(std::count(taken.begin(), taken.end(), "P:physics")));
    }
    // Time left over carries into the next frame: 0.05 s gives two steps and leaves 0.01 s, the
    // next frame then has 0.06 s for three steps and leaves nothing, and the pattern repeats.
    EXPECT_THAT(steps, ElementsAre(2, 3, 2, 3));
}

class Spawner : public Recorder {
public:
    // Keeps the component from making another B every frame.
    bool spawned = false;
    void OnEveryFrame() override {
        Recorder::OnEveryFrame();
        if (spawned) return;
        spawned = true;
        GetEngine().CreateObject("B").AddComponent<Recorder>();
    }
};

TEST_F(EngineTest, ComponentMadeDuringAFrameIsSetUpAtOnceAndStartsNextFrame) {
    engine.CreateObject("A").AddComponent<Spawner>();
    engine.RunFrame();
    // B is set up in the middle of the every-frame pass, right after A:frame. It gets neither that
    // pass nor the later A:after pass, because its first-frame call is still to come.
    EXPECT_THAT(Take(), ElementsAre("A:setup", "A:on", "A:first", "A:physics", "A:frame", "B:setup", "B:on",
                                    "A:after"));
    engine.RunFrame();
    // B's first-frame call comes before the frame's physics, so from here on it takes part in
    // every phase.
    EXPECT_THAT(Take(),
                ElementsAre("B:first", "A:physics", "B:physics", "A:frame", "B:frame", "A:after", "B:after"));
}

/// Switches one object off and another on from its every-frame call, once asked to.
class Switcher : public Component {
public:
    // Null means nothing to switch. Both pointers are cleared after use, so one request acts in
    // one frame only.
    SceneObject* off = nullptr;
    SceneObject* on = nullptr;
    void OnEveryFrame() override {
        if (off != nullptr) off->SetActive(false);
        if (on != nullptr) on->SetActive(true);
        off = on = nullptr;
    }
};

TEST_F(EngineTest, APassCallsOnlyThoseStillOnAndOneSwitchedOnDuringItWaitsForTheNextPass) {
    // Made before B and C, so its every-frame call comes ahead of theirs and can still affect
    // them.
    auto* switcher = engine.CreateObject("A").AddComponent<Switcher>();
    SceneObject& b = Make("B").GetObject();
    SceneObject& c = Make("C").GetObject();
    // Uses up the first-frame calls of B and C. C would otherwise owe one when it is switched on
    // again, and the journal would differ.
    engine.RunFrame();
    c.SetActive(false);
    Take();

    switcher->off = &b;
    switcher->on = &c;
    engine.RunFrame();
    // B had its physics call but loses the two later ones. C was off during physics and does not
    // join the pass already running, yet it takes part in the next pass of the same frame.
    EXPECT_THAT(Take(), ElementsAre("B:physics", "B:off", "C:on", "C:after"));
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("C:physics", "C:frame", "C:after"));
}

TEST_F(EngineTest, SwitchedOffObjectsGetNothingAndAreSetUpWhenFirstSwitchedOn) {
    SceneObject& parent = engine.CreateObject("P");
    parent.SetActive(false);
    Make("C", &parent.GetTransform());
    engine.RunFrames(2);
    // An object under a switched-off parent is not even set up, although its own flag is on.
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_FALSE(parent.GetTransform().GetChild(0)->GetObject().IsActiveInHierarchy());

    parent.SetActive(true);
    // The set-up that was put off happens inside SetActive, without waiting for a frame.
    EXPECT_THAT(Take(), ElementsAre("C:setup", "C:on"));
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("C:first", "C:physics", "C:frame", "C:after"));

    parent.SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("C:off"));
    engine.RunFrame();
    EXPECT_THAT(Take(), IsEmpty());
    parent.SetActive(true);  // set up and first frame happen once only
    engine.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("C:on", "C:physics", "C:frame", "C:after"));
}

TEST_F(EngineTest, DisabledComponentWaitsForItsFirstFrameUntilEnabled) {
    Recorder& r = Make("A");
    r.SetEnabled(false);
    engine.RunFrame();
    // Make has already set the component up and switched it on, so disabling it adds an off entry.
    // Being disabled, it gets no first-frame call.
    EXPECT_THAT(Take(), ElementsAre("A:setup", "A:on", "A:off"));
    r.SetEnabled(true);
    engine.RunFrame();
    // The first-frame call is still owed and comes in the first frame after enabling, behind the
    // second on entry.
    EXPECT_THAT(Take(), ElementsAre("A:on", "A:first", "A:physics", "A:frame", "A:after"));
}

class Destroyer : public Recorder {
public:
    Ref<SceneObject> Target;
    // Seconds of game time from the request; zero means the end of the current frame.
    float Delay = 0;
    void OnEveryFrame() override {
        // Acts in the first frame only, so the request is made once and a delay is counted from a
        // known time.
        if (Target && GetEngine().GetTime().FrameCount() == 1) {
            GetEngine().Destroy(*Target, Delay);
            // Noted right after the request, to show that the reference still reaches its target
            // within the frame.
            Note(Target ? "target still there" : "target gone");
        }
    }
};

TEST_F(EngineTest, DestructionWaitsForTheEndOfTheFrameAndRunsTopDown) {
    SceneObject& doomed = engine.CreateObject("Doomed");
    doomed.AddComponent<Recorder>();
    Make("Child", &doomed.GetTransform());
    // D is made after the doomed objects, so its every-frame entry comes behind theirs and the cut
    // below starts in the right place.
    engine.CreateObject("D").AddComponent<Destroyer>()->Target = doomed;
    Ref<SceneObject> doomedRef = doomed;
    Ref<Recorder> childRecorder = doomed.GetTransform().GetChild(0)->GetObject().Find<Recorder>();
    engine.RunFrame();
    auto taken = Take();
    auto from = std::find(taken.begin(), taken.end(), "D:target still there");
    ASSERT_NE(from, taken.end());
    // The doomed objects still get the rest of the frame. Then the whole subtree is switched off,
    // parent first, and only after that are the destroyed callbacks run in the same order.
    EXPECT_THAT(std::vector<std::string>(from, taken.end()),
                ElementsAre("D:target still there", "Doomed:after", "Child:after", "D:after", "Doomed:off",
                            "Child:off", "Doomed:destroyed", "Child:destroyed"));
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(childRecorder);
    // Only D is left.
    EXPECT_EQ(scene().ObjectCount(), 1u);
}

TEST_F(EngineTest, DestroyAfterADelayCountsGameTime) {
    SceneObject& doomed = engine.CreateObject("Doomed");
    auto* d = engine.CreateObject("D").AddComponent<Destroyer>();
    d->Target = doomed;
    d->Delay = 0.05f;  // asked at 0.02 s, due at 0.07 s: the frame at 0.08 s
    Ref<SceneObject> ref = doomed;
    std::vector<int64_t> aliveAt;
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame();
        if (ref) aliveAt.push_back(engine.GetTime().FrameCount());
    }
    // With frames of 0.02 s, frame 3 ends at 0.06 s, short of 0.07 s, and frame 4 at 0.08 s is
    // past it. The object is therefore seen alive after three frames.
    EXPECT_THAT(aliveAt, ElementsAre(1, 2, 3));
}

class Thrower : public Recorder {
public:
    Ref<SceneObject> Missing;
    // Missing is not set in this test, so following it throws before SetName can run.
    void OnEveryFrame() override { Missing->SetName("never"); }
};

TEST_F(EngineTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    engine.CreateObject("Bad").AddComponent<Thrower>();
    Make("Good");
    engine.RunFrame();
    auto taken = Take();
    // Bad is made first, so an entry from Good shows that the pass went on after the exception.
    EXPECT_NE(std::find(taken.begin(), taken.end(), "Good:frame"), taken.end());
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    const LogLine& line = log.Lines().front();
    // The log line carries the object's name as its context, and its text names the component's
    // class, the object and the cause.
    EXPECT_EQ(line.context, "Bad");
    EXPECT_NE(line.text.find("Thrower"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("'Bad'"), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("empty"), std::string::npos) << line.text;
}

// --- Scene loading ---------------------------------------------------------------------------------

class SceneLoadTest : public EngineTest {
protected:
    SceneLoadTest() {
        // The registry is global and outlives a single test, while this constructor runs for each
        // one. The static makes the registration happen once per process.
        static bool registered = [] {
            ClassRegistry::Global().Register<Recorder>("LifecycleRecorder");
            return true;
        }();
        (void)registered;
        // The seed and the test's name keep the folders of different tests apart, so one test's
        // clean-up cannot remove another's files.
        root = std::filesystem::temp_directory_path() /
               ("jelly-lifecycle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "Scenes");
        Write("First", R"({"objects": [{"name": "old", "components": [{"type": "LifecycleRecorder"}]}]})");
        Write("Second", R"({"objects": [
            {"name": "n1", "components": [{"type": "LifecycleRecorder"}],
             "children": [{"name": "n2", "components": [{"type": "LifecycleRecorder"}]}]}]})");
        // Well-formed JSON with a known component type; only the field Nope is wrong, so the
        // failure comes from checking fields, not from parsing.
        Write("Broken",
              R"({"objects": [{"name": "x", "components": [{"type": "LifecycleRecorder", "Nope": 1}]}]})");
    }
    ~SceneLoadTest() override { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an engine reads it.
        std::ofstream(root / "Scenes" / (name + ".json")) << text;
    }
    Engine MakeEngine() {
        EngineOptions options = FixedStepOptions();
        options.assets = std::make_unique<platform::AssetStore>(root);
        return Engine(std::move(options));
    }
    // Handed to the asset store; a scene called X is read from Scenes/X.json below it.
    std::filesystem::path root;
};

class SceneSwitcher : public Component {
public:
    // Asks during the every-frame pass. The component belongs to the old scene and goes with it,
    // so the request is not repeated afterwards.
    void OnEveryFrame() override { GetEngine().LoadScene("Second"); }
};

TEST_F(SceneLoadTest, LoadingReplacesTheSceneAtTheEndOfTheFrame) {
    EngineOptions options = FixedStepOptions();
    options.assets = std::make_unique<platform::AssetStore>(root);
    Engine e(std::move(options));
    ASSERT_TRUE(e.OpenScene("First"));
    e.CreateObject("switch").AddComponent<SceneSwitcher>();
    e.RunFrame();
    auto taken = Take();
    // The last entry of the old scene's ordinary frame; what follows belongs to the change of
    // scene.
    auto from = std::find(taken.begin(), taken.end(), "old:after");
    ASSERT_NE(from, taken.end());
    // Old scene destroyed first, then every new object set up, before any first frame.
    EXPECT_THAT(std::vector<std::string>(from + 1, taken.end()),
                ElementsAre("old:off", "old:destroyed", "n1:setup", "n1:on", "n2:setup", "n2:on"));
    EXPECT_EQ(e.GetScene().GetName(), "Second");
    // Objects made by code are replaced along with those that came from the scene file.
    EXPECT_EQ(e.GetScene().FindByName("switch"), nullptr);
    e.RunFrame();
    EXPECT_THAT(Take(), ElementsAre("n1:first", "n2:first", "n1:physics", "n2:physics", "n1:frame",
                                    "n2:frame", "n1:after", "n2:after"));
}

TEST_F(SceneLoadTest, ABrokenSceneIsReportedAndTheCurrentOneStays) {
    EngineOptions options = FixedStepOptions();
    options.assets = std::make_unique<platform::AssetStore>(root);
    Engine e(std::move(options));
    ASSERT_TRUE(e.OpenScene("First"));
    // Drops the entries from opening First, so that whatever is taken later was caused by the
    // failed attempts.
    Take();
    EXPECT_FALSE(e.OpenScene("Broken"));
    EXPECT_FALSE(e.OpenScene("Absent"));
    EXPECT_THAT(Take(), IsEmpty());  // nothing of the broken file was set up, nothing old destroyed
    EXPECT_EQ(e.GetScene().GetName(), "First");
    ASSERT_EQ(log.Count(LogLevel::Error), 2u);
    // The message names the file and gives the path to the bad field within it, counting array
    // elements from 0.
    EXPECT_NE(log.Lines()[0].text.find("Broken.json: at /objects/0/components/0/Nope: unknown field"),
              std::string::npos)
        << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find("Absent"), std::string::npos) << log.Lines()[1].text;
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

class SceneOpenerRoutine : public Component {
public:
    void OnFirstFrame() override { StartRoutine(Open()); }
    Routine Open() {
        GetEngine().OpenScene("Second");  // inside a frame: waits for its end
        // Still runs, because OpenScene returned without replacing anything; the component and its
        // object are alive until the frame ends.
        GetObject().SetName("still here");
        co_await NextFrame();
        // Not reached: the routine is dropped with its object at the end of the frame it waits in.
        GetObject().SetName("never");
    }
};

TEST_F(SceneLoadTest, OpeningASceneFromInsideAFrameWaitsForTheFrameToEnd) {
    EngineOptions options = FixedStepOptions();
    options.assets = std::make_unique<platform::AssetStore>(root);
    Engine e(std::move(options));
    ASSERT_TRUE(e.OpenScene("First"));
    SceneObject& opener = e.CreateObject("opener");
    opener.AddComponent<SceneOpenerRoutine>();
    Ref<SceneObject> ref = opener;
    e.RunFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(e.GetScene().GetName(), "Second");
    // The waiting routine must go with its component. One left behind would resume on a destroyed
    // object.
    EXPECT_EQ(e.GetRoutines().Count(), 0u);
    // A further frame would bring out a routine that had been kept by mistake.
    e.RunFrame();
}

}  // namespace
}  // namespace platform::test

namespace platform::test {
namespace {

/// In its destroyed callback, puts a new object under its own (dying) object.
class LastWish : public Recorder {
public:
    void OnDestroyed() override {
        Recorder::OnDestroyed();
        // Runs while its own object is being destroyed, so the new object is given a parent that
        // is about to vanish.
        GetEngine().CreateObject("orphan", &GetTransform());
    }
};

TEST_F(EngineTest, ObjectsDestroyedTogetherGoAsOneBatch) {
    Make("a");
    Make("b");
    engine.CreateObject("c").AddComponent<LastWish>();
    Make("keep");
    Take();
    // Three separate requests in one frame, for objects that are not related to each other.
    for (const char* name : {"a", "b", "c"}) engine.Destroy(*scene().FindByName(name));
    engine.RunFrame();
    auto taken = Take();
    auto from = std::find(taken.begin(), taken.end(), "keep:after");
    ASSERT_NE(from, taken.end());
    // All three are switched off before the first destroyed callback runs, so no callback sees
    // another of the batch still switched on.
    EXPECT_THAT(std::vector<std::string>(from + 1, taken.end()),
                ElementsAre("a:off", "b:off", "c:off", "a:destroyed", "b:destroyed", "c:destroyed"));
    // The object made under a dying one survives at the top level, after the others.
    ASSERT_EQ(scene().GetRoots().size(), 2u);
    EXPECT_EQ(scene().GetRoots()[0]->GetObject().GetName(), "keep");
    SceneObject& orphan = scene().GetRoots()[1]->GetObject();
    EXPECT_EQ(orphan.GetName(), "orphan");
    // The dying parent is gone and the survivor must not keep pointing at it.
    EXPECT_EQ(orphan.GetTransform().GetParent(), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 2u);
}

/// Runs what it is given once, from its every-frame call.
class OnceInAPass : public Component {
public:
    std::function<void()> act;
    void OnEveryFrame() override {
        // The exchange empties act before calling it, so it runs once, and a callback could set a
        // new one without having it wiped afterwards.
        if (act) std::exchange(act, nullptr)();
    }
};

TEST_F(EngineTest, SwitchingDuringAPassDecidesWhoIsCalledLaterInIt) {
    struct Case {
        const char* what;
        // C is switched off after the warm-up frame, so it has had its first-frame call and can
        // join a pass as soon as it is on.
        bool cStartsOff;
        std::function<void(Recorder& b, Recorder& c, Engine& engine)> act;
        std::vector<std::string> calledThisPass, calledNextPass;
    };
    const Case cases[] = {
        {"switched off",
         false,
         [](Recorder& b, Recorder&, Engine&) { b.GetObject().SetActive(false); },
         {"C:frame"},
         {"C:frame"}},
        {"switched off and on again before its turn",
         false,
         [](Recorder& b, Recorder&, Engine&) {
             // A's turn comes before B's, so both switches are done by the time the pass reaches
             // B, and only its final state counts.
             b.GetObject().SetActive(false);
             b.GetObject().SetActive(true);
         },
         {"B:frame", "C:frame"},
         {"B:frame", "C:frame"}},
        {"disabled and enabled again before its turn",
         false,
         [](Recorder& b, Recorder&, Engine&) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         {"B:frame", "C:frame"},
         {"B:frame", "C:frame"}},
        {"one switched on while another is off",
         true,
         [](Recorder& b, Recorder& c, Engine&) {
             // One goes off as the other comes on, so the number switched on stays the same. C
             // must still wait, which leaves this pass without entries.
             b.SetEnabled(false);
             c.GetObject().SetActive(true);
         },
         {},
         {"C:frame"}},
        // Many new components grow the scene's lists during the pass; those already listed are called
        // all the same, and the new ones from the next pass on.
        {"many made",
         false,
         [](Recorder& b, Recorder&, Engine& e) {
             b.SetEnabled(false);
             // These components write nothing to the journal, so the expected entries stay the
             // same however many are made.
             for (int i = 0; i < 300; ++i) e.CreateObject("N").AddComponent<OnceInAPass>();
         },
         {"C:frame"},
         {"C:frame"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Engine fresh{FixedStepOptions()};
        auto* first = fresh.CreateObject("A").AddComponent<OnceInAPass>();
        Recorder& b = *fresh.CreateObject("B").AddComponent<Recorder>();
        Recorder& c = *fresh.CreateObject("C").AddComponent<Recorder>();
        // Gets the first-frame calls out of the way while act is still empty; components that
        // still owed them would not be in the pass under test.
        fresh.RunFrame();
        if (test.cStartsOff) c.GetObject().SetActive(false);
        Take();
        auto frames = [&] {
            std::vector<std::string> called;
            // Only every-frame entries are kept, so those from physics, switching and the later
            // pass do not have to be listed for each case.
            for (const std::string& entry : Take())
                if (entry.ends_with(":frame")) called.push_back(entry);
            return called;
        };
        // Captures by reference, which holds because act runs and is emptied within the next
        // RunFrame, while the loop's locals are alive.
        first->act = [&] { test.act(b, c, fresh); };
        fresh.RunFrame();
        EXPECT_THAT(frames(), ::testing::ElementsAreArray(test.calledThisPass));
        fresh.RunFrame();
        // act is empty by now, so this pass shows the settled state the switching led to.
        EXPECT_THAT(frames(), ::testing::ElementsAreArray(test.calledNextPass));
    }
}

}  // namespace
}  // namespace platform::test
