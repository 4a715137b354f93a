// The two kinds of jelly that change how a level is played: a frozen one that cannot be taken until a
// number of drops have been made in the level, and one whose colour is hidden while another stands above
// it. Played through the pointer, as a person plays them, and each introduced by a first-time hint of
// the tutorial system in the level's data.

#include <algorithm>

#include "PuzzleFixture.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/WorldText.h"
#include "puzzle/VisualManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/modules/TutorialModule_Text3D.h"

namespace jelly::test {
namespace {

using platform::Vec3;
using QUORVANT::TUTORIAL_SYSTEM::TutorialModule_Text3D;

/// `spec` as a level template, with the jellies at `frozen` frozen for `drops` drops and those at `hidden`
/// hiding their colour (indexes into `spec.jellies`).
nlohmann::json WithKinds(const LevelSpec& spec, const std::vector<std::pair<size_t, int>>& frozen,
                         const std::vector<size_t>& hidden) {
    nlohmann::json level = spec.ToJson();
    nlohmann::json& children = level["objects"][0]["children"];
    const size_t firstJelly = 1 + spec.pipes.size();  // after the centre point and the pipes
    for (const auto& [j, drops] : frozen) children[firstJelly + j]["components"][0]["FrozenForDrops"] = drops;
    for (size_t j : hidden) children[firstJelly + j]["components"][0]["HiddenColour"] = true;
    return level;
}

/// A red and a blue pipe; a row of reds and blues, with a blue on the middle red (jelly 0 on jelly 1).
LevelSpec RedsUnderABlue() {
    return {.pipes = {{{0, 5.5f, 0}, "Red"}, {{-2.5f, 7.25f, 0}, "Blue"}},
            .jellies = {{{0, 0.95f, 0}, "Blue"},
                        {{0, 0, 0}, "Red"},
                        {{-1.5f, 0, 0}, "Red"},
                        {{1.5f, 0, 0}, "Red"},
                        {{-3, 0, 0}, "Blue"},
                        {{3, 0, 0}, "Blue"}}};
}

class KindsTest : public PuzzleTest {
protected:
    void StartWith(const nlohmann::json& level) {
        folder.Write(1, level);
        StartLevel(1);
    }
    /// The jellies in the order of `LevelSpec::jellies`, as long as none has been placed.
    std::vector<Jelly*> InOrder() { return Jellies(); }
    /// The label on a frozen or hidden jelly, switched on or not; null for a jelly of neither kind.
    const platform::WorldText* Mark(const Jelly& j) {
        for (auto* text : j.GetObject().FindAllInDescendants<platform::WorldText>(true)) return text;
        return nullptr;
    }
    /// Whether a block of ice is drawn on the jelly.
    bool IceShown(const Jelly& j) {
        for (auto* mesh : j.GetObject().FindAllInDescendants<platform::MeshRenderer>(false))
            if (mesh->Mesh == platform::MeshShape::Box && mesh->IsEnabled()) return true;
        return false;
    }
    const platform::Material* Drawn(const Jelly& j) {
        return j.GetObject().Find<platform::DynamicMeshRenderer>()->GetMaterial().Get();
    }
    const platform::Material* ColourMaterial(JellyColor color) {
        return VisualManager::Require().GetMaterial(int(color)).Get();
    }
    /// Presses on `j`, drags it to the drop zone and lets go; true when the zone took it.
    bool DropIt(Jelly& j) {
        Drag(j, DropZone());
        const bool taken = j.Disabled();
        Release();
        RunFor(0.5);
        return taken;
    }
};

// Three reds in a row for the red pipe, the left one frozen for two drops: it stays in its place under
// the finger until the other two are in, then it goes like any other.
TEST_F(KindsTest, AFrozenJellyIsTakenOnlyAfterItsDrops) {
    const LevelSpec spec{.pipes = {{{0, 5.5f, 0}, "Red"}},
                         .jellies = {{{-1.5f, 0, 0}, "Red"}, {{0, 0, 0}, "Red"}, {{1.5f, 0, 0}, "Red"}}};
    StartWith(WithKinds(spec, {{0, 2}}, {}));
    std::vector<Jelly*> jellies = InOrder();
    ASSERT_EQ(jellies.size(), 3u);
    Jelly& frozen = *jellies[0];
    ASSERT_EQ(frozen.FrozenForDrops, 2);

    for (int made = 0; made < 2; ++made) {
        SCOPED_TRACE(made);
        EXPECT_EQ(frozen.DropsToThaw(), 2 - made);
        ASSERT_NE(Mark(frozen), nullptr);
        EXPECT_TRUE(Mark(frozen)->GetObject().IsActiveInHierarchy());
        EXPECT_EQ(Mark(frozen)->GetText(), std::to_string(2 - made));
        EXPECT_TRUE(IceShown(frozen));
        EXPECT_EQ(Drawn(frozen), ColourMaterial(JellyColor::Red)) << "its colour shows through the ice";
        // Pressed and dragged to the zone, it stirs in its place and is not taken.
        Press(frozen);
        ASSERT_TRUE(frozen.Selected());
        float furthest = 0;
        for (int frame = 0; frame < 60; ++frame) {
            DragTo(DropZone(), 1);
            furthest = std::max(furthest, glm::distance(frozen.GetCenter()->GetTransform().GetPosition(),
                                                        frozen.GetLastPos()));
        }
        EXPECT_FALSE(frozen.Disabled());
        EXPECT_LE(furthest, Jelly::kCoveredReach + 0.05f);
        Release();
        RunFor(1);
        ASSERT_TRUE(DropIt(*jellies[size_t(made + 1)]));
        EXPECT_EQ(Slots().DropsMade(), made + 1);
    }
    // Two drops made: thawed, drawn in its colour, and taken.
    EXPECT_FALSE(frozen.Frozen());
    EXPECT_FALSE(IceShown(frozen));
    EXPECT_FALSE(Mark(frozen)->GetObject().IsActiveInHierarchy());
    EXPECT_TRUE(DropIt(frozen));
}

// A hidden red under a blue: grey with a "?" until the blue above is taken, then red, and taken.
TEST_F(KindsTest, AHiddenJellyShowsItsColourOnceUncovered) {
    const LevelSpec spec = RedsUnderABlue();
    StartWith(WithKinds(spec, {}, {1}));
    std::vector<Jelly*> jellies = InOrder();
    ASSERT_EQ(jellies.size(), 6u);
    Jelly& hidden = *jellies[1];
    RunFor(0.5);
    EXPECT_FALSE(hidden.ColourShown());
    EXPECT_EQ(hidden.SeenColour(), JellyColor::Gray);
    EXPECT_EQ(Drawn(hidden), ColourMaterial(JellyColor::Gray));
    ASSERT_NE(Mark(hidden), nullptr);
    EXPECT_EQ(Mark(hidden)->GetText(), "?");
    EXPECT_TRUE(Mark(hidden)->GetObject().IsActiveInHierarchy());
    // An uncovered jelly that hides nothing shows its colour and no mark.
    EXPECT_EQ(Drawn(*jellies[2]), ColourMaterial(JellyColor::Red));
    EXPECT_EQ(Mark(*jellies[2]), nullptr);
    EXPECT_FALSE(IceShown(hidden));

    ASSERT_TRUE(DropIt(*jellies[0]));  // the blue above, into a waiting slot
    EXPECT_TRUE(hidden.ColourShown());
    EXPECT_EQ(hidden.SeenColour(), JellyColor::Red);
    EXPECT_EQ(Drawn(hidden), ColourMaterial(JellyColor::Red));
    EXPECT_FALSE(Mark(hidden)->GetObject().IsActiveInHierarchy());
    EXPECT_TRUE(DropIt(hidden));
}

// The search's model of a level in the scene: a frozen jelly counts the drops still to thaw it, from the
// field as it stands, and a hidden one is hidden only while still covered.
TEST_F(KindsTest, TheSceneModelCarriesBothKindsFromTheFieldAsItStands) {
    const LevelSpec spec = RedsUnderABlue();
    StartWith(WithKinds(spec, {{5, 3}}, {1}));
    // Taken now: a placed jelly moves to its slot in the hierarchy.
    const std::vector<Jelly*> jellies = InOrder();
    std::vector<Jelly*> order;
    LevelModel model = LevelModel::FromScene(Slots(), order);
    ASSERT_EQ(order.size(), 6u);
    auto pieceOf = [&](const LevelModel& m, const std::vector<Jelly*>& in, size_t j) {
        const auto at = std::find(in.begin(), in.end(), jellies[j]);
        return m.jellies.at(size_t(at - in.begin()));
    };
    EXPECT_EQ(pieceOf(model, order, 5).frozenForDrops, 3);
    EXPECT_TRUE(pieceOf(model, order, 1).hiddenColour);
    EXPECT_TRUE(Solve(model).Won());

    Jelly& blue = *jellies[0];
    Jelly& hidden = *jellies[1];
    ASSERT_TRUE(DropIt(blue));
    model = LevelModel::FromScene(Slots(), order);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(pieceOf(model, order, 5).frozenForDrops, 2);
    EXPECT_FALSE(pieceOf(model, order, 1).hiddenColour);
    EXPECT_EQ(pieceOf(model, order, 1).color, hidden.JellyColor);
}

/// The first-time hint of each kind: in the data of the first level with that kind.
struct KindHint {
    const char* name;
    int level;
    const char* saveKey;
    const char* words;  // a part of what the label says
};

class KindHintTest : public PuzzleTest, public ::testing::WithParamInterface<KindHint> {
protected:
    std::vector<TutorialModule_Text3D*> Labels() {
        std::vector<TutorialModule_Text3D*> found;
        for (platform::Transform* root : engine.GetScene().GetRoots()) {
            for (auto* label : root->GetObject().FindAllInDescendants<TutorialModule_Text3D>(true))
                found.push_back(label);
        }
        return found;
    }
    bool Shown() {
        for (TutorialModule_Text3D* label : Labels()) {
            if (label->GetObject().IsActiveInHierarchy()) return true;
        }
        return false;
    }
    int Flag() {
        return engine.GetSettings().GetInt(std::string("qv_tutorialManagerCompleted_") + GetParam().saveKey,
                                           0);
    }
    /// A jelly the drop zone takes now: not covered, not frozen.
    Jelly& FreeJelly() {
        for (Jelly* j : Jellies())
            if (!j->Disabled() && !j->Held()) return *j;
        throw std::runtime_error("no free jelly");
    }
};

TEST_P(KindHintTest, ShowsAtTheFirstStartAndNeverAgain) {
    StartLevel(GetParam().level);
    ASSERT_EQ(Labels().size(), 1u);
    RunFor(1);
    ASSERT_TRUE(Shown());
    const platform::WorldText* text = Labels().front()->textContent.Get();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->GetText().find(GetParam().words), std::string::npos) << text->GetText();
    // It stays while the player looks, and the first drop ends it.
    RunFor(3);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Flag(), 0);
    Jelly& j = FreeJelly();
    Drag(j, DropZone());
    ASSERT_TRUE(j.Disabled());
    engine.RunFrame();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Flag(), 1);
    Release();

    // Every later start of the level keeps to the stored flag.
    StartLevel(GetParam().level);
    for (int frame = 0; frame < 150; ++frame) {
        engine.RunFrame();
        ASSERT_FALSE(Shown()) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindHintTest,
                         ::testing::Values(KindHint{"Frozen", 6, "FrozenJellyHint", "Ice"},
                                           KindHint{"Hidden", 11, "HiddenJellyHint", "?"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The levels before each kind's first have none of its jellies and no hint; the ones after have the
// jellies and leave the hint to the first.
TEST_F(PuzzleTest, TheKindsComeInAtTheirLevels) {
    struct Row {
        int level;
        bool frozen, hidden, hint;
    };
    for (const Row& row :
         {Row{5, false, false, false}, Row{6, true, false, true}, Row{8, true, false, false},
          Row{10, false, false, false}, Row{11, false, true, true}, Row{13, true, true, false}}) {
        SCOPED_TRACE(row.level);
        StartLevel(row.level, false);
        const std::vector<Jelly*> jellies = Jellies();
        EXPECT_EQ(std::any_of(jellies.begin(), jellies.end(), [](Jelly* j) { return j->FrozenForDrops > 0; }),
                  row.frozen);
        EXPECT_EQ(std::any_of(jellies.begin(), jellies.end(), [](Jelly* j) { return j->HiddenColour; }),
                  row.hidden);
        size_t hints = 0;
        for (platform::Transform* root : engine.GetScene().GetRoots())
            hints += root->GetObject().FindAllInDescendants<TutorialModule_Text3D>(true).size();
        EXPECT_EQ(hints, row.hint ? 1u : 0u);
    }
}

}  // namespace
}  // namespace jelly::test
