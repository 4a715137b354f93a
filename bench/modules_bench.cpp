// The tutorial modules' cost per frame: a scene with 100 modules of one kind, switched on (their
// entrances over, their looping animations and per-frame work running), and the same scene with the
// modules switched off, which must cost what a scene without them costs: a switched-off module is on
// no per-frame list and hosts no routine.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine/Engine.h"
#include "platform/core/objects/Scene.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/time/FrameClock.h"
#include "platform/data/AssetStore.h"
#include "platform/data/SceneLoader.h"
#include "platform/log/CaptureSink.h"
#include "platform/settings/MemorySettings.h"
#include "tutorial/TutorialComponents.h"
#include "tutorial/modules/TutorialModule.h"

namespace {

using json = nlohmann::json;

// Both the number of modules a scene is built with and the number the switched-on run insists on
// finding. A reported time covers the whole scene, so one module's share is its row minus the "no
// modules" row, divided by 100.
constexpr int kModules = 100;

/// One module of a kind, numbered `i`, switched off; `space` says whether it goes under the canvas.
struct Kind {
    const char* name;
    // True puts the object among the Canvas's children, false at the top level of the scene beside
    // the camera and the target.
    bool onCanvas;
    // The returned object must be inactive and carry one tutorial module on its root, because the
    // run counts one per call. Ids that a reference names end in `i`, so the hundred copies never
    // share one.
    std::function<json(int i)> make;
};

// `size` is itself JSON so that a call can pass a bare pair: {100, 100} becomes an array of two
// numbers. A braced list whose items are all pairs led by a string becomes an object instead,
// which is why a list of one component needs an extra pair of braces.
json Rect(json size) {
    return {{"type", "RectTransform"}, {"SizeDelta", std::move(size)}};
}

/// A cut-out mask over a button of its own, with its shape, fill and four blockers.
json MaskModule(int i) {
    const std::string n = std::to_string(i);
    json shape = {{"id", "shape" + n},
                  {"name", "Shape"},
                  {"components",
                   {Rect({100, 100}), {{"type", "ScreenImage"}}, {{"type", "Mask"}, {"Inverted", true}}}}};
    shape["children"] = json::array({{{"id", "fill" + n},
                                      {"name", "Fill"},
                                      {"components", {Rect({6000, 6000}), {{"type", "ScreenImage"}}}}}});
    // The array takes a copy of `shape`, so the fill has to be attached before this line; a later
    // change to `shape` would not reach the scene.
    json children = json::array({shape});
    json blockers = json::array();
    // Each side is written twice, as a reference for the mask and as an object under the root, and
    // the two ids must match: module 7 refers to "below7" and also creates it.
    for (const std::string side : {"below", "above", "right", "left"}) {
        blockers.push_back({{"ref", side + n}});
        children.push_back({{"id", side + n},
                            {"name", side},
                            {"components", {Rect({5000, 2500}), {{"type", "ScreenImage"}}}}});
    }
    children.push_back({{"id", "button" + n},
                        {"name", "Button"},
                        {"components", {Rect({200, 80}), {{"type", "ScreenImage"}}}}});
    json mask = {{"type", "TutorialModule_CutOutMask"},
                 {"MaskObject", {{"ref", "shape" + n}}},
                 {"MaskFill", {{"ref", "fill" + n}}},
                 {"ClickBlockers", blockers},
                 {"TargetUI", {{"ref", "button" + n}}}};
    return {{"name", "Mask " + n},
            {"active", false},
            {"components", {Rect({720, 1280}), mask}},
            {"children", children}};
}

// Built on the first call, which comes while the benchmark is being registered. A kind's position
// is its benchmark argument, 0 for PopUp up to 5 for DynamicHand, so reordering the list changes
// what an argument selects.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"PopUp", true,
         [](int i) {
             return json{{"name", "PopUp " + std::to_string(i)},
                         {"active", false},
                         {"components",
                          {Rect({720, 1280}), {{"type", "TutorialModule_PopUp"}, {"PopUpType", "Scale"}}}},
                         {"children",
                          {{{"name", "Panel"},
                            {"components", {Rect({400, 300}), {{"type", "ScreenImage"}}}},
                            {"children",
                             {{{"name", "Message"},
                               {"components", {Rect({300, 100}), {{"type", "ScreenText"}}}}}}}}}}};
         }},
        {"Arrow", false,
         [](int i) {
             // The tween is given the child, not the root that carries the module; one string
             // serves both the reference and the child's id, so they can't drift apart.
             const std::string id = "arrowBody" + std::to_string(i);
             return json{{"name", "Arrow " + std::to_string(i)},
                         {"active", false},
                         {"components",
                          {{{"type", "TutorialModule_Arrow"},
                            {"Target", {{"ref", "target"}}},
                            {"followOffset", {0, 1, 0}},
                            {"followSpeed", 4},
                            {"TweenData", {{"Obj", {{"ref", id}}}, {"yoyo", true}, {"scale", true}}}}}},
                         {"children", {{{"id", id}, {"name", "Body"}}}}};
         }},
        {"Text3D", false,
         [](int i) {
             const std::string id = "text" + std::to_string(i);
             return json{
                 {"name", "Label " + std::to_string(i)},
                 {"active", false},
                 {"components",
                  {{{"type", "TutorialModule_Text3D"},
                    {"text", "Here"},
                    {"textContent", {{"ref", id}}},
                    {"TweenData", {{"Obj", {{"ref", id}}}, {"rotate", true}, {"yoyo", true}}}}}},
                 {"children", {{{"id", id}, {"name", "Text"}, {"components", {{{"type", "WorldText"}}}}}}}};
         }},
        {"QuestMarker", true,
         [](int i) {
             return json{
                 {"name", "Marker " + std::to_string(i)},
                 {"active", false},
                 {"components",
                  {Rect({80, 80}),
                   {{"type", "ScreenImage"}},
                   {{"type", "TutorialModule_QuestMarker"}, {"Target", {{"ref", "target"}}}}}},
                 {"children",
                  {{{"name", "Distance"}, {"components", {Rect({160, 40}), {{"type", "ScreenText"}}}}}}}};
         }},
        {"CutOutMask", true, MaskModule},
        {"DynamicHand", false,
         [](int i) {
             const std::string id = "handPicture" + std::to_string(i);
             // "target" and "Camera" are ids that SceneOf gives its own objects, so this module
             // can only be loaded in a scene made there.
             json hand = {
                 {"type", "TutorialModule_DynamicHand"},
                 {"Points",
                  {{{"Point", {{"ref", "target"}}}, {"HandEventType", "Holding"}},
                   {{"Point", {{"ref", "Camera"}}}, {"Offset", {0, -2, 12}}, {"HandEventType", "Click"}}}},
                 {"normalHand", "Sprites/HandOpen"},
                 {"clickHand", "Sprites/HandPress"},
                 {"hand", {{"ref", id}}}};
             return json{
                 {"name", "Hand " + std::to_string(i)},
                 {"active", false},
                 {"components", {hand}},
                 {"children",
                  {{{"id", id}, {"name", "Picture"}, {"components", {{{"type", "SpriteRenderer"}}}}}}}};
         }},
    };
    return kinds;
}

/// A camera, a moving target, a canvas, and `count` modules of `kind` (none for a negative kind).
json SceneOf(int kind, int count) {
    json canvasChildren = json::array();
    json objects = json::array();
    objects.push_back({{"id", "Camera"},
                       {"name", "Camera"},
                       {"tag", "MainCamera"},
                       {"transform", {{"position", {0, 2, -10}}}},
                       {"components", {{{"type", "Camera"}}}}});
    // The camera, this moving target and the canvas are in the scene for every kind, and for -1
    // too, so the baseline pays for them as well and the difference between rows is down to the
    // modules.
    objects.push_back({{"id", "target"},
                       {"name", "Target"},
                       {"components", {{{"type", "Patrol"}, {"Offset", {5, 0, 0}}, {"Period", 3}}}}});
    // Testing `kind` in the condition keeps -1 from ever reaching Kinds()[size_t(kind)], where it
    // would turn into a huge index.
    for (int i = 0; kind >= 0 && i < count; ++i) {
        // The choice below yields a reference to one of the two arrays, so the module is moved
        // into the real array and not into a copy.
        json module = Kinds()[size_t(kind)].make(i);
        (Kinds()[size_t(kind)].onCanvas ? canvasChildren : objects).push_back(std::move(module));
    }
    // The canvas comes last because its children are copied in here, after the loop has gathered
    // them; for a kind that lives outside the canvas the list is empty.
    objects.push_back(
        {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", canvasChildren}});
    return {{"format", 1}, {"objects", std::move(objects)}};
}

// A fixed step makes each frame advance the scene by the same 1/60 s however long it really took,
// so the animations are at the same point in every run.
platform::EngineOptions FixedOptions() {
    platform::EngineOptions options;
    options.clock = std::make_unique<platform::FixedClock>(1.0 / 60);
    options.settings = std::make_unique<platform::MemorySettings>();
    return options;
}

/// Arguments: the kind (its index, or -1 for a scene without modules) and whether the modules are on.
void BM_ModulesFrame(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool on = state.range(1) != 0;
    // The scene names its components by type, so they are registered before it is loaded. The
    // library may call this whole function several times while it settles on an iteration count,
    // so registering again has to be harmless.
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();
    // Declared before the engine, so it is destroyed after it and still captures what the engine
    // logs while shutting down.
    platform::ScopedLogCapture log;
    platform::Engine engine(FixedOptions());
    platform::AssetStore assets(JELLY_ASSETS_DIR);
    auto loaded = platform::SceneLoader::FromJson(SceneOf(kind, kModules), "modules.json", &assets);
    if (!loaded) throw std::runtime_error(loaded.error());
    engine.GetScene().Adopt(**loaded);
    // The scene runs one frame with its modules still off, so in both variants they start out
    // dormant in a scene that is already running.
    engine.RunFrame();
    int switchedOn = 0;
    if (on) {
        // The modules are gathered first and switched on afterwards, so that no module's start-up
        // code runs while the scene's objects are being walked.
        std::vector<platform::SceneObject*> modules;
        engine.GetScene().ForEachObject([&](platform::SceneObject& object) {
            if (object.Find<QUORVANT::TUTORIAL_SYSTEM::TutorialModule>() != nullptr)
                modules.push_back(&object);
        });
        for (platform::SceneObject* module : modules) {
            module->SetActive(true);
            ++switchedOn;
        }
        // Without this check, a module that failed to turn up would just make the frame look
        // cheaper. Only the switched-on variant is checked; the other leaves the count at 0.
        if (switchedOn != kModules) throw std::logic_error("the scene does not hold the modules it should");
    }
    // 180 frames of 1/60 s are 3 s of scene time, one full Period of the target. The switched-off
    // variant runs them too, so both are timed from the same frame onwards.
    engine.RunFrames(180);  // entrances over, loops running
    for (auto _ : state) engine.RunFrame();
    state.SetLabel(kind < 0 ? "no modules" : std::string(Kinds()[size_t(kind)].name) + (on ? " on" : " off"));
    state.counters["modules_on"] = double(switchedOn);
}

// -1 is paired only with 0, since asking for switched-on modules in a scene that has none would
// fail the count check. The loop follows the size of Kinds(), so a new kind gets its two rows by
// itself; six kinds give 13 rows.
void KindsAndSwitches(benchmark::internal::Benchmark* b) {
    b->Args({-1, 0});
    for (int kind = 0; kind < int(Kinds().size()); ++kind) {
        b->Args({kind, 1});
        b->Args({kind, 0});
    }
}
BENCHMARK(BM_ModulesFrame)->Apply(KindsAndSwitches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
