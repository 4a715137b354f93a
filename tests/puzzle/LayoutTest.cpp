// How large the jellies stand on the screen for every window shape, and where the pipe queue stands:
// a level with fewer jellies shows them bigger, a landscape window shows them about as large as a
// portrait one, and no pipe of the queue is drawn cut off by the screen's edge.

#include <algorithm>
#include <cstdio>

#include "PuzzleFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "puzzle/JellySkin.h"

namespace jelly::test {
namespace {

using platform::Vec2;
using platform::Vec3;

struct WindowShape {
    int width, height;
};

struct Rect {
    Vec2 min, max;
};

class LayoutTest : public PuzzleTest {
protected:
    ~LayoutTest() override {
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
    }
    /// The mean width on the screen, in pixels, of the field's drawn jellies.
    float MeanJellyWidth() {
        float sum = 0;
        int count = 0;
        for (Jelly* j : Jellies()) {
            const JellySkin* skin = j->GetObject().Find<JellySkin>();
            if (j->Disabled() || skin == nullptr || skin->GetOutline().empty()) continue;
            float low = 1e9f, high = -1e9f;
            for (const Vec2& p : skin->GetOutline()) {
                const float x = Screen({p.x, p.y, 0}).x;
                low = std::min(low, x);
                high = std::max(high, x);
            }
            sum += high - low;
            ++count;
        }
        return count > 0 ? sum / float(count) : 0;
    }
    /// Whether any renderer of `pipe` draws.
    static bool Drawn(const Pipe& pipe) {
        for (const platform::Transform* child : pipe.GetTransform().GetChildren())
            if (const auto* mesh = child->GetObject().Find<platform::MeshRenderer>())
                if (mesh->IsEnabled() && child->GetObject().IsActiveInHierarchy()) return true;
        return false;
    }
    /// The screen rectangle `pipe` takes where it stands, from its foot to the top of its cap and from its
    /// near face to its middle.
    Rect PipeRect(const Pipe& pipe) {
        const Vec3 place = pipe.GetTransform().GetPosition();
        Rect rect{Vec2(1e9f), Vec2(-1e9f)};
        for (float x : {-0.72f, 0.72f})
            for (float y : {-1.65f, 1.95f})
                for (float z : {-0.72f, 0.0f}) {
                    const Vec2 p = Screen(place + Vec3(x, y, z));
                    rect = {glm::min(rect.min, p), glm::max(rect.max, p)};
                }
        return rect;
    }
};

// Levels 1, 10 and 20 (9, 30 and 48 jellies) in a portrait phone's window and two landscape ones.
TEST_F(LayoutTest, JelliesAreAsLargeAsTheFieldAllowsAndNoQueuedPipeIsCutOff) {
    constexpr WindowShape kShapes[] = {{720, 1280}, {1280, 720}, {1920, 1080}};
    constexpr int kLevels[] = {1, 10, 20};
    // A phone of 400 pixels an inch.
    constexpr float kMillimetresPerPixel = 25.4f / 400;
    float width[3][3] = {};
    for (size_t s = 0; s < std::size(kShapes); ++s) {
        const WindowShape shape = kShapes[s];
        platform::Screen::SetSize(shape.width, shape.height);
        for (size_t l = 0; l < std::size(kLevels); ++l) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " level " +
                         std::to_string(kLevels[l]));
            StartLevel(kLevels[l]);
            RunFor(1.0);  // the queue in its places, the skins drawn
            width[s][l] = MeanJellyWidth();
            std::printf("%4dx%-4d level %2d: jellies %5.1f px (%.1f mm at 400 ppi)\n", shape.width,
                        shape.height, kLevels[l], width[s][l], width[s][l] * kMillimetresPerPixel);

            const auto& pipes = Slots().GetPipes();
            const int current = Slots().GetCurrentPipeIndex();
            ASSERT_GE(pipes.size(), 2u);
            EXPECT_TRUE(Drawn(*pipes[size_t(current) + 1])) << "the next pipe shows in the queue";
            for (size_t i = size_t(current); i < pipes.size(); ++i) {
                if (!Drawn(*pipes[i])) continue;
                const Rect rect = PipeRect(*pipes[i]);
                EXPECT_TRUE(rect.min.x >= 0 && rect.max.x <= float(shape.width) && rect.min.y >= 0 &&
                            rect.max.y <= float(shape.height))
                    << "pipe " << i << " drawn across the screen's edge, from " << rect.min.x << ","
                    << rect.min.y << " to " << rect.max.x << "," << rect.max.y;
            }
        }
    }
    for (size_t s = 0; s < std::size(kShapes); ++s) {
        // Fewer jellies, bigger jellies.
        EXPECT_GT(width[s][0], width[s][2] * 1.1f) << kShapes[s].width;
        EXPECT_GE(width[s][1], width[s][2]) << kShapes[s].width;
        for (size_t l = 0; l < std::size(kLevels); ++l) {
            // Larger than the one frame for every level gave them in portrait (52.6 pixels on each).
            if (s == 0) {
                EXPECT_GT(width[s][l], 55) << "level " << kLevels[l];
            }
            // A landscape window shows them about as large as the portrait one.
            if (s > 0) {
                EXPECT_GT(width[s][l], 0.8f * width[0][l]) << kShapes[s].width << " level " << kLevels[l];
            }
        }
    }
}

}  // namespace
}  // namespace jelly::test
