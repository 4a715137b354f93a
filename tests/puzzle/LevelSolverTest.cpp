// The level search: the rules it plays by (which jellies are free, the queue, the waiting row), the
// fewest waiting-slot uses it finds, the greedy player it beats, and its plan played in the real game.

#include <algorithm>
#include <memory>

#include "PuzzleFixture.h"
#include "platform/data/AssetStore.h"
#include "platform/render/Screen.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/autoplay/AutoPlayer.h"

namespace jelly::test {
namespace {

using ::testing::ElementsAre;
using Verdict = LevelPlan::Verdict;
constexpr JellyColor R = JellyColor::Red, B = JellyColor::Blue, G = JellyColor::Green;

LevelModel Model(std::vector<JellyColor> pipes, std::vector<LevelModel::Piece> jellies, int slots = 5) {
    LevelModel model;
    model.pipes = std::move(pipes);
    model.jellies = std::move(jellies);
    model.waitingSlots = slots;
    return model;
}

// Which jellies stand in the way: only one higher up and less than a jelly's width sideways.
TEST(LevelModelTest, AJellyIsInTheWayOnlyHigherUpAndCloseSideways) {
    struct Case {
        const char* name;
        platform::Vec2 above, below;
        bool blocks;
    };
    const Case cases[] = {
        {"same column, next row", {0, 1.2f}, {0, 0.25f}, true},
        {"same column, far up", {0, 1.2f}, {0, -3.5f}, true},
        {"half a column aside", {0.5f, 1.2f}, {0, 0.25f}, true},
        {"next column", {1.0f, 1.2f}, {0, 0.25f}, false},
        {"same row", {0.5f, 0.25f}, {0, 0.25f}, false},
        {"lower", {0, -1}, {0, 0.25f}, false},
    };
    for (const Case& c : cases) {
        LevelModel model = Model({R}, {{c.above, R}, {c.below, R}});
        EXPECT_EQ(model.Blocks(0, 1), c.blocks) << c.name;
        EXPECT_FALSE(model.Blocks(0, 1) && model.Blocks(1, 0)) << c.name;  // never both ways
        EXPECT_FALSE(model.Blocks(0, 0)) << c.name;
    }
}

/// Red then blue, one waiting slot. On the right a blue jelly covers the three red ones; nearer the drop
/// zone stand two blue ones. The greedy player parks the nearest blue jelly, has no room for the one
/// that covers the reds, and loses; the winning order parks the covering one.
LevelModel Trap() {
    return Model(
        {R, B},
        {{{2, 1.2f}, B}, {{2, 0.25f}, R}, {{2, -0.7f}, R}, {{2, -1.65f}, R}, {{0, 1.2f}, B}, {{0, 0.25f}, B}},
        1);
}

TEST(LevelSolverTest, FindsTheOrderTheGreedyPlayerMisses) {
    const LevelModel model = Trap();
    const LevelPlan greedy = PlayGreedy(model);
    EXPECT_EQ(greedy.verdict, Verdict::Lost);
    EXPECT_THAT(greedy.order, ElementsAre(4, 0));  // the nearest blue waits, the covering one finds no room

    const LevelPlan best = Solve(model);
    ASSERT_EQ(best.verdict, Verdict::Won);
    EXPECT_THAT(best.order, ElementsAre(0, 1, 2, 3, 4, 5));
    EXPECT_EQ(best.drops, 6);
    EXPECT_EQ(best.waitingUses, 1);
    // The order stands on its own under the rules.
    const LevelPlan replayed = Replay(model, best.order);
    EXPECT_EQ(replayed.verdict, Verdict::Won);
    EXPECT_EQ(replayed.waitingUses, 1);
}

// The queue's own rules: a full pipe leaves and the next draws in its waiting jellies, again and again.
TEST(LevelSolverTest, WaitingJelliesFillThePipesThatComeForward) {
    // Green, blue, green: the blue and the second green's jellies can all wait and flow in by themselves.
    const LevelModel model = Model({G, B, G}, {{{-2, 1.2f}, B},
                                               {{-2, 0.25f}, B},
                                               {{-2, -0.7f}, B},
                                               {{-1, 1.2f}, G},
                                               {{-1, 0.25f}, G},
                                               {{-1, -0.7f}, G},
                                               {{1, 1.2f}, G},
                                               {{1, 0.25f}, G},
                                               {{1, -0.7f}, G}});
    struct Case {
        const char* name;
        std::vector<size_t> order;
        Verdict verdict;
        int waitingUses;
    };
    const Case cases[] = {
        {"pipe by pipe", {3, 4, 5, 0, 1, 2, 6, 7, 8}, Verdict::Won, 0},
        // The blue ones wait; when the first green pipe fills, they fill theirs by themselves.
        {"blue first, waiting for its pipe", {0, 1, 2, 3, 4, 5, 6, 7, 8}, Verdict::Won, 3},
        {"a covered jelly first", {4, 3, 5, 0, 1, 2, 6, 7, 8}, Verdict::Lost, 0},
        {"not every jelly", {3, 4, 5, 0, 1, 2, 6, 7}, Verdict::Lost, 0},
        {"a jelly twice", {3, 3}, Verdict::Lost, 0},
    };
    for (const Case& c : cases) {
        const LevelPlan played = Replay(model, c.order);
        EXPECT_EQ(played.verdict, c.verdict) << c.name;
        if (c.verdict == Verdict::Won) {
            EXPECT_EQ(played.waitingUses, c.waitingUses) << c.name;
        }
    }
    EXPECT_EQ(Solve(model).waitingUses, 0);
}

// From the middle of a level: the jellies the front pipe holds and those in the waiting row count as
// the game counts them, and a front pipe already full is taken to have left.
TEST(LevelSolverTest, PlansFromWherePlayStands) {
    struct Case {
        const char* name;
        std::vector<JellyColor> pipes;
        int pipeFill;
        std::vector<JellyColor> waiting;
        std::vector<LevelModel::Piece> field;
        int slots;
        Verdict verdict;
        std::vector<size_t> order;  // the plan, when won
    };
    const Case cases[] = {
        {"the front pipe holds two",
         {R, B},
         2,
         {},
         {{{-1, 0.25f}, B}, {{0, 0.25f}, B}, {{1, 0.25f}, R}, {{2, 0.25f}, B}},
         5,
         Verdict::Won,
         {2, 1, 0, 3}},
        {"one waits for its pipe",
         {R, B},
         0,
         {B},
         {{{-1, 0.25f}, R}, {{0, 0.25f}, R}, {{1, 0.25f}, R}, {{2, 0.25f}, B}, {{3, 0.25f}, B}},
         5,
         Verdict::Won,
         {1, 0, 2, 3, 4}},
        {"the full front pipe is leaving", {R, B}, 3, {B, B}, {{{0, 0.25f}, B}}, 5, Verdict::Won, {0}},
        {"the row is full and a red is covered",
         {R, B},
         1,
         {B, B},
         {{{0, 1.2f}, B}, {{0, 0.25f}, R}, {{1, 0.25f}, R}},
         2,
         Verdict::Lost,
         {}},
        {"two waiting and one parked fill the second pipe",
         {R, B},
         0,
         {B, B},
         {{{0, 1.2f}, B}, {{0, 0.25f}, R}, {{1, 0.25f}, R}, {{2, 0.25f}, R}},
         3,
         Verdict::Won,
         {2, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        LevelModel model = Model(c.pipes, c.field, c.slots);
        model.pipeFill = c.pipeFill;
        model.waiting = c.waiting;
        const LevelPlan plan = Solve(model);
        EXPECT_EQ(plan.verdict, c.verdict) << c.name;
        if (c.verdict == Verdict::Won) {
            EXPECT_EQ(plan.order, c.order) << c.name;
            EXPECT_EQ(Replay(model, plan.order).verdict, Verdict::Won) << c.name;
        }
        EXPECT_EQ(FindWin(model).verdict, c.verdict) << c.name;
        EXPECT_EQ(PlayGreedy(model).Won(), c.verdict == Verdict::Won) << c.name;
    }
}

TEST(LevelSolverTest, ARowTooShortOrColoursThatDoNotFitCannotBeWon) {
    // Three blue ones cover the reds, and red comes first: with two waiting slots there is no way.
    const LevelModel shortRow = Model({R, B},
                                      {{{0, 1.2f}, B},
                                       {{0, 0.25f}, B},
                                       {{0, -0.7f}, B},
                                       {{0, -1.65f}, R},
                                       {{0, -2.6f}, R},
                                       {{0, -3.55f}, R}},
                                      2);
    EXPECT_EQ(Solve(shortRow).verdict, Verdict::Lost);
    LevelModel roomy = shortRow;
    roomy.waitingSlots = 3;
    EXPECT_EQ(Solve(roomy).waitingUses, 3);

    const LevelModel misfit = Model({R}, {{{0, 1.2f}, R}, {{1, 1.2f}, R}, {{2, 1.2f}, B}});
    EXPECT_EQ(Solve(misfit).verdict, Verdict::Lost);
    EXPECT_EQ(Solve(Model({}, {{{0, 1.2f}, R}})).verdict, Verdict::Lost);  // no pipe: not playable
}

// A frozen jelly is free only once as many drops as it is frozen for have been made. Three reds and three
// blues side by side, red first: the first red frozen for `drops` makes the search park blues before it,
// or lose when the other jellies cannot make up its drops (or the row cannot take them).
TEST(LevelSolverTest, AFrozenJellyWaitsForItsDrops) {
    struct Case {
        int drops, slots;
        Verdict verdict;
        int waitingUses;
    };
    const Case cases[] = {
        {0, 5, Verdict::Won, 0},   // as without ice
        {2, 5, Verdict::Won, 0},   // the other two reds thaw it
        {3, 5, Verdict::Won, 1},   // one blue parked first
        {5, 5, Verdict::Won, 3},   // every other jelly first
        {6, 5, Verdict::Lost, 0},  // more drops than the others make
        {3, 0, Verdict::Lost, 0},  // no room to park the blue that thaws it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.drops << " drops, " << c.slots << " slots");
        LevelModel model =
            Model({R, B}, {{{-2, 0}, R}, {{-1, 0}, R}, {{0, 0}, R}, {{1, 0}, B}, {{2, 0}, B}, {{3, 0}, B}},
                  c.slots);
        model.jellies[0].frozenForDrops = c.drops;
        const LevelPlan plan = Solve(model);
        ASSERT_EQ(plan.verdict, c.verdict);
        EXPECT_EQ(FindWin(model).verdict, c.verdict);
        if (c.verdict != Verdict::Won) continue;
        EXPECT_EQ(plan.waitingUses, c.waitingUses);
        // The frozen red goes after at least its drops, and the plan stands when played by the rules.
        const auto at = std::find(plan.order.begin(), plan.order.end(), size_t{0});
        ASSERT_NE(at, plan.order.end());
        EXPECT_GE(at - plan.order.begin(), c.drops);
        EXPECT_TRUE(Replay(model, plan.order).Won());
    }
    // Taken before its drops, the order is refused where the frozen jelly comes.
    LevelModel model = Model({R, B}, {{{-2, 0}, R}, {{-1, 0}, R}, {{0, 0}, R}}, 5);
    model.pipes = {R};
    model.jellies[0].frozenForDrops = 1;
    EXPECT_FALSE(Replay(model, {0, 1, 2}).Won());
    EXPECT_TRUE(Replay(model, {1, 0, 2}).Won());
}

TEST(LevelSolverTest, AFieldTooLargeOrASearchTooLongIsSaidSo) {
    LevelModel large = Model({R}, {});
    for (int i = 0; i < 65; ++i) large.jellies.push_back({{float(i), 0}, R});
    EXPECT_EQ(Solve(large).verdict, Verdict::TooLarge);
    EXPECT_EQ(PlayGreedy(large).verdict, Verdict::TooLarge);

    const LevelPlan cut = Solve(Trap(), 1);
    EXPECT_EQ(cut.verdict, Verdict::Undecided);
    EXPECT_TRUE(cut.order.empty());
}

/// The game's own levels, each from its template with the game scene's five waiting slots.
std::vector<LevelModel> GameLevels() {
    RegisterPuzzleComponents();
    QUORVANT::TUTORIAL_SYSTEM::RegisterTutorialComponents();  // the first level's hint
    platform::AssetStore assets(JELLY_ASSETS_DIR);
    std::vector<LevelModel> levels;
    for (int n = 1; assets.Resolve("LevelData/Level" + std::to_string(n)); ++n) {
        auto root = assets.LoadTemplate("LevelData/Level" + std::to_string(n));
        if (!root) throw std::runtime_error(root.error());
        levels.push_back(LevelModel::FromTemplate(**root, 5));
    }
    return levels;
}

TEST(GameLevelsTest, EveryLevelCanBeWonAndSomeBeatTheGreedyPlayer) {
    const std::vector<LevelModel> levels = GameLevels();
    ASSERT_EQ(levels.size(), 20u);
    int greedyLosses = 0;
    for (size_t n = 0; n < levels.size(); ++n) {
        const LevelPlan best = Solve(levels[n]);
        ASSERT_EQ(best.verdict, Verdict::Won) << "Level" << n + 1;
        EXPECT_EQ(Replay(levels[n], best.order).verdict, Verdict::Won) << "Level" << n + 1;
        greedyLosses += PlayGreedy(levels[n]).Won() ? 0 : 1;
    }
    EXPECT_GE(greedyLosses, 3);
    // The curve: the last level has more pipes and colours than the first.
    EXPECT_GT(levels.back().pipes.size(), levels.front().pipes.size());
}

/// The automatic player in the real game, playing by the search's plan or by the greedy player's order.
class PlannedPlayTest : public PuzzleTest {
protected:
    /// Plays level `number` through the pointer, as a person would, until it ends; whether it was won.
    bool PlayLevel(int number, AutoPlayer::Planner planner) {
        auto& player = platform::InputOf(engine).SetSource(std::make_unique<AutoPlayer>(engine));
        player.SetLevelsToPlay(1);
        player.SetPlanner(std::move(planner));
        engine.GetSettings().SetInt("SceneSaved", number);
        EXPECT_TRUE(engine.OpenScene("Game"));
        for (int frame = 0; frame < 15000 && !player.IsDone(); ++frame) engine.RunFrame();
        EXPECT_TRUE(player.IsDone()) << "Level" << number << " did not end";
        EXPECT_FALSE(player.GetPlan().order.empty());
        return player.IsDone() && player.GetOutcomes().back().won;
    }
};

// The first of the game's levels that the greedy player loses: its order, played in the game, loses
// there too, and the search's plan wins. The model and the game agree.
TEST_F(PlannedPlayTest, TheSearchsPlanWinsInTheGameWhereTheGreedyOrderLoses) {
    const std::vector<LevelModel> levels = GameLevels();
    int number = 0;
    for (size_t n = 0; n < levels.size() && number == 0; ++n) {
        if (!PlayGreedy(levels[n]).Won() && Solve(levels[n]).Won()) number = int(n) + 1;
    }
    ASSERT_NE(number, 0) << "no level beats the greedy player";
    EXPECT_FALSE(PlayLevel(number, PlayGreedy)) << "Level" << number << " by the greedy order";
    EXPECT_TRUE(PlayLevel(number, [](const LevelModel& m) { return Solve(m); }))
        << "Level" << number << " by the plan";
}

// In a wide window the drop zone stands beside the field and lower than its top: a planned jelly is led
// across above the field before it heads for the zone, and the plan wins there as in a tall window (level
// 13 ran into the field's top corner again and again and stuck).
TEST_F(PlannedPlayTest, TheSearchsPlanWinsInAWideWindow) {
    platform::Screen::SetSize(1280, 720);
    const bool won = PlayLevel(13, BestPlan);
    platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    EXPECT_TRUE(won);
}

// What the model calls in the way is in the way in the game: a jelly dragged straight at the drop zone
// under another one runs into it and stops there (all three feelers touch it), and goes once that one has
// been taken. At a slow finger, a steady one and the automatic player's speed (units a second).
class ColumnRuleTest : public PuzzleTest, public ::testing::WithParamInterface<float> {};

TEST_P(ColumnRuleTest, AJellyUnderAnotherIsStoppedByItUntilItIsTaken) {
    StartLevelFrom({.pipes = {{{0, 5.5f, 0}, "Red"}, {{-2.5f, 7.25f, 0}, "Blue"}},
                    .jellies = {{{0, 1.2f, 0}, "Blue"}, {{0, 0.25f, 0}, "Red"}}});
    std::vector<Jelly*> jellies = Jellies();
    ASSERT_EQ(jellies.size(), 2u);
    Jelly& blue = *jellies[0];
    Jelly& red = *jellies[1];
    LevelModel model = Model({R, B}, {{{0, 1.2f}, B}, {{0, 0.25f}, R}});
    ASSERT_TRUE(model.Blocks(0, 1));

    // The finger goes straight at the drop zone at a steady pace.
    Press(red);
    platform::Vec3 finger = red.GetCenter()->GetTransform().GetPosition();
    const float speed = GetParam();
    // Long enough for the finger to reach the zone and stay there a second.
    const int frames = int(glm::distance(DropZone(), finger) / (speed * 0.02f)) + 50;
    for (int frame = 0; frame < frames && !red.Disabled(); ++frame) {
        finger +=
            glm::normalize(DropZone() - finger) * std::min(speed * 0.02f, glm::distance(DropZone(), finger));
        scripted->MoveTo(Screen(finger));
        engine.RunFrame();
    }
    EXPECT_FALSE(red.Disabled()) << "the covered jelly got through";
    EXPECT_LT(red.GetCenter()->GetTransform().GetPosition().y,
              blue.GetCenter()->GetTransform().GetPosition().y);
    Release();
    RunFor(1);

    Drag(blue, DropZone());
    EXPECT_TRUE(blue.Disabled());
    Release();
    RunFor(1);
    Drag(red, DropZone());
    EXPECT_TRUE(red.Disabled());
}

INSTANTIATE_TEST_SUITE_P(FingerSpeeds, ColumnRuleTest, ::testing::Values(1.0f, 5.0f, 14.0f));

}  // namespace
}  // namespace jelly::test
