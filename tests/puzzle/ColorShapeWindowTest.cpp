// The colours' symbols as the player sees them, drawn by the real renderer on a hidden window: with the
// stored setting on, every jelly and every pipe carries the symbol of its colour, a different one for
// each of the nine colours the levels use; with it off the picture is exactly the one drawn without any
// symbols at all. Skipped without a display.

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "../platform/render/HiddenGlWindow.h"
#include "PuzzleFixture.h"
#include "platform/gl/GlRenderer.h"
#include "platform/render/Screen.h"
#include "puzzle/ColorShape.h"
#include "puzzle/JellySkin.h"
#include "puzzle/VisualManager.h"
#include "shell/Settings.h"

namespace jelly::test {
namespace {

using platform::Vec2;
using platform::Vec3;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

/// The nine colours of the game's levels.
constexpr std::array<const char*, 9> kColours = {"Red",   "Pink", "Orange", "Brown", "Yellow",
                                                 "Green", "Cyan", "Blue",   "Purple"};

/// Two pipes at the front of the queue (the ones on the screen) and two jellies of each of the nine
/// colours, in three rows of six.
LevelSpec NineColours(const std::array<const char*, 2>& pipes) {
    LevelSpec level;
    for (size_t i = 0; i < pipes.size(); ++i)
        level.pipes.push_back({{4.0f - 2.0f * float(i), 5.5f, 0}, pipes[i]});
    for (size_t i = 0; i < 18; ++i) {
        const float x = -2.625f + 1.05f * float(i % 6), y = 0.25f - 1.05f * float(i / 6);
        level.jellies.push_back({{x, y, 0}, kColours[i % kColours.size()]});
    }
    return level;
}

/// The white pixels of a symbol, as offsets from their middle.
using Mask = std::set<std::pair<int, int>>;

/// How unlike two symbols are: the share of their pixels that only one of them has, 0 to 1.
double Unlike(const Mask& a, const Mask& b) {
    size_t both = 0;
    for (const auto& p : a) both += b.count(p);
    const size_t either = a.size() + b.size() - both;
    return either == 0 ? 0 : 1 - double(both) / double(either);
}

class ColorShapeWindowTest : public PuzzleTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(platform::test::StartHiddenRenderer(kWidth, kHeight, renderer));
    }
    void TearDown() override {
        renderer.reset();
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }

    /// Draws the scene as it stands and reads the picture back.
    std::vector<uint8_t> Draw() {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        renderer->Render(engine);
        EXPECT_TRUE(renderer->ReadPixels(pixels, width, height));
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        return pixels;
    }
    void SetShapes(bool on) {
        engine.GetSettings().SetInt(Settings::kShapesKey, on ? 1 : 0);
        engine.RunFrame();
    }
    /// Where a symbol of the jelly or pipe stands: on the top of the jelly's body, on the pipe's front.
    static Vec3 SymbolPlace(const ColorShape& shape) {
        if (const JellySkin* skin = shape.GetObject().Find<JellySkin>()) return skin->GetTop();
        return shape.GetMark()->GetTransform().GetPosition();
    }
    /// How many screen pixels one world unit across makes at `world`.
    float PixelsPerUnit(Vec3 world) { return glm::distance(Screen(world), Screen(world + Vec3(1, 0, 0))); }
    /// The symbol drawn at `world`: the pixels within `reach` world units that are white in `on` and
    /// different in `off` (the same moment without the symbols), as offsets from their middle.
    Mask SymbolAt(const std::vector<uint8_t>& on, const std::vector<uint8_t>& off, Vec3 world, float reach) {
        const Vec2 centre = Screen(world);
        const float half = reach * PixelsPerUnit(world);
        std::vector<std::pair<int, int>> found;
        for (int y = int(centre.y - half); y <= int(centre.y + half); ++y) {
            for (int x = int(centre.x - half); x <= int(centre.x + half); ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const size_t at = (size_t(y) * kWidth + size_t(x)) * 4;
                const bool white = on[at] > 142 && on[at + 1] > 142 && on[at + 2] > 142;
                const bool changed =
                    on[at] != off[at] || on[at + 1] != off[at + 1] || on[at + 2] != off[at + 2];
                if (white && changed) found.push_back({x, y});
            }
        }
        return Centred(found);
    }
    /// `sprite`'s white pixels as they come out drawn `size` screen pixels wide: each screen pixel is the
    /// average of the picture's pixels it covers, white where that is more white than not.
    static Mask Expected(const platform::Sprite& sprite, float size) {
        std::vector<std::pair<int, int>> found;
        const int half = int(size / 2) + 1;
        const float step = float(sprite.width) / size;
        for (int y = -half; y <= half; ++y) {
            for (int x = -half; x <= half; ++x) {
                const float u0 = (0.5f + float(x) / size) * float(sprite.width);
                const float v0 = (0.5f - float(y + 1) / size) * float(sprite.height);  // rows from the top
                double white = 0;
                int count = 0;
                for (int v = int(std::floor(v0)); v < int(std::ceil(v0 + step)); ++v) {
                    for (int u = int(std::floor(u0)); u < int(std::ceil(u0 + step)); ++u) {
                        ++count;
                        if (u < 0 || v < 0 || u >= sprite.width || v >= sprite.height) continue;
                        const uint8_t* p =
                            sprite.rgba.data() + (size_t(v) * size_t(sprite.width) + size_t(u)) * 4;
                        white += double(std::min({p[0], p[1], p[2]})) * p[3] / (255.0 * 255.0);
                    }
                }
                if (count > 0 && white / count > 0.56) found.push_back({x, y});
            }
        }
        return Centred(found);
    }
    /// How unlike `seen` is `sprite`'s symbol, drawn near `size` pixels wide: at the size that gives it as
    /// many white pixels as `seen` has (the drawn edge blends into the outline), and the best of the
    /// placements a pixel apart.
    static double Mismatch(const Mask& seen, const platform::Sprite& sprite, float size) {
        const Mask first = Expected(sprite, size);
        if (first.empty()) return 1;
        const float fitted = size * std::sqrt(float(seen.size()) / float(first.size()));
        const Mask expected = Expected(sprite, fitted);
        double best = 1;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                Mask moved;
                for (const auto& [x, y] : expected) moved.insert({x + dx, y + dy});
                best = std::min(best, Unlike(seen, moved));
            }
        }
        return best;
    }
    static Mask Centred(const std::vector<std::pair<int, int>>& found) {
        Mask mask;
        if (found.empty()) return mask;
        double mx = 0, my = 0;
        for (const auto& [x, y] : found) mx += x, my += y;
        mx /= double(found.size());
        my /= double(found.size());
        for (const auto& [x, y] : found)
            mask.insert({int(std::floor(x - mx + 0.5)), int(std::floor(y - my + 0.5))});
        return mask;
    }
    std::vector<ColorShape*> Shapes() { return engine.GetScene().FindAllActive<ColorShape>(); }
    static JellyColor ColourOf(const ColorShape& shape) {
        if (const Jelly* j = shape.GetObject().Find<Jelly>()) return j->JellyColor;
        return shape.GetObject().Find<Pipe>()->JellyColor;
    }

    std::unique_ptr<platform::GlRenderer> renderer;
    /// The nine colours, in the order of `kColours`.
    std::vector<JellyColor> colourOf;
};

TEST_F(ColorShapeWindowTest, EachColourShowsItsOwnSymbolOnlyWhileTheSettingIsOn) {
    ASSERT_EQ(engine.GetSettings().GetInt(Settings::kShapesKey, 0), 0) << "off unless switched on";
    // The nine colours carry nine different symbols.
    std::vector<const platform::Sprite*> symbols;
    for (const char* name : kColours) {
        const auto& names = platform::EnumNames<JellyColor>::values;
        const auto entry = std::find_if(names.begin(), names.end(),
                                        [&](const auto& e) { return std::string_view(e.second) == name; });
        ASSERT_NE(entry, names.end()) << name;
        symbols.push_back(nullptr);
        colourOf.push_back(entry->first);
    }
    std::set<JellyColor> jelliesSeen, pipesSeen;
    int number = 0;  // each layout as a level of its own
    // The front pipe and the next one are on the screen in every window shape; the queue draws no pipe
    // that the screen cuts off.
    for (const auto& pipes :
         {std::array<const char*, 2>{"Red", "Pink"}, std::array<const char*, 2>{"Orange", "Brown"},
          std::array<const char*, 2>{"Yellow", "Green"}, std::array<const char*, 2>{"Cyan", "Blue"},
          std::array<const char*, 2>{"Purple", "Red"}}) {
        SCOPED_TRACE(std::string("pipes ") + pipes[0] + ", " + pipes[1]);
        folder.Write(++number, NineColours(pipes).ToJson());
        StartLevel(number);
        RunFor(1.0);
        const std::vector<ColorShape*> shapes = Shapes();
        ASSERT_EQ(shapes.size(), 18u + 2u) << "every jelly and every pipe";
        if (number == 1) {
            const VisualManager& visuals = VisualManager::Require();
            for (size_t i = 0; i < colourOf.size(); ++i) {
                symbols[i] = visuals.GetShape(int(colourOf[i])).Get();
                ASSERT_NE(symbols[i], nullptr) << kColours[i];
            }
            EXPECT_EQ(std::set<const platform::Sprite*>(symbols.begin(), symbols.end()).size(),
                      symbols.size());
        }

        // With the setting on, the picture against the same moment without the symbols.
        SetShapes(true);
        const std::vector<uint8_t> on = Draw();
        for (ColorShape* shape : shapes) {
            ASSERT_TRUE(shape->IsShown()) << shape->GetObject().GetName();
            shape->GetMark()->GetObject().SetActive(false);
        }
        const std::vector<uint8_t> bare = Draw();
        for (ColorShape* shape : shapes) {
            const JellyColor colour = ColourOf(*shape);
            const bool isJelly = shape->GetObject().Find<Jelly>() != nullptr;
            SCOPED_TRACE(shape->GetObject().GetName());
            const size_t own = size_t(std::find(colourOf.begin(), colourOf.end(), colour) - colourOf.begin());
            ASSERT_LT(own, colourOf.size());
            // Which of the nine symbols the drawn one is most like, at the size it is drawn.
            const Vec3 place = SymbolPlace(*shape);
            const platform::SpriteRenderer& mark = *shape->GetMark();
            const float size = float(symbols[own]->width) / mark.PixelsPerUnit *
                               std::abs(mark.GetTransform().GetLossyScale().x) * PixelsPerUnit(place);
            const Mask seen = SymbolAt(on, bare, place, 0.4f);
            ASSERT_GT(seen.size(), 40u) << "a white symbol is drawn there";
            size_t best = 0;
            double bestScore = 2;
            for (size_t i = 0; i < symbols.size(); ++i) {
                const double score = Mismatch(seen, *symbols[i], size);
                if (score < bestScore) bestScore = score, best = i;
            }
            EXPECT_EQ(std::string(kColours[best]), kColours[own]) << "the symbol drawn is another colour's";
            EXPECT_LT(bestScore, 0.25);
            (isJelly ? jelliesSeen : pipesSeen).insert(colour);
        }

        // Off again: the picture is the one drawn with no symbols in the scene at all.
        SetShapes(false);
        for (ColorShape* shape : shapes) EXPECT_FALSE(shape->IsShown());
        const std::vector<uint8_t> switchedOff = Draw();
        for (ColorShape* shape : shapes) engine.GetScene().RequestDestroy(shape->GetMark()->GetObject());
        engine.GetScene().ProcessDestruction();
        const std::vector<uint8_t> without = Draw();
        EXPECT_TRUE(switchedOff == without) << "the symbols, switched off, leave no trace";
    }
    EXPECT_EQ(jelliesSeen.size(), kColours.size());
    EXPECT_EQ(pipesSeen.size(), kColours.size());
}

}  // namespace
}  // namespace jelly::test
