/*
 * Bakes the characters 32 to 255 of a TrueType file into one square coverage atlas and lays out
 * text from it. Load does the costly work once: it reads the file, packs the glyphs and stores
 * boxes, advances and atlas coordinates at the bake height. Layout and Measure decode UTF-8
 * through NextCodePoint, index the glyph table by code point less 32, and scale the stored numbers
 * by the requested size over the bake height.
 */
#include "platform/graphics/Font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log/Log.h"

namespace platform {

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 256 - kFirstChar;
constexpr char32_t kReplacement = U'?';

/// The next code point of `text` from `i` (advanced past it); malformed sequences read as one
/// replacement character per bad byte.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the text consumes only its lead byte, so `i` moves forward
    // on each call and the callers' loops end.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 << 6 | 0x29 gives
        // 0xE9, which is é.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by sequence length. C0 80 decodes to 0, below the 0x80 a two-byte form
    // must reach, so it becomes two replacements, one per byte.
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

}  // namespace

Result<std::unique_ptr<Font>> Font::Load(const std::filesystem::path& file, float bakeHeight) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure{file.string() + ": cannot open the font file"};
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) return Failure{file.string() + ": the font file is empty"};
    // Written as a negation so that NaN is refused too.
    if (!(bakeHeight > 0)) return Failure{file.string() + ": the bake height must be positive"};

    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        return Failure{file.string() + ": not a TrueType font"};
    }

    auto font = std::unique_ptr<Font>(new Font());
    font->bakeHeight_ = bakeHeight;
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent_ = float(ascent) * scale;
    font->descent_ = float(descent) * scale;

    // Grow the atlas until every character fits; a pixel of padding keeps scaled glyphs from bleeding.
    std::vector<stbtt_packedchar> packed(kCharCount);
    // Tries 256, 512, 1024, 2048 and 4096. Each attempt starts from blank pixels and packs the
    // whole range again, so nothing of a failed one is left in the result.
    for (int side = 256;; side *= 2) {
        if (side > 4096) return Failure{file.string() + ": the glyphs do not fit a 4096-pixel atlas"};
        std::vector<uint8_t> pixels(size_t(side) * size_t(side), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr)) {
            return Failure{file.string() + ": cannot start packing glyphs"};
        }
        const int ok = stbtt_PackFontRange(&pack, data.data(), offset, bakeHeight, kFirstChar, kCharCount,
                                           packed.data());
        stbtt_PackEnd(&pack);
        if (ok) {
            font->atlasWidth_ = side;
            font->atlasHeight_ = side;
            font->atlas_ = std::move(pixels);
            break;
        }
    }

    font->glyphs_.resize(kCharCount);
    const float invW = 1.0f / float(font->atlasWidth_), invH = 1.0f / float(font->atlasHeight_);
    for (int c = 0; c < kCharCount; ++c) {
        const stbtt_packedchar& p = packed[c];
        Baked& g = font->glyphs_[c];
        // stb_truetype measures y downwards from the baseline; the font's boxes are y up.
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        // The sign flip also swaps top and bottom: yoff -40 and yoff2 2 become y1 40 and y0 -2.
        g.y0 = -p.yoff2;
        g.y1 = -p.yoff;
        g.u0 = float(p.x0) * invW;
        g.v0 = float(p.y0) * invH;
        g.u1 = float(p.x1) * invW;
        g.v1 = float(p.y1) * invH;
        g.advance = p.xadvance;
    }
    return font;
}

const Font* Font::Default() {
    // Initialised once, including on failure: a null result is kept, so the file is not tried
    // again and the error is logged once. The static owns the font; callers must not delete it.
    static const std::unique_ptr<Font> font = [] {
        const std::filesystem::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        auto loaded = Load(file);
        if (!loaded) {
            Log::Error("The interface font is missing (" + loaded.error() +
                       "); install fonts-dejavu-core. Screen text will not be drawn.");
            return std::unique_ptr<Font>();
        }
        return std::move(*loaded);
    }();
    return font.get();
}

std::vector<Font::Glyph> Font::Layout(std::string_view text, float size) const {
    std::vector<Glyph> out;
    if (glyphs_.empty()) return out;
    const float scale = size / bakeHeight_;
    float pen = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        // Control characters fall below 32, so a line break is drawn as '?' and does not start a
        // new line.
        if (cp < char32_t(kFirstChar) || cp >= char32_t(kFirstChar + kCharCount)) cp = kReplacement;
        const Baked& g = glyphs_[cp - kFirstChar];
        // Characters with an empty box, such as a space, yield no quad but still move the pen.
        if (g.x1 > g.x0 && g.y1 > g.y0) {
            Glyph glyph;
            glyph.min = Vec2(pen + g.x0 * scale, g.y0 * scale);
            glyph.max = Vec2(pen + g.x1 * scale, g.y1 * scale);
            glyph.uvMin = Vec2(g.u0, g.v0);
            glyph.uvMax = Vec2(g.u1, g.v1);
            out.push_back(glyph);
        }
        pen += g.advance * scale;
    }
    return out;
}

// Adds the same advances, with the same '?' fallback, as Layout, so the result is where its pen
// ends. At size 32 over a bake height of 64, an advance of 40 counts 20.
float Font::Measure(std::string_view text, float size) const {
    if (glyphs_.empty()) return 0;
    float width = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp < char32_t(kFirstChar) || cp >= char32_t(kFirstChar + kCharCount)) cp = kReplacement;
        width += glyphs_[cp - kFirstChar].advance;
    }
    return width * size / bakeHeight_;
}

float Font::Ascent(float size) const {
    return ascent_ * size / bakeHeight_;
}

float Font::Descent(float size) const {
    return descent_ * size / bakeHeight_;
}

}  // namespace platform
