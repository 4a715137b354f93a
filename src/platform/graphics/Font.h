#pragma once
/// A TrueType font baked into a glyph atlas (one 8-bit coverage channel) at one pixel height, for the
/// screen interface and world text. Text of any size is drawn by scaling the baked glyphs.
///
///     const Font* font = Font::Default();          // DejaVu Sans from Debian's fonts-dejavu-core
///     auto quads = font->Layout("Level 3", 48);    // glyph quads, baseline at y = 0, from x = 0

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/maths/Math.h"
#include "platform/core/reflection/Result.h"

namespace platform {

class Font {
public:
    /// One glyph to draw: its box relative to the pen (pixels, y up) and its place in the atlas (0..1,
    /// y down).
    struct Glyph {
        Vec2 min, max;
        Vec2 uvMin, uvMax;
    };

    /// The largest bake height, and the largest a glyph may be at it (wider or taller, the font is taken
    /// for damaged).
    static constexpr float kMaxBakeHeight = 256;
    static constexpr int kMaxGlyphPixels = 2048;

    /// Bakes the printable Latin-1 characters of the TrueType file at `file`. The font's tables are
    /// checked against the file before the glyphs are read: a cut or damaged file is refused, saying why.
    static Result<std::unique_ptr<Font>> Load(const std::filesystem::path& file, float bakeHeight = 64);
    /// The same for the bytes of a font file; `display` names it in messages.
    static Result<std::unique_ptr<Font>> FromBytes(std::vector<unsigned char> data,
                                                   const std::string& display, float bakeHeight = 64);
    /// The first of `files` that loads; each one refused before it gets a warning in the log, naming it
    /// and the font taken next. Fails, with every reason, when none loads.
    static Result<std::unique_ptr<Font>> LoadFirst(const std::vector<std::filesystem::path>& files);
    /// The interface's font, loaded on first use from the system's DejaVu Sans (or, when that file is
    /// damaged, the next DejaVu face installed); null (with one logged error) when none can be loaded.
    static const Font* Default();

    /// The glyphs of `text` (UTF-8; characters outside the atlas drawn as '?') at line height `size`,
    /// laid out on one line from the pen at (0, 0).
    std::vector<Glyph> Layout(std::string_view text, float size) const;
    /// Width of `text` at `size`, and the line's ascent and descent below the baseline (negative).
    float Measure(std::string_view text, float size) const;
    float Ascent(float size) const;
    float Descent(float size) const;

    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }

private:
    struct Baked {
        float x0, y0, x1, y1;  // box relative to the pen at bake height
        float u0, v0, u1, v1;  // atlas coordinates
        float advance;
    };
    float bakeHeight_ = 64;
    float ascent_ = 0, descent_ = 0;
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<uint8_t> atlas_;
    std::vector<Baked> glyphs_;  // characters 32..255
};

}  // namespace platform
