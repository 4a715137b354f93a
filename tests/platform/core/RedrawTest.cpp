// The note that the picture on show may be out of date: what marks it, what leaves a still scene
// unmarked frame after frame, that each engine has its own, and the pace the clock holds the loop to when
// the display sets one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/EngineComponents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/tween/Tweens.h"

namespace platform::test {
namespace {

/// A component with every-frame work that changes nothing that shows.
class RedrawIdler : public Component {
public:
    int frames = 0;
    void OnEveryFrame() override { ++frames; }
    void OnAfterEveryFrame() override { GetTransform().SetLocalPosition(GetTransform().GetLocalPosition()); }
};

class RedrawTest : public EngineTest {
protected:
    RedrawTest() {
        RegisterEngineComponents();
        ClassRegistry::Global().Register<RedrawIdler>();
        tweens = &engine.AddSystem(std::make_unique<Tweens>());
        engine.AddSystem(std::make_unique<PhysicsWorld3D>());
        SceneObject& parent = engine.CreateObject("Parent");
        box = &engine.CreateObject("Box", &parent.GetTransform());
        box->GetTransform().SetLocalPosition({1, 2, 3});
        mesh = box->AddComponent<MeshRenderer>();
        skin = engine.CreateObject("Skin").AddComponent<DynamicMeshRenderer>();
        other = &engine.CreateObject("Other");
        idler = other->AddComponent<RedrawIdler>();
        engine.RunFrames(2);
    }
    /// Runs a frame after the renderer would have cleared the note, and tells whether the frame marked it.
    bool FrameMarks() {
        engine.GetRedraw().Clear();
        engine.RunFrame();
        return engine.GetRedraw().IsMarked();
    }

    Tweens* tweens = nullptr;
    SceneObject* box = nullptr;
    SceneObject* other = nullptr;
    MeshRenderer* mesh = nullptr;
    DynamicMeshRenderer* skin = nullptr;
    RedrawIdler* idler = nullptr;
};

TEST_F(RedrawTest, ChangesToWhatShowsMarkItAndWhatChangesNothingDoesNot) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool marks;
    };
    Transform& t = box->GetTransform();
    const std::vector<Case> cases = {
        {"a move",
         [&] {
             t.SetLocalPosition({1, 2.5f, 3});
         },
         true},
        {"a move in world space", [&] { t.SetPosition(t.GetPosition() + Vec3(0, 0, 1)); }, true},
        {"a turn",
         [&] {
             t.SetLocalRotation(QuatFromEuler({0, 30, 0}));
         },
         true},
        {"a new scale",
         [&] {
             t.SetLocalScale({2, 2, 2});
         },
         true},
        {"a new parent", [&] { t.SetParent(&other->GetTransform()); }, true},
        {"a new place among siblings", [&] { t.SetSiblingIndex(0); }, true},
        {"an object switched off", [&] { box->SetActive(false); }, true},
        {"an object switched on", [&] { box->SetActive(true); }, true},
        {"a drawable switched off", [&] { mesh->SetEnabled(false); }, true},
        {"a drawable switched on", [&] { mesh->SetEnabled(true); }, true},
        {"a new object", [&] { engine.CreateObject("New"); }, true},
        {"a new component", [&] { other->AddComponent<MeshRenderer>(); }, true},
        {"an object destroyed", [&] { engine.Destroy(*engine.GetScene().FindByName("New")); }, true},
        {"a reshaped mesh", [&] { skin->EditMesh().indices.clear(); }, true},
        {"a running tween",
         [&] {
             tweens->MoveLocal(other->GetTransform(), {0, 1, 0}, 0.5f);
         },
         true},
        // The same values again, reading them, and work that shows nothing.
        {"the same place, turn and scale",
         [&] {
             t.SetLocalPosition(t.GetLocalPosition());
             t.SetLocalRotation(t.GetLocalRotation());
             t.SetLocalScale(t.GetLocalScale());
         },
         false},
        {"the same switches",
         [&] { box->SetActive(true), mesh->SetEnabled(true), t.SetParent(t.GetParent()); }, false},
        {"reading", [&] { (void)t.GetPosition(), (void)skin->GetMesh(), (void)box->IsActiveInHierarchy(); },
         false},
    };
    for (const Case& c : cases) {
        // The tween above runs for 0.5 s; the still cases wait for it to end.
        if (!c.marks) engine.RunFrames(40);
        engine.GetRedraw().Clear();
        c.change();
        engine.RunFrame();
        EXPECT_EQ(engine.GetRedraw().IsMarked(), c.marks) << c.what;
    }
    EXPECT_GT(idler->frames, 40) << "the every-frame work ran all along";
}

TEST_F(RedrawTest, AStillSceneStaysUnmarkedWhileAFallingBodyMarksUntilItSleeps) {
    EXPECT_FALSE(FrameMarks()) << "nothing moves";
    SceneObject& floor = engine.CreateObject("Floor");
    floor.GetTransform().SetLocalScale({20, 1, 20});
    floor.AddComponent<BoxCollider>();
    SceneObject& ball = engine.CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 3, 0});
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<RigidBody>();
    engine.RunFrame();
    EXPECT_TRUE(FrameMarks()) << "the ball falls";
    int marked = 0;
    for (int frame = 0; frame < 600 && FrameMarks(); ++frame) ++marked;
    EXPECT_GT(marked, 20) << "the ball marked every frame while it fell and settled";
    EXPECT_FALSE(FrameMarks()) << "asleep on the floor, the ball leaves the picture as it is";
    EXPECT_FALSE(FrameMarks());
}

TEST_F(RedrawTest, ParticlesMarkWhileOutAndOnceMoreWhenClearedAway) {
    ParticleEffect* effect = engine.CreateObject("Sparks").AddComponent<ParticleEffect>();
    effect->Emitting = false;
    effect->Lifetime = 10;
    engine.RunFrame();
    EXPECT_FALSE(FrameMarks()) << "none out";
    effect->Emit(8);
    EXPECT_TRUE(FrameMarks()) << "a burst flies";
    EXPECT_TRUE(FrameMarks());
    engine.GetRedraw().Clear();
    effect->Clear();
    engine.RunFrame();
    EXPECT_TRUE(engine.GetRedraw().IsMarked()) << "the particles on show are gone";
    EXPECT_FALSE(FrameMarks());
}

// Two engines in one process (tests, an editor beside the game) each have their own note: what changes
// in one engine's scene marks that engine only, whichever engine was made last, and an object being
// built in a dormant scene marks neither.
TEST_F(RedrawTest, EachEngineHasItsOwnNote) {
    Tweens* tweensA = tweens;
    Engine& a = engine;
    Engine b{FixedStepOptions()};  // made last, so the current engine
    Tweens* tweensB = &b.AddSystem(std::make_unique<Tweens>());
    SceneObject& inB = b.CreateObject("InB");
    inB.AddComponent<MeshRenderer>();
    b.RunFrames(2);
    a.RunFrames(2);

    struct Case {
        const char* what;
        std::function<void()> change;
        Engine* marked;  // null: neither
    };
    const std::vector<Case> cases = {
        {"a move in A",
         [&] {
             box->GetTransform().SetLocalPosition({4, 5, 6});
         },
         &a},
        {"a move in B",
         [&] {
             inB.GetTransform().SetLocalPosition({4, 5, 6});
         },
         &b},
        {"a new object in A", [&] { a.CreateObject("NewInA"); }, &a},
        {"an object in B switched off", [&] { inB.SetActive(false); }, &b},
        {"a reshaped mesh in A", [&] { skin->EditMesh().indices.clear(); }, &a},
        {"a tween in A",
         [&] {
             tweensA->MoveLocal(other->GetTransform(), {0, 2, 0}, 0.1f);
         },
         &a},
        {"a tween in B",
         [&] {
             tweensB->MoveLocal(inB.GetTransform(), {0, 2, 0}, 0.1f);
         },
         &b},
        {"a move in a dormant scene",
         [&] {
             Scene staging(nullptr, "staging");
             staging.CreateObject("Built").GetTransform().SetLocalPosition({1, 1, 1});
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // Both engines run on until the tweens above are over.
        a.RunFrames(10);
        b.RunFrames(10);
        a.GetRedraw().Clear();
        b.GetRedraw().Clear();
        c.change();
        a.RunFrame();
        b.RunFrame();
        EXPECT_EQ(a.GetRedraw().IsMarked(), c.marked == &a) << c.what << ": engine A";
        EXPECT_EQ(b.GetRedraw().IsMarked(), c.marked == &b) << c.what << ": engine B";
    }
}

/// Writes down the rate each frame's wait was asked to hold.
class RateRecordingClock final : public FrameClock {
public:
    explicit RateRecordingClock(std::vector<int>& rates) : rates_(rates) {}
    double NextFrame(int rate) override {
        rates_.push_back(rate);
        return 0.02;
    }

private:
    std::vector<int>& rates_;
};

TEST(PacedRateTest, TheLoopIsHeldToTheLowerOfTheCapAndThePresentationRate) {
    struct Row {
        int cap;
        int presentation;
        int held;
    };
    const Row rows[] = {
        {300, 60, 60},  // the game's cap above the display's rate: a ceiling, never reached
        {300, 0, 300},  // the display keeps the pace itself
        {0, 60, 60},   {0, 0, 0}, {30, 60, 30}, {-1, 144, 144}, {60, -1, 60},
    };
    for (const Row& row : rows) {
        std::vector<int> rates;
        EngineOptions options;
        options.clock = std::make_unique<RateRecordingClock>(rates);
        Engine engine(std::move(options));
        engine.GetTime().SetFrameRateCap(row.cap);
        engine.GetTime().SetPresentationRate(row.presentation);
        engine.RunFrame();
        ASSERT_EQ(rates.size(), 1u);
        EXPECT_EQ(rates[0], row.held) << "cap " << row.cap << ", presentation " << row.presentation;
        EXPECT_EQ(engine.GetTime().FrameRateCap(), row.cap) << "the cap stays what was asked for";
    }
}

}  // namespace
}  // namespace platform::test
