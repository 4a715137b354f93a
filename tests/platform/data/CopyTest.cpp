// Copying a subtree: references into the subtree follow the copy, references out of it stay, and each
// copy made into the live scene is set up on its own.

#include "DataFixtures.h"
#include "platform/core/engine/Engine.h"
#include "platform/core/objects/ObjectCopier.h"
#include "platform/data/AssetStore.h"
#include "platform/log/CaptureSink.h"

namespace platform::datatest {
namespace {

// Subtrees are copied with ObjectCopier::Copy and Engine::Instantiate, and the copies are compared
// with their originals. DataCopy loads this document, where R and its child K refer to each other,
// to themselves and to Outside, so each reference shows whether it was redirected or kept.
// DataInstantiate instead loads a template from a temporary folder and copies it into an engine's
// live scene, where set-up callbacks write to the shared Journal(). That journal is static and
// outlives a test, so the fixture clears it before and after.
const char* kOriginal = R"({"objects": [
  {"id": "outside", "name": "Outside", "components": [{"type": "DataTarget"}]},
  {"id": "r", "name": "R", "tag": "Crate", "layer": 4,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [
     {"type": "DataProbe", "Label": "root", "Count": 3,
      "Other": {"ref": "k"}, "Pivot": {"ref": "outside"}, "Peer": {"ref": "k"}, "Target": {"ref": "outside"},
      "Others": [{"ref": "k"}, {"ref": "outside"}, {"ref": "r"}, null],
      "Route": [{"Label": "in", "Target": {"ref": "k"}}, {"Label": "out", "Target": {"ref": "outside"}}],
      "Home": {"Label": "home", "Target": {"ref": "r"}},
      "OnHit": [{"target": {"ref": "k", "component": "DataTarget"}, "operation": "Hit"},
                {"target": {"ref": "outside", "component": "DataTarget"}, "operation": "Add", "argument": 2},
                {"target": {"ref": "k"}, "operation": "SetActive", "argument": true}]},
     {"type": "DataTarget", "enabled": false, "Hits": 5}],
   "children": [{"id": "k", "name": "K", "active": false,
                 "components": [{"type": "DataProbe", "Label": "kid", "Peer": {"ref": "r"}},
                                {"type": "DataTarget"}]}]}
]})";

class DataCopy : public ::testing::Test {
protected:
    DataCopy() {
        auto loaded = LoadText(kOriginal);
        // The ASSERT macros return from the function and can't be used in a constructor. Throwing
        // fails the test before its body can use a null scene.
        if (!loaded) throw std::runtime_error(loaded.error());
        scene = std::move(*loaded);
    }
    SceneObject& Original(const char* name) { return Named(*scene, name); }

    std::unique_ptr<Scene> scene;
};

SceneObject& OnlyChild(const SceneObject& o) {
    // Insisting on exactly one child also catches a copier that drops or duplicates children.
    if (o.GetTransform().GetChildCount() != 1) throw std::runtime_error("expected one child");
    return o.GetTransform().GetChild(0)->GetObject();
}

TEST_F(DataCopy, ReferencesInsideFollowTheCopyAndThoseOutsideStay) {
    SceneObject& r = Original("R");
    SceneObject& k = Original("K");
    SceneObject& outside = Original("Outside");

    SceneObject& copy = ObjectCopier::Copy(r, *scene);
    SceneObject& copyK = OnlyChild(copy);
    ASSERT_NE(&copy, &r);
    ASSERT_NE(&copyK, &k);

    const DataProbe& p = *copy.Find<DataProbe>();
    EXPECT_EQ(p.Label, "root");
    EXPECT_EQ(p.Count, 3);
    EXPECT_EQ(p.Other.Get(), &copyK);
    // The field's type decides what a reference to "k" means: Other holds the object K, Peer holds
    // the DataProbe on it. Both must land on the copied K.
    EXPECT_EQ(p.Peer.Get(), copyK.Find<DataProbe>());
    EXPECT_EQ(p.Pivot.Get(), &outside.GetTransform());
    EXPECT_EQ(p.Target.Get(), outside.Find<DataTarget>());
    ASSERT_EQ(p.Others.size(), 4u);
    EXPECT_EQ(p.Others[0].Get(), &copyK);
    EXPECT_EQ(p.Others[1].Get(), &outside);
    // The root of the subtree counts as inside it, so a reference to R becomes one to the copy.
    EXPECT_EQ(p.Others[2].Get(), &copy);
    // An empty reference keeps its place in the list, which stays four long.
    EXPECT_FALSE(p.Others[3].IsSet());
    ASSERT_EQ(p.Route.size(), 2u);
    EXPECT_EQ(p.Route[0].Label, "in");
    // References within records are redirected too, both in a list, as here, and in the single
    // record Home.
    EXPECT_EQ(p.Route[0].Target.Get(), &copyK);
    EXPECT_EQ(p.Route[1].Target.Get(), &outside);
    EXPECT_EQ(p.Home.Label, "home");
    EXPECT_EQ(p.Home.Target.Get(), &copy);
    // R's probe points at K's and K's points back. Whichever object is made first, one reference
    // names an object that doesn't exist yet, so creation order alone can't settle them.
    EXPECT_EQ(copyK.Find<DataProbe>()->Peer.Get(), &p);

    // The original still points at its own objects.
    const DataProbe& o = *r.Find<DataProbe>();
    EXPECT_EQ(o.Other.Get(), &k);
    EXPECT_EQ(o.Others[2].Get(), &r);
    EXPECT_EQ(o.Home.Target.Get(), &r);
}

TEST_F(DataCopy, SceneEventTargetsFollowTheCopy) {
    SceneObject& r = Original("R");
    int runtimeCalls = 0;
    r.Find<DataProbe>()->OnHit.AddListener([&] { ++runtimeCalls; });

    SceneObject& copy = ObjectCopier::Copy(r, *scene);
    SceneObject& copyK = OnlyChild(copy);
    const SceneEvent& event = copy.Find<DataProbe>()->OnHit;
    // Run-time listeners belong to the original.
    EXPECT_EQ(event.ListenerCount(), 3u);

    // Runs the three listeners from the document. Hit takes the copied K's Hits from 0 to 1, Add
    // takes Outside's Total from 0 to 2, and SetActive turns on the copied K, which had been
    // copied inactive.
    event.Raise();
    EXPECT_EQ(copyK.Find<DataTarget>()->Hits, 1);
    // Two objects are named K by now, so this relies on the look-up finding the original, whose
    // Hits is still 0, and not the copy with 1.
    EXPECT_EQ(Original("K").Find<DataTarget>()->Hits, 0);
    EXPECT_EQ(Original("Outside").Find<DataTarget>()->Total, 2);
    EXPECT_TRUE(copyK.IsActiveSelf());
    EXPECT_FALSE(Original("K").IsActiveSelf());
    EXPECT_EQ(runtimeCalls, 0);
}

TEST_F(DataCopy, CopiesTheObjectsThemselves) {
    SceneObject& r = Original("R");
    SceneObject& outside = Original("Outside");
    SceneObject& copy = ObjectCopier::Copy(r, *scene, &outside.GetTransform());

    EXPECT_EQ(copy.GetTransform().GetParent(), &outside.GetTransform());
    EXPECT_EQ(copy.GetName(), "R");
    EXPECT_EQ(copy.GetTag(), "Crate");
    EXPECT_EQ(copy.GetLayer(), 4);
    EXPECT_EQ(copy.GetTransform().GetLocalPosition(), r.GetTransform().GetLocalPosition());
    EXPECT_EQ(copy.GetTransform().GetLocalRotation(), r.GetTransform().GetLocalRotation());
    EXPECT_EQ(copy.GetTransform().GetLocalScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(OnlyChild(copy).IsActiveSelf());
    const DataTarget& target = *copy.Find<DataTarget>();
    // The enabled state is not among the fields DataTarget describes, so copying the described
    // fields alone would miss it.
    EXPECT_FALSE(target.IsEnabled());
    EXPECT_EQ(target.Hits, 5);
    // Outside, R and K were loaded, and the copy adds another R and K.
    EXPECT_EQ(scene->ObjectCount(), 3u + 2u);
}

// A copy placed inside its own original holds what the original had before the copy began.
TEST_F(DataCopy, CopyPlacedInsideTheOriginalIsMadeOnce) {
    SceneObject& r = Original("R");
    SceneObject& k = Original("K");
    // The new parent K is itself part of what is copied. A copier that read K's children after
    // attaching the copy would find the copy there and copy it again, so the checks below want
    // five objects in all and a copied K without children.
    SceneObject& copy = ObjectCopier::Copy(r, *scene, &k.GetTransform());

    EXPECT_EQ(scene->ObjectCount(), 3u + 2u);
    EXPECT_EQ(copy.GetTransform().GetParent(), &k.GetTransform());
    EXPECT_EQ(&OnlyChild(k), &copy);
    SceneObject& copyK = OnlyChild(copy);
    EXPECT_EQ(copyK.GetName(), "K");
    EXPECT_EQ(copyK.GetTransform().GetChildCount(), 0);
    EXPECT_EQ(copy.Find<DataProbe>()->Other.Get(), &copyK);
}

// Into another scene, references out of the subtree still name the objects of the first one.
TEST_F(DataCopy, IntoAnotherSceneReferencesOutsideStay) {
    Scene other(nullptr, "Other");
    SceneObject& copy = ObjectCopier::Copy(Original("R"), other);
    EXPECT_EQ(copy.GetScene(), &other);
    // Only the copies of R and K arrive; Outside is referred to but not brought along.
    EXPECT_EQ(other.ObjectCount(), 2u);
    const DataProbe& p = *copy.Find<DataProbe>();
    EXPECT_EQ(p.Other.Get(), &OnlyChild(copy));
    EXPECT_EQ(p.Pivot.Get(), &Original("Outside").GetTransform());
}

// --- Copies made into the live scene -----------------------------------------------------------------

class DataInstantiate : public ::testing::Test {
protected:
    DataInstantiate() {
        // The engine and its asset store are already built when this body runs. The file only has
        // to exist before a test calls LoadTemplate.
        folder.Write("Templates/Crate", R"({"objects": [
          {"id": "crate", "name": "Crate", "components": [
             {"type": "DataProbe", "Label": "crate", "Count": 1, "Other": {"ref": "lid"},
              "Peer": {"ref": "lid", "component": "DataProbe"}}],
           "children": [{"id": "lid", "name": "Lid",
                         "components": [{"type": "DataProbe", "Label": "lid", "Peer": {"ref": "crate"}}]}]}
        ]})");
        Journal().clear();
    }
    ~DataInstantiate() override { Journal().clear(); }

    // Members are built in this order and destroyed in reverse. The folder registers the component
    // classes and must exist before the engine's asset store takes its path, and the log capture
    // spans the engine's whole life.
    AssetFolder folder;
    ScopedLogCapture log;
    Engine engine{EngineOptions{.assets = std::make_unique<AssetStore>(folder.Root()),
                                .clock = std::make_unique<FixedClock>(0.02)}};
};

TEST_F(DataInstantiate, TwoCopiesOfATemplateAreIndependentAndSetUp) {
    auto root = engine.GetAssets().LoadTemplate("Templates/Crate");
    ASSERT_TRUE(root) << root.error();
    SceneObject& holder = engine.CreateObject("Holder");

    SceneObject& first = engine.Instantiate(**root);
    SceneObject& second = engine.Instantiate(**root, &holder.GetTransform());

    // Parent before child, and the first copy is finished before the second begins. Exactly four
    // entries also show that loading the template set nothing up.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"crate:setup", "lid:setup", "crate:setup", "lid:setup"}));
    EXPECT_EQ(first.GetScene(), &engine.GetScene());
    EXPECT_EQ(second.GetTransform().GetParent(), &holder.GetTransform());
    // The holder plus two copies of two objects each; the template's own objects are not counted
    // in the live scene.
    EXPECT_EQ(engine.GetScene().ObjectCount(), 1u + 2u * 2u);

    for (SceneObject* copy : {&first, &second}) {
        SceneObject& lid = OnlyChild(*copy);
        DataProbe& probe = *copy->Find<DataProbe>();
        EXPECT_TRUE(probe.IsLive());
        EXPECT_EQ(probe.Other.Get(), &lid);
        EXPECT_EQ(probe.Peer.Get(), lid.Find<DataProbe>());
        EXPECT_EQ(lid.Find<DataProbe>()->Peer.Get(), &probe);
    }
    EXPECT_NE(&OnlyChild(first), &OnlyChild(second));
    // Changing one copy must leave both the other copy and the template at the loaded value, 1.
    first.Find<DataProbe>()->Count = 10;
    EXPECT_EQ(second.Find<DataProbe>()->Count, 1);
    EXPECT_EQ((*root)->Find<DataProbe>()->Count, 1);
    // The template stays dormant: its components were never set up.
    EXPECT_FALSE((*root)->Find<DataProbe>()->IsSetUp());
    EXPECT_FALSE((*root)->GetScene()->IsLive());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// A copy of a live object is a new object of the live scene with its own inner references.
TEST_F(DataInstantiate, CopyOfALiveObjectPointsAtItself) {
    SceneObject& original = engine.CreateObject("Original");
    SceneObject& child = engine.CreateObject("Child", &original.GetTransform());
    auto* probe = original.AddComponent<DataProbe>();
    probe->Label = "live";
    probe->Other = &child;
    probe->Home.Target = &original;
    // Drops anything the original's own set-up logged, so that what follows comes from the copy
    // alone.
    Journal().clear();

    SceneObject& copy = engine.Instantiate(original);

    // The entry starts with the probe's Label, or with the object's name while Label is empty.
    // Reading "live" therefore shows that the fields were copied before OnSetUp ran.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"live:setup"}));
    const DataProbe& copied = *copy.Find<DataProbe>();
    EXPECT_EQ(copied.Other.Get(), &OnlyChild(copy));
    EXPECT_EQ(copied.Home.Target.Get(), &copy);
    EXPECT_EQ(probe->Other.Get(), &child);
}

}  // namespace
}  // namespace platform::datatest
