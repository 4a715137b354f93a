// Opening a scene that cannot be loaded leaves the engine's live scene exactly as it was: the failure is
// logged, and nothing of the bad file is built into the live scene or set up.

#include <csignal>

#include "DataFixtures.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/engine/StopRequest.h"
#include "platform/data/AssetStore.h"
#include "platform/log/CaptureSink.h"

namespace platform::datatest {
namespace {

struct BadScene {
    const char* name;
    /// The scene to open.
    std::string scene;
    /// Files to write first, by asset path.
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;
};

void PrintTo(const BadScene& c, std::ostream* os) {
    *os << c.name;
}

const BadScene kBadScenes[] = {
    {"BadFieldAfterGoodObjects",
     "Bad",
     {{"Scenes/Bad", R"({"objects": [
        {"name": "Early", "components": [{"type": "DataProbe", "Label": "early"}, {"type": "DataTarget"}]},
        {"name": "Late", "components": [{"type": "DataProbe", "Count": "many"}]}]})"}},
     "Bad.json: at /objects/1/components/0/Count: expected a whole number, got string \"many\""},
    {"UnknownTypeAfterGoodComponents",
     "Bad",
     {{"Scenes/Bad",
       R"({"objects": [{"name": "Early", "components": [{"type": "DataProbe"}, {"type": "DataGhost"}]}]})"}},
     "Bad.json: at /objects/0/components/1/type: unknown component type \"DataGhost\""},
    {"BrokenTemplate",
     "Bad",
     {{"Templates/Broken",
       R"({"objects": [{"name": "T", "components": [{"type": "DataProbe", "Oops": 1}]}]})"},
      {"Scenes/Bad", R"({"objects": [{"name": "Early", "components": [{"type": "DataProbe"}]},
                                     {"template": "Templates/Broken"}]})"}},
     "Broken.json: at /objects/0/components/0/Oops: unknown field \"Oops\""},
    {"MalformedJson",
     "Torn",
     {{"Scenes/Torn", "{\"objects\": [{\"name\": \"A\"}]"}},
     "Torn.json:1:28: malformed JSON: syntax error while parsing object"},
    {"MissingFile", "Missing", {}, "cannot open the scene \"Missing\": "},
    {"NameLeavingTheAssetFolder", "../Scenes/Good", {}, "bad asset path \"Scenes/../Scenes/Good\""},
};

class DataOpenScene : public ::testing::TestWithParam<BadScene> {
protected:
    DataOpenScene() {
        folder.Write("Scenes/Good", R"({"objects": [
          {"id": "good", "name": "Good",
           "components": [{"type": "DataProbe", "Label": "good", "Other": {"ref": "kid"}}],
           "children": [{"id": "kid", "name": "Kid", "components": [{"type": "DataTarget"}]}]}]})");
        Journal().clear();
    }
    ~DataOpenScene() override { Journal().clear(); }

    AssetFolder folder;
    ScopedLogCapture log;
    Engine engine{EngineOptions{.assets = std::make_unique<AssetStore>(folder.Root()),
                                .clock = std::make_unique<FixedClock>(0.02)}};
};

TEST_P(DataOpenScene, FailedOpenKeepsTheLiveScene) {
    const BadScene& c = GetParam();
    for (const auto& [path, text] : c.files) folder.Write(path, text);
    ASSERT_TRUE(engine.OpenScene("Good")) << (log.Lines().empty() ? "" : log.Lines().back().text);
    engine.RunFrame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"good:setup", "Kid:target-setup"}));
    Journal().clear();
    Scene* live = &engine.GetScene();
    const size_t objects = live->ObjectCount();
    const uint32_t handles = HandleTable::LiveCount();

    EXPECT_FALSE(engine.OpenScene(c.scene));

    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(c.message))
        << (log.Lines().empty() ? "nothing logged" : log.Lines().back().text);
    EXPECT_TRUE(Journal().empty()) << "set-up ran for the bad file: " << ::testing::PrintToString(Journal());
    ASSERT_EQ(&engine.GetScene(), live);
    EXPECT_EQ(live->GetName(), "Good");
    EXPECT_EQ(live->ObjectCount(), objects);
    EXPECT_EQ(HandleTable::LiveCount(), handles);
    SceneObject* good = live->FindByName("Good");
    ASSERT_NE(good, nullptr);
    DataProbe* probe = good->Find<DataProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->IsLive());
    EXPECT_EQ(probe->Other.Get(), live->FindByName("Kid"));

    // The engine goes on with the scene it had, and can still open scenes.
    engine.RunFrame();
    EXPECT_TRUE(engine.OpenScene("Good"));
    EXPECT_NE(&engine.GetScene(), live);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(DataCases, DataOpenScene, ::testing::ValuesIn(kBadScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// A stop asked for from outside (a signal) during a load: the load fails between objects, the live scene
// stays, nothing is reported as an error and the engine quits.
TEST(DataStoppedLoad, FailsBetweenObjectsAndTheEngineQuits) {
    AssetFolder folder;
    folder.Write("Scenes/Good", R"({"objects": [{"name": "Good", "components": [{"type": "DataTarget"}]}]})");
    std::string many = R"({"objects": [)";
    for (int i = 0; i < 100; ++i) many += std::string(i > 0 ? "," : "") + R"({"name": "N"})";
    folder.Write("Scenes/Many", many + "]}");
    ScopedLogCapture log;
    Engine engine{EngineOptions{.assets = std::make_unique<AssetStore>(folder.Root()),
                                .clock = std::make_unique<FixedClock>(0.02)}};
    ASSERT_TRUE(engine.OpenScene("Good"));
    Journal().clear();

    RequestStop(SIGTERM);
    const bool opened = engine.OpenScene("Many");
    const bool quit = engine.IsQuitRequested();
    const int signal = StopSignal();
    ClearStopRequest();

    EXPECT_FALSE(opened);
    EXPECT_TRUE(quit);
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_EQ(engine.GetScene().GetName(), "Good");
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(Journal().empty());
    // Without the request the same scene opens.
    EXPECT_TRUE(engine.OpenScene("Many"));
    EXPECT_EQ(engine.GetScene().ObjectCount(), 100u);
    Journal().clear();
}

// A stop asked for while a file is read or parsed ends the read there, for a scene and for an asset
// template alike: the load fails with "stopped" before the parser reaches the end of the text (a syntax
// error there would be reported otherwise), and nothing of the file is left.
TEST(DataStoppedLoad, EndsTheReadOfAFileBeforeItsEnd) {
    AssetFolder folder;
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 1000; ++i) text += R"({"name": "N"},)";
    text += "]}";  // the trailing comma is the only fault, at the very end
    folder.Write("Scenes/Long", text);
    folder.Write("Templates/Long", text);
    AssetStore assets(folder.Root());
    const uint32_t handles = HandleTable::LiveCount();

    RequestStop(SIGTERM);
    auto scene = SceneLoader::LoadScene(assets, "Long");
    auto copied = assets.LoadTemplate("Templates/Long");
    ClearStopRequest();

    ASSERT_FALSE(scene);
    EXPECT_THAT(scene.error(), ::testing::EndsWith("Scenes/Long.json: stopped"));
    ASSERT_FALSE(copied);
    EXPECT_THAT(copied.error(), ::testing::EndsWith("Templates/Long.json: stopped"));
    EXPECT_EQ(HandleTable::LiveCount(), handles);
    // Without the request the same file is read to its end.
    auto read = SceneLoader::LoadScene(assets, "Long");
    ASSERT_FALSE(read);
    EXPECT_THAT(read.error(), ::testing::HasSubstr("malformed JSON"));
}

// Asked for between frames, a stop ends the run after the frame it came in: the engine honours it itself,
// with no service of the program's watching for it.
TEST(DataStoppedLoad, AStopBetweenFramesEndsTheRunAfterThatFrame) {
    Engine engine{EngineOptions{.clock = std::make_unique<FixedClock>(0.02)}};
    engine.RunFrames(3);
    RequestStop(SIGINT);
    engine.Run(100);
    const int64_t frames = engine.GetTime().FrameCount();
    const bool quit = engine.IsQuitRequested();
    ClearStopRequest();
    EXPECT_EQ(frames, 4);
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace platform::datatest
