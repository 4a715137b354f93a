// What a person meets with a finger on the game's own levels: a press anywhere on a drawn jelly takes
// it, a press beside it takes it when it is the nearest within a finger's width, and a press farther off
// takes nothing; dragged jellies do not sink into each other; a jelly under another
// one stays in its place whichever way it is led; a let-go jelly goes back to its own place.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>

#include "PuzzleFixture.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/Screen.h"
#include "puzzle/DropGuide.h"
#include "puzzle/JellySkin.h"
#include "puzzle/LevelSolver.h"
#include "puzzle/autoplay/AutoPlayer.h"
#include "shell/Settings.h"

namespace jelly::test {
namespace {

using platform::Vec2;
using platform::Vec3;

int LevelCount() {
    int n = 0;
    while (std::filesystem::exists(std::filesystem::path(JELLY_ASSETS_DIR) / "LevelData" /
                                   ("Level" + std::to_string(n + 1) + ".json")))
        ++n;
    return n;
}

/// The distance from `p` to the nearest edge of the closed outline.
float DistanceToOutline(const std::vector<Vec2>& outline, Vec2 p) {
    float best = 1e9f;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[j], ab = outline[i] - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}

class FeelTest : public PuzzleTest {
protected:
    FeelTest() { keepScenesDropZone = true; }
    /// Leads the pressed pointer from its place along `path` (screen points) at `speed` pixels a frame,
    /// running a frame for each step and calling `watch` after it.
    void Through(Vec2 from, const std::vector<Vec2>& path, float speed, const std::function<void()>& watch) {
        for (const Vec2& to : path) {
            while (glm::distance(from, to) > 1e-3f) {
                const Vec2 d = to - from;
                from += glm::length(d) <= speed ? d : d / glm::length(d) * speed;
                scripted->MoveTo(from);
                engine.RunFrame();
                watch();
            }
        }
    }
    /// How far, in pixels on the screen, a jelly's centre stands from its place.
    float PixelsOff(const Jelly& j) {
        return glm::distance(Screen(j.GetCenter()->GetTransform().GetPosition()), Screen(j.GetLastPos()));
    }
    /// Whether another jelly of the field stands in `j`'s way up, by the level search's rule.
    bool CoveredByTheRule(const Jelly& j) {
        std::vector<Jelly*> field;
        const LevelModel model = LevelModel::FromScene(Slots(), field);
        const auto self = std::find(field.begin(), field.end(), &j);
        if (self == field.end()) return false;
        for (size_t other = 0; other < field.size(); ++other)
            if (model.Blocks(other, size_t(self - field.begin()))) return true;
        return false;
    }
};

TEST_F(FeelTest, APressAnywhereOnADrawnJellyTakesItAndBesideItOnlyWhenItIsNearest) {
    // A twentieth of a jelly's width: some 350 presses inside each drawn jelly.
    constexpr float kGrid = 0.04f;
    // The outline is drawn in straight pieces between points on the balls' rims, and the camera sees a
    // ball off its axis a little wider than its cross-section; a press within a grid step of the outline
    // may fall either way.
    constexpr float kEdge = 0.02f;
    const int levels = LevelCount();
    ASSERT_GT(levels, 0);
    double worst = 1;
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartLevel(level);
        RunFor(1.0);  // settled on their springs, skins drawn
        const InputManager& input = InputManager::Require();
        for (Jelly* j : Jellies()) {
            const JellySkin* skin = j->GetObject().Find<JellySkin>();
            ASSERT_NE(skin, nullptr);
            const std::vector<Vec2>& outline = skin->GetOutline();
            ASSERT_FALSE(outline.empty());
            Vec2 low = outline.front(), high = low;
            for (const Vec2& p : outline) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
            int inside = 0, taken = 0, outsideTaken = 0;
            for (float y = low.y - 0.1f; y <= high.y + 0.1f; y += kGrid) {
                for (float x = low.x - 0.1f; x <= high.x + 0.1f; x += kGrid) {
                    const Vec2 p{x, y};
                    const float gap = DistanceToOutline(outline, p);
                    if (gap < kEdge) continue;
                    const bool takes = input.JellyUnder(Screen({x, y, 0})) == j;
                    if (skin->Covers(p)) {
                        ++inside;
                        taken += takes ? 1 : 0;
                    } else if (takes) {
                        // Beside it, within a finger's reach, a press takes it only when no other
                        // jelly is drawn nearer.
                        for (Jelly* other : Jellies()) {
                            const JellySkin* near = other->GetObject().Find<JellySkin>();
                            if (other != j && !other->Disabled() &&
                                (near->Covers(p) || DistanceToOutline(near->GetOutline(), p) < gap - kEdge))
                                ++outsideTaken;
                        }
                    }
                }
            }
            ASSERT_GT(inside, 100);
            worst = std::min(worst, double(taken) / inside);
            EXPECT_GE(double(taken) / inside, 0.95) << j->GetObject().GetName();
            EXPECT_EQ(outsideTaken, 0) << j->GetObject().GetName();
        }
    }
    std::printf("the least share of a drawn jelly that a press takes: %.3f\n", worst);
}

// Where a person presses first: the very middle of each jelly, where the ray passes between its balls.
TEST_F(FeelTest, APressAtTheMiddleOfEveryJellyTakesIt) {
    const int levels = LevelCount();
    ASSERT_GT(levels, 0);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartLevel(level);
        RunFor(1.0);
        const InputManager& input = InputManager::Require();
        for (Jelly* j : Jellies()) {
            const Vec3 middle = j->GetCenter()->GetTransform().GetPosition();
            EXPECT_EQ(input.JellyUnder(Screen(middle)), j) << j->GetObject().GetName();
        }
    }
}

// A press a finger's width beside a jelly takes it through the pointer, as on a phone: 30 pixels beside
// a lone jelly, between two jellies the nearer one, and beyond the reach nothing. The reach is stated in
// the interface's pixels and grows with the window.
struct ReachCase {
    const char* name;
    int width, height;
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class FingerReachTest : public FeelTest, public ::testing::WithParamInterface<ReachCase> {
protected:
    ~FingerReachTest() override {
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }
    /// The drawn outline's box on the screen.
    std::pair<Vec2, Vec2> DrawnBox(const Jelly& j) {
        Vec2 low(1e9f), high(-1e9f);
        for (const Vec2& p : j.GetObject().Find<JellySkin>()->GetOutline()) {
            const Vec2 s = Screen({p.x, p.y, 0});
            low = glm::min(low, s);
            high = glm::max(high, s);
        }
        return {low, high};
    }
    /// What a press at `screen` takes through the pointer; the press is let go again.
    Jelly* PressAt(Vec2 screen) {
        scripted->Press(screen);
        engine.RunFrame();
        Jelly* taken = InputManager::Require().GetSelectedJelly();
        Release();
        RunFor(1.0);
        return taken;
    }
};

TEST_P(FingerReachTest, APressAFingersWidthBesideAJellyTakesTheNearest) {
    const ReachCase& c = GetParam();
    platform::Screen::SetSize(c.width, c.height);
    // Two jellies side by side with a gap between them, and a third on its own below them.
    StartLevelFrom({{{{0, 5.5f, 0}, "Red"}},
                    {{{-1.6f, 1.0f, 0}, "Red"}, {{0.0f, 1.0f, 0}, "Red"}, {{1.0f, -1.8f, 0}, "Red"}}});
    RunFor(1.0);
    const std::vector<Jelly*> field = Jellies();
    ASSERT_EQ(field.size(), 3u);
    Jelly* left = field[0];
    Jelly* right = field[1];
    Jelly* lone = field[2];
    const float reach = InputManager::Require().FingerReachPixels();
    const float scale = float(std::sqrt(double(c.width) * c.height / (720.0 * 1280.0)));
    EXPECT_NEAR(reach, 72 * scale, 0.5f) << "a finger's width in the window's pixels";

    const auto [loneLow, loneHigh] = DrawnBox(*lone);
    const Vec2 loneMiddle = (loneLow + loneHigh) * 0.5f;
    // 30 pixels to the right of the lone jelly, to its left within the reach, and past the reach.
    EXPECT_EQ(PressAt({loneHigh.x + 30 * scale, loneMiddle.y}), lone);
    EXPECT_EQ(PressAt({loneLow.x - 0.8f * reach, loneMiddle.y}), lone);
    EXPECT_EQ(PressAt({loneLow.x - 1.3f * reach, loneMiddle.y}), nullptr);

    // In the gap between the two, a quarter of the way from either: that one.
    const float gapFrom = DrawnBox(*left).second.x;
    const float gapTo = DrawnBox(*right).first.x;
    const float y = (DrawnBox(*left).first.y + DrawnBox(*left).second.y) * 0.5f;
    ASSERT_GT(gapTo - gapFrom, 20) << "the two stand apart";
    EXPECT_EQ(PressAt({gapFrom + (gapTo - gapFrom) * 0.25f, y}), left);
    EXPECT_EQ(PressAt({gapFrom + (gapTo - gapFrom) * 0.75f, y}), right);
    // Above the pair, nearer the right one's edge.
    const auto [rightLow, rightHigh] = DrawnBox(*right);
    EXPECT_EQ(PressAt({rightLow.x + 5, rightHigh.y + 0.5f * reach}), right);
}

INSTANTIATE_TEST_SUITE_P(Feel, FingerReachTest,
                         ::testing::Values(ReachCase{"Portrait720", 720, 1280},
                                           ReachCase{"Portrait1080", 1080, 1920},
                                           ReachCase{"Landscape1280", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The deepest overlap between drawn balls of two different jellies in the field, in world units.
float DeepestOverlap(const std::vector<Jelly*>& jellies) {
    struct Ball {
        const Jelly* owner;
        Vec3 centre;
        float radius;
    };
    std::vector<Ball> balls;
    for (const Jelly* j : jellies) {
        if (j->Disabled()) continue;
        for (const platform::Ref<JellyPoint>& p : j->Points) {
            if (!p) continue;
            const platform::Transform& t = p->GetTransform();
            balls.push_back({j, t.GetPosition(), 0.5f * glm::abs(t.GetLossyScale()).x});
        }
    }
    float deepest = 0;
    for (size_t a = 0; a < balls.size(); ++a)
        for (size_t b = a + 1; b < balls.size(); ++b)
            if (balls[a].owner != balls[b].owner)
                deepest = std::max(deepest, balls[a].radius + balls[b].radius -
                                                glm::distance(balls[a].centre, balls[b].centre));
    return deepest;
}

// Every level played through by the automatic player, which presses, drags round the others and lets go
// as a person does: no two jellies of the field ever overlap by a tenth of a ball's radius.
TEST_F(FeelTest, UnderTheAutomaticPlayerNoJellySinksIntoAnother) {
    const int levels = LevelCount();
    auto& player =
        static_cast<AutoPlayer&>(platform::InputOf(engine).SetSource(std::make_unique<AutoPlayer>(engine)));
    player.SetLevelsToPlay(levels);
    engine.GetSettings().SetInt("SceneSaved", 1);
    ASSERT_TRUE(engine.OpenScene("Game"));
    float deepest = 0, radius = 0;
    for (int frame = 0; frame < 60 * 50 * levels && !player.IsDone(); ++frame) {
        engine.RunFrame();
        const std::vector<Jelly*> jellies = Jellies();
        deepest = std::max(deepest, DeepestOverlap(jellies));
        if (radius == 0 && !jellies.empty() && !jellies.front()->Points.empty())
            radius = 0.5f * glm::abs(jellies.front()->Points.front()->GetTransform().GetLossyScale()).x;
    }
    ASSERT_EQ(int(player.GetOutcomes().size()), levels);
    for (const AutoPlayer::Outcome& o : player.GetOutcomes()) EXPECT_TRUE(o.won) << "level " << o.level;
    std::printf("deepest overlap between balls of different jellies: %.4f (%.3f of a ball's radius %.3f)\n",
                deepest, deepest / radius, radius);
    EXPECT_LT(deepest, 0.1f * radius);
}

// A minute of rough handling on the most crowded level: one jelly after another pressed and flung about
// the field, the finger jumping to a random spot every few frames, let go and taken again. No point
// leaves its place on its jelly, and no jelly sinks into another.
TEST_F(FeelTest, AMinuteOfRoughDraggingLetsNoPointEscapeAndNoJellyIn) {
    StartLevel(LevelCount());
    RunFor(0.5);
    const Vec3 zone = DropZone();
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(-4.5f, 4.5f), y(-4.0f, zone.y - 1.5f);
    float worstStretch = 0, deepest = 0, farthest = 0;
    Jelly* held = nullptr;
    for (int frame = 0; frame < 3000; ++frame) {  // 60 s
        if (frame % 100 == 0) {
            // Let go, and take the next jelly of the field.
            if (held != nullptr) Release();
            std::vector<Jelly*> field = Jellies();
            std::erase_if(field, [](const Jelly* j) { return j->Disabled(); });
            ASSERT_FALSE(field.empty());
            held = field[size_t(frame / 100) % field.size()];
            Press(*held);
        }
        if (frame % 4 == 0) scripted->MoveTo(Screen({x(random), y(random), 0}));
        engine.RunFrame();
        farthest = std::max(
            farthest, glm::distance(held->GetCenter()->GetTransform().GetPosition(), held->GetLastPos()));
        const std::vector<Jelly*> jellies = Jellies();
        for (const Jelly* j : jellies) {
            if (j->Disabled()) continue;
            const Vec3 centre = j->GetCenter()->GetTransform().GetPosition();
            for (const PointData& point : j->PointDatas) {
                const Vec3 p = point.PointBody->GetTransform().GetPosition();
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                    << "frame " << frame;
                worstStretch = std::max(worstStretch, std::abs(glm::distance(p, centre) - point.Distance));
            }
        }
        deepest = std::max(deepest, DeepestOverlap(jellies));
    }
    EXPECT_TRUE(Game().IsPlaying()) << "the finger kept away from the drop zone";
    const float radius = 0.5f * glm::abs(Jellies().front()->Points.front()->GetTransform().GetLossyScale()).x;
    std::printf(
        "rough dragging: a jelly as far as %.2f from its place, the farthest a point strayed from its "
        "place on its jelly %.4f, deepest overlap %.4f\n",
        farthest, worstStretch, deepest);
    EXPECT_GT(farthest, 3.0f) << "jellies were flung about the field";
    EXPECT_LT(worstStretch, 0.5f * radius);
    EXPECT_LT(deepest, 0.1f * radius);

    // Let go at last, every jelly of the field settles in its own place.
    Release();
    RunFor(3.0);
    for (const Jelly* j : Jellies()) {
        if (j->Disabled()) continue;
        EXPECT_LE(PixelsOff(*j), 1.0f) << j->GetObject().GetName();
    }
}

// A jelly with another above it in its column cannot be taken, by any way the finger leads it: straight
// up it meets the one above, and down, round the field and up into the drop zone (the way the window
// showed it) it stays in its place. Held, it does not light the drop zone. Let go, it is back in its
// place. Taken at the moment its point touches the zone and taken on release over the zone alike.
struct EscapeCase {
    const char* name;
    int level;
    /// The press and the finger's way, in world units on the jellies' plane.
    Vec2 press;
    std::vector<Vec2> way;
    bool takeOnRelease;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class CoveredJellyTest : public FeelTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(CoveredJellyTest, StaysInItsPlaceWhicheverWayItIsLed) {
    const EscapeCase& c = GetParam();
    ASSERT_EQ(platform::Screen::Size(), Vec2(720, 1280));
    StartLevel(c.level);
    Slots().TakeOnRelease = c.takeOnRelease;
    RunFor(1.0);
    const auto window = [&](Vec2 world) { return Screen({world.x, world.y, 0}); };
    Jelly* pressed = InputManager::Require().JellyUnder(window(c.press));
    ASSERT_NE(pressed, nullptr);
    ASSERT_TRUE(CoveredByTheRule(*pressed)) << pressed->GetObject().GetName() << " is free to go";
    const DropGuide& guide = *Slots().GetObject().Find<DropGuide>();
    const int accepted = Slots().GetCurrentPipe()->AcceptedCount();

    scripted->Press(window(c.press));
    engine.RunFrame();
    ASSERT_EQ(InputManager::Require().GetSelectedJelly(), pressed);
    float farthest = 0;
    bool lit = false;
    std::vector<Vec2> way;
    for (const Vec2& p : c.way) way.push_back(window(p));
    Through(window(c.press), way, 8, [&] {
        farthest = std::max(farthest, glm::distance(pressed->GetCenter()->GetTransform().GetPosition(),
                                                    pressed->GetLastPos()));
        lit = lit || guide.GetTarget() != DropGuide::Target::None;
    });
    RunFor(0.5);  // held at the end of the way
    Release();
    RunFor(1.5);

    EXPECT_FALSE(pressed->Disabled());
    EXPECT_EQ(Slots().GetCurrentPipe()->AcceptedCount(), accepted);
    for (const platform::Ref<Slot>& slot : Slots().Slots) EXPECT_FALSE(slot->IsFull());
    EXPECT_FALSE(lit) << "the drop zone lit up for a covered jelly";
    EXPECT_LE(farthest, Jelly::kCoveredReach + 1e-4f);
    EXPECT_LE(PixelsOff(*pressed), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Feel, CoveredJellyTest,
    ::testing::Values(EscapeCase{"RoundTheFieldLevel1",
                                 1,
                                 {0, 0.28f},
                                 {{0, -0.96f}, {3.54f, -0.96f}, {3.54f, 3.39f}, {0, 3.39f}},
                                 true},
                      EscapeCase{"RoundTheFieldLevel1TakenOnTouch",
                                 1,
                                 {0, 0.28f},
                                 {{0, -0.96f}, {3.54f, -0.96f}, {3.54f, 3.39f}, {0, 3.39f}},
                                 false},
                      EscapeCase{"RoundTheFieldLevel3",
                                 3,
                                 {0, -0.69f},
                                 {{0, -1.93f}, {4.19f, -1.93f}, {4.19f, 3.39f}, {0, 3.39f}},
                                 true},
                      EscapeCase{"StraightUpLevel3", 3, {0, -0.69f}, {{0, 3.39f}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// On the game's scene a held jelly is taken when it is let go over the drop zone, not when it touches
// it: held over the zone it stays in the hand while the zone's glow shows where it will go, pulled back
// and let go elsewhere it goes home, and let go over the zone it goes where the glow showed.
struct LetGoCase {
    const char* name;
    JellyColor color;
    DropGuide::Target shown;
};

void PrintTo(const LetGoCase& c, std::ostream* os) {
    *os << c.name;
}

class TakenOnReleaseTest : public FeelTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(TakenOnReleaseTest, AHeldJellyCanBePulledBackFromTheZone) {
    const LetGoCase& c = GetParam();
    StartLevel(1);  // red pipe in front
    ASSERT_TRUE(Slots().TakeOnRelease) << "the game's scene takes jellies on release";
    RunFor(1.0);
    Jelly* found = nullptr;
    for (Jelly* j : Jellies())
        if (found == nullptr && j->JellyColor == c.color && !CoveredByTheRule(*j)) found = j;
    ASSERT_NE(found, nullptr);
    Jelly& j = *found;
    const DropGuide& guide = *Slots().GetObject().Find<DropGuide>();
    const Vec2 middle = Screen(j.GetCenter()->GetTransform().GetPosition());
    const Vec2 zone = Screen(DropZone());
    const std::vector<Vec2> intoTheZone{{middle.x, zone.y - 140}, zone};
    auto overZoneAfterAWhile = [&] {
        scripted->Press(middle);
        engine.RunFrame();
        bool taken = false;
        Through(middle, intoTheZone, 10, [&] { taken = taken || j.Disabled(); });
        for (int frame = 0; frame < 50; ++frame) {  // a second over the zone
            engine.RunFrame();
            taken = taken || j.Disabled();
        }
        EXPECT_FALSE(taken) << "taken while still in the hand";
        EXPECT_TRUE(Slots().IsOverZone(j));
        EXPECT_EQ(guide.GetTarget(), c.shown);
    };

    // Over the zone, then back to its column and let go there.
    overZoneAfterAWhile();
    Through(zone, {{middle.x, zone.y - 140}, middle}, 10, [] {});
    Release();
    RunFor(1.5);
    EXPECT_FALSE(j.Disabled());
    EXPECT_EQ(Slots().GetCurrentPipe()->AcceptedCount(), 0);
    EXPECT_EQ(Slot::FirstFree(Slots().Slots), Slots().Slots.front().Get());
    EXPECT_LE(PixelsOff(j), 1.0f);

    // Over the zone and let go there.
    overZoneAfterAWhile();
    Release();
    EXPECT_TRUE(j.Disabled());
    if (c.shown == DropGuide::Target::Pipe) {
        EXPECT_EQ(Slots().GetCurrentPipe()->AcceptedCount(), 1);
    } else {
        EXPECT_EQ(Slots().Slots.front()->MyObject.Get(), &j);
    }
}

INSTANTIATE_TEST_SUITE_P(Feel, TakenOnReleaseTest,
                         ::testing::Values(LetGoCase{"IntoThePipe", JellyColor::Red, DropGuide::Target::Pipe},
                                           LetGoCase{"IntoTheRow", JellyColor::Blue, DropGuide::Target::Row}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The drawn body's extent on the screen, in pixels: the width and height of what its mesh covers.
Vec2 DrawnSize(const Jelly& j, const std::function<Vec2(Vec3)>& screen) {
    const auto* renderer = j.GetObject().Find<platform::DynamicMeshRenderer>();
    const std::vector<platform::MeshVertex>& vertices = renderer->GetMesh().vertices;
    if (vertices.empty()) return Vec2(0);
    Vec2 low = screen(vertices.front().position), high = low;
    for (const platform::MeshVertex& v : vertices) {
        low = glm::min(low, screen(v.position));
        high = glm::max(high, screen(v.position));
    }
    return high - low;
}

// A jelly taken into the hand is lifted: drawn some 8 to 10 % larger on the screen, eased in over about a
// tenth of a second and out again when let go, with the pick sound and one light tap. Its balls, and
// so what it touches and what a press takes, keep their size. With the sound and the vibration switched
// off, the pick is neither heard nor felt; a press beside every jelly picks nothing.
TEST_F(FeelTest, ATakenJellyIsLiftedWithASoundAndATap) {
    StartLevel(1);
    RunFor(1.0);
    Jelly* found = nullptr;
    for (Jelly* j : Jellies())
        if (found == nullptr && !j->Disabled() && !CoveredByTheRule(*j)) found = j;
    ASSERT_NE(found, nullptr);
    Jelly& j = *found;
    const JellySkin& skin = *j.GetObject().Find<JellySkin>();
    const auto screen = [&](Vec3 p) { return Screen(p); };
    auto heardPicks = [&] {
        int n = 0;
        for (const auto& play : audio->GetPlays())
            n += play.clip.find("Pick.wav") != std::string::npos && !play.paused ? 1 : 0;
        return n;
    };
    auto pickPlays = [&] {
        int n = 0;
        for (const auto& play : audio->GetPlays())
            n += play.clip.find("Pick.wav") != std::string::npos ? 1 : 0;
        return n;
    };
    const Vec2 atRest = DrawnSize(j, screen);
    // The outline round the balls about the middle (a held jelly follows the finger a little).
    auto outline = [&] {
        const Vec3 c = j.GetCenter()->GetTransform().GetPosition();
        std::vector<Vec2> around = skin.GetOutline();
        for (Vec2& p : around) p -= Vec2(c.x, c.y);
        return around;
    };
    const std::vector<Vec2> restOutline = outline();
    ASSERT_GT(atRest.x, 20.0f);
    const Vec2 middle = Screen(j.GetCenter()->GetTransform().GetPosition());

    // A press beside every jelly, two fingers' widths out from the field on its roomier side: nothing is
    // taken, heard or felt.
    float leftmost = float(platform::Screen::Width()), rightmost = 0;
    for (Jelly* other : Jellies())
        for (Vec2 p : other->GetObject().Find<JellySkin>()->GetOutline()) {
            leftmost = std::min(leftmost, Screen(Vec3(p.x, p.y, 0)).x);
            rightmost = std::max(rightmost, Screen(Vec3(p.x, p.y, 0)).x);
        }
    const float away = 2 * InputManager::Require().FingerReachPixels();
    const bool roomOnTheLeft = leftmost > float(platform::Screen::Width()) - rightmost;
    const Vec2 beside(roomOnTheLeft ? leftmost - away : rightmost + away, middle.y);
    ASSERT_TRUE(beside.x > 0.0f && beside.x < float(platform::Screen::Width()))
        << "the field leaves room beside it";
    scripted->Press(beside);
    engine.RunFrame();
    Release();
    EXPECT_EQ(pickPlays(), 0);
    EXPECT_EQ(haptics->GetImpactCount(), 0);

    scripted->Press(middle);
    engine.RunFrame();
    ASSERT_EQ(InputManager::Require().GetSelectedJelly(), &j);
    EXPECT_EQ(heardPicks(), 1);
    EXPECT_EQ(haptics->GetImpactCount(), 1);
    const float first = DrawnSize(j, screen).x / atRest.x;
    RunFor(0.04);
    const float early = DrawnSize(j, screen).x / atRest.x;
    RunFor(1.0);  // the wobble of the little move to the finger has died down
    const Vec2 lifted = DrawnSize(j, screen) / atRest;
    std::printf(
        "lifted: drawn %.3f as wide and %.3f as high on the screen (%.3f after a frame, %.3f after "
        "three)\n",
        lifted.x, lifted.y, first, early);
    EXPECT_LT(first, 1.05f) << "eased in, not at once";
    EXPECT_GT(early, first);
    for (float share : {lifted.x, lifted.y}) {
        EXPECT_GE(share, 1.08f);
        EXPECT_LE(share, 1.10f);
    }
    // Only the drawing grows: the outline round the balls is the one at rest.
    const std::vector<Vec2> heldOutline = outline();
    ASSERT_EQ(heldOutline.size(), restOutline.size());
    for (size_t k = 0; k < restOutline.size(); ++k)
        EXPECT_LT(glm::distance(heldOutline[k], restOutline[k]), 0.02f) << k;
    EXPECT_EQ(heardPicks(), 1) << "one pick sound for one pick";

    Release();
    RunFor(0.06);
    EXPECT_GT(DrawnSize(j, screen).x / atRest.x, 1.005f) << "eased out, not at once";
    RunFor(1.5);
    EXPECT_NEAR(DrawnSize(j, screen).x / atRest.x, 1.0f, 0.01f);
    EXPECT_EQ(skin.GetLift(), 0.0f);

    // Sound and vibration off: the pick is played into the paused output, and no tap comes.
    Settings& switches = *engine.GetScene().FindByName("SettingsGroup")->Find<Settings>();
    switches.SoundOnOff();
    switches.VibrateOnOff();
    scripted->Press(middle);
    engine.RunFrame();
    ASSERT_EQ(InputManager::Require().GetSelectedJelly(), &j);
    EXPECT_EQ(pickPlays(), 2) << "played, into the paused output";
    EXPECT_EQ(heardPicks(), 1);
    EXPECT_EQ(haptics->GetImpactCount(), 1);
    Release();
}

// Pressed a little off its middle, nudged and let go, a jelly goes back to its own place, and so does
// every jelly it pressed aside: on level 3, each jelly pressed on a grid round its middle and moved 12
// pixels up in 0.2 s. Taken again later and let go far from there, it still goes back to its own place.
TEST_F(FeelTest, ALetGoJellyEndsAtItsOwnPlace) {
    StartLevel(3);
    RunFor(1.0);
    int presses = 0, off = 0;
    float worst = 0;
    // Pressed at `offset` from its middle, moved 12 pixels up in 0.2 s and let go.
    auto nudge = [&](const Jelly& j, Vec2 offset) {
        const Vec2 press = Screen(j.GetLastPos()) + offset;
        scripted->Press(press);
        engine.RunFrame();
        for (int frame = 1; frame <= 10; ++frame) {
            scripted->MoveTo(press + Vec2(0, 1.2f * float(frame)));
            engine.RunFrame();
        }
        Release();
        RunFor(1.5);
    };
    std::vector<Jelly*> field = Jellies();
    for (Jelly* j : field) {
        for (const Vec2 offset : {Vec2(-10, -11), Vec2(10, -11), Vec2(-10, 11), Vec2(10, 11), Vec2(0, 0)}) {
            nudge(*j, offset);
            ++presses;
            float pressWorst = 0;
            for (const Jelly* k : field) pressWorst = std::max(pressWorst, PixelsOff(*k));
            off += pressWorst > 1.0f ? 1 : 0;
            worst = std::max(worst, pressWorst);
            EXPECT_LE(pressWorst, 1.0f) << j->GetObject().GetName() << " pressed at (" << offset.x << ", "
                                        << offset.y << ") from its middle";
        }
    }
    std::printf("%d of %d presses left a jelly more than a pixel off its place; the farthest %.2f px\n", off,
                presses, worst);

    // The top-left jelly, nudged into its neighbours, then led far out below the field and let go there.
    Jelly& topLeft = *field.front();
    nudge(topLeft, Vec2(-10, -11));
    Press(topLeft);
    DragTo(topLeft.GetLastPos() + Vec3(-2.5f, -3.5f, 0), 40);
    Release();
    RunFor(2.0);
    EXPECT_LE(PixelsOff(topLeft), 1.0f);
}

}  // namespace
}  // namespace jelly::test
