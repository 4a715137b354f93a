// What a person meets with a finger on the game's own levels: a press anywhere on a drawn jelly takes
// it and a press beside it does not; dragged jellies do not sink into each other.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "PuzzleFixture.h"
#include "puzzle/JellySkin.h"
#include "puzzle/autoplay/AutoPlayer.h"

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

class FeelTest : public PuzzleTest {};

TEST_F(FeelTest, APressAnywhereOnADrawnJellyTakesItAndNowhereElse) {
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
                    if (DistanceToOutline(outline, p) < kEdge) continue;
                    const bool takes = input.JellyUnder(Screen({x, y, 0})) == j;
                    if (skin->Covers(p)) {
                        ++inside;
                        taken += takes ? 1 : 0;
                    } else {
                        outsideTaken += takes ? 1 : 0;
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
}

}  // namespace
}  // namespace jelly::test
