// The scene's draw list, headless: the live drawables in hierarchy order, each marked when it is drawn
// over the scene, kept the same as a walk of the whole scene finds them through switches, moves, added
// and destroyed components and objects; and what the drawables add to the world's draw list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../core/EngineFixture.h"
#include "platform/EngineComponents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/objects/Transform.h"
#include "platform/render/DrawOverScene.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "platform/render/WorldText.h"

namespace platform {
namespace {

/// "Object/Type", with " over" for one drawn over the scene.
std::string Entry(const Component& c, bool over) {
    return c.GetObject().GetName() + "/" + c.GetTypeName() + (over ? " over" : "");
}

// The walk's own list of drawn kinds, kept apart from the roles the scene's list goes by, so that
// the two can disagree. A new drawable kind has to be added here too, or the walk misses it.
// `DrawOverScene` is left out because it only marks others and shows nothing itself.
bool IsWorldDrawable(const Component& c) {
    return dynamic_cast<const MeshRenderer*>(&c) != nullptr ||
           dynamic_cast<const DynamicMeshRenderer*>(&c) != nullptr ||
           dynamic_cast<const Outline*>(&c) != nullptr || dynamic_cast<const WorldText*>(&c) != nullptr ||
           dynamic_cast<const ParticleEffect*>(&c) != nullptr ||
           dynamic_cast<const SpriteRenderer*>(&c) != nullptr;
}

/// What a walk of the whole scene finds: the live components of the world's drawn kinds on switched-on
/// objects, depth first, under a live `DrawOverScene` marked over.
void Walk(const Transform& t, bool over, std::vector<std::string>& out) {
    const SceneObject& o = t.GetObject();
    // Nothing below a switched-off object can be active in the hierarchy, so the whole branch is
    // skipped.
    if (!o.IsActiveInHierarchy()) return;
    const DrawOverScene* marker = o.Find<DrawOverScene>();
    // Settled before the components are visited, so a mesh added ahead of the marker is still
    // marked over. `over` is passed by value: it reaches everything below this object but not its
    // siblings. In the test's scene B's marker covers B1 and leaves C alone.
    over = over || (marker != nullptr && marker->IsLive());
    for (const auto& c : o.GetComponents()) {
        if (c->IsLive() && IsWorldDrawable(*c)) out.push_back(Entry(*c, over));
    }
    for (const Transform* child : t.GetChildren()) Walk(*child, over, out);
}

// `Walked` and `Listed` describe the same scene in the same text form, one by a fresh recursion
// and one from the list the scene keeps. Equal vectors mean the same components, in the same
// order, with the same marks.
class WorldDrawListTest : public test::EngineTest {
protected:
    WorldDrawListTest() { RegisterEngineComponents(); }

    SceneObject& Object(const std::string& name, SceneObject* parent = nullptr) {
        return engine.CreateObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
    }
    std::vector<std::string> Walked() {
        std::vector<std::string> out;
        for (const Transform* root : engine.GetScene().GetRoots()) Walk(*root, false, out);
        return out;
    }
    std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (const Scene::DrawnComponent& e : scene().GetDrawList()) {
            // `role` is a set of bits, so it is tested with a mask; entries without the drawn bit
            // have no counterpart in the walk.
            if (e.role & Component::kDrawn) out.push_back(Entry(*e.component, e.over));
        }
        return out;
    }
};

// Each change is made on top of the ones before; after each the list is what a walk finds.
TEST_F(WorldDrawListTest, TheListIsWhatAWalkOfTheSceneFindsAfterEachChange) {
    SceneObject& a = Object("A");
    auto* aMesh = a.AddComponent<MeshRenderer>();
    SceneObject& a1 = Object("A1", &a);
    a1.AddComponent<SpriteRenderer>();
    auto* a1Text = a1.AddComponent<WorldText>();
    SceneObject& a2 = Object("A2", &a);
    a2.AddComponent<MeshRenderer>();
    a2.AddComponent<Outline>();
    SceneObject& b = Object("B");
    b.AddComponent<MeshRenderer>();
    auto* bOver = b.AddComponent<DrawOverScene>();
    SceneObject& b1 = Object("B1", &b);
    b1.AddComponent<ParticleEffect>();
    SceneObject& c = Object("C");
    c.AddComponent<DynamicMeshRenderer>();

    // Written out by hand, since comparing the two lists alone would pass if both were wrong in
    // the same way. An object's components come in the order they were added, then its children:
    // A's mesh, all of A1, then A2.
    const std::vector<std::string> start = {
        "A/MeshRenderer", "A1/SpriteRenderer",   "A1/WorldText",           "A2/MeshRenderer",
        "A2/Outline",     "B/MeshRenderer over", "B1/ParticleEffect over", "C/DynamicMeshRenderer"};
    ASSERT_EQ(Listed(), start);
    ASSERT_EQ(Walked(), start);

    // The order of the entries matters. A2 is moved under B1 and so goes when B is destroyed;
    // entries after that must not touch `b`, `b1`, `a2` or `bOver`, nor `a1Text` once it is
    // destroyed.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a mesh switched off", [&] { aMesh->SetEnabled(false); }},
        {"the mesh switched on again", [&] { aMesh->SetEnabled(true); }},
        {"an object switched off", [&] { a1.SetActive(false); }},
        {"the object switched on again", [&] { a1.SetActive(true); }},
        {"an object moved under one drawn over the scene",
         [&] { a2.GetTransform().SetParent(&b1.GetTransform()); }},
        {"an object put first among its siblings", [&] { c.GetTransform().SetSiblingIndex(0); }},
        {"drawing over the scene switched off", [&] { bOver->SetEnabled(false); }},
        {"drawing over the scene switched on again", [&] { DrawOverScene::Set(b, true); }},
        {"a drawable added", [&] { a.AddComponent<WorldText>(); }},
        {"a component destroyed",
         [&] {
             engine.Destroy(*a1Text);
             // The comparison is made after a whole frame, not straight after the call to
             // `Destroy`.
             engine.RunFrame();
         }},
        {"an object destroyed with what is under it",
         [&] {
             engine.Destroy(b);
             engine.RunFrame();
         }},
        {"a new object with a mesh", [&] { Object("D", &a1).AddComponent<MeshRenderer>(); }},
    };
    for (const auto& change : changes) {
        change.make();
        EXPECT_EQ(Listed(), Walked()) << "after " << change.change;
    }
    // C leads because it was put first among the roots. A1 has lost its text and gained D below
    // it, and A2 went with B.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"C/DynamicMeshRenderer", "A/MeshRenderer", "A/WorldText",
                                                  "A1/SpriteRenderer", "D/MeshRenderer"}));
}

TEST_F(WorldDrawListTest, FramesThatChangeNothingGatherTheListOnce) {
    Object("A").AddComponent<MeshRenderer>();
    Object("B").AddComponent<ParticleEffect>();
    engine.RunFrame();
    (void)scene().GetDrawList();
    // Taken after a frame and a first request, so that the gathering the setup caused is already
    // counted.
    const uint64_t gathered = scene().DrawListGatherings();
    for (int frame = 0; frame < 5; ++frame) {
        engine.RunFrame();
        (void)scene().GetDrawList();
    }
    EXPECT_EQ(scene().DrawListGatherings(), gathered);
    Object("C").AddComponent<MeshRenderer>();
    EXPECT_EQ(scene().GetDrawList().size(), 3u);
    // Creating the object and adding its mesh are two changes, yet they cost one gathering, so the
    // list is not gathered anew at each change.
    EXPECT_EQ(scene().DrawListGatherings(), gathered + 1);
}

// Meshes, sprites and texts go to the layer of their object; meshes their owners rebuild, particles and
// outlines stay with the world.
TEST_F(WorldDrawListTest, DrawablesAddWhatTheyShowToTheLayerOfTheirObject) {
    SceneObject& world = Object("World");
    world.AddComponent<MeshRenderer>()->Mesh = MeshShape::Box;
    world.AddComponent<WorldText>()->Text = "in the world";
    SceneObject& over = Object("Over");
    // Also covers Skin, Flat and NoText, which are children of this object.
    DrawOverScene::Set(over, true);
    over.AddComponent<MeshRenderer>()->Mesh = MeshShape::Capsule;
    over.AddComponent<Outline>();
    auto* skin = Object("Skin", &over).AddComponent<DynamicMeshRenderer>();
    // Indices for one triangle, so that the mesh is not empty.
    skin->EditMesh().indices = {0, 0, 0};
    // A zero scale in y squashes the mesh flat, and it must then be missing from the meshes drawn
    // over the scene.
    Object("Flat", &over).AddComponent<MeshRenderer>()->GetTransform().SetLocalScale({1, 0, 1});
    SceneObject& empty = Object("NoText", &over);
    empty.AddComponent<WorldText>();

    WorldDrawList list;
    list.Gather(scene());
    ASSERT_EQ(list.world.meshes.size(), 1u);
    EXPECT_EQ(list.world.meshes[0].shape, MeshShape::Box);
    ASSERT_EQ(list.world.texts.size(), 1u);
    EXPECT_EQ(list.world.texts[0]->Text, "in the world");
    ASSERT_EQ(list.over.meshes.size(), 1u) << "the flattened mesh covers nothing";
    EXPECT_EQ(list.over.meshes[0].shape, MeshShape::Capsule);
    EXPECT_TRUE(list.over.texts.empty()) << "a text without characters shows nothing";
    // The outline takes its shape from the mesh on the same object. It is listed apart from both
    // layers, even though that object is drawn over the scene.
    ASSERT_EQ(list.outlines.size(), 1u);
    EXPECT_EQ(list.outlines[0].shape, MeshShape::Capsule);
    ASSERT_EQ(list.dynamicMeshes.size(), 1u);
    // Compared by address: the entry points at the component's own mesh and holds no copy, so it
    // must not be used after the component is gone.
    EXPECT_EQ(list.dynamicMeshes[0].mesh, &skin->GetMesh());
}

}  // namespace
}  // namespace platform
