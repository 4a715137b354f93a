// Engine benchmarks: the cost of the frame loop's dispatch, of timed routines, of loading scenes and of
// copying asset templates, each next to a plain C++ baseline where one makes sense.
//
// Every engine here runs on a fixed clock, so no frame ever sleeps. Each benchmark checks afterwards that
// the work it timed really happened (counters that must add up), so the optimiser cannot hide it.
//
// `--bench_small` shrinks the scenes (for the smoke test in sanitizer builds); the figures that matter are
// those of a normal run.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFlags.h"
#include "platform/EngineComponents.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Phases.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/core/reflection/FieldCodec.h"
#include "platform/core/time/FrameClock.h"
#include "platform/core/time/Routine.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiLayout.h"

// --- Heap accounting -------------------------------------------------------------------------------
// A counting global operator new, for this program only, so the heap bytes of an object can be measured.
// Sanitizer builds keep their own allocator (and its new/delete mismatch checks).

#if defined(__SANITIZE_ADDRESS__)
#define BENCH_COUNTS_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BENCH_COUNTS_HEAP 0
#endif
#endif
#ifndef BENCH_COUNTS_HEAP
#define BENCH_COUNTS_HEAP 1
#endif

namespace {
// The benchmarks run on one thread; plain counters keep the accounting out of the timings.
std::size_t heapAllocations = 0;
std::size_t heapBytes = 0;
}  // namespace

#if BENCH_COUNTS_HEAP
// Kept out of line: inlined next to their callers, GCC takes the free() of a pointer from this
// operator new for a mismatched pair.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++heapAllocations;
    heapBytes += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using nlohmann::json;
using platform::Component;
using platform::Engine;
using platform::EngineOptions;
using platform::FixedClock;
using platform::Ref;
using platform::Routine;
using platform::SceneObject;
using platform::Transform;
using platform::Vec3;

// --- Sizes -----------------------------------------------------------------------------------------

bool smallRun = false;

/// 10,000 components per frame in a normal run.
int FrameObjectCount() {
    return smallRun ? 500 : 10'000;
}
/// 1,000 objects in the loaded scene in a normal run.
int SceneObjectCount() {
    return smallRun ? 100 : 1'000;
}

// --- Component classes -----------------------------------------------------------------------------

/// Counts its every-frame calls.
class BenchTicker : public Component {
public:
    uint64_t Ticks = 0;
    void OnEveryFrame() override { Ticks += 1; }
};

/// Overrides no callback at all.
class BenchIdle : public Component {
public:
    float Value = 1;
    static void Describe(platform::ClassBuilder<BenchIdle>& c) { c.Field("Value", &BenchIdle::Value); }
};

/// Hosts one timed routine that counts the frames it has seen.
class BenchRoutineHost : public Component {
public:
    uint64_t Steps = 0;
    Routine Loop() {
        for (;;) {
            ++Steps;
            co_await platform::NextFrame();
        }
    }
    /// The same, but through a seconds wait that is over by the next frame.
    Routine SleepLoop() {
        for (;;) {
            ++Steps;
            co_await platform::WaitSeconds(0);
        }
    }
};

/// Scene data with a number, a vector and a reference to another object.
class BenchMover : public Component {
public:
    float Speed = 0;
    Vec3 Direction{0, 0, 1};
    Ref<SceneObject> Target;
    static void Describe(platform::ClassBuilder<BenchMover>& c) {
        c.Field("Speed", &BenchMover::Speed).Field("Direction", &BenchMover::Direction);
        c.Field("Target", &BenchMover::Target);
    }
};

/// Scene data with a reference to a transform.
class BenchHealth : public Component {
public:
    float Amount = 100;
    Vec3 Offset{0, 0, 0};
    Ref<Transform> Anchor;
    static void Describe(platform::ClassBuilder<BenchHealth>& c) {
        c.Field("Amount", &BenchHealth::Amount).Field("Offset", &BenchHealth::Offset);
        c.Field("Anchor", &BenchHealth::Anchor);
    }
};

/// Scene data with a reference to a component on another object.
class BenchMarker : public Component {
public:
    float Weight = 1;
    Vec3 Tint{1, 1, 1};
    Ref<BenchMover> Partner;
    static void Describe(platform::ClassBuilder<BenchMarker>& c) {
        c.Field("Weight", &BenchMarker::Weight).Field("Tint", &BenchMarker::Tint);
        c.Field("Partner", &BenchMarker::Partner);
    }
};

void RegisterBenchClasses() {
    auto& registry = platform::ClassRegistry::Global();
    registry.Register<BenchTicker>("BenchTicker");
    registry.Register<BenchIdle>("BenchIdle");
    registry.Register<BenchRoutineHost>("BenchRoutineHost");
    registry.Register<BenchMover>("BenchMover");
    registry.Register<BenchHealth>("BenchHealth");
    registry.Register<BenchMarker>("BenchMarker");
}

// --- Helpers ---------------------------------------------------------------------------------------

/// An engine whose frames last 1/60 s and never wait, reading assets from `assetRoot`.
std::unique_ptr<Engine> MakeEngine(std::filesystem::path assetRoot = "assets") {
    return std::make_unique<Engine>(
        EngineOptions{.assets = std::make_unique<platform::AssetStore>(std::move(assetRoot)),
                      .clock = std::make_unique<FixedClock>(1.0 / 60)});
}

/// `count` top-level objects each carrying one component of class T, in creation order.
template <class T>
std::vector<T*> Populate(Engine& engine, int count) {
    std::vector<T*> made;
    made.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        made.push_back(engine.CreateObject("Object " + std::to_string(i)).AddComponent<T>());
    }
    return made;
}

/// A fresh directory under the temporary folder, removed with its content at the end.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "jelly-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}

/// A scene document of `count` objects (groups of ten: a parent and nine children), each with a mover,
/// a health and a marker whose references point at other objects of the file, forwards and backwards.
json MakeSceneDocument(int count) {
    auto id = [&](int i) { return std::string("o").append(std::to_string(((i % count) + count) % count)); };
    auto object = [&](int i) {
        float f = float(i);
        return json{
            {"id", id(i)},
            {"name", "Object " + std::to_string(i)},
            {"transform", {{"position", Vec(f, 0.5f * f, -f)}, {"rotation", Vec(0, f, 0)}}},
            {"components", json::array({
                               {{"type", "BenchMover"},
                                {"Speed", 1.5f + f},
                                {"Direction", Vec(0, 1, 0)},
                                {"Target", {{"ref", id(i + 1)}}}},
                               {{"type", "BenchHealth"},
                                {"Amount", 50.0f + f},
                                {"Offset", Vec(f, 1, 2)},
                                {"Anchor", {{"ref", id(i - 1)}}}},
                               {{"type", "BenchMarker"},
                                {"Weight", 0.25f * f},
                                {"Tint", Vec(0.5f, 0.25f, 1)},
                                {"Partner", {{"ref", id(i * 7 + 3)}, {"component", "BenchMover"}}}},
                           })},
        };
    };
    json objects = json::array();
    for (int first = 0; first < count; first += 10) {
        json parent = object(first);
        json children = json::array();
        for (int i = first + 1; i < first + 10 && i < count; ++i) children.push_back(object(i));
        parent["children"] = std::move(children);
        objects.push_back(std::move(parent));
    }
    return json{{"format", 1}, {"objects", std::move(objects)}};
}

/// An asset template of 20 objects, each with one or two components: a root (a mover aimed at its first
/// child, a health anchored to itself), four children (a mover aimed at the root, a marker partnered with
/// the root's mover) and fifteen grandchildren (a mover aimed at their first sibling or the root; every
/// other one also a health anchored to its parent). Every reference points inside the template.
json MakeTemplateDocument() {
    auto mover = [](float speed, const std::string& target) {
        return json{{"type", "BenchMover"},
                    {"Speed", speed},
                    {"Direction", Vec(1, 0, 0)},
                    {"Target", {{"ref", target}}}};
    };
    auto health = [](const std::string& anchor) {
        return json{
            {"type", "BenchHealth"}, {"Amount", 30}, {"Offset", Vec(0, 1, 0)}, {"Anchor", {{"ref", anchor}}}};
    };
    json children = json::array();
    int grandchildrenMade = 0;
    for (int c = 0; c < 4; ++c) {
        std::string childId = "c" + std::to_string(c);
        json grandchildren = json::array();
        int grandchildCount = c < 3 ? 4 : 3;
        for (int g = 0; g < grandchildCount; ++g) {
            std::string ownId = childId + "g" + std::to_string(g);
            json components = json::array({mover(float(g), g == 0 ? "root" : childId + "g0")});
            if (grandchildrenMade++ % 2 == 1) components.push_back(health(childId));
            grandchildren.push_back({{"id", ownId},
                                     {"name", "Part " + ownId},
                                     {"transform", {{"position", Vec(float(g), 0, 0)}}},
                                     {"components", std::move(components)}});
        }
        json components = json::array({mover(2, "root"),
                                       {{"type", "BenchMarker"},
                                        {"Weight", 2},
                                        {"Tint", Vec(1, 0, 0)},
                                        {"Partner", {{"ref", "root"}}}}});
        children.push_back({{"id", childId},
                            {"name", "Limb " + std::to_string(c)},
                            {"transform", {{"position", Vec(0, float(c), 0)}, {"rotation", Vec(0, 90, 0)}}},
                            {"components", std::move(components)},
                            {"children", std::move(grandchildren)}});
    }
    json root = {{"id", "root"},
                 {"name", "Bench Creature"},
                 {"tag", "Enemy"},
                 {"components", json::array({mover(5, "c0"), health("root")})},
                 {"children", std::move(children)}};
    return json{{"format", 1}, {"objects", json::array({std::move(root)})}};
}

size_t CountSubtree(const SceneObject& object) {
    size_t n = 1;
    for (const Transform* child : object.GetTransform().GetChildren()) n += CountSubtree(child->GetObject());
    return n;
}

size_t CountComponents(const SceneObject& object) {
    size_t n = object.GetComponents().size();
    for (const Transform* child : object.GetTransform().GetChildren())
        n += CountComponents(child->GetObject());
    return n;
}

// --- Every-frame dispatch --------------------------------------------------------------------------

/// The engine's every-frame phase over 10,000 components, one per object.
void BM_EveryFrameDispatch(benchmark::State& state) {
    const int count = FrameObjectCount();
    auto engine = MakeEngine();
    std::vector<BenchTicker*> tickers = Populate<BenchTicker>(*engine, count);
    engine->RunFrame();  // first frames; each ticker has now had one every-frame call
    platform::Scene& scene = engine->GetScene();
    for (auto _ : state) {
        scene.Dispatch(platform::kPhaseEveryFrame);
        benchmark::ClobberMemory();
    }
    uint64_t total = 0;
    for (BenchTicker* t : tickers) total += t->Ticks;
    benchmark::DoNotOptimize(total);
    if (total != uint64_t(count) * (uint64_t(state.iterations()) + 1)) {
        state.SkipWithError("the every-frame calls did not all arrive");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_EveryFrameDispatch);

/// The same components, in the same engine layout, called from a plain loop of virtual calls.
void BM_PlainVirtualLoop(benchmark::State& state) {
    const int count = FrameObjectCount();
    auto engine = MakeEngine();
    std::vector<BenchTicker*> tickers = Populate<BenchTicker>(*engine, count);
    engine->RunFrame();
    std::vector<Component*> components(tickers.begin(), tickers.end());
    for (auto _ : state) {
        for (Component* c : components) c->OnEveryFrame();
        benchmark::ClobberMemory();
    }
    uint64_t total = 0;
    for (BenchTicker* t : tickers) total += t->Ticks;
    benchmark::DoNotOptimize(total);
    if (total != uint64_t(count) * (uint64_t(state.iterations()) + 1)) {
        state.SkipWithError("the virtual calls did not all arrive");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_PlainVirtualLoop);

// --- Whole frames ----------------------------------------------------------------------------------

/// One whole frame of a scene with no objects.
void BM_EmptySceneFrame(benchmark::State& state) {
    auto engine = MakeEngine();
    engine->RunFrame();
    const int64_t before = engine->GetTime().FrameCount();
    for (auto _ : state) engine->RunFrame();
    if (engine->GetTime().FrameCount() != before + int64_t(state.iterations())) {
        state.SkipWithError("frames went missing");
    }
}
BENCHMARK(BM_EmptySceneFrame);

/// One whole frame of a scene whose 10,000 components take part in no frame phase.
void BM_IdleComponentsFrame(benchmark::State& state) {
    const int count = FrameObjectCount();
    auto engine = MakeEngine();
    Populate<BenchIdle>(*engine, count);
    engine->RunFrame();
    const int64_t before = engine->GetTime().FrameCount();
    for (auto _ : state) engine->RunFrame();
    if (engine->GetTime().FrameCount() != before + int64_t(state.iterations()) ||
        engine->GetScene().ObjectCount() != size_t(count)) {
        state.SkipWithError("frames or objects went missing");
    }
    state.counters["components"] = double(count);
}
BENCHMARK(BM_IdleComponentsFrame);

// --- Timed routines --------------------------------------------------------------------------------

/// The steps the hosts took in all, against `expected`: a run whose work went missing reports `missing` as
/// an error instead of a time.
void CheckSteps(benchmark::State& state, const std::vector<BenchRoutineHost*>& hosts, uint64_t expected,
                const char* missing) {
    uint64_t total = 0;
    for (BenchRoutineHost* h : hosts) total += h->Steps;
    benchmark::DoNotOptimize(total);
    if (total != expected) state.SkipWithError(missing);
}

/// One frame in which 10,000 timed routines, each waiting for the next frame, are resumed. The scene has
/// nothing else to do, so the frame is the routines' resumption plus the frame's fixed cost (see
/// BM_EmptySceneFrame).
void BM_RoutineResume(benchmark::State& state) {
    const int count = FrameObjectCount();
    auto engine = MakeEngine();
    std::vector<BenchRoutineHost*> hosts = Populate<BenchRoutineHost>(*engine, count);
    for (BenchRoutineHost* h : hosts) h->StartRoutine(h->Loop());  // each runs one step, to its first wait
    engine->RunFrame();
    if (engine->GetRoutines().Count() != size_t(count)) state.SkipWithError("routines did not start");
    for (auto _ : state) engine->RunFrame();
    CheckSteps(state, hosts, uint64_t(count) * (uint64_t(state.iterations()) + 2),
               "the routines were not all resumed once per frame");
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_RoutineResume);

/// 10,000 calls of std::function doing the same work as one routine step.
void BM_StdFunctionLoop(benchmark::State& state) {
    const int count = FrameObjectCount();
    auto engine = MakeEngine();
    std::vector<BenchRoutineHost*> hosts = Populate<BenchRoutineHost>(*engine, count);
    std::vector<std::function<void()>> calls;
    calls.reserve(hosts.size());
    for (BenchRoutineHost* h : hosts) calls.emplace_back([h] { ++h->Steps; });
    for (auto _ : state) {
        for (auto& call : calls) call();
        benchmark::ClobberMemory();
    }
    CheckSteps(state, hosts, uint64_t(count) * uint64_t(state.iterations()), "calls went missing");
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_StdFunctionLoop);

/// One routine frame and one pass of std::function calls (as in the two benchmarks above) taken in turn,
/// so that both see the same machine state; reports the cost of a resume, of a call and their ratio.
void BM_RoutineResumeVsStdFunction(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int count = FrameObjectCount();
    auto engine = MakeEngine();
    std::vector<BenchRoutineHost*> hosts = Populate<BenchRoutineHost>(*engine, count);
    for (BenchRoutineHost* h : hosts) h->StartRoutine(h->Loop());
    engine->RunFrame();
    std::vector<std::function<void()>> calls;
    calls.reserve(hosts.size());
    for (BenchRoutineHost* h : hosts) calls.emplace_back([h] { ++h->Steps; });
    Clock::duration routineTime{}, functionTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine->RunFrame();
        const auto t1 = Clock::now();
        for (auto& call : calls) call();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        routineTime += t1 - t0;
        functionTime += t2 - t1;
    }
    CheckSteps(state, hosts, uint64_t(count) * (2 * uint64_t(state.iterations()) + 2),
               "resumes or calls went missing");
    const double steps = double(state.iterations()) * count;
    const double routineNs = std::chrono::duration<double, std::nano>(routineTime).count() / steps;
    const double functionNs = std::chrono::duration<double, std::nano>(functionTime).count() / steps;
    state.counters["resume_ns"] = routineNs;
    state.counters["call_ns"] = functionNs;
    state.counters["ratio"] = functionNs > 0 ? routineNs / functionNs : 0;
}
BENCHMARK(BM_RoutineResumeVsStdFunction);

/// One frame in which 10,000 routines end a seconds wait and start another.
void BM_RoutineResumeSeconds(benchmark::State& state) {
    const int count = FrameObjectCount();
    auto engine = MakeEngine();
    std::vector<BenchRoutineHost*> hosts = Populate<BenchRoutineHost>(*engine, count);
    for (BenchRoutineHost* h : hosts) h->StartRoutine(h->SleepLoop());
    engine->RunFrame();
    for (auto _ : state) engine->RunFrame();
    CheckSteps(state, hosts, uint64_t(count) * (uint64_t(state.iterations()) + 2),
               "the routines were not all resumed once per frame");
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_RoutineResumeSeconds);

// --- Scene loading ---------------------------------------------------------------------------------

/// Checks a loaded benchmark scene: all objects there, references resolved to the right objects.
bool CheckLoadedScene(const platform::Scene& scene, int count) {
    if (scene.ObjectCount() != size_t(count)) return false;
    const SceneObject* first = scene.FindByName("Object 0");
    const SceneObject* second = scene.FindByName("Object 1");
    if (first == nullptr || second == nullptr) return false;
    auto* mover = first->Find<BenchMover>();
    auto* health = first->Find<BenchHealth>();
    auto* marker = first->Find<BenchMarker>();
    return mover != nullptr && health != nullptr && marker != nullptr && mover->Target.Get() == second &&
           health->Anchor.Get() != nullptr && marker->Partner.Get() != nullptr;
}

/// Builds a 1,000-object scene (3 components each, with references) from a document already parsed.
/// Freeing the built scene is not timed.
void BM_SceneLoad1000(benchmark::State& state) {
    const int count = SceneObjectCount();
    const json document = MakeSceneDocument(count);
    {
        auto check = platform::SceneLoader::FromJson(document, "bench.json", nullptr);
        if (!check || !CheckLoadedScene(**check, count)) {
            state.SkipWithError(check ? "the scene loaded wrongly" : check.error().c_str());
            return;
        }
    }
    for (auto _ : state) {
        {
            auto loaded = platform::SceneLoader::FromJson(document, "bench.json", nullptr);
            benchmark::DoNotOptimize(loaded);
            if (!loaded) {
                state.SkipWithError(loaded.error().c_str());
                break;
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_SceneLoad1000)->Unit(benchmark::kMillisecond);

/// The same scene read from its JSON text: parsing plus building. Freeing the scene and the parsed
/// document is not timed.
void BM_SceneLoad1000_FromText(benchmark::State& state) {
    const int count = SceneObjectCount();
    const std::string text = MakeSceneDocument(count).dump();
    for (auto _ : state) {
        {
            json document = json::parse(text);
            auto loaded = platform::SceneLoader::FromJson(document, "bench.json", nullptr);
            benchmark::DoNotOptimize(loaded);
            if (!loaded || (*loaded)->ObjectCount() != size_t(count)) {
                state.SkipWithError(loaded ? "the scene loaded wrongly" : loaded.error().c_str());
                break;
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["text_bytes"] = double(text.size());
}
BENCHMARK(BM_SceneLoad1000_FromText)->Unit(benchmark::kMillisecond);

// --- Copying asset templates -----------------------------------------------------------------------

/// Checks a copy of the benchmark template: 20 objects, references inside it pointing into the copy.
bool CheckCopy(const SceneObject& copy, const SceneObject& original) {
    if (CountSubtree(copy) != 20 || CountComponents(copy) != CountComponents(original) ||
        !copy.GetScene()->IsLive())
        return false;
    const auto* mover = copy.Find<BenchMover>();
    const auto* health = copy.Find<BenchHealth>();
    const Transform* firstChild = copy.GetTransform().GetChild(0);
    if (mover == nullptr || health == nullptr || firstChild == nullptr) return false;
    const auto* marker = firstChild->GetObject().Find<BenchMarker>();
    return mover->Target.Get() == &firstChild->GetObject() && health->Anchor.Get() == &copy.GetTransform() &&
           marker != nullptr && marker->Partner.Get() == mover && mover != original.Find<BenchMover>();
}

/// Copies a 20-object asset template into the live scene. Copies are destroyed in batches of 100 with
/// the timer stopped, through a frame (so their first frames and destruction run as in play).
void BM_TemplateCopy20(benchmark::State& state) {
    ScratchDirectory assets;
    std::filesystem::create_directories(assets.Path() / "Templates");
    std::ofstream(assets.Path() / "Templates" / "BenchCreature.json") << MakeTemplateDocument().dump(2);
    auto engine = MakeEngine(assets.Path());
    auto loaded = engine->GetAssets().LoadTemplate("Templates/BenchCreature");
    if (!loaded) {
        state.SkipWithError(loaded.error().c_str());
        return;
    }
    const SceneObject& original = **loaded;
    SceneObject& probe = engine->Instantiate(original);
    if (!CheckCopy(probe, original)) {
        state.SkipWithError("the copy is wrong");
        return;
    }
    engine->GetScene().RequestDestroy(probe);
    engine->RunFrame();

    constexpr size_t kBatch = 100;
    std::vector<SceneObject*> batch;
    batch.reserve(kBatch);
    auto destroyBatch = [&] {
        for (SceneObject* copy : batch) engine->GetScene().RequestDestroy(*copy);
        engine->RunFrame();
        batch.clear();
    };
    for (auto _ : state) {
        batch.push_back(&engine->Instantiate(original));
        if (batch.size() == kBatch) {
            state.PauseTiming();
            destroyBatch();
            state.ResumeTiming();
        }
    }
    const size_t left = engine->GetScene().ObjectCount();
    if (left != batch.size() * 20) state.SkipWithError("copies went missing");
    destroyBatch();
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["objects"] = double(CountSubtree(original));
    state.counters["components"] = double(CountComponents(original));
}
BENCHMARK(BM_TemplateCopy20)->Unit(benchmark::kMicrosecond);

// --- Deferred destruction --------------------------------------------------------------------------

/// Destroys `count` objects at the end of one frame: top-level objects, or the children of one parent
/// (which goes with them). Building them is not timed. The time per object should not grow with the
/// count; compare the two sizes.
void DestroyInOneFrame(benchmark::State& state, bool underOneParent) {
    const int count = smallRun ? int(state.range(0)) / 20 : int(state.range(0));
    auto engine = MakeEngine();
    std::vector<SceneObject*> made;
    made.reserve(size_t(count));
    for (auto _ : state) {
        state.PauseTiming();
        made.clear();
        Transform* parent = underOneParent ? &engine->CreateObject("Parent").GetTransform() : nullptr;
        for (int i = 0; i < count; ++i) made.push_back(&engine->CreateObject("Object", parent));
        state.ResumeTiming();
        if (parent != nullptr) {
            engine->Destroy(parent->GetObject());
        } else {
            for (SceneObject* o : made) engine->Destroy(*o);
        }
        engine->RunFrame();
        if (engine->GetScene().ObjectCount() != 0) {
            state.SkipWithError("objects were left over");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void BM_DestroyTopLevelObjects(benchmark::State& state) {
    DestroyInOneFrame(state, false);
}
BENCHMARK(BM_DestroyTopLevelObjects)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_DestroyChildrenOfOneParent(benchmark::State& state) {
    DestroyInOneFrame(state, true);
}
BENCHMARK(BM_DestroyChildrenOfOneParent)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// --- Screen text ----------------------------------------------------------------------------------

/// The interface's draw list of a canvas of 20 pop-up messages (34 pixels on a 540-unit-wide rectangle),
/// built once: Arg 0 a one-line message, 1 a message wrapped onto three lines, 2 the same set in a
/// rectangle too short for it so that it shrinks to fit.
void BM_ScreenTextDrawList(benchmark::State& state) {
    if (platform::Font::Default() == nullptr) {
        state.SkipWithError("the interface's font is not installed");
        return;
    }
    const int mode = int(state.range(0));
    const std::string message =
        mode == 0 ? "A pop-up can grow in from nothing."
                  : "Welcome! Drag each jelly into the pipe of its own colour; fill every pipe to win.";
    platform::RegisterEngineComponents();
    auto engine = MakeEngine();
    SceneObject& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    constexpr int kTexts = 20;
    for (int i = 0; i < kTexts; ++i) {
        SceneObject& o = engine->CreateObject("Message", &canvas.GetTransform());
        auto* rect = o.AddComponent<platform::RectTransform>();
        rect->SizeDelta = {540, mode == 2 ? 100.0f : 160.0f};
        auto* text = o.AddComponent<platform::ScreenText>();
        text->Text = message;
        text->FontSize = 34;
        text->ShrinkToFit = mode == 2;
    }
    platform::UiDrawList list;
    size_t glyphs = 0;
    for (auto _ : state) {
        platform::BuildUiDrawList(engine->GetScene(), {720, 1280}, list);
        glyphs = 0;
        for (const platform::UiCommand& command : list.commands) glyphs += command.quads.size();
        benchmark::DoNotOptimize(glyphs);
    }
    if (list.commands.size() != size_t(kTexts) || glyphs == 0) state.SkipWithError("texts went undrawn");
    state.counters["texts"] = double(kTexts);
    state.counters["glyphs"] = double(glyphs);
    state.SetLabel(mode == 0 ? "one line" : mode == 1 ? "wrapped" : "wrapped, shrunk to fit");
}
BENCHMARK(BM_ScreenTextDrawList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// --- Sizes -----------------------------------------------------------------------------------------

/// Heap bytes and allocations one empty scene object costs when its scene's lists already have room.
std::pair<double, double> MeasureEmptyObjectHeap() {
    auto engine = MakeEngine();
    // Grow the scene's lists first, so the measured objects find room in them.
    for (int i = 0; i < 10'000; ++i) engine->CreateObject("Object");
    constexpr int kMeasured = 1'000;
    const std::size_t bytes = heapBytes, allocations = heapAllocations;
    for (int i = 0; i < kMeasured; ++i) engine->CreateObject("Object");
    return {double(heapBytes - bytes) / kMeasured, double(heapAllocations - allocations) / kMeasured};
}

void ReportSizes() {
    std::string objectSize = std::to_string(sizeof(SceneObject));
    std::string transformSize = std::to_string(sizeof(Transform));
    std::string componentSize = std::to_string(sizeof(Component));
    benchmark::AddCustomContext("sizeof(SceneObject)", objectSize + " bytes (transform included)");
    benchmark::AddCustomContext("sizeof(Transform)", transformSize + " bytes");
    benchmark::AddCustomContext("sizeof(Component)", componentSize + " bytes");
    std::string heap = "not measured in this build";
    if (BENCH_COUNTS_HEAP) {
        auto [bytes, allocations] = MeasureEmptyObjectHeap();
        char text[128];
        std::snprintf(text, sizeof text, "%.0f bytes in %.0f allocation(s)", bytes, allocations);
        heap = text;
    }
    benchmark::AddCustomContext("heap of an empty scene object", heap);
    std::printf(
        "sizeof(SceneObject) = %s (transform %s), sizeof(Component) = %s, empty object on the heap: %s\n",
        objectSize.c_str(), transformSize.c_str(), componentSize.c_str(), heap.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    smallRun = bench::TakeFlag(argc, argv, "--bench_small");
    RegisterBenchClasses();
    ReportSizes();
    return bench::RunBenchmarks(argc, argv);
}
