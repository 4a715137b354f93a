// The OpenGL renderer on a hidden window: what lands on which pixels, how many draw calls a crowd of
// meshes takes, drawing into a render target, writing screenshots and the OpenGL state a frame leaves.
// Skipped without a display.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../core/EngineFixture.h"
#include "../render/HiddenGlWindow.h"
#include "platform/EngineComponents.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlRenderer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/DrawOverScene.h"
#include "platform/render/DynamicMeshRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawnTexts.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"

namespace platform {
namespace {

// Renders small scenes with the OpenGL renderer into a hidden window and judges them by reading
// single pixels back. The fixture starts the renderer and puts a camera 10 units in front of the
// origin. A test then adds objects and calls Draw, which renders the engine and refreshes one
// shared copy of the picture. At, AtWorld and IsBackground read that copy, so a change to the
// scene shows in them only after the next Draw. The renderer's frame counts are compared with
// those of an emptier scene, and further cases cover render targets, shader building, the OpenGL
// state between frames and refused target sizes.
constexpr int kWidth = 180;
constexpr int kHeight = 320;

// Alpha is dropped. The channels are ints rather than bytes, so a difference may go below zero and
// a sum of three may pass 255 without wrapping.
struct Pixel {
    int r, g, b;
};

// Builds the material in memory and hands it to the reference directly, so no asset folder is
// involved. Two calls with one name still give two separate materials. A colour with alpha below 1
// is how the tests ask for a see-through mesh.
AssetRef<Material> MakeMaterial(const std::string& name, Color color, float smoothness = 0.3f) {
    auto material = std::make_shared<Material>();
    material->path = name;
    material->mainColor = color;
    material->smoothness = smoothness;
    return AssetRef<Material>(name, material);
}

/// An 8×4 picture of one colour, except for its top right corner (two columns, two rows), which is
/// transparent white.
AssetRef<Sprite> MakeCorneredSprite(uint8_t r, uint8_t g, uint8_t b) {
    auto sprite = std::make_shared<Sprite>();
    sprite->path = "cornered.png";
    sprite->width = 8;
    sprite->height = 4;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            // Rows run from the top, so rows 0 and 1 with columns 6 and 7 make the top right
            // corner: 4 of the 32 pixels. Their colour is white, so a draw that ignored alpha
            // would show them plainly instead of the background.
            const bool corner = row < 2 && column >= 6;
            const uint8_t pixel[4] = {corner ? uint8_t(255) : r, corner ? uint8_t(255) : g,
                                      corner ? uint8_t(255) : b, corner ? uint8_t(0) : uint8_t(255)};
            // Four bytes a pixel, appended row by row: 8 x 4 x 4 = 128 bytes in the end, which has
            // to agree with the width and height set above.
            sprite->rgba.insert(sprite->rgba.end(), pixel, pixel + 4);
        }
    }
    return AssetRef<Sprite>(sprite->path, sprite);
}

// Owns the engine, the renderer and the last picture read back. GoogleTest makes a new fixture for
// each test, so scenes do not carry over, but the screen size is static and has to be put back by
// hand.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::StartHiddenRenderer(kWidth, kHeight, renderer));
        // A skip inside the helper only returns from the helper and is not a fatal failure, so the
        // macro above lets it through. Without this check the set-up would carry on with no
        // renderer to draw with.
        if (IsSkipped()) return;
        RegisterEngineComponents();

        SceneObject& eye = engine.CreateObject("Camera");
        eye.SetTag("MainCamera");
        // Ten units in front of the origin on the z axis. Distances in the tests follow from it: a
        // mesh at z = 0 is 10 away, one at z = -3 is 7 away, which is why the ball's size is asked
        // for as ScreenRadius(1, 10).
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = eye.AddComponent<Camera>();
    }
    // Runs after a skipped or failed set-up too, where resetting an empty pointer does nothing.
    // The renderer goes here, while the engine it drew still exists, and the default size is
    // restored because Screen is shared with the other tests of the process.
    void TearDown() override {
        renderer.reset();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    // The scale is the same on all axes and the object has no parent yet, so the position is a
    // world position. The reference returned lets a test turn, move or reparent the mesh, or give
    // it an outline.
    SceneObject& Mesh(const std::string& name, MeshShape shape, Vec3 position, float scale,
                      const AssetRef<Material>& material) {
        SceneObject& o = engine.CreateObject(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(Vec3(scale));
        auto* mesh = o.AddComponent<MeshRenderer>();
        mesh->Mesh = shape;
        mesh->SetMaterial(material);
        return o;
    }

    // Overwrites the picture of the frame before, so a test that compares two frames has to take
    // its Pixel values, or a copy of the buffer, in between. The assertions return from this
    // method only: a caller that must stop on failure wraps the call in ASSERT_NO_FATAL_FAILURE.
    void Draw() {
        renderer->Render(engine);
        ASSERT_TRUE(renderer->ReadPixels(pixels, width, height));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }
    /// The pixel `x`, `y` from the bottom-left corner.
    Pixel At(int x, int y) const {
        // Rows are stored from the bottom, four bytes a pixel: x 2, y 1 in a picture 180 wide
        // starts at byte (1 * 180 + 2) * 4 = 728. There is no range check, so x must stay within 0
        // to 179 and y within 0 to 319.
        const uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    /// The screen pixel at `world`.
    Pixel AtWorld(Vec3 world) const {
        // Only projects the point. The pixel shows whatever is nearest to the camera along that
        // line, so a point behind a wall gives the wall's colour, which several tests rely on.
        const Vec3 s = camera->WorldToScreenPoint(world);
        return At(int(s.x), int(s.y));
    }
    bool IsBackground(int x, int y, int tolerance = 3) const {
        // The gradient is sampled at the middle of the pixel's row, as a fraction of the height
        // from the bottom: row 0 gives 0.5 / 320 and row 319 gives 319.5 / 320. The tolerance is
        // in steps of 255 and takes up rounding.
        const Color c = renderer->BackgroundAt((float(y) + 0.5f) / float(height));
        const Pixel p = At(x, y);
        return std::abs(p.r - int(std::lround(c.r * 255))) <= tolerance &&
               std::abs(p.g - int(std::lround(c.g * 255))) <= tolerance &&
               std::abs(p.b - int(std::lround(c.b * 255))) <= tolerance;
    }
    // Asks for red to lead rather than for an exact shade, since lighting changes the shade over a
    // mesh. (130, 60, 60) counts as red; white does not, and neither does (110, 0, 0), which is
    // too dark.
    static bool IsRed(Pixel p) { return p.r > 120 && p.r > p.g + 60 && p.r > p.b + 60; }

    /// Pixels of a sphere of world radius `radius` at distance `distance` from the camera, on the screen.
    float ScreenRadius(float radius, float distance) const {
        // The visible edge of a sphere is where the line of sight touches it, hence the arcsine:
        // radius 1 at distance 10 shows as tan(asin(0.1)) = 0.1005, a little more than 0.1. That
        // is divided by the tangent of half the vertical field of view and scaled to half the
        // height, 160 pixels. It holds for a sphere on the camera's axis.
        const float angle = std::asin(radius / distance);
        return std::tan(angle) / std::tan(glm::radians(camera->FieldOfView) * 0.5f) * float(kHeight) * 0.5f;
    }

    // Declared before the engine, so it is built first and destroyed last, and covers the engine's
    // whole life.
    ScopedLogCapture log;
    Engine engine{test::FixedStepOptions()};
    std::unique_ptr<GlRenderer> renderer;
    // Owned by the camera's object in the engine, not by the fixture. It is null until the set-up
    // has run through.
    Camera* camera = nullptr;
    // The last picture read by Draw, as RGBA bytes with the bottom row first; width and height
    // belong to the same picture.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(GlRendererTest, ASphereShowsInItsColourOverTheBackground) {
    Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 2, MakeMaterial("red", {1, 0, 0, 1}));
    Draw();
    const int cx = kWidth / 2, cy = kHeight / 2;
    // A mesh scale of 2 makes a ball of radius 1, as the sphere shape is one unit across.
    const float radius = ScreenRadius(1, 10);
    int red = 0, sampled = 0;
    for (int dy = -int(radius * 0.6f); dy <= int(radius * 0.6f); dy += 2) {
        for (int dx = -int(radius * 0.6f); dx <= int(radius * 0.6f); dx += 2) {
            // Keeps the samples in a disc of 0.6 of the radius (0.36 is 0.6 squared), away from
            // the rim, where the ball turns from the camera and edge pixels may mix with the
            // background.
            if (dx * dx + dy * dy > radius * radius * 0.36f) continue;
            ++sampled;
            red += IsRed(At(cx + dx, cy + dy)) ? 1 : 0;
        }
    }
    // One sample in five may fail IsRed, as a whitish highlight would, without failing the test.
    EXPECT_GT(red, sampled * 8 / 10) << red << " of " << sampled << " pixels inside the sphere are red";
    // Outside the sphere: the background's gradient, top to bottom.
    for (const auto& [x, y] :
         {std::pair{2, 2}, {kWidth - 3, kHeight - 3}, {cx, cy + int(radius) + 8}, {5, cy}}) {
        // The points are two opposite corners, one 8 pixels above the ball's edge and one at the
        // left edge of the middle row, so a ball drawn too large or out of place is noticed as
        // well.
        EXPECT_TRUE(IsBackground(x, y)) << x << ", " << y;
    }
    const Pixel top = At(2, kHeight - 1), bottom = At(2, 0);
    EXPECT_NE(top.b, bottom.b) << "the background is a gradient";
    const auto& stats = renderer->GetStats();
    // The counts are those of the last Render. The background is not counted as an instance, so
    // the ball alone makes one.
    EXPECT_EQ(stats.instances, 1);
    EXPECT_GT(stats.triangles, 100);
}

TEST_F(GlRendererTest, SeeThroughMeshesTintWhatIsBehindThem) {
    Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 2, MakeMaterial("red", {1, 0, 0, 1}));
    Draw();
    const Pixel ballAlone = AtWorld({0, 0, -1});
    // This point is 9 units from the camera and 2.5 to the left, a slope of 0.28. The ball's edge
    // is at 0.10 and the left edge of the glass's front face, 5.5 units away, at 2.5 / 5.5 = 0.45,
    // so the pixel lies behind the glass but clear of the ball.
    const Pixel backgroundAlone = AtWorld({-2.5f, 0, -1});
    // The glass reaches from x -2.5 to 0.5 and z -4.5 to -1.5, wholly in front of the ball. Both
    // pixels taken before are therefore taken again through it.
    Mesh("Glass", MeshShape::Box, {-1, 0, -3}, 3, MakeMaterial("glass", {0, 0, 1, 0.3f}));
    Draw();
    const Pixel ballBehindGlass = AtWorld({0, 0, -1});
    const Pixel backgroundBehindGlass = AtWorld({-2.5f, 0, -1});
    EXPECT_GT(ballBehindGlass.r, ballBehindGlass.g + 40) << "the ball shows through";
    // The red ball has little green of its own while the background has more, so green tells the
    // two apart even under the same blue tint.
    EXPECT_LT(ballBehindGlass.g + 40, backgroundBehindGlass.g)
        << "and differs from the background behind the glass";
    // Blending with an alpha of 0.3 keeps part of what is behind and adds blue, so red has to fall
    // and blue has to rise against the frame without the glass.
    EXPECT_LT(ballBehindGlass.r, ballAlone.r);
    EXPECT_GT(ballBehindGlass.b, ballAlone.b);
    EXPECT_LT(backgroundBehindGlass.r, backgroundAlone.r) << "the glass tints the background blue";
    EXPECT_GT(backgroundBehindGlass.b, backgroundBehindGlass.r);
}

TEST_F(GlRendererTest, QuadsAreSeenFromTheFrontOnly) {
    SceneObject& quad = Mesh("Card", MeshShape::Quad, {0, 0, 0}, 4, MakeMaterial("red", {1, 0, 0, 1}));
    Draw();
    EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2))) << "facing the camera";
    // The quad faces -z, towards the camera. Half a turn about y points its front to +z, and
    // nothing is drawn from behind, so the background has to show.
    quad.GetTransform().SetEulerAngles({0, 180, 0});
    Draw();
    EXPECT_TRUE(IsBackground(kWidth / 2, kHeight / 2)) << "turned away";
}

TEST_F(GlRendererTest, AnOutlineRingsTheMeshEvenBehindOtherMeshes) {
    // No outline mode is set for the first frame, so its checks describe the default mode, which
    // rings the ball through the wall as well.
    SceneObject& ball = Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 2, MakeMaterial("red", {1, 0, 0, 1}));
    auto* outline = ball.AddComponent<Outline>();
    outline->OutlineColor = {0, 1, 0, 1};
    outline->OutlineWidth = 5;
    // A wall in front hiding the ball's left edge.
    Mesh("Wall", MeshShape::Box, {-1.5f, 0, -4}, 1.6f, MakeMaterial("grey", {0.5f, 0.5f, 0.5f, 1}));
    Draw();
    const int cx = kWidth / 2, cy = kHeight / 2;
    // The ring starts at the ball's edge and is 5 pixels wide, so adding 2.5 aims at its middle,
    // where a pixel of rounding either way still hits green.
    const int ring = int(std::lround(ScreenRadius(1, 10) + 2.5f));
    const auto isGreen = [](Pixel p) { return p.g > 200 && p.r < 60 && p.b < 60; };
    EXPECT_TRUE(isGreen(At(cx + ring, cy))) << "right, in the open";
    EXPECT_TRUE(isGreen(At(cx - ring, cy))) << "left, behind the wall";
    EXPECT_TRUE(isGreen(At(cx, cy + ring))) << "top";
    EXPECT_TRUE(IsRed(At(cx + 4, cy))) << "the ball itself is not covered";
    // The ring's middle is 2.5 pixels outside the ball, so 6 more is 8.5, which is 3.5 beyond the
    // outer edge at 5. A ring drawn much too wide would reach this pixel.
    EXPECT_TRUE(IsBackground(cx + ring + 6, cy)) << "the ring is as wide as asked";

    outline->SetEnabled(false);
    Draw();
    EXPECT_TRUE(IsBackground(cx + ring, cy)) << "a switched-off outline is not drawn";

    outline->SetEnabled(true);
    // In this mode only the part of the ring with nothing in front of it is drawn: the right side
    // stays green and the left side, behind the wall, goes.
    outline->Mode = OutlineMode::OutlineVisible;
    Draw();
    EXPECT_TRUE(isGreen(At(cx + ring, cy))) << "visible part";
    EXPECT_FALSE(isGreen(At(cx - ring, cy))) << "hidden part";
}

TEST_F(GlRendererTest, WorldTextIsDrawnAtItsObjectFacingTheCamera) {
    if (Font::Default() == nullptr) GTEST_SKIP() << "skipped: the interface's font is not installed";
    SceneObject& label = engine.CreateObject("Label");
    label.GetTransform().SetPosition({0, 3, 0});
    auto* text = label.AddComponent<WorldText>();
    text->Text = "WWW";
    text->Size = 1.5f;
    text->TextColor = {0, 0, 0, 1};
    Draw();
    const Vec3 centre = camera->WorldToScreenPoint({0, 3, 0});
    int dark = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -20; dx <= 20; ++dx) {
            const Pixel p = At(int(centre.x) + dx, int(centre.y) + dy);
            // Counts nearly black pixels in a box of 41 x 21 = 861 around the projected centre. A
            // count is used because which pixels the glyphs fill depends on the font.
            dark += (p.r + p.g + p.b < 150) ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 40) << "glyph pixels around the text's centre";
    // Bounds the text from outside: 40 pixels below and 70 to the right have to be plain
    // background, so text drawn far too large or off its object fails even if the dark count is
    // met.
    EXPECT_TRUE(IsBackground(int(centre.x), int(centre.y) - 40)) << "nothing far below it";
    EXPECT_TRUE(IsBackground(int(centre.x) + 70, int(centre.y))) << "nothing far to the right";
}

// The listing of drawn texts (what the window tests find texts in a screenshot by) agrees with the
// picture: every dark pixel near a text lies in its glyphs' boxes. A world text with a least height on
// the screen is drawn at that height however small its own size shows.
TEST_F(GlRendererTest, TextsAreDrawnWhereTheListingSaysAndWorldTextKeepsItsLeastHeight) {
    if (Font::Default() == nullptr) GTEST_SKIP() << "skipped: the interface's font is not installed";
    SceneObject& label = engine.CreateObject("Label");
    label.GetTransform().SetPosition({0, 3, 0});
    auto* world = label.AddComponent<WorldText>();
    world->Text = "HH";
    world->Size = 0.2f;  // some 4 pixels a line from 13 units away
    world->TextColor = {0, 0, 0, 1};
    // At its own size a line would show only a few pixels high, so this least height decides. The
    // height check at the end of the test measures it in the picture.
    world->MinScreenPixels = 32;
    SceneObject& canvasObject = engine.CreateObject("Canvas");
    // With the reference resolution equal to the window's size, one canvas unit is one pixel, so
    // the sizes and offsets below can be read as pixels.
    canvasObject.AddComponent<Canvas>()->ReferenceResolution = {float(kWidth), float(kHeight)};
    SceneObject& panel = engine.CreateObject("Text", &canvasObject.GetTransform());
    auto* rect = panel.AddComponent<RectTransform>();
    // Both anchors at the middle of the parent make SizeDelta the size itself and AnchoredPosition
    // an offset from the parent's centre. Here the text sits 80 pixels below the middle of the
    // screen, well away from the world text above it.
    rect->AnchorMin = rect->AnchorMax = {0.5f, 0.5f};
    rect->SizeDelta = {120, 40};
    rect->AnchoredPosition = {0, -80};
    auto* screen = panel.AddComponent<ScreenText>();
    screen->Text = "E E";
    screen->FontSize = 30;
    screen->TextColor = {0, 0, 0, 1};
    Draw();

    // The checks below go by index: the interface's text is listed before the world text, although
    // the label was created first. The count is asserted because both entries are then read
    // directly.
    const std::vector<DrawnText> drawn = DrawnTextsOf(engine.GetScene(), Screen::Size());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "E E");
    EXPECT_FALSE(drawn[0].inWorld);
    EXPECT_EQ(drawn[0].glyphs.size(), 2u) << "the space draws nothing";
    EXPECT_EQ(drawn[1].name, "Label");
    EXPECT_TRUE(drawn[1].inWorld);
    EXPECT_EQ(drawn[1].glyphs.size(), 2u);
    const auto dark = [&](int x, int y) {
        const Pixel p = At(x, y);
        return p.r + p.g + p.b < 200;
    };
    for (const DrawnText& text : drawn) {
        SCOPED_TRACE(text.text);
        const auto inGlyph = [&](int x, int y) {
            // Each box is widened by one pixel on all sides, which leaves room for glyph edges
            // that fall between pixels.
            for (const ScreenRect& g : text.glyphs)
                if (x >= g.min.x - 1 && x <= g.max.x + 1 && y >= g.min.y - 1 && y <= g.max.y + 1) return true;
            return false;
        };
        // Joins the glyph boxes into one that holds them all. It starts from the first glyph, so a
        // text needs at least one.
        ScreenRect all = text.glyphs.front();
        for (const ScreenRect& g : text.glyphs) all = {glm::min(all.min, g.min), glm::max(all.max, g.max)};
        int inside = 0, outside = 0, lowest = kHeight, highest = -1;
        // Searches 12 pixels beyond the joined box, so glyphs drawn beside their listed place are
        // found. The range is cut to the picture because At does not check its arguments.
        for (int y = std::max(0, int(all.min.y) - 12); y <= std::min(kHeight - 1, int(all.max.y) + 12); ++y) {
            for (int x = std::max(0, int(all.min.x) - 12); x <= std::min(kWidth - 1, int(all.max.x) + 12);
                 ++x) {
                if (!dark(x, y)) continue;
                (inGlyph(x, y) ? inside : outside) += 1;
                // These start at 320 and -1. If no dark pixel turns up, the height works out as -1
                // - 320 + 1 = -320 and fails the lower bound below, instead of passing by
                // accident.
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        }
        EXPECT_GT(inside, 40);
        // The strict half of the comparison: one dark pixel outside the glyph boxes is enough to
        // show that listing and picture disagree.
        EXPECT_EQ(outside, 0);
        if (text.inWorld) {
            // A capital is some five eighths of a line: 32 pixels a line, about 20 a capital.
            EXPECT_GE(highest - lowest + 1, 18);
            EXPECT_LE(highest - lowest + 1, 23);
        }
    }
}

TEST_F(GlRendererTest, ASpriteStandsInTheWorldTintedWithItsTransparentPixelsLeftOut) {
    Draw();
    // The frame without the sprite is the measure for the draw calls, so the test does not depend
    // on how many the background takes.
    const int emptyCalls = renderer->GetStats().drawCalls;
    SceneObject& board = engine.CreateObject("Board");
    // 8×4 pixels at one a unit, halved by the scale: 4×2 units, from x -2 to 2 and y -1 to 1.
    board.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    auto* sprite = board.AddComponent<SpriteRenderer>();
    sprite->SetSprite(MakeCorneredSprite(255, 128, 255));
    // The tint multiplies the picture channel by channel: (255, 128, 255) times (1, 1, 0) gives
    // (255, 128, 0), the orange looked for below.
    sprite->Tint = {1, 1, 0, 1};
    sprite->PixelsPerUnit = 1;
    const auto isOrange = [](Pixel p) { return p.r > 235 && std::abs(p.g - 128) < 20 && p.b < 20; };
    const auto isBackgroundAt = [&](Vec3 world) {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return IsBackground(int(s.x), int(s.y));
    };
    Draw();
    EXPECT_TRUE(isOrange(At(kWidth / 2, kHeight / 2))) << "the picture times the tint at the centre";
    EXPECT_TRUE(isOrange(AtWorld({-1.8f, 0.8f, 0}))) << "top left";
    EXPECT_TRUE(isOrange(AtWorld({1.5f, -0.5f, 0}))) << "bottom right";
    // Each pixel is half a unit wide after scaling, so the transparent corner covers x 1 to 2 and
    // y 0 to 1, and this point is its middle.
    EXPECT_TRUE(isBackgroundAt({1.5f, 0.5f, 0})) << "the transparent top right corner";
    EXPECT_TRUE(isBackgroundAt({-2.3f, 0, 0})) << "left of the picture";
    EXPECT_TRUE(isBackgroundAt({0, 1.3f, 0})) << "above the picture";
    EXPECT_EQ(renderer->GetStats().drawCalls, emptyCalls + 1);

    // Mirroring both ways takes the corner to x -2 to -1 and y -1 to 0, so the middle to look
    // through becomes (-1.5, -0.5), and the old corner has to be filled.
    sprite->FlipX = true;
    sprite->FlipY = true;
    Draw();
    EXPECT_TRUE(isBackgroundAt({-1.5f, -0.5f, 0})) << "mirrored both ways, the corner is at the bottom left";
    EXPECT_TRUE(isOrange(AtWorld({1.5f, 0.5f, 0})));

    // An opaque ball in front hides it; one behind shows through its transparent corner.
    Mesh("Front", MeshShape::Sphere, {0.8f, 0.4f, -2}, 0.6f, MakeMaterial("red", {1, 0, 0, 1}));
    // Seen from the camera, this ball 12 units away crosses the sprite's plane at about (-1.25,
    // -0.42) with a radius near 0.17, wholly inside the transparent corner. It shows only if
    // transparent pixels neither colour the picture nor hide what lies behind them.
    Mesh("Behind", MeshShape::Sphere, {-1.5f, -0.5f, 2}, 0.4f, MakeMaterial("red", {1, 0, 0, 1}));
    Draw();
    EXPECT_TRUE(IsRed(AtWorld({0.8f, 0.4f, -2}))) << "the ball in front";
    EXPECT_TRUE(IsRed(AtWorld({-1.5f, -0.5f, 2}))) << "the ball behind, through the transparent corner";
    // The front ball covers a disc of about 0.38 around (1, 0.5) on the sprite's plane. This point
    // is 0.7 from its middle, so the sprite has to show here unchanged.
    EXPECT_TRUE(isOrange(AtWorld({0.5f, 0, 0})));
}

TEST_F(GlRendererTest, SpritesTakeTheirPlaceAmongSeeThroughMeshesByDepth) {
    SceneObject& board = engine.CreateObject("Board");
    auto* sprite = board.AddComponent<SpriteRenderer>();
    sprite->SetSprite(MakeCorneredSprite(0, 255, 0));
    sprite->PixelsPerUnit = 2;  // 4×2 units
    Draw();
    // The sprite by itself is the reference for both positions of the glass. It is close to pure
    // green, so any blue laid over it is easy to measure.
    const Pixel alone = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(alone.g, 240);
    EXPECT_LT(alone.r + alone.b, 20);

    // Blue glass behind the sprite does not show over it; blue glass in front tints it.
    SceneObject& glass =
        Mesh("Glass", MeshShape::Box, {0, 0, 3}, 1.5f, MakeMaterial("glass", {0, 0, 1, 0.5f}));
    Draw();
    const Pixel glassBehind = At(kWidth / 2, kHeight / 2);
    // Equality is exact here: glass behind an opaque part of the sprite may not change the pixel
    // by a single step.
    EXPECT_EQ(glassBehind.b, alone.b);
    EXPECT_EQ(glassBehind.g, alone.g);
    // The same glass moved from 3 units behind the sprite to 3 in front. Only its depth differs
    // between the two frames, so a fixed order of sprites and glass would fail one of them.
    glass.GetTransform().SetPosition({0, 0, -3});
    Draw();
    const Pixel glassInFront = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(glassInFront.b, alone.b + 40) << "the glass is drawn over the sprite";
    EXPECT_LT(glassInFront.g, alone.g - 40);
}

TEST_F(GlRendererTest, ObjectsDrawnOverTheSceneShowThroughItAndStillHideOneAnother) {
    // A grey wall between the camera and the aid: a red ball in front of a larger green box.
    Mesh("Wall", MeshShape::Box, {0, 0, -2}, 6, MakeMaterial("grey", {0.5f, 0.5f, 0.5f, 1}));
    SceneObject& aid = engine.CreateObject("Aid");
    aid.GetTransform().SetPosition({0, 0, 2});
    SceneObject& ball = Mesh("Ball", MeshShape::Sphere, {0, 0, 1}, 1, MakeMaterial("red", {1, 0, 0, 1}));
    SceneObject& box = Mesh("Box", MeshShape::Box, {0, 0, 3}, 2.5f, MakeMaterial("green", {0, 1, 0, 1}));
    ball.GetTransform().SetParent(&aid.GetTransform());
    box.GetTransform().SetParent(&aid.GetTransform());
    const auto isGrey = [](Pixel p) {
        return std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12 && p.r > 40;
    };
    const auto isGreen = [](Pixel p) { return p.g > 100 && p.g > p.r + 60 && p.g > p.b + 60; };
    // At the places given, this point shows at a slope of 0.9 / 11 = 0.08. The ball ends at about
    // 0.05 and the front of the box at 1.25 / 11.75 = 0.11, so it falls between the two.
    const Vec3 beside{0.9f, 0, 1};  // off the ball, on the box behind it

    Draw();
    EXPECT_TRUE(isGrey(AtWorld({0, 0, 1}))) << "in the world the wall hides both";
    EXPECT_TRUE(isGrey(AtWorld(beside)));

    // The parent's switch takes everything under it over the scene.
    auto* over = aid.AddComponent<DrawOverScene>();
    Draw();
    // The aid ignores the wall's depth but keeps depth among its own parts: the ball still has to
    // cover the box behind it.
    EXPECT_TRUE(IsRed(AtWorld({0, 0, 1}))) << "the ball, in front of the box, over the wall";
    EXPECT_TRUE(isGreen(AtWorld(beside))) << "the box around it";
    // Slope 2.8 / 8 = 0.35, far outside the box but well inside the wall, whose front face reaches
    // 3 / 5 = 0.6. Drawing over the scene must leave the rest of the wall alone.
    EXPECT_TRUE(isGrey(AtWorld({2.8f, 0, -2}))) << "the wall where nothing is over it";

    over->SetEnabled(false);
    Draw();
    EXPECT_TRUE(isGrey(AtWorld({0, 0, 1}))) << "switched off, back in the world";
}

TEST_F(GlRendererTest, AScreenImageIsDrawnOverTheScene) {
    Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 2, MakeMaterial("red", {1, 0, 0, 1}));
    SceneObject& canvasObject = engine.CreateObject("Canvas");
    auto* canvas = canvasObject.AddComponent<Canvas>();
    canvas->ReferenceResolution = {float(kWidth), float(kHeight)};
    SceneObject& panel = engine.CreateObject("Panel", &canvasObject.GetTransform());
    auto* rect = panel.AddComponent<RectTransform>();
    rect->AnchorMin = rect->AnchorMax = {0.5f, 0.5f};
    // The picture reaches 10 pixels from the middle each way, so the check 15 pixels to the right
    // is beside it and still on the ball.
    rect->SizeDelta = {20, 20};
    auto* image = panel.AddComponent<ScreenImage>();
    image->Tint = {1, 1, 0, 1};
    Draw();
    const Pixel middle = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 240);
    EXPECT_GT(middle.g, 240);
    EXPECT_LT(middle.b, 20);
    EXPECT_TRUE(IsRed(At(kWidth / 2 + 15, kHeight / 2))) << "the ball around the picture";
}

// Masks clip what is inside them and nothing drawn after them: the pop of a mask undoes it wherever it
// reached, and an outlined mesh's marks in the stencil buffer neither hide the interface nor let it
// through a mask. Without masks the interface covers outlined meshes as any other.
struct MaskCase {
    // Becomes the last part of the test's name, so each has to be unique and made of letters and
    // digits only.
    const char* name;
    bool outlinedBall;  // an outlined ball under the interface, which marks the stencil buffer
    bool masked;
    // Matters only when masked is set, as otherwise no Mask is added at all.
    bool inverted;
};

class GlRendererMaskTest : public GlRendererTest, public ::testing::WithParamInterface<MaskCase> {
protected:
    // Adds a picture centred in its parent, with size and offset in canvas units. The parent
    // decides what a mask applies to: children of the masked window are clipped, its siblings are
    // not.
    SceneObject& Picture(const std::string& name, Transform& parent, Vec2 size, Vec2 at, Color tint) {
        SceneObject& o = engine.CreateObject(name, &parent);
        auto* rect = o.AddComponent<RectTransform>();
        rect->AnchorMin = rect->AnchorMax = {0.5f, 0.5f};
        rect->SizeDelta = size;
        rect->AnchoredPosition = at;
        o.AddComponent<ScreenImage>()->Tint = tint;
        return o;
    }
};

TEST_P(GlRendererMaskTest, MasksClipOnlyTheirChildrenWhateverTheSceneMarkedInTheStencil) {
    const MaskCase& c = GetParam();
    if (c.outlinedBall) {
        SceneObject& ball = Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 4, MakeMaterial("red", {1, 0, 0, 1}));
        // The outline is what marks the stencil buffer, the same buffer the masks are counted in,
        // so these cases show whether the two get in each other's way.
        ball.AddComponent<Outline>()->OutlineWidth = 4;
    }
    SceneObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>()->ReferenceResolution = {float(kWidth), float(kHeight)};
    // A 40 x 40 window in the middle; inside it a blue picture larger than the screen.
    SceneObject& window = Picture("Window", canvasObject.GetTransform(), {40, 40}, {0, 0}, {0, 0, 0, 1});
    if (c.masked) {
        auto* mask = window.AddComponent<Mask>();
        mask->Inverted = c.inverted;
        // The window's black picture then only gives the mask its shape and is not drawn itself.
        mask->ShowMaskGraphic = false;
    }
    // 360 x 640 units, twice the screen each way, so without a mask it covers each pixel tested.
    // Wherever blue is absent outside the strip, the mask took it away.
    Picture("Inside", window.GetTransform(), {float(kWidth) * 2, float(kHeight) * 2}, {0, 0}, {0, 0, 1, 1});
    // After the window, a yellow strip across the whole screen, over the window's lower edge.
    Picture("After", canvasObject.GetTransform(), {float(kWidth) * 2, 30}, {0, -20}, {1, 1, 0, 1});
    // A failed read leaves no picture to index into, so the test stops here instead of going on to
    // At.
    ASSERT_NO_FATAL_FAILURE(Draw());

    const auto isBlue = [](Pixel p) { return p.b > 200 && p.r < 40 && p.g < 40; };
    const auto isYellow = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b < 40; };
    // With the middle at (90, 160), the window covers x 70 to 110 and y 140 to 180, and the strip
    // y 125 to 155. The blue checks at y 170, 200 and 310 are therefore clear of the strip.
    const int cx = kWidth / 2, cy = kHeight / 2;
    // No mask shows blue on both sides, a plain mask only inside the window and an inverted one
    // only outside it. The strip is expected in all cases, because it comes after the mask has
    // been undone.
    const bool blueInside = !c.masked || !c.inverted;
    const bool blueOutside = !c.masked || c.inverted;
    EXPECT_EQ(isBlue(At(cx, cy + 10)), blueInside) << "inside the window";
    EXPECT_EQ(isBlue(At(cx, cy + 40)), blueOutside) << "outside the window, over the ball";
    EXPECT_EQ(isBlue(At(10, kHeight - 10)), blueOutside) << "outside the window, in a corner";
    EXPECT_TRUE(isYellow(At(cx, cy - 20))) << "the strip inside the window";
    EXPECT_TRUE(isYellow(At(cx + 20, cy - 30))) << "the strip on the window's edge";
    EXPECT_TRUE(isYellow(At(cx + 40, cy - 20))) << "the strip outside the window, over the ball";
    EXPECT_TRUE(isYellow(At(5, cy - 20))) << "the strip at the screen's edge";
}

// Three states (no mask, mask, inverted mask), each with and without an outlined ball: six cases.
// Inverted without a mask is left out, as there would be nothing to invert.
INSTANTIATE_TEST_SUITE_P(Masks, GlRendererMaskTest,
                         ::testing::Values(MaskCase{"NoMask", false, false, false},
                                           MaskCase{"NoMaskOverAnOutline", true, false, false},
                                           MaskCase{"AMask", false, true, false},
                                           MaskCase{"AMaskOverAnOutline", true, true, false},
                                           MaskCase{"AnInvertedMask", false, true, true},
                                           MaskCase{"AnInvertedMaskOverAnOutline", true, true, true}),
                         [](const ::testing::TestParamInfo<MaskCase>& info) { return info.param.name; });

// A raw image shows its render target while the target's owner keeps it, and nothing once the owner lets
// it go (not its tint, and without reading the target that was there); given none, it shows its tint.
TEST_F(GlRendererTest, ARawImageShowsItsRenderTargetAndNothingOnceTheTargetIsGone) {
    // Separates a target that was let go from one that was never given. Both leave the image
    // without a picture, yet the first draws nothing and the second draws the tint.
    enum class Given { Target, GoneTarget, None };
    const struct {
        const char* what;
        Given given;
        Pixel want;
    } cases[] = {
        {"a target", Given::Target, {0, 255, 0}},
        {"a target that has gone", Given::GoneTarget, {255, 0, 0}},  // the ball behind shows
        {"no target", Given::None, {255, 255, 255}},
    };
    Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 4, MakeMaterial("red", {1, 0, 0, 1}, 0));
    SceneObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>()->ReferenceResolution = {float(kWidth), float(kHeight)};
    SceneObject& panel = engine.CreateObject("Panel", &canvasObject.GetTransform());
    auto* rect = panel.AddComponent<RectTransform>();
    rect->AnchorMin = rect->AnchorMax = {0.5f, 0.5f};
    rect->SizeDelta = {20, 20};
    auto* image = panel.AddComponent<RawImage>();
    for (const auto& c : cases) {
        // Lives for one turn of the loop, so the target of the first case is destroyed before the
        // second begins and the image is given a new value each time.
        std::shared_ptr<RenderTarget> target;
        if (c.given != Given::None) {
            auto made = RenderTarget::Create(8, 8, 0);
            ASSERT_TRUE(made) << made.error();
            target = std::move(*made);
            // Filled with green, which is neither the ball's red nor the white expected of an
            // image without a target, so each outcome has a colour of its own.
            ASSERT_TRUE(target->Clear({0, 1, 0, 1}));
        }
        image->Texture = target;
        // Dropping the only owner after the assignment makes the image's reference go stale, which
        // shows that the image itself does not keep the target alive.
        if (c.given == Given::GoneTarget) target.reset();
        // A reference that was given nothing must not count as gone, or the image would hide
        // itself instead of showing its tint.
        EXPECT_EQ(image->Texture.IsGone(), c.given == Given::GoneTarget) << c.what;
        Draw();
        const Pixel middle = At(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(middle.r, c.want.r, 40) << c.what;
        EXPECT_NEAR(middle.g, c.want.g, 40) << c.what;
        EXPECT_NEAR(middle.b, c.want.b, 40) << c.what;
    }
}

TEST_F(GlRendererTest, MeshesOfOneShapeTakeOneDrawCall) {
    const auto red = MakeMaterial("red", {1, 0, 0, 1});
    Draw();
    // Whatever an empty frame costs is taken off below, so the test speaks of what the balls add
    // and not of the background.
    const GlRenderer::FrameStats empty = renderer->GetStats();
    Mesh("Ball 0", MeshShape::Sphere, {0, 0, 0}, 0.3f, red);
    Draw();
    const GlRenderer::FrameStats one = renderer->GetStats();
    EXPECT_EQ(one.drawCalls, empty.drawCalls + 1);
    EXPECT_EQ(one.instances, 1);
    // Fills a grid seven wide: ball 8 stands at (-2, -2) and ball 49 at (-3, 4). Ball 24 lands at
    // (0, 0), on top of ball 0, and both still count as instances.
    for (int i = 1; i < 50; ++i) {
        Mesh("Ball " + std::to_string(i), MeshShape::Sphere, {float(i % 7) - 3, float(i / 7) - 3, 0}, 0.3f,
             red);
    }
    Draw();
    const GlRenderer::FrameStats fifty = renderer->GetStats();
    EXPECT_EQ(fifty.drawCalls, one.drawCalls);
    EXPECT_EQ(fifty.instances, 50);
    // Triangles have to grow with the number of balls while the calls do not: fifty times what one
    // ball added to the empty frame.
    EXPECT_EQ(fifty.triangles - empty.triangles, 50 * (one.triangles - empty.triangles));
    // Colours ride with each instance, so other materials of the same shape join the call too; a new
    // shape takes a call of its own.
    Mesh("Blue ball", MeshShape::Sphere, {3, 3, 0}, 0.3f, MakeMaterial("blue", {0, 0, 1, 1}));
    Mesh("Box", MeshShape::Box, {-3, 3, 0}, 0.3f, red);
    Draw();
    // 50 red balls, a blue ball and a box make 52 instances. The blue ball joins the spheres'
    // call, and the one call more is the box's.
    EXPECT_EQ(renderer->GetStats().drawCalls, one.drawCalls + 1);
    EXPECT_EQ(renderer->GetStats().instances, 52);
}

/// A flat square facing the camera, `half` across from its middle, in world space.
MeshData WorldSquare(Vec3 middle, float half) {
    MeshData m;
    // Towards the camera, which looks along +z from z = -10.
    const Vec3 n{0, 0, -1};
    // The corners run round the square from the lower left. Each also gives the texture
    // coordinate, as corner * 0.5 + 0.5 takes -1 to 0 and 1 to 1.
    for (const Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}})
        m.vertices.push_back({middle + Vec3(corner * half, 0), n, corner * 0.5f + 0.5f});
    // Wound as the built-in quad, which faces -z.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}

TEST_F(GlRendererTest, ReshapedMeshesAreDrawnTogetherEachInItsOwnColour) {
    Draw();
    const GlRenderer::FrameStats empty = renderer->GetStats();
    const struct {
        const char* name;
        Vec3 middle;
        Color color;
    } squares[] = {{"red", {-1.5f, 0, 0}, {1, 0, 0, 1}},
                   {"green", {1.5f, 0, 0}, {0, 1, 0, 1}},
                   {"blue", {0, 2.5f, 0}, {0, 0, 1, 1}}};
    std::vector<DynamicMeshRenderer*> renderers;
    for (const auto& square : squares) {
        SceneObject& o = engine.CreateObject(square.name);
        // The mesh is in world space: the object's own placement does not move it.
        o.GetTransform().SetPosition({30, 30, 0});
        auto* r = o.AddComponent<DynamicMeshRenderer>();
        // Each square gets a material of its own, so sharing one call is only right if each keeps
        // its own colour within it.
        r->SetMaterial(MakeMaterial(square.name, square.color));
        r->EditMesh() = WorldSquare(square.middle, 0.8f);
        renderers.push_back(r);
    }
    // A stray index past the mesh's own vertices loses its triangle, not the others' shapes.
    renderers[2]->EditMesh().indices.insert(renderers[2]->EditMesh().indices.end(), {0, 1, 7});
    Draw();
    const auto hue = [](Pixel p) {
        // Names the channel that leads both others by more than 60, or a dash when none does, as
        // over the background.
        return p.r > p.g + 60 && p.r > p.b + 60   ? 'r'
               : p.g > p.r + 60 && p.g > p.b + 60 ? 'g'
               : p.b > p.r + 60 && p.b > p.g + 60 ? 'b'
                                                  : '-';
    };
    EXPECT_EQ(hue(AtWorld({-1.5f, 0, 0})), 'r');
    EXPECT_EQ(hue(AtWorld({1.5f, 0, 0})), 'g');
    EXPECT_EQ(hue(AtWorld({0, 2.5f, 0})), 'b');
    // The squares cover x -2.3 to -0.7, x 0.7 to 2.3 and y 1.7 to 3.3, so the origin is in none of
    // them. Indices that reached into a neighbour's vertices could stretch a triangle across such
    // a gap.
    EXPECT_EQ(hue(AtWorld({0, 0, 0})), '-') << "between the squares";
    const GlRenderer::FrameStats three = renderer->GetStats();
    EXPECT_EQ(three.drawCalls, empty.drawCalls + 1);
    EXPECT_EQ(three.instances, 3);
    // Three squares of two triangles each. The blue one lists a third triangle, but its index 7 is
    // past the four vertices (0 to 3), so that one is not counted.
    EXPECT_EQ(three.triangles - empty.triangles, 6);
}

TEST_F(GlRendererTest, ACameraMayPaintItsOwnBackground) {
    Draw();
    const Pixel top = At(2, kHeight - 1), bottom = At(2, 0);
    camera->BackgroundTop = {0.2f, 0.8f, 0.2f, 1};
    camera->BackgroundBottom = {0.8f, 0.2f, 0.2f, 1};
    Draw();
    const Pixel ownTop = At(2, kHeight - 1), ownBottom = At(2, 0), middle = At(2, kHeight / 2);
    // 0.8 of 255 is 204 and 0.2 is 51. In the middle row the two ends mix evenly, so red is about
    // 128.
    EXPECT_NEAR(ownTop.g, 204, 6);
    EXPECT_NEAR(ownTop.r, 51, 6);
    EXPECT_NEAR(ownBottom.r, 204, 6);
    EXPECT_NEAR(ownBottom.g, 51, 6);
    EXPECT_NEAR(middle.r, 128, 8) << "a gradient between them";
    // A transparent end keeps the renderer's own colour there.
    camera->BackgroundTop = {0, 0, 0, 0};
    Draw();
    const Pixel keptTop = At(2, kHeight - 1);
    EXPECT_NEAR(keptTop.r, top.r, 3);
    EXPECT_NEAR(keptTop.b, top.b, 3);
    EXPECT_NEAR(At(2, 0).r, 204, 6);
    // Only the top end was given back. The bottom has to keep the camera's colour and so still
    // differ from the renderer's own, taken in the first frame.
    EXPECT_NE(bottom.g, At(2, 0).g);
}

TEST_F(GlRendererTest, ACameraDrawsIntoARenderTarget) {
    Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 2, MakeMaterial("red", {1, 0, 0, 1}));
    auto target = RenderTarget::Create(64, 48, 24);
    ASSERT_TRUE(target) << target.error();
    EXPECT_NE((*target)->TextureId(), 0u);
    // Draws straight into the target without a Draw before it, so this path has to work before any
    // frame has been rendered to the window.
    renderer->RenderCameraTo(*camera, **target);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE((*target)->ReadPixels(rgba));
    // Asserted because the lambda below indexes into the buffer by the target's size: 64 x 48 x 4
    // = 12288 bytes.
    ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
    const auto at = [&](int x, int y) {
        const uint8_t* p = rgba.data() + (size_t(y) * 64 + size_t(x)) * 4;
        return Pixel{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(IsRed(at(32, 24)));
    EXPECT_FALSE(IsRed(at(2, 2)));
    // The wide target shows the ball round, not stretched: as far across as up.
    const float radius = ScreenRadius(1, 10) * 48.0f / float(kHeight);
    // The radius was scaled by 48 / 320, as the field of view is vertical and only the height
    // counts. If the window's proportions were used instead of the target's, the ball would come
    // out (64 / 48) / (180 / 320), about 2.4 times as wide as high, and would reach the second
    // point.
    EXPECT_TRUE(IsRed(at(32 + int(radius * 0.8f), 24)));
    EXPECT_FALSE(IsRed(at(32 + int(radius * 1.3f) + 1, 24)));

    EXPECT_FALSE(RenderTarget::Create(0, 10, 24));
}

// A picture given rows from the top covers the whole target upright (its top row at the target's top,
// which is the target's last row), stretched smoothly; a clear fills it with one colour.
TEST_F(GlRendererTest, APictureCoversARenderTargetUpright) {
    auto target = RenderTarget::Create(40, 20, 0);
    ASSERT_TRUE(target) << target.error();
    // Two columns by two rows: red and green on top, blue and white below.
    const uint8_t picture[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE((*target)->DrawPicture(picture, 2, 2));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE((*target)->ReadPixels(rgba));
    const auto at = [&](int x, int y) {  // y from the bottom
        const uint8_t* p = rgba.data() + (size_t(y) * 40 + size_t(x)) * 4;
        return Pixel{p[0], p[1], p[2]};
    };
    const struct {
        int x, y;
        Pixel want;
    } corners[] = {
        {1, 18, {255, 0, 0}}, {38, 18, {0, 255, 0}}, {1, 1, {0, 0, 255}}, {38, 1, {255, 255, 255}}};
    // The points are one pixel in from each corner of the 40 x 20 target, in the outer quarter
    // where stretching the 2 x 2 picture has nothing further out to blend with. Each should show
    // one source pixel nearly unmixed, and a picture upside down would swap red with blue.
    for (const auto& c : corners) {
        const Pixel got = at(c.x, c.y);
        EXPECT_NEAR(got.r, c.want.r, 8) << c.x << ", " << c.y;
        EXPECT_NEAR(got.g, c.want.g, 8) << c.x << ", " << c.y;
        EXPECT_NEAR(got.b, c.want.b, 8) << c.x << ", " << c.y;
    }
    // The middle is an even mix of the four pixels, about 128 in each channel. Taking the nearest
    // pixel instead would leave at least one channel at 0 for red, green or blue.
    const Pixel middle = at(20, 10);
    EXPECT_GT(middle.r, 60) << "blended, not the nearest pixel";
    EXPECT_GT(middle.g, 60);
    EXPECT_GT(middle.b, 60);

    ASSERT_TRUE((*target)->Clear({0, 0, 0, 0}));
    ASSERT_TRUE((*target)->ReadPixels(rgba));
    // Counts zero bytes over the whole buffer, so alpha has to be cleared along with the colours.
    EXPECT_EQ(std::count(rgba.begin(), rgba.end(), 0), std::ptrdiff_t(rgba.size()));
    // The renderer's state is as it was: a frame still draws.
    Draw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlRendererTest, AScreenshotHoldsThePictureTopRowFirst) {
    Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 2, MakeMaterial("red", {1, 0, 0, 1}));
    Draw();
    const auto file =
        std::filesystem::temp_directory_path() /
        ("renderer-shot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
    auto written = renderer->WriteScreenshot(file);
    ASSERT_TRUE(written) << written.error();
    int w = 0, h = 0, channels = 0;
    stbi_uc* read = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // The bottom, middle and top rows at x 3, beside the ball. The background is a gradient, so a
    // file written upside down would show different colours at the two ends.
    for (const int y : {0, kHeight / 2, kHeight - 1}) {
        // The file has its top row first while At counts from the bottom, so screen row y is row
        // 319 - y of the file: y 0 reads row 319 and y 319 reads row 0.
        const stbi_uc* p = read + (size_t(kHeight - 1 - y) * size_t(kWidth) + 3) * 4;
        const Pixel screen = At(3, y);
        EXPECT_EQ(p[0], screen.r) << y;
        EXPECT_EQ(p[1], screen.g) << y;
        EXPECT_EQ(p[2], screen.b) << y;
        EXPECT_EQ(p[3], 255);
    }
    stbi_image_free(read);
    std::filesystem::remove(file);
}

/// A scene that takes every pass: opaque and see-through meshes, a sprite among them, particles, world
/// text, outlines of every kind, a debugging line, and interface pictures under a mask and a cut-out.
class GlRendererEveryPassTest : public GlRendererTest {
protected:
    void SetUp() override {
        GlRendererTest::SetUp();
        // A skip or a fatal failure in the base set-up returns only from there, so both are asked
        // for before anything uses the renderer or the camera.
        if (IsSkipped() || HasFatalFailure()) return;
        const auto red = MakeMaterial("red", {1, 0, 0, 1});
        Mesh("Ball", MeshShape::Sphere, {0, 0, 0}, 2, red);
        Mesh("Glass", MeshShape::Box, {-2, 0, -3}, 3, MakeMaterial("glass", {0, 0, 1, 0.3f}));
        SceneObject& board = engine.CreateObject("Board");
        board.GetTransform().SetPosition({1, -2, -1});
        auto* sprite = board.AddComponent<SpriteRenderer>();
        sprite->SetSprite(MakeCorneredSprite(0, 255, 0));
        sprite->PixelsPerUnit = 4;
        // One outlined ball for each of these modes, standing side by side at x -3, -1, 1 and 3.
        const OutlineMode modes[] = {OutlineMode::OutlineAll, OutlineMode::OutlineVisible,
                                     OutlineMode::OutlineHidden, OutlineMode::OutlineAndSilhouette};
        for (int i = 0; i < 4; ++i) {
            SceneObject& o =
                Mesh("Outlined " + std::to_string(i), MeshShape::Sphere, {-3 + 2 * float(i), 4, 1}, 1, red);
            auto* outline = o.AddComponent<Outline>();
            outline->Mode = modes[i];
            outline->OutlineWidth = 3;
        }
        SceneObject& sparks = engine.CreateObject("Sparks");
        auto* effect = sparks.AddComponent<ParticleEffect>();
        // Moves the effect on by half a second at once, so it has particles in the very first
        // frame. The check after it makes sure the particle pass has something to draw.
        effect->Advance(0.5f, {0, -4, 0});
        EXPECT_FALSE(effect->GetParticles().empty());
        SceneObject& label = engine.CreateObject("Label");
        label.GetTransform().SetPosition({0, -5, 0});
        auto* text = label.AddComponent<WorldText>();
        text->Text = "label";
        text->Size = 1;
        DebugLines::Draw({-2, -2, 0}, {2, 2, 0}, {0, 0, 0, 1});
        // Drawn over the scene: a mesh, a see-through mesh, a sprite and a text.
        SceneObject& over = engine.CreateObject("Over");
        over.GetTransform().SetPosition({3, -3, 0});
        over.AddComponent<DrawOverScene>();
        Mesh("Over mesh", MeshShape::Box, {3, -3, 0}, 0.5f, red)
            .GetTransform()
            .SetParent(&over.GetTransform());
        Mesh("Over glass", MeshShape::Sphere, {3, -3, -1}, 0.5f, MakeMaterial("glass", {0, 0, 1, 0.3f}))
            .GetTransform()
            .SetParent(&over.GetTransform());
        // The sprite and the text sit on the object with the switch itself, while the two meshes
        // are its children, so both ways of being drawn over the scene are used.
        over.AddComponent<SpriteRenderer>()->SetSprite(MakeCorneredSprite(0, 255, 0));
        over.AddComponent<WorldText>()->Text = "over";

        SceneObject& canvasObject = engine.CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>()->ReferenceResolution = {float(kWidth), float(kHeight)};
        // Low on the left, clear of the meshes.
        SceneObject& window = Picture("Window", canvasObject.GetTransform(), {60, 60}, {-50, -110});
        window.AddComponent<Mask>();
        // Larger than the 60 x 60 window, so the mask really cuts something off.
        Picture("Inside", window.GetTransform(), {100, 100});
        SceneObject& hole = Picture("Hole", window.GetTransform(), {20, 20});
        // A mask within a mask, and of the other kind: what is inside it shows around the 20 x 20
        // hole, but still only within the window.
        hole.AddComponent<Mask>()->Inverted = true;
        Picture("Around", hole.GetTransform(), {40, 40});
    }

    SceneObject& Picture(const std::string& name, Transform& parent, Vec2 size, Vec2 at = {0, 0}) {
        SceneObject& o = engine.CreateObject(name, &parent);
        auto* rect = o.AddComponent<RectTransform>();
        rect->AnchorMin = rect->AnchorMax = {0.5f, 0.5f};
        rect->SizeDelta = size;
        rect->AnchoredPosition = at;
        // Half transparent, so the interface has to blend and the frame leaves blending to be
        // switched off afterwards.
        o.AddComponent<ScreenImage>()->Tint = {1, 1, 0, 0.5f};
        return o;
    }
};

TEST_F(GlRendererEveryPassTest, TheOpenGlStateIsBackAtTheBaseAfterDrawing) {
    auto target = RenderTarget::Create(64, 48, 24);
    ASSERT_TRUE(target) << target.error();
    const struct {
        const char* drawing;
        std::function<void()> draw;
    } drawings[] = {
        {"a frame", [&] { renderer->Render(engine); }},
        {"a camera into a render target", [&] { renderer->RenderCameraTo(*camera, **target); }},
    };
    // The state of a new context, which the renderer leaves between frames.
    const struct {
        const char* name;
        GLenum what;
        GLint base;
    } states[] = {
        {"depth test", GL_DEPTH_TEST, GL_FALSE},     {"depth writes", GL_DEPTH_WRITEMASK, GL_TRUE},
        {"depth function", GL_DEPTH_FUNC, GL_LESS},  {"blending", GL_BLEND, GL_FALSE},
        {"blend source", GL_BLEND_SRC_RGB, GL_ONE},  {"blend destination", GL_BLEND_DST_RGB, GL_ZERO},
        {"face culling", GL_CULL_FACE, GL_FALSE},    {"culled faces", GL_CULL_FACE_MODE, GL_BACK},
        {"front faces", GL_FRONT_FACE, GL_CCW},      {"scissor test", GL_SCISSOR_TEST, GL_FALSE},
        {"stencil test", GL_STENCIL_TEST, GL_FALSE}, {"stencil function", GL_STENCIL_FUNC, GL_ALWAYS},
        {"stencil reference", GL_STENCIL_REF, 0},    {"stencil pass", GL_STENCIL_PASS_DEPTH_PASS, GL_KEEP},
        {"stencil fail", GL_STENCIL_FAIL, GL_KEEP},
    };
    for (const auto& [drawing, draw] : drawings) {
        SCOPED_TRACE(drawing);
        // The line is asked for again before each of the two drawings, so each of them has a
        // debugging line to draw.
        DebugLines::Draw({-2, -2, 0}, {2, 2, 0}, {0, 0, 0, 1});
        draw();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const auto& stats = renderer->GetStats();
        // Four outlined balls at three draws each, plus the ball and the glass, make 14. The
        // meshes drawn over the scene add to that, so the check is for at least this many.
        EXPECT_GE(stats.instances, 4 * 3 + 2) << "every mesh drawn, the outlined ones three times";
        for (const auto& [name, what, base] : states) {
            // None of the expected values is -2, so a query that wrote nothing cannot pass for a
            // match.
            GLint value = -2;
            glGetIntegerv(what, &value);
            EXPECT_EQ(value, base) << name;
        }
        GLint colourWrites[4] = {};
        // The colour mask is four values, one for each channel, so it does not fit the table of
        // single values above.
        glGetIntegerv(GL_COLOR_WRITEMASK, colourWrites);
        for (const GLint on : colourWrites) EXPECT_EQ(on, GL_TRUE) << "colour writes";
        GLint stencilWrites = 0;
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWrites);
        // Only the lowest eight bits are compared. A mask of all ones reads back as -1 in a signed
        // int, and the bits above the stencil buffer's depth have no effect on drawing.
        EXPECT_EQ(GLuint(stencilWrites) & 0xFFu, 0xFFu) << "stencil writes";
    }
}

TEST_F(GlRendererEveryPassTest, AFrameLooksTheSameWhateverStateWasLeftInTheContext) {
    Draw();
    // Copied, as the next Draw writes into the same buffer.
    const std::vector<uint8_t> clean = pixels;
    // Another user of the context leaves every test and mask in a state that hides everything.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NEVER, 0, 0xFF);
    glStencilMask(0);
    glEnable(GL_SCISSOR_TEST);
    // Leaves one pixel in the corner open to drawing and to clears, so a frame that does not
    // switch the scissor test off before clearing would keep the old picture nearly everywhere.
    glScissor(0, 0, 1, 1);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_NEVER);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_BLEND);
    // With these factors the new colour counts for nothing and the old one stays, so a pass that
    // blends without setting its own factors would leave no trace.
    glBlendFunc(GL_ZERO, GL_ONE);
    // The first frame had a debugging line from the set-up, so the second is given the same one to
    // be comparable.
    DebugLines::Draw({-2, -2, 0}, {2, 2, 0}, {0, 0, 0, 1});
    Draw();
    // Compares all 180 x 320 x 4 = 230400 bytes. Written as a truth check, a failure prints this
    // sentence and not the contents of both buffers.
    EXPECT_TRUE(pixels == clean) << "the picture changed with the state left before the frame";
    // Two equally empty pictures would pass the comparison, so this makes sure there is a scene in
    // them. The point is right of the glass, which ends at x -0.5.
    EXPECT_TRUE(IsRed(AtWorld({0.6f, -0.3f, -0.7f}))) << "the ball, right of the glass";
    // Switching the scissor test off does not restore its box, so the one pixel set above is
    // replaced by the whole window for whatever uses the context next.
    glScissor(0, 0, kWidth, kHeight);
}

// The renderer builds a program for each kind of drawing from one source, picking the kind with lines
// put in after the version line, which must stay first.
TEST_F(GlRendererTest, AProgramIsBuiltWithTheDefinesItIsGiven) {
    const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment =
        "#version 330 core\nout vec4 c;\n#if MODE != 2\n#error not the second mode\n#endif\n"
        "void main() { c = vec4(1.0); }\n";
    struct Case {
        const char* defines;
        bool builds;
    };
    // The same define is given with and without a line break at its end. Without one the builder
    // has to end the line itself, or the shader's next line would run into the define. The row
    // with two defines shows that several lines may be put in.
    const Case cases[] = {
        {"", false},
        {"#define MODE 2", true},
        {"#define MODE 2\n", true},
        {"#define LIT\n#define MODE 2\n", true},
        {"#define MODE 3\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defines);
        auto program = gl::Program::Build("test", vertex, fragment, c.defines);
        EXPECT_EQ(bool(program), c.builds);
        if (program) {
            EXPECT_NE(program->Id(), 0u);
        } else {
            // The message has to carry the name given to Build and the stage that failed, so that
            // one of many programs can be told from the others.
            EXPECT_NE(program.error().find("the test fragment shader does not compile"), std::string::npos)
                << program.error();
        }
    }
}

TEST_F(GlRendererTest, WithoutACurrentContextTheRendererIsNotMade) {
    // Takes the context away from this thread while the window and the fixture's renderer live on.
    SDL_GL_MakeCurrent(test::TheHiddenGlWindow(kWidth, kHeight)->window, nullptr);
    auto made = GlRenderer::Create();
    // Not an assertion that returns: the context has to be made current again at the end, since
    // the renderer is destroyed in TearDown and needs it to release its OpenGL objects.
    EXPECT_FALSE(made);
    EXPECT_NE(made.error().find("context"), std::string::npos) << made.error();
    SDL_GL_MakeCurrent(test::TheHiddenGlWindow(kWidth, kHeight)->window,
                       test::TheHiddenGlWindow(kWidth, kHeight)->context);
}

// Sizes are checked before anything is asked of the driver: a target of 16384 x 16384 would hold
// gigabytes whatever the driver allows.
TEST(RenderTargetSizes, TargetsBeyondTheLimitsAreRefusedClearly) {
    // Uses neither the fixture nor a window, so it also runs without a display. That works only as
    // long as Create turns these sizes down before its first OpenGL call.
    struct Row {
        int width, height, depth;
        const char* says;
    };
    // The first row would take 16384 x 16384 x 4 bytes, 1 GiB, for colour alone and as much again
    // for 32 bits of depth. The next two are one past the longest side allowed, 4096, in each
    // direction. The rest are a negative side, an empty one and a depth of 33 bits.
    const Row rows[] = {
        {16384, 16384, 32, "16384 x 16384 pixels is larger than a render target may be"},
        {RenderTarget::kMaxSide + 1, 16, 24, "4097 x 16 pixels is larger"},
        {16, RenderTarget::kMaxSide + 1, 0, "16 x 4097 pixels is larger"},
        {-16384, 100, 24, "cannot be made"},
        {100, 0, 24, "cannot be made"},
        {100, 100, 33, "depth buffer of 33 bits"},
    };
    for (const Row& row : rows) {
        auto made = RenderTarget::Create(row.width, row.height, row.depth);
        ASSERT_FALSE(made) << row.width << " x " << row.height;
        // Looks for part of the message only, but that part holds the numbers asked for where the
        // limit is a size or a depth, so a caller can see which request was refused.
        EXPECT_NE(made.error().find(row.says), std::string::npos) << made.error();
    }
}

}  // namespace
}  // namespace platform
