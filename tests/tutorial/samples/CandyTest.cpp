// The candy board: swipes through the real pointer path swap a candy with its neighbour, lines of three
// are found by ray casts, scored once, shrunk and refilled, and each match tells the tutorial system.

#include <cmath>
#include <map>

#include "SampleFixture.h"
#include "platform/core/objects/SceneEvent.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "tutorial/samples/Candy.h"
#include "tutorial/samples/CandyManager.h"

namespace QUORVANT::TUTORIAL_SYSTEM::Samples::test {
namespace {

using QUORVANT::TUTORIAL_SYSTEM::test::StageObject;
using QUORVANT::TUTORIAL_SYSTEM::test::TutorialObject;

/// A candy from the colour's template at (x, y) on the board, optionally of another type.
json CandyAt(const std::string& name, const std::string& colour, float x, float y,
             const std::string& type = "") {
    json candy = {
        {"name", name}, {"template", "Templates/Candy" + colour}, {"transform", {{"position", {x, y, 1}}}}};
    if (!type.empty()) candy["components"] = {{{"type", "Candy"}, {"MyCandyType", type}}};
    return candy;
}

json BoardKeeper(json fields = json::object()) {
    json manager = {{"type", "CandyManager"},
                    {"scoreText", {{"ref", "score"}, {"component", "ScreenText"}}},
                    {"Candies", json::array()}};
    for (const char* colour : {"Blue", "Red", "Green", "Purple"}) {
        manager["Candies"].push_back(
            {{"asset", std::string("Templates/Candy") + colour}, {"component", "Candy"}});
    }
    manager.update(fields);
    return {{"name", "Candy Manager"}, {"components", {manager}}};
}

class CandyTest : public SampleTest {
protected:
    /// The camera, the candy manager, its score text and `candies`, beside the tutorial manager of the
    /// tutorial fixture with `tutorials`.
    static json Board(json candies, json tutorials = json::array(), json manager = BoardKeeper()) {
        json others = {Camera(),
                       manager,
                       {{"id", "score"}, {"name", "Score"}, {"components", {{{"type", "ScreenText"}}}}}};
        for (json& candy : candies) others.push_back(std::move(candy));
        return SceneWith(json::object(), tutorials, others);
    }

    platform::Vec2 PixelOf(platform::Vec3 world) {
        return platform::Vec2(platform::Camera::Main()->WorldToScreenPoint(world));
    }
    /// Presses on the candy at `at` and releases `pixels` away from the press.
    void Swipe(platform::Vec3 at, platform::Vec2 pixels) {
        const platform::Vec2 press = PixelOf(at);
        scripted->Queue({.pressed = true, .position = press});
        scripted->Queue({.pressed = false, .position = press + pixels});
        engine.RunFrames(2);
    }
    platform::Vec3 At(std::string_view name) { return Named(name).GetTransform().GetPosition(); }
    int Score() { return CandyManager::Instance->GetScore(); }
    std::string ScoreText() { return Named("Score").Find<platform::ScreenText>()->GetText(); }
    /// The candies whose colliders are in the world at (x, y).
    int CandiesAt(float x, float y) {
        int count = 0;
        for (const auto& collider : world2d->OverlapPoint({x, y}, 0xFFFFFFFFu)) {
            if (collider->GetObject().HasTag(Candy::kTag)) ++count;
        }
        return count;
    }
};

// --- Swipes --------------------------------------------------------------------------------------

struct SwipeCase {
    const char* name;
    /// Degrees from the horizontal, or NaN for a release at the press.
    float angle;
    const char* swappedWith;
};

void PrintTo(const SwipeCase& c, std::ostream* out) {
    *out << c.name;
}

class CandySwipeTest : public CandyTest, public ::testing::WithParamInterface<SwipeCase> {};

// Around a blue candy: a neighbour on each side, none making a line after any swap.
TEST_P(CandySwipeTest, SwapsWithTheNeighbourTheSnappedSwipePointsAt) {
    const SwipeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(
        Board({CandyAt("Centre", "Blue", 0, 0), CandyAt("Right", "Red", 4, 0), CandyAt("Up", "Green", 0, 4),
               CandyAt("Left", "Purple", -4, 0), CandyAt("Down", "Green", 0, -4)})));
    std::map<std::string, platform::Vec3> before;
    for (const char* name : {"Centre", "Right", "Up", "Left", "Down"}) before[name] = At(name);
    const float radians = glm::radians(c.angle);
    const platform::Vec2 delta = std::isnan(c.angle)
                                     ? platform::Vec2(0, 0)
                                     : platform::Vec2(std::cos(radians), std::sin(radians)) * 120.0f;
    Swipe({0, 0, 1}, delta);
    RunFor(0.4);

    EXPECT_EQ(At("Centre"), before[c.swappedWith]);
    EXPECT_EQ(At(c.swappedWith), before["Centre"]);
    for (const auto& [name, place] : before) {
        if (name != "Centre" && name != c.swappedWith) {
            EXPECT_EQ(At(name), place) << name;
        }
    }
    EXPECT_EQ(Score(), 0);
}

INSTANTIATE_TEST_SUITE_P(Candy, CandySwipeTest,
                         ::testing::Values(SwipeCase{"Right", 0, "Right"},
                                           SwipeCase{"FiftyDegrees", 50, "Right"},
                                           SwipeCase{"SeventyDegrees", 70, "Up"},
                                           SwipeCase{"Left", 180, "Left"},
                                           SwipeCase{"SteeplyDownAndLeft", -110, "Down"},
                                           SwipeCase{"ReleasedWhereItWasPressed", NAN, "Up"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpacingCase {
    const char* name;
    /// The neighbour's centre from the swiped candy's, along the swipe (both colliders 2.8 wide).
    float apart;
    bool vertical;
    bool swaps;
};

void PrintTo(const SpacingCase& c, std::ostream* out) {
    *out << c.name;
}

class CandySpacingTest : public CandyTest, public ::testing::WithParamInterface<SpacingCase> {};

// The probe begins 2.5 units out and reaches 2 units on: a neighbour whose collider covers its start is
// found as well as one that it runs into.
TEST_P(CandySpacingTest, FindsANeighbourWhoseColliderReachesIntoTheProbe) {
    const SpacingCase& c = GetParam();
    const platform::Vec3 there = c.vertical ? platform::Vec3(0, -c.apart, 1) : platform::Vec3(c.apart, 0, 1);
    ASSERT_NO_FATAL_FAILURE(
        Start(Board({CandyAt("Swiped", "Blue", 0, 0), CandyAt("Neighbour", "Red", there.x, there.y)})));
    Swipe({0, 0, 1}, c.vertical ? platform::Vec2(0, -120) : platform::Vec2(120, 0));
    RunFor(0.4);
    EXPECT_EQ(At("Swiped"), c.swaps ? there : platform::Vec3(0, 0, 1));
    EXPECT_EQ(At("Neighbour"), c.swaps ? platform::Vec3(0, 0, 1) : there);
}

INSTANTIATE_TEST_SUITE_P(Candy, CandySpacingTest,
                         ::testing::Values(SpacingCase{"TwoAndAHalfApart", 2.5f, false, true},
                                           SpacingCase{"ThreeApart", 3, false, true},
                                           SpacingCase{"ThreeApartBelow", 3, true, true},
                                           SpacingCase{"FourApart", 4, false, true},
                                           SpacingCase{"FourAndAHalfApart", 4.5f, true, true},
                                           SpacingCase{"SixApartIsOutOfReach", 6, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CandyTest, ASwipeTowardsNothingOrSomethingThatIsNoCandyMovesNothing) {
    json wall = {{"name", "Wall"},
                 {"transform", {{"position", {4, 0, 1}}}},
                 {"components", {{{"type", "BoxCollider2D"}, {"Size", {2.8, 2.8}}}}}};
    json nearWall = {{"name", "Near Wall"},
                     {"transform", {{"position", {0, -3, 1}}}},
                     {"components", {{{"type", "BoxCollider2D"}, {"Size", {2.8, 2.8}}}}}};
    ASSERT_NO_FATAL_FAILURE(Start(Board({CandyAt("Centre", "Blue", 0, 0), wall, nearWall})));
    Swipe({0, 0, 1}, {120, 0});   // the wall
    Swipe({0, 0, 1}, {0, 120});   // nothing above
    Swipe({0, 0, 1}, {0, -120});  // a wall over the probe's start
    RunFor(0.4);
    EXPECT_EQ(At("Centre"), platform::Vec3(0, 0, 1));
    EXPECT_EQ(At("Wall"), platform::Vec3(4, 0, 1));
    EXPECT_EQ(At("Near Wall"), platform::Vec3(0, -3, 1));
    EXPECT_EQ(Named("Centre").Find<Candy>()->RoutineCount(), 0u);
}

// --- Lines ---------------------------------------------------------------------------------------

// Both slides of a horizontal swap end with a check of the same row; the first check switches the
// three colliders off, so the second finds no line.
TEST_F(CandyTest, AHorizontalSwapThatCompletesARowIsScoredOnce) {
    ASSERT_NO_FATAL_FAILURE(Start(Board({CandyAt("B1", "Blue", 0, 0), CandyAt("B2", "Blue", 4, 0),
                                         CandyAt("R", "Red", 8, 0), CandyAt("B3", "Blue", 12, 0)})));
    Swipe({8, 0, 1}, {120, 0});
    RunFor(0.4);
    EXPECT_EQ(Score(), 10);
    EXPECT_EQ(ScoreText(), "Your score: 10");
    EXPECT_EQ(At("R"), platform::Vec3(12, 0, 1));
    for (const char* name : {"B1", "B2", "B3"}) {
        EXPECT_FALSE(Named(name).Find<platform::BoxCollider2D>()->IsEnabled()) << name;
    }
}

// A run of four gives two overlapping lines: 20 points, and two refills at each middle place, both of
// which grow a candy there (the first keeps its collider off while it grows).
TEST_F(CandyTest, ARunOfFourScoresTwentyAndRefillsEachMiddlePlaceTwice) {
    ASSERT_NO_FATAL_FAILURE(
        Start(Board({CandyAt("B1", "Blue", 0, 0), CandyAt("B2", "Blue", 4, 0), CandyAt("R", "Red", 8, 0),
                     CandyAt("B3", "Blue", 12, 0), CandyAt("B4", "Blue", 8, 4)})));
    Swipe({8, 4, 1}, {0, -120});
    RunFor(0.4);
    EXPECT_EQ(Score(), 20);
    EXPECT_EQ(At("R"), platform::Vec3(8, 4, 1));

    RunFor(1.2);  // the cleared candies are gone after 1 s, the refills grown after at most 1.1 s
    for (const char* name : {"B1", "B2", "B3", "B4"}) EXPECT_EQ(engine.GetScene().FindByName(name), nullptr);
    EXPECT_EQ(CandiesAt(0, 0), 1);
    EXPECT_EQ(CandiesAt(4, 0), 2);
    EXPECT_EQ(CandiesAt(8, 0), 2);
    EXPECT_EQ(CandiesAt(12, 0), 1);
    EXPECT_EQ(CandiesAt(8, 4), 1);  // the red one, which moved up
    EXPECT_EQ(Score(), 20) << "refills are not checked for lines";
}

struct LineCase {
    const char* name;
    const char* types[3];
    bool column;
    int score;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class CandyLineTest : public CandyTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CandyLineTest, ThreeOfOneTypeInARowOrAColumnMatch) {
    const LineCase& c = GetParam();
    json candies = json::array();
    for (int i = 0; i < 3; ++i) {
        const float along = float(4 * i);
        candies.push_back(
            CandyAt("C" + std::to_string(i), "Blue", c.column ? 0 : along, c.column ? along : 0, c.types[i]));
    }
    ASSERT_NO_FATAL_FAILURE(Start(Board(candies)));
    CandyManager::Instance->CheckMatch(0, 0);
    EXPECT_EQ(Score(), c.score);
    EXPECT_EQ(ScoreText(), c.score > 0 ? "Your score: 10" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Candy, CandyLineTest,
    ::testing::Values(LineCase{"RowOfPurples", {"Purple", "Purple", "Purple"}, false, 10},
                      LineCase{"ColumnOfReds", {"Red", "Red", "Red"}, true, 10},
                      LineCase{"RowOfNones", {"None", "None", "None"}, false, 10},
                      LineCase{"MixedRow", {"Red", "Blue", "Red"}, false, 0},
                      LineCase{"MixedColumn", {"Green", "Green", "Blue"}, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CandyTest, ARefillWhosePlaceIsTakenIsDropped) {
    ASSERT_NO_FATAL_FAILURE(Start(
        Board({CandyAt("B1", "Blue", 0, 0), CandyAt("B2", "Blue", 4, 0), CandyAt("B3", "Blue", 8, 0)})));
    CandyManager::Instance->CheckMatch(0, 0);
    RunFor(0.1);
    // Something fills the middle place before its refill comes.
    platform::SceneObject* original = engine.GetAssets().LoadTemplate("Templates/CandyGreen").HasValue()
                                          ? *engine.GetAssets().LoadTemplate("Templates/CandyGreen")
                                          : nullptr;
    ASSERT_NE(original, nullptr);
    engine.Instantiate(*original, {4, 0, 1}, platform::Quat(1, 0, 0, 0));
    RunFor(1.2);
    EXPECT_EQ(CandiesAt(0, 0), 1);
    EXPECT_EQ(CandiesAt(4, 0), 1);
    EXPECT_EQ(CandiesAt(8, 0), 1);
}

// --- The tutorial ----------------------------------------------------------------------------------

struct StageCase {
    const char* name;
    /// Stages completed before the match, as (tutorial, stage).
    std::vector<std::pair<int, int>> before;
    /// What the match ends, as the recorder notes it.
    std::vector<std::string> ended;
};

void PrintTo(const StageCase& c, std::ostream* out) {
    *out << c.name;
}

class CandyStageTest : public CandyTest, public ::testing::WithParamInterface<StageCase> {};

// Tutorial 0 has one stage, tutorial 1 has two; all wait for a manual call.
TEST_P(CandyStageTest, AMatchCompletesStageZeroOrElseStageOneOfTutorialOne) {
    const StageCase& c = GetParam();
    json manual = {{"StageEndTrigger", "ManualCall"}};
    json tutorials = {TutorialObject("Learn", {StageObject("Look", manual)}),
                      TutorialObject("Match", {StageObject("First", manual), StageObject("Second", manual)})};
    ASSERT_NO_FATAL_FAILURE(Start(Board(
        {CandyAt("B1", "Blue", 0, 0), CandyAt("B2", "Blue", 4, 0), CandyAt("B3", "Blue", 8, 0)}, tutorials)));
    for (auto [tutorial, stage] : c.before) ASSERT_TRUE(Manager().StageCompleted(tutorial, stage));
    RunFor(0.1);
    const size_t noted = Notes().size();

    CandyManager::Instance->CheckMatch(0, 0);
    RunFor(0.1);
    std::vector<std::string> ended;
    for (size_t i = noted; i < Notes().size(); ++i) {
        if (Notes()[i].ends_with(" end")) ended.push_back(Notes()[i]);
    }
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(Score(), 10) << "a rejected stage changes nothing of the score";
    for (const auto& line : TutorialLog())
        EXPECT_NE(line.colour, QUORVANT::TUTORIAL_SYSTEM::test::kError) << line;
}

INSTANTIATE_TEST_SUITE_P(Candy, CandyStageTest,
                         ::testing::Values(StageCase{"InTutorialZero", {}, {}},
                                           StageCase{"AtStageZeroOfTutorialOne", {{0, 0}}, {"First end"}},
                                           StageCase{
                                               "AtStageOneOfTutorialOne", {{0, 0}, {1, 0}}, {"Second end"}},
                                           StageCase{"AfterEveryTutorial", {{0, 0}, {1, 0}, {1, 1}}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Scene data the board cannot work with ---------------------------------------------------------

struct BadBoardCase {
    const char* name;
    json managerFields;
    const char* message;
};

void PrintTo(const BadBoardCase& c, std::ostream* out) {
    *out << c.name;
}

class CandyBadDataTest : public CandyTest, public ::testing::WithParamInterface<BadBoardCase> {};

// Each is said once, naming the object and the field, and the board plays on.
TEST_P(CandyBadDataTest, IsReportedAndTheBoardPlaysOn) {
    const BadBoardCase& c = GetParam();
    json bare = {{"id", "bare"},
                 {"name", "Bare Candy"},
                 {"tag", "Candy"},
                 {"transform", {{"position", {100, 100, 1}}}},
                 {"components", {{{"type", "Candy"}}}}};
    json untagged = {{"id", "untagged"},
                     {"name", "Untagged Candy"},
                     {"transform", {{"position", {-100, 100, 1}}}},
                     {"components", {{{"type", "Candy"}}, {{"type", "BoxCollider2D"}}}}};
    ASSERT_NO_FATAL_FAILURE(Start(Board({CandyAt("B1", "Blue", 0, 0), CandyAt("B2", "Blue", 4, 0),
                                         CandyAt("B3", "Blue", 8, 0), bare, untagged},
                                        json::array(), BoardKeeper(c.managerFields))));
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], ::testing::HasSubstr(c.message));
    CandyManager::Instance->CheckMatch(0, 0);
    RunFor(1.5);
    EXPECT_EQ(Score(), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Candy, CandyBadDataTest,
    ::testing::Values(
        BadBoardCase{"NoTemplates",
                     {{"Candies", json::array()}},
                     "CandyManager on 'Candy Manager': Candies is empty; cleared places are not refilled"},
        BadBoardCase{"TemplateWithoutCollider",
                     {{"Candies", {{{"ref", "bare"}, {"component", "Candy"}}}}},
                     "CandyManager on 'Candy Manager': Candies[0] ('Bare Candy') has no BoxCollider2D"},
        BadBoardCase{
            "TemplateWithoutTag",
            {{"Candies",
              {{{"asset", "Templates/CandyRed"}, {"component", "Candy"}},
               {{"ref", "untagged"}, {"component", "Candy"}}}}},
            "CandyManager on 'Candy Manager': Candies[1] ('Untagged Candy') is not tagged \"Candy\""},
        BadBoardCase{"EmptyTemplate", {{"Candies", {nullptr}}}, "Candies[0] is not set"},
        BadBoardCase{"NoScoreText",
                     {{"scoreText", nullptr}},
                     "CandyManager on 'Candy Manager': scoreText is not set"}),
    [](const auto& info) { return std::string(info.param.name); });

// A template that is no candy at all is refused when the scene is read, with the file, the place and
// the object.
TEST_F(CandyTest, ATemplateWithoutACandyIsRefusedWithTheFileAndTheField) {
    json plain = {{"id", "plain"}, {"name", "Plain"}, {"components", {{{"type", "BoxCollider2D"}}}}};
    json scene = Board({plain}, json::array(),
                       BoardKeeper({{"Candies", {{{"ref", "plain"}, {"component", "Candy"}}}}}));
    auto loaded = platform::SceneLoader::FromJson(scene, "CandyBoard.json",
                                                  dynamic_cast<platform::AssetStore*>(&engine.GetAssets()));
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr("CandyBoard.json"));
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr("/Candies/0"));
    EXPECT_THAT(loaded.error(), ::testing::HasSubstr("'Plain' has no Candy"));
}

}  // namespace
}  // namespace QUORVANT::TUTORIAL_SYSTEM::Samples::test
