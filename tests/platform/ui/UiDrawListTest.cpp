// What the interface draws: order across and within canvases, image kinds, text, masks around their
// children, and what is left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLines.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UiLayout.h"

namespace platform {
namespace {

using Kind = UiCommand::Kind;

// Builds small interface scenes, turns them into a draw list with BuildUiDrawList, and checks the
// resulting commands without rendering anything. Each check follows the same path: change
// components on scene objects, call Build for a screen size, then read the list's commands and
// their quads. Order and masks are compared through Shape, which flattens a list to a short
// string, while geometry and text are compared number by number. Text expectations are worked out
// separately from Font and from LayOutScreenText. Within a test the scene carries over from step
// to step, so a later expectation depends on the switches and sizes set before it.
class UiDrawListTest : public test::UiSceneTest {
protected:
    // Builds at 720 x 1280 unless told otherwise, a size at which one interface unit is one screen
    // pixel; 1440 x 2560 doubles that. The list is returned by value, so a caller can edit the
    // scene and build again without disturbing an earlier result.
    UiDrawList Build(Vec2 size = {720, 1280}) {
        UiDrawList list;
        list.commands.push_back({});  // building replaces what was there
        BuildUiDrawList(engine.GetScene(), size, list);
        return list;
    }
    /// The commands as "I"(mage), "T"(ext), "M"(ask push, "m" inverted), "/" (pop), with each image's
    /// first quad's red tint as a digit to tell pictures apart.
    static std::string Shape(const UiDrawList& list) {
        std::string out;
        for (const UiCommand& c : list.commands) {
            switch (c.kind) {
                case Kind::Image:
                    out += 'I';
                    // Adding a half before truncating rounds to the nearest digit, so a tint of
                    // 0.3 reads as 3 even if the float product lands just under it. An image
                    // command without quads makes at() throw, which fails the test.
                    out += std::to_string(int(c.quads.at(0).color.r * 10 + 0.5f));
                    break;
                case Kind::Text:
                    out += "T";
                    break;
                case Kind::PushMask:
                    out += c.inverted ? "m" : "M";
                    break;
                case Kind::PopMask:
                    out += "/";
                    break;
            }
            out += ' ';
        }
        return out;
    }
    // The object must already carry a ScreenImage, as those made by Picture do. Red alone varies,
    // in steps of 0.1, because Shape reads one digit from that channel.
    ScreenImage& Tinted(SceneObject& o, float red) {
        auto* image = o.Find<ScreenImage>();
        image->Tint = {red, 1, 1, 1};
        return *image;
    }
};

// The tint digits number the pictures in the order they are created, so the expected strings read
// as names: 1 is A, 2 is A1, 3 is A1a, 4 is A2, 5 is B, 6 is C and 7 is D.
TEST_F(UiDrawListTest, CanvasesDrawBySortOrderThenHierarchyAndEachDepthFirst) {
    // Canvas (order 0): A { A1 { A1a }, A2 }, B;   Second canvas (order -1): C;   Third (order 0): D.
    SceneObject& a = Picture("A", *canvasObject, {0.5f, 0.5f}, {100, 100});
    Tinted(a, 0.1f);
    SceneObject& a1 = Picture("A1", a, {0.5f, 0.5f}, {50, 50});
    Tinted(a1, 0.2f);
    Tinted(Picture("A1a", a1, {0.5f, 0.5f}, {10, 10}), 0.3f);
    Tinted(Picture("A2", a, {0.5f, 0.5f}, {50, 50}), 0.4f);
    Tinted(Picture("B", *canvasObject, {0.5f, 0.5f}, {50, 50}), 0.5f);
    SceneObject& second = engine.CreateObject("Second");
    // A lower order is drawn earlier and so lies underneath: C comes first although its canvas was
    // created after the fixture's.
    second.AddComponent<Canvas>()->SortOrder = -1;
    Tinted(Picture("C", second, {0.5f, 0.5f}, {50, 50}), 0.6f);
    SceneObject& third = engine.CreateObject("Third");
    third.AddComponent<Canvas>();
    Tinted(Picture("D", third, {0.5f, 0.5f}, {50, 50}), 0.7f);
    // Not under any canvas: never drawn.
    Tinted(Picture("Loose", *&engine.CreateObject("NoCanvas"), {0.5f, 0.5f}, {50, 50}), 0.8f);

    // C leads with order -1. The two canvases of order 0 keep their hierarchy order, so A's whole
    // branch and then B come before D. The digit 8 is absent because no canvas stands above that
    // picture.
    EXPECT_EQ(Shape(Build()), "I6 I1 I2 I3 I4 I5 I7 ");

    // Switched-off objects are skipped with their children, and so are switched-off components and
    // canvases.
    a1.SetActive(false);
    third.Find<Canvas>()->SetEnabled(false);
    a.Find<ScreenImage>()->SetEnabled(false);
    // Switching off an object and switching off a component differ here: A1 takes A1a with it,
    // while A loses just its own picture and its child A2 (4) is still drawn.
    EXPECT_EQ(Shape(Build()), "I6 I4 I5 ");
    second.SetActive(false);
    EXPECT_EQ(Shape(Build()), "I4 I5 ");
}

// One image object goes through the simple, filled and sliced types in turn, so each step starts
// from the settings the previous one left behind.
TEST_F(UiDrawListTest, ImagesCoverTheirRectangleSimpleFilledOrSlicedIntoNine) {
    SceneObject& o = Picture("Bar", *canvasObject, {0.5f, 0.5f}, {200, 100});
    ScreenImage& image = *o.Find<ScreenImage>();
    image.Tint = {0.5f, 0.25f, 1, 0.5f};
    // The 40 x 20 size is what the texture fractions below are made of: a border of 10 pixels is
    // 10/40 of the width, one of 4 pixels is 4/20 of the height.
    const AssetRef<Sprite> sprite = test::TestSprite(40, 20);
    image.SetSprite(sprite);

    UiDrawList list = Build({1440, 2560});  // canvas scale 2
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].sprite, sprite.Get());
    ASSERT_EQ(list.commands[0].quads.size(), 1u);
    UiQuad q = list.commands[0].quads[0];
    // At scale 2 the 200 x 100 bar is 400 x 200 pixels around the screen's middle (720, 1280),
    // hence 520..920 by 1180..1380.
    EXPECT_EQ(q.min, Vec2(520, 1180));
    EXPECT_EQ(q.max, Vec2(920, 1380));
    EXPECT_EQ(q.uvMin, Vec2(0, 0));
    EXPECT_EQ(q.uvMax, Vec2(1, 1));
    EXPECT_EQ(q.color, image.Tint);

    image.Type = ImageType::Filled;
    image.SetFillAmount(0.25f);
    // The quad is copied out because the list is a temporary that is gone at the end of this
    // statement; a reference to it would dangle.
    q = Build({1440, 2560}).commands.at(0).quads.at(0);
    EXPECT_EQ(q.min, Vec2(520, 1180));
    // A quarter of 400 pixels is 100, so the right edge moves to 520 + 100 = 620. The texture is
    // cut by the same quarter, so the picture is uncovered from the left and not squeezed.
    EXPECT_EQ(q.max, Vec2(620, 1380));
    EXPECT_EQ(q.uvMax, Vec2(0.25f, 1));
    image.SetFillAmount(0);
    // Nothing filled means no command at all, not a command with an empty quad.
    EXPECT_TRUE(Build().commands.empty());

    // Borders 10,4,10,6 sprite pixels at scale 2 and two sprite pixels per interface pixel: 10,4,10,6
    // screen pixels.
    image.Type = ImageType::Sliced;
    image.SliceBorder = {10, 4, 10, 6};
    image.PixelsPerUnitMultiplier = 2;
    // The fill amount is still 0 from the step above, so getting nine pieces also shows that a
    // sliced image ignores it.
    list = Build({1440, 2560});
    // This refers into list, so it holds only until list is built again further down.
    const std::vector<UiQuad>& quads = list.commands.at(0).quads;
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left corner keeps its size and takes the picture's bottom-left corner.
    EXPECT_EQ(quads[0].min, Vec2(520, 1180));
    EXPECT_EQ(quads[0].max, Vec2(530, 1184));
    // Texture v runs downwards while screen y runs upwards: the picture's bottom edge is v = 1,
    // and a bottom border of 4 out of 20 pixels starts at v = 0.8.
    EXPECT_EQ(quads[0].uvMin, Vec2(0, 1 - 4.0f / 20));
    EXPECT_EQ(quads[0].uvMax, Vec2(10.0f / 40, 1));
    // Middle stretches; top-right corner ends at the rectangle's corner with the picture's.
    EXPECT_EQ(quads[4].min, Vec2(530, 1184));
    EXPECT_EQ(quads[4].max, Vec2(910, 1374));
    EXPECT_EQ(quads[8].max, Vec2(920, 1380));
    EXPECT_EQ(quads[8].uvMin, Vec2(1 - 10.0f / 40, 0));
    EXPECT_EQ(quads[8].uvMax, Vec2(1, 6.0f / 20));

    // Borders larger than the rectangle shrink so the pieces still tile it without overlap.
    o.Find<RectTransform>()->SizeDelta = {8, 4};
    // At scale 1 and multiplier 1 the borders ask for 10 + 10 across a width of 8 and 4 + 6 across
    // a height of 4, so both directions have to shrink.
    image.PixelsPerUnitMultiplier = 1;
    list = Build();
    float covered = 0;
    for (const UiQuad& piece : list.commands.at(0).quads) {
        // A piece turned inside out would take area off the sum and could cancel an overlap
        // elsewhere, so the edges are checked before the total is trusted to mean anything.
        EXPECT_LE(piece.min.x, piece.max.x);
        covered += (piece.max.x - piece.min.x) * (piece.max.y - piece.min.y);
    }
    EXPECT_NEAR(covered, 8 * 4, 1e-3f);

    // A multiplier of 0 (or below) draws the borders as large as they can be: on a 200 x 100 rectangle
    // with even borders, the corners meet in the middle, which rounds a picture's corners fully.
    o.Find<RectTransform>()->SizeDelta = {200, 100};
    image.SliceBorder = {10, 10, 10, 10};
    for (const float multiplier : {0.0f, -1.0f}) {
        SCOPED_TRACE(multiplier);
        image.PixelsPerUnitMultiplier = multiplier;
        list = Build();
        const std::vector<UiQuad>& corners = list.commands.at(0).quads;
        ASSERT_EQ(corners.size(), 4u) << "only the four corners are left";
        // The rectangle spans 260..460 by 590..690 with its middle at (360, 640), so each corner
        // grows to 100 x 50. The edge and middle pieces are left with no area and are dropped,
        // which makes the top right corner index 3 instead of 8.
        EXPECT_EQ(corners[0].min, Vec2(260, 590));
        EXPECT_EQ(corners[0].max, Vec2(360, 640));
        EXPECT_EQ(corners[3].max, Vec2(460, 690));
    }
}

// A raw image given no render target draws its tint (render targets need a renderer: GlRendererTest
// shows one drawn, and nothing once it is gone).
TEST_F(UiDrawListTest, RawImagesWithoutATargetDrawTheirTintAndPlainImagesHaveNoSprite) {
    SceneObject& o = Piece("Raw", *canvasObject, {0.5f, 0.5f}, {10, 10});
    auto* raw = o.AddComponent<RawImage>();
    raw->Tint = {0, 0, 1, 1};
    Picture("Plain", *canvasObject, {0.5f, 0.5f}, {10, 10});
    UiDrawList list = Build();
    // The two siblings are drawn in the order they were created, so command 0 is the raw image and
    // command 1 the plain one.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, nullptr);
    EXPECT_EQ(list.commands[0].quads.at(0).color, raw->Tint);
    EXPECT_EQ(list.commands[1].sprite, nullptr);
    EXPECT_EQ(list.commands[1].texture, nullptr);
}

// Recomputes where each glyph should land from the font's own layout and measurements, then
// compares it with the drawn quads for several alignments, screens and object scales.
TEST_F(UiDrawListTest, TextIsLaidOutAtTheCanvasScaleAlignedAndCentredInItsRectangle) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    SceneObject& o = Piece("Label", *canvasObject, {0.5f, 0.5f}, {600, 100});
    auto* text = o.AddComponent<ScreenText>();
    text->Text = "Level 12";
    text->FontSize = 40;
    text->TextColor = {1, 0.5f, 0, 1};

    const struct {
        TextAlignment alignment;
        Vec2 screen;
        float objectScale;  // the label's own local scale, as a panel growing in gives it
    } cases[] = {{TextAlignment::Center, {720, 1280}, 1},
                 {TextAlignment::Left, {720, 1280}, 1},
                 {TextAlignment::Right, {1440, 2560}, 1},
                 {TextAlignment::Center, {1440, 2560}, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.alignment) << " at scale " << c.objectScale);
        text->Alignment = c.alignment;
        o.GetTransform().SetLocalScale(Vec3(c.objectScale));
        // Canvas scale and the label's own scale multiply. The third case gives 1440 / 720 * 1 = 2
        // and a size of 80; the last gives 2 * 0.5 = 1, so its text is laid out at 40 on the large
        // screen.
        const float scale = c.screen.x / 720 * c.objectScale;
        const float size = 40 * scale;
        UiDrawList list = Build(c.screen);
        ASSERT_EQ(list.commands.size(), 1u);
        const UiCommand& command = list.commands[0];
        EXPECT_EQ(command.kind, Kind::Text);
        EXPECT_EQ(command.font, font);
        // Layout places glyphs relative to a pen and baseline at zero, so adding left and baseline
        // below moves them to the screen. The text is laid out at the final size, not laid out at
        // 40 and stretched.
        const std::vector<Font::Glyph> glyphs = font->Layout("Level 12", size);
        ASSERT_EQ(command.quads.size(), glyphs.size());  // the space has no quad

        const ScreenRect rect = ScreenRectOf(*o.Find<RectTransform>(), c.screen);
        const float width = font->Measure("Level 12", size);
        const float left = c.alignment == TextAlignment::Left    ? rect.min.x
                           : c.alignment == TextAlignment::Right ? rect.max.x - width
                                                                 : (rect.min.x + rect.max.x - width) / 2;
        // Descent is negative below the baseline, so this centres the span from ascent to descent.
        // With an ascent of 30 and a descent of -10 the baseline sits 10 under the middle, and the
        // line reaches 20 above and 20 below it.
        const float baseline = (rect.min.y + rect.max.y) / 2 - (font->Ascent(size) + font->Descent(size)) / 2;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            EXPECT_NEAR(command.quads[i].min.x, glyphs[i].min.x + left, 1e-3f);
            EXPECT_NEAR(command.quads[i].min.y, glyphs[i].min.y + baseline, 1e-3f);
            EXPECT_EQ(command.quads[i].uvMin, glyphs[i].uvMin);
            EXPECT_EQ(command.quads[i].color, text->TextColor);
        }
        // The line is inside the rectangle and its ink roughly centred in height.
        EXPECT_GE(command.quads.front().min.x, rect.min.x - 1);
        EXPECT_LE(command.quads.back().max.x, rect.max.x + 1);
    }
    text->Text.clear();
    // An empty text yields no command, so the list is empty and not a text command without quads.
    EXPECT_TRUE(Build().commands.empty());
}

// A runaway text (two million characters) is drawn cut at the last whole character within the limit,
// with one warning naming its object, however often it is laid out; cut back, it draws whole again.
TEST_F(UiDrawListTest, ATextTooLongToDrawIsDrawnCutWithOneWarning) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    SceneObject& o = Piece("Runaway", *canvasObject, {0.5f, 0.5f}, {600, 100});
    auto* text = o.AddComponent<ScreenText>();
    text->Wrap = false;
    std::string accented;
    // This makes 2,000,002 bytes. The rows below put one single-byte letter in front, which moves
    // each two-byte character to an odd offset.
    for (int i = 0; i < 1'000'001; ++i) accented += "\xC3\xA9";  // two bytes a character
    struct Row {
        const char* name;
        std::string text;
        size_t quads;
        bool warns;
    };
    // The second count is the letter plus as many whole pairs as the remaining bytes hold. With a
    // limit of 10, 9 bytes remain, 4 characters fit, and 5 quads are drawn. The last row shows
    // that the limit itself is still allowed.
    const Row rows[] = {
        {"two million letters", std::string(2'000'000, 'x'), kMaxDrawnTextBytes, true},
        {"a two-byte character across the limit", "x" + accented, 1 + (kMaxDrawnTextBytes - 1) / 2, true},
        {"just at the limit", std::string(kMaxDrawnTextBytes, 'x'), kMaxDrawnTextBytes, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing per row but not per frame makes the count below cover three builds of one text.
        // The second row has to warn again although the same object already warned in the first.
        log.Clear();
        text->Text = row.text;
        for (int frame = 0; frame < 3; ++frame) {
            UiDrawList list = Build();
            ASSERT_EQ(list.commands.size(), 1u);
            EXPECT_EQ(list.commands[0].quads.size(), row.quads);
        }
        // This one is an ASSERT because the first log line is read next, which needs the log to
        // hold one.
        ASSERT_EQ(log.Count(LogLevel::Warning), row.warns ? 1u : 0u);
        if (row.warns) {
            EXPECT_EQ(log.Lines()[0].context, "Runaway");
            // The warning gives the full length of the text, not the length left after the cut.
            EXPECT_TRUE(
                log.Contains("ScreenText.Text is " + std::to_string(row.text.size()) + " bytes long"));
        }
    }
    // No character is drawn as a question mark: the cut falls between characters.
    text->Text = "x" + accented;
    const UiDrawList list = Build();
    const std::vector<Font::Glyph> e = font->Layout("\xC3\xA9", 36);
    ASSERT_EQ(e.size(), 1u);
    // The texture corner tells which glyph a quad shows, so the last quad matching an accented
    // letter laid out alone proves that the final character was kept whole.
    EXPECT_EQ(list.commands.at(0).quads.back().uvMin, e[0].uvMin);
}

TEST_F(UiDrawListTest, ALongTextWrapsInsideItsRectangleWithEachLineAligned) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    const std::string words = "Drag a jelly into the pipe of its own colour to fill it up";
    // The offset puts the rectangle at 250..550 by 420..820 on a 720 x 1280 screen. Its middle is
    // (400, 620), not the screen's, so lines aligned to the screen would fail.
    SceneObject& o = Piece("Message", *canvasObject, {0.5f, 0.5f}, {300, 400}, {40, -20});
    auto* text = o.AddComponent<ScreenText>();
    text->Text = words;
    text->FontSize = 40;

    // Unwrapped, the line runs past the rectangle's right side: the case wrapping is for.
    text->Wrap = false;
    const ScreenRect unitRect = ScreenRectOf(*o.Find<RectTransform>(), screen);
    ASSERT_EQ(Build().commands.size(), 1u);
    EXPECT_GT(Build().commands[0].quads.back().max.x, unitRect.max.x + 100);
    text->Wrap = true;

    for (const TextAlignment alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        for (const Vec2 screenSize : {Vec2(720, 1280), Vec2(1440, 2560)}) {
            SCOPED_TRACE(testing::Message()
                         << int(alignment) << " on " << screenSize.x << "x" << screenSize.y);
            text->Alignment = alignment;
            const float size = 40 * screenSize.x / 720;
            const ScreenRect rect = ScreenRectOf(*o.Find<RectTransform>(), screenSize);
            // The lines are the same on every screen: they are broken in interface units.
            const ScreenTextLines set = LayOutScreenText(*text, *font, {300, 400});
            ASSERT_GE(set.lines.size(), 3u);
            EXPECT_EQ(set.fontSize, 40);
            UiDrawList list = Build(screenSize);
            ASSERT_EQ(list.commands.size(), 1u);
            const std::vector<UiQuad>& quads = list.commands[0].quads;

            // Descent is negative, so subtracting it gives the full height of a line, which is
            // also the step from one baseline to the next.
            const float pitch = font->Ascent(size) - font->Descent(size);
            // Index of the current line's first quad. The command holds all lines one after
            // another in a single run, so each line is found by counting the glyphs of those
            // before it.
            size_t next = 0;
            float firstBaseline = 0, lastBaseline = 0;
            std::string rejoined;
            for (size_t k = 0; k < set.lines.size(); ++k) {
                const std::string_view line = set.lines[k];
                rejoined += (k == 0 ? "" : " ") + std::string(line);
                EXPECT_LE(font->Measure(line, size), rect.Size().x + 1e-3f) << line;
                const std::vector<Font::Glyph> glyphs = font->Layout(line, size);
                // Guards the reads below: without it a command with too few quads would be indexed
                // past its end.
                ASSERT_LE(next + glyphs.size(), quads.size());
                // Where the line's pen starts and its baseline, read back from its first glyph.
                const float pen = quads[next].min.x - glyphs[0].min.x;
                const float baseline = quads[next].min.y - glyphs[0].min.y;
                const float width = font->Measure(line, size);
                const float expectedPen = alignment == TextAlignment::Left ? rect.min.x
                                          : alignment == TextAlignment::Right
                                              ? rect.max.x - width
                                              : (rect.min.x + rect.max.x) / 2 - width / 2;
                EXPECT_NEAR(pen, expectedPen, 1e-2f) << line;
                if (k == 0) firstBaseline = baseline;
                // Screen y grows upwards, so the second line's baseline is one pitch less than the
                // first's and the third's two pitches less.
                EXPECT_NEAR(baseline, firstBaseline - float(k) * pitch, 1e-2f) << "a line below the last";
                lastBaseline = baseline;
                for (const UiQuad& q : std::vector<UiQuad>(quads.begin() + long(next),
                                                           quads.begin() + long(next + glyphs.size()))) {
                    EXPECT_GE(q.min.x, rect.min.x - 1) << line;
                    EXPECT_LE(q.max.x, rect.max.x + 1) << line;
                }
                next += glyphs.size();
            }
            // No quads are left over, so nothing is drawn beyond the lines that the layout
            // reported.
            EXPECT_EQ(next, quads.size());
            EXPECT_EQ(rejoined, words) << "every word on a line, in order, the breaks at spaces";
            // The lines together, from the first one's ascent to the last one's descent, are centred.
            EXPECT_NEAR((firstBaseline + font->Ascent(size) + lastBaseline + font->Descent(size)) / 2,
                        (rect.min.y + rect.max.y) / 2, 1e-2f);
        }
    }
}

// Draws each text twice, first with wrapping and shrinking off and then with both on, and requires
// identical quads when neither has anything to do.
TEST_F(UiDrawListTest, ATextThatFitsOnOneLineIsDrawnAsWithoutWrapping) {
    SceneObject& o = Piece("Label", *canvasObject, {0.5f, 0.5f}, {600, 100});
    auto* text = o.AddComponent<ScreenText>();
    text->FontSize = 40;
    // The second text has spaces at both ends and a double one inside. Wrapping must leave them
    // alone, since dropping any would change the measured width and move the centred or
    // right-aligned glyphs.
    for (const std::string words : {"Level 12", "  spaced  out  ", "$1.23K"}) {
        for (const TextAlignment alignment :
             {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
            for (const Vec2 screenSize : {Vec2(720, 1280), Vec2(1080, 1920), Vec2(1920, 1080)}) {
                SCOPED_TRACE(testing::Message() << words << " " << int(alignment) << " on " << screenSize.x);
                text->Text = words;
                text->Alignment = alignment;
                text->Wrap = false;
                text->ShrinkToFit = false;
                const UiDrawList plain = Build(screenSize);
                text->Wrap = true;
                text->ShrinkToFit = true;
                const UiDrawList wrapped = Build(screenSize);
                ASSERT_EQ(plain.commands.size(), 1u);
                ASSERT_EQ(wrapped.commands.size(), 1u);
                const std::vector<UiQuad>& a = plain.commands[0].quads;
                const std::vector<UiQuad>& b = wrapped.commands[0].quads;
                ASSERT_EQ(a.size(), b.size());
                for (size_t i = 0; i < a.size(); ++i) {
                    // Exactly the same numbers, so the same pixels.
                    EXPECT_EQ(a[i].min, b[i].min);
                    EXPECT_EQ(a[i].max, b[i].max);
                    EXPECT_EQ(a[i].uvMin, b[i].uvMin);
                    EXPECT_EQ(a[i].uvMax, b[i].uvMax);
                }
            }
        }
    }
}

TEST_F(UiDrawListTest, ShrinkToFitLowersTheFontSizeUntilTheTextFitsButNotBelowTheMinimum) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    const std::string longText = "Swap two candies next to each other to line up three of a colour";
    // Largest means shrunk to a size that fits while one a unit larger does not. Minimum means
    // stopped at the lowest allowed size even though the text still overflows. Unchanged means the
    // size stays at 60.
    const struct Case {
        const char* name;
        std::string text;
        Vec2 box;
        bool wrap, shrink;
        float minSize;
        enum { Unchanged, Largest, Minimum } expect;
    } cases[] = {
        {"wrapped lines too tall for the box", longText, {300, 120}, true, true, 10, Case::Largest},
        {"one unwrapped line too wide for the box",
         "A rather long single line",
         {200, 100},
         false,
         true,
         10,
         Case::Largest},
        {"a line feed makes it too tall", "Two\nlines", {300, 60}, true, true, 10, Case::Largest},
        {"does not fit even at the minimum", longText, {100, 40}, true, true, 20, Case::Minimum},
        {"fits already", "Short", {300, 120}, true, true, 10, Case::Unchanged},
        {"not asked to shrink", longText, {300, 120}, true, false, 10, Case::Unchanged},
        {"a minimum above the size", longText, {300, 120}, true, true, 80, Case::Unchanged},
    };
    SceneObject& o = Piece("Hint", *canvasObject, {0.5f, 0.5f}, {0, 0});
    auto* text = o.AddComponent<ScreenText>();
    text->FontSize = 60;
    // Judges the fit from font measurements instead of relying on the layout's own answer: the
    // widest line against the box's width, and the line count times the line height against its
    // height.
    const auto fits = [&](const ScreenTextLines& set, Vec2 box) {
        float widest = 0;
        for (const std::string_view line : set.lines)
            widest = std::max(widest, font->Measure(line, set.fontSize));
        const float height =
            float(set.lines.size()) * (font->Ascent(set.fontSize) - font->Descent(set.fontSize));
        return widest <= box.x && height <= box.y;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text->Text = c.text;
        text->Wrap = c.wrap;
        text->ShrinkToFit = c.shrink;
        text->MinFontSize = c.minSize;
        // The box is passed in directly, so the object's own rectangle, created as 0 x 0, plays no
        // part until something is drawn below.
        const ScreenTextLines set = LayOutScreenText(*text, *font, c.box);
        switch (c.expect) {
            case Case::Unchanged:
                // A minimum of 80 over a size of 60 ends up here too: the minimum limits shrinking
                // and does not enlarge the text.
                EXPECT_EQ(set.fontSize, 60);
                break;
            case Case::Minimum:
                EXPECT_EQ(set.fontSize, c.minSize);
                break;
            case Case::Largest: {
                EXPECT_LT(set.fontSize, 60);
                EXPECT_TRUE(fits(set, c.box)) << set.fontSize;
                // Close to the largest size that fits: one size up does not.
                text->FontSize = set.fontSize + 1;
                // With shrinking off the layout keeps exactly the size it is given, so this tests
                // that one larger size and not a newly shrunk one.
                text->ShrinkToFit = false;
                EXPECT_FALSE(fits(LayOutScreenText(*text, *font, c.box), c.box)) << set.fontSize;
                // The component is shared by all cases and the loop does not set the font size
                // again, so leaving the trial size here would spoil the cases after this one.
                // Shrinking has to be back on for the build below.
                text->FontSize = 60;
                text->ShrinkToFit = true;
                // Drawn at that size, inside the box, on a screen twice the reference size.
                o.Find<RectTransform>()->SizeDelta = c.box;
                const ScreenRect rect = ScreenRectOf(*o.Find<RectTransform>(), {1440, 2560});
                UiDrawList list = Build({1440, 2560});
                ASSERT_EQ(list.commands.size(), 1u);
                for (const UiQuad& q : list.commands[0].quads) {
                    // Two pixels of tolerance on this doubled screen are one interface unit.
                    EXPECT_GE(q.min.x, rect.min.x - 2);
                    EXPECT_LE(q.max.x, rect.max.x + 2);
                    EXPECT_GE(q.min.y, rect.min.y - 2);
                    EXPECT_LE(q.max.y, rect.max.y + 2);
                }
                break;
            }
        }
    }
}

// Nests an inverted mask inside a plain one and reads the pushes and pops around their children as
// a bracketed string.
TEST_F(UiDrawListTest, MasksWrapTheirChildrenAndMayHideTheirOwnPicture) {
    SceneObject& window = Picture("Window", *canvasObject, {0.5f, 0.5f}, {300, 300});
    Tinted(window, 0.1f);
    auto* mask = window.AddComponent<Mask>();
    Tinted(Picture("Inside", window, {0.5f, 0.5f}, {500, 500}), 0.2f);
    SceneObject& inner = Picture("InnerWindow", window, {0.5f, 0.5f}, {100, 100});
    Tinted(inner, 0.3f);
    inner.AddComponent<Mask>()->Inverted = true;
    Tinted(Picture("Hole", inner, {0.5f, 0.5f}, {500, 500}), 0.4f);
    Tinted(Picture("After", *canvasObject, {0.5f, 0.5f}, {10, 10}), 0.5f);

    UiDrawList list = Build();
    // A masked object gives its own picture, the push, its children and then the pop. The two pops
    // in a row close the inner mask first and the window second, so After (5) is drawn outside
    // both.
    EXPECT_EQ(Shape(list), "I1 M I2 I3 m I4 / / I5 ");
    // The push carries the shape: the window's rectangle and picture.
    EXPECT_EQ(list.commands[1].quads.at(0).min, Vec2(210, 490));
    EXPECT_EQ(list.commands[1].quads.at(0).max, Vec2(510, 790));

    mask->ShowMaskGraphic = false;
    // Hiding the graphic removes the window's picture (1) but keeps its push and pop, so the
    // children are still clipped.
    EXPECT_EQ(Shape(Build()), "M I2 I3 m I4 / / I5 ");
    inner.SetActive(false);
    // Switching off the inner window drops its push together with its pop, so the remaining mask
    // stays balanced.
    EXPECT_EQ(Shape(Build()), "M I2 / I5 ");
}

}  // namespace
}  // namespace platform
