// Writing a scene as it stands: the document loads back into the same objects and values, and writing
// that again gives the same document.

#include "DataFixtures.h"
#include "platform/data/SceneWriter.h"

namespace platform::datatest {
namespace {

using json = nlohmann::json;

/// A scene made in code, with every kind of state the writer has to keep.
class DataDump : public ::testing::Test {
protected:
    // Builds the scene through the ordinary object calls, not from JSON, so the writer is tested
    // on state the loader never touched. The tests below repeat these names, positions in the
    // hierarchy and values, so a change here has to be carried over to them.
    DataDump() : scene(nullptr, "Built") {
        RegisterDataClasses();
        SceneObject& level = scene.CreateObject("Level");
        level.SetTag("Ground");
        level.SetLayer(5);
        level.GetTransform().SetLocalPosition({1, 0, 0});
        level.GetTransform().SetLocalRotation(QuatFromEuler({0, 90, 0}));
        level.GetTransform().SetLocalScale({2, 2, 2});
        SceneObject& door = scene.CreateObject("Door", &level.GetTransform());
        // With Level's scale, turn and position applied, (0, 0, 1) becomes (0, 0, 2), then (2, 0,
        // 0), then (3, 0, 0) in the world.
        door.GetTransform().SetLocalPosition({0, 0, 1});
        SceneObject& hidden = scene.CreateObject("Hidden", &level.GetTransform());
        // Starts inactive so that the SetActive listener added below has a visible effect when the
        // event is raised.
        hidden.SetActive(false);
        scene.CreateObject("Camera");

        auto* probe = level.AddComponent<DataProbe>();
        auto* target = level.AddComponent<DataTarget>();
        target->SetEnabled(false);
        target->Hits = 2;
        auto* doorProbe = door.AddComponent<DataProbe>();
        // A second DataProbe on the same object: a reference to it can't be told from one to the
        // first by object and type alone.
        auto* doorPeer = door.AddComponent<DataProbe>();
        doorProbe->Label = "door";
        doorPeer->Label = "peer";
        // Together with probe->Peer below this makes a cycle between two objects, so one of the
        // two references must point to something later in the file.
        doorPeer->Peer = probe;
        auto* special = hidden.AddComponent<DataSpecialProbe>();
        special->Extra = 2;
        special->Other = &level;

        probe->Count = 4;
        probe->Speed = 1.25f;
        probe->Label = "level";
        probe->Mood = DataMood::Angry;
        probe->Level = DataLevel::High;
        // These values are exact as floats, so they can be compared with ==. Half of 255 is 127.5,
        // so a colour written as two hex digits per channel could not bring 0.5 back.
        probe->Tint = {0.5f, 0.25f, 1, 0.75f};
        probe->Turn = QuatFromEuler({10, 20, 30});
        probe->Other = &door;
        probe->Pivot = &hidden.GetTransform();
        probe->Peer = doorPeer;
        probe->Target = target;
        // The null in the middle has to keep its place, or Level would move from index 2 to index
        // 1.
        probe->Others = {&hidden, nullptr, &level};
        probe->Route = {{"a", 0.5f, &door}, {"b", 1, nullptr}};
        probe->Home.Target = &hidden;
        probe->Counts = {1, 2};
        probe->Flags = {true};
        probe->OnHit.AddDataListener(hidden, "SetActive", true);
        probe->OnHit.AddDataListener(*doorPeer, "Ping");
        // Targets the component that was disabled above and carries an argument, so the number 3
        // has to survive the round trip as well.
        probe->OnHit.AddDataListener(*target, "Add", 3);
    }

    Scene scene;
};

// Compares two written documents, which shows that loading loses nothing that was written. A value
// the writer left out would be missing from both, so the next test checks the loaded values
// themselves.
TEST_F(DataDump, WriteLoadWriteGivesTheSameDocument) {
    json first = SceneWriter::Write(scene);
    // No asset store is passed, and none is needed because the references in this scene stay
    // within it.
    auto loaded = SceneLoader::FromJson(first, "dump.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error() << "\n" << first.dump(2);
    json second = SceneWriter::Write(**loaded);
    EXPECT_EQ(second, first) << "first:\n" << first.dump(2) << "\nsecond:\n" << second.dump(2);
}

TEST_F(DataDump, LoadedDumpHasTheSameObjectsAndValues) {
    auto loaded = SceneLoader::FromJson(SceneWriter::Write(scene), "dump.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    const Scene& s = **loaded;

    // Only Level and Camera have no parent; the checks that follow also require their order of
    // creation to be kept.
    ASSERT_EQ(s.GetRoots().size(), 2u);
    SceneObject& level = s.GetRoots()[0]->GetObject();
    EXPECT_EQ(level.GetName(), "Level");
    EXPECT_EQ(s.GetRoots()[1]->GetObject().GetName(), "Camera");
    EXPECT_EQ(level.GetTag(), "Ground");
    EXPECT_EQ(level.GetLayer(), 5);
    ASSERT_EQ(level.GetTransform().GetChildCount(), 2);
    SceneObject& door = level.GetTransform().GetChild(0)->GetObject();
    // Children are taken by index, so this also checks that Door and Hidden kept their order under
    // Level.
    SceneObject& hidden = level.GetTransform().GetChild(1)->GetObject();
    EXPECT_EQ(door.GetName(), "Door");
    EXPECT_FALSE(hidden.IsActiveSelf());
    EXPECT_TRUE(door.IsActiveSelf());
    EXPECT_NEAR(door.GetTransform().GetPosition().x, 3, 1e-5);

    const DataProbe& probe = *level.Find<DataProbe>();
    DataTarget& target = *level.Find<DataTarget>();
    std::vector<DataProbe*> doorProbes = door.FindAll<DataProbe>();
    ASSERT_EQ(doorProbes.size(), 2u);
    EXPECT_FALSE(target.IsEnabled());
    EXPECT_EQ(target.Hits, 2);
    EXPECT_EQ(probe.Count, 4);
    EXPECT_EQ(probe.Mood, DataMood::Angry);
    EXPECT_EQ(probe.Tint, (Color{0.5f, 0.25f, 1, 0.75f}));
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 instead of comparing components, which also leaves room for rounding.
    EXPECT_GT(std::fabs(glm::dot(probe.Turn, QuatFromEuler({10, 20, 30}))), 1 - 1e-6f);
    EXPECT_EQ(probe.Other.Get(), &door);
    EXPECT_EQ(probe.Pivot.Get(), &hidden.GetTransform());
    // Must be the second probe on Door; a reference that lost its index would give doorProbes[0].
    EXPECT_EQ(probe.Peer.Get(), doorProbes[1]);
    EXPECT_EQ(probe.Target.Get(), &target);
    ASSERT_EQ(probe.Others.size(), 3u);
    EXPECT_EQ(probe.Others[0].Get(), &hidden);
    EXPECT_FALSE(probe.Others[1].IsSet());
    EXPECT_EQ(probe.Others[2].Get(), &level);
    ASSERT_EQ(probe.Route.size(), 2u);
    EXPECT_EQ(probe.Route[0].Target.Get(), &door);
    EXPECT_EQ(probe.Home.Target.Get(), &hidden);
    EXPECT_EQ(doorProbes[1]->Peer.Get(), &probe);
    // Looked up by the base type and then cast, which shows that the component was rebuilt as a
    // DataSpecialProbe and not as a plain DataProbe.
    const auto* special = dynamic_cast<const DataSpecialProbe*>(hidden.Find<DataProbe>());
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->Extra, 2);
    EXPECT_EQ(special->Other.Get(), &level);

    // The journal is shared, so it is emptied first and then holds only what raising the event
    // adds.
    Journal().clear();
    // Runs the three listeners: Hidden becomes active, the second door probe records its Ping, and
    // the disabled target still receives Add with 3.
    probe.OnHit.Raise();
    EXPECT_TRUE(hidden.IsActiveSelf());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"peer:Ping"}));
    EXPECT_EQ(target.Total, 3);
}

// The written world placement is derived from the hierarchy, and loading ignores it.
TEST_F(DataDump, WorldPlacementIsWrittenAndIgnoredOnLoad) {
    json first = SceneWriter::Write(scene);
    // Refers into `first`, which stays unchanged; the edits further down are made on a copy.
    const json& door = first["objects"][0]["children"][0];
    ASSERT_EQ(door["name"], "Door");
    EXPECT_TRUE(JsonNear(door["transform"]["position"], {0, 0, 1}));
    // One unit forward, scaled by 2 and turned a quarter about up, from (1, 0, 0).
    EXPECT_TRUE(JsonNear(door["worldTransform"]["position"], {3, 0, 0}));
    // The turn comes from Level, and so does the scale of 2 below.
    EXPECT_TRUE(JsonNear(door["worldTransform"]["rotation"], {0, 90, 0}));
    EXPECT_TRUE(JsonNear(door["worldTransform"]["scale"], {2, 2, 2}));

    json edited = first;
    edited["objects"][0]["children"][0]["worldTransform"] = {
        {"position", {99, 99, 99}}, {"rotation", {1, 2, 3}}, {"scale", {7, 7, 7}}};
    auto loaded = SceneLoader::FromJson(edited, "edited.json", nullptr);
    ASSERT_TRUE(loaded) << loaded.error();
    // Compared with the unedited document: the 99s must be gone, because the world values are
    // worked out again from the local ones.
    EXPECT_EQ(SceneWriter::Write(**loaded), first);
}

// A reference to an asset template's root is written as the asset and loads back to the same root.
TEST(DataDumpAssets, ReferenceToATemplateRootIsWrittenAsTheAsset) {
    AssetFolder folder;
    folder.Write("Templates/Crate",
                 R"({"objects": [{"name": "Crate", "components": [{"type": "DataProbe"}]}]})");
    AssetStore assets(folder.Root());
    auto root = assets.LoadTemplate("Templates/Crate");
    ASSERT_TRUE(root) << root.error();
    Scene scene(nullptr, "S");
    auto* spawner = scene.CreateObject("Spawner").AddComponent<DataProbe>();
    // The root belongs to the template, not to this scene, so there is no id in the written file
    // that could name it.
    spawner->Other = *root;
    spawner->Peer = (*root)->Find<DataProbe>();

    json written = SceneWriter::Write(scene);
    const json& fields = written["objects"][0]["components"][0];
    EXPECT_EQ(fields["Other"], json({{"asset", "Templates/Crate"}}));
    // A component in the template also needs its type, while the plain object reference above
    // consists of the asset path alone.
    EXPECT_EQ(fields["Peer"], json({{"asset", "Templates/Crate"}, {"component", "DataProbe"}}));

    // Uses the same store as before, so the path must lead to the very root already loaded; the
    // address checks below would fail on a second copy.
    auto loaded = SceneLoader::FromJson(written, "dump.json", &assets);
    ASSERT_TRUE(loaded) << loaded.error();
    const DataProbe& back = Nth<DataProbe>(**loaded, "Spawner");
    EXPECT_EQ(back.Other.Get(), *root);
    EXPECT_EQ(back.Peer.Get(), (*root)->Find<DataProbe>());
}

}  // namespace
}  // namespace platform::datatest
