/*
 * Turns a TrueType font into a one-channel glyph atlas with a table of boxes, and lays out or
 * measures UTF-8 text from that table. Load hands a file's bytes to FromBytes, which runs
 * TrueTypeCheck over them before stb_truetype parses the tables, then packs the characters and
 * records each one's box, texture coordinates and advance at the bake height. Layout and Measure
 * decode text in the same way and scale those figures by size / bakeHeight_. Default loads one
 * font on first use and may return null.
 */
#include "platform/graphics/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <utility>

#include "platform/log/Log.h"

namespace platform {

namespace {

constexpr int kFirstChar = 32;
// Code points 32 to 255 are baked, 224 in all, so a glyph's place in the table is its code point
// less 32: 'A' (65) is entry 33.
constexpr int kCharCount = 256 - kFirstChar;
// Has to be one of the baked characters, since Layout and Measure index the table with it without
// a second check.
constexpr char32_t kReplacement = U'?';

/// The next code point of `text` from `i` (advanced past it); malformed sequences read as one
/// replacement character per bad byte.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller must pass `i` below the text's size, as this read is not checked.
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
    // The sequence is cut off by the end of the text. Testing this first keeps the loop below from
    // reading past it.
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so what follows is read afresh: C3 followed by 'A'
            // gives '?' and then 'A'.
            ++i;
            return kReplacement;
        }
        // Each following byte brings six bits: C3 A9 starts as 3, and 3 << 6 | 0x29 makes 0xE9,
        // the letter é.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // `kSmallest` is indexed by sequence length. C0 80 decodes to 0, below the 0x80 a two-byte
    // form must reach, so it is refused and its two bytes read as two replacements.
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return cp;
}

/// The tables of a TrueType font that the glyph baker reads, checked against the file's size before it
/// reads them: the baker trusts every offset and count it finds, so a cut or damaged file would make it
/// read (and write) outside its buffers. The checks follow the baker's own reads for the characters
/// baked: the table directory, the header, the metrics, the character map it picks and the outlines of
/// the glyphs it maps to (composites through their parts). What fails is said in a sentence.
class TrueTypeCheck {
public:
    TrueTypeCheck(const std::vector<unsigned char>& data, uint32_t fontStart)
        : data_(data), start_(fontStart) {}

    /// Empty when the characters `first`..`first + count - 1` can be baked; else why not.
    std::string Run(int first, int count) {
        // Comes first because the steps below depend on what it fills in: the glyph count, the
        // glyph offsets and the chosen character map.
        if (!Tables()) return problem_;
        for (int c = first; c < first + count; ++c) {
            int glyph = 0;
            if (!GlyphIndex(c, glyph)) return problem_;
            // Glyph uses this number as an index into `offsets_`, so it has to be in range before
            // the calls below. A character the map lacks arrives here as glyph 0, whose metrics
            // and outline are checked like the others.
            if (glyph < 0 || glyph >= numGlyphs_) {
                return "its character map gives character " + std::to_string(c) + " the glyph " +
                       std::to_string(glyph) + " of " + std::to_string(numGlyphs_);
            }
            if (!Metrics(glyph)) return problem_;
            Extent extent;
            if (!Glyph(glyph, 0, extent)) return problem_;
        }
        return {};
    }

private:
    // A composite can name the same part many times, and its parts can do likewise, so a few bytes
    // can stand for a huge outline: 100 uses of a part that itself uses another 100 times count
    // that one 10,000 times.
    static constexpr int64_t kMaxOutlinePoints = 100000;

    struct Table {
        uint64_t at = 0, length = 0;
        bool found = false;
    };
    /// The smallest box around a glyph's points; `empty` for a glyph without any.
    struct Extent {
        bool empty = true;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        /// The outline points the baker makes of the glyph, its parts' included.
        int64_t vertices = 0;
        void Add(int x, int y) {
            // The first point replaces the zeros of the empty box; otherwise a glyph whose only
            // point is (100, 200) would get a box reaching to the origin.
            if (empty) {
                x0 = x1 = x;
                y0 = y1 = y;
                empty = false;
            }
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    };

    // Returns false so that a check can note its reason and leave in one statement.
    bool Fail(std::string why) {
        problem_ = std::move(why);
        return false;
    }
    /// Reads inside `table` only.
    bool Byte(const Table& table, uint64_t at, uint32_t& value) {
        // The sums are 64-bit and cannot wrap for offsets taken from 32-bit fields. Tables are
        // admitted only when they lie inside the file, so a position inside `table` is also a
        // valid index into `data_`.
        if (at < table.at || at + 1 > table.at + table.length) return false;
        value = data_[size_t(at)];
        return true;
    }
    bool U16(const Table& table, uint64_t at, uint32_t& value) {
        if (at < table.at || at + 2 > table.at + table.length) return false;
        // TrueType numbers are big-endian: the bytes 01 2C give 1 * 256 + 44 = 300.
        value = uint32_t(data_[size_t(at)]) << 8 | data_[size_t(at) + 1];
        return true;
    }
    bool S16(const Table& table, uint64_t at, int& value) {
        uint32_t raw = 0;
        if (!U16(table, at, raw)) return false;
        // Reads the 16 bits as two's complement: FF 38 is 65336 unsigned and becomes -200.
        value = int(int16_t(uint16_t(raw)));
        return true;
    }
    bool U32(const Table& table, uint64_t at, uint32_t& value) {
        uint32_t high = 0, low = 0;
        if (!U16(table, at, high) || !U16(table, at + 2, low)) return false;
        value = high << 16 | low;
        return true;
    }

    bool Tables() {
        // Treats the whole file as one table, so the directory goes through the same bounded
        // readers as everything else.
        const Table file{0, data_.size(), true};
        uint32_t tables = 0;
        if (!U16(file, uint64_t(start_) + 4, tables))
            return Fail("it is too short for a font's table directory");
        // The directory is a 12-byte header and 16 bytes a table: ten tables at the start of a
        // file need 172 bytes.
        if (uint64_t(start_) + 12 + 16 * uint64_t(tables) > data_.size())
            return Fail("its table directory runs past the end of the file");
        for (uint32_t i = 0; i < tables; ++i) {
            const uint64_t entry = uint64_t(start_) + 12 + 16 * uint64_t(i);
            const std::string tag(reinterpret_cast<const char*>(data_.data() + entry), 4);
            uint32_t at = 0, length = 0;
            // The results of these two reads can be dropped, because the directory's full length
            // was compared with the file above.
            U32(file, entry + 8, at);
            U32(file, entry + 12, length);
            // Added in 64 bits, since an offset and a length that each fit 32 bits can wrap to a
            // small sum. This applies to each entry of the directory, also to tables the check has
            // no other use for.
            if (uint64_t(at) + length > data_.size()) {
                return Fail("its table '" + tag + "' runs past the end of the file (" +
                            std::to_string(uint64_t(at) + length) + " of " + std::to_string(data_.size()) +
                            " bytes)");
            }
            // The baker takes the first table of each name.
            Table* slot = tag == "cmap"   ? &cmap_
                          : tag == "head" ? &head_
                          : tag == "hhea" ? &hhea_
                          : tag == "hmtx" ? &hmtx_
                          : tag == "loca" ? &loca_
                          : tag == "glyf" ? &glyf_
                          : tag == "maxp" ? &maxp_
                                          : nullptr;
            if (slot != nullptr && !slot->found) *slot = Table{at, length, true};
        }
        const std::pair<const Table*, const char*> needed[] = {
            {&cmap_, "cmap"}, {&head_, "head"}, {&hhea_, "hhea"}, {&hmtx_, "hmtx"},
            {&maxp_, "maxp"}, {&glyf_, "glyf"}, {&loca_, "loca"}};
        for (const auto& [table, name] : needed) {
            if (!table->found)
                return Fail(std::string("it has no '") + name + "' table (only TrueType outlines are read)");
        }
        uint32_t locFormat = 0, glyphs = 0, longMetrics = 0;
        int ascent = 0, descent = 0;
        if (!U16(head_, head_.at + 50, locFormat) || locFormat > 1)
            return Fail("its 'head' table is too short or gives no known glyph index format");
        if (!U16(maxp_, maxp_.at + 4, glyphs) || glyphs == 0) return Fail("its 'maxp' table gives no glyphs");
        if (!S16(hhea_, hhea_.at + 4, ascent) || !S16(hhea_, hhea_.at + 6, descent) ||
            !U16(hhea_, hhea_.at + 34, longMetrics)) {
            return Fail("its 'hhea' table is too short");
        }
        // The bake scale is the wanted height divided by this difference, so zero would divide by
        // zero and a negative one would turn glyphs over.
        if (ascent - descent <= 0) return Fail("its line has no height (ascent not above descent)");
        // A count of zero is refused too, because Metrics looks up entry `longMetrics_ - 1`, which
        // would wrap around.
        if (longMetrics == 0 || 4 * uint64_t(longMetrics) > hmtx_.length)
            return Fail("its 'hmtx' table is shorter than its 'hhea' table says");
        longLoca_ = locFormat == 1;
        numGlyphs_ = int(glyphs);
        longMetrics_ = longMetrics;
        // Every glyph's place in 'glyf', in order and inside it.
        const uint64_t entryBytes = longLoca_ ? 4 : 2;
        // There is one entry more than there are glyphs, as a glyph's length is the distance to
        // the next entry.
        if ((uint64_t(glyphs) + 1) * entryBytes > loca_.length)
            return Fail("its 'loca' table is shorter than its " + std::to_string(glyphs) + " glyphs need");
        offsets_.resize(size_t(glyphs) + 1);
        for (uint32_t i = 0; i <= glyphs; ++i) {
            uint32_t offset = 0;
            if (longLoca_) {
                U32(loca_, loca_.at + 4 * uint64_t(i), offset);
            } else {
                U16(loca_, loca_.at + 2 * uint64_t(i), offset);
                // The short form stores half the offset: 150 stands for byte 300.
                offset *= 2;
            }
            // Offsets may repeat but not fall, which keeps `end - begin` in Glyph from wrapping
            // below zero.
            if (offset > glyf_.length || (i > 0 && offset < offsets_[i - 1]))
                return Fail("its 'loca' table puts glyph " + std::to_string(i) + " outside its 'glyf' table");
            offsets_[i] = offset;
        }
        // The character map the baker picks: the last of Unicode or Microsoft's Unicode encodings.
        uint32_t maps = 0;
        if (!U16(cmap_, cmap_.at + 2, maps) || 4 + 8 * uint64_t(maps) > cmap_.length)
            return Fail("its 'cmap' table is shorter than its list of character maps");
        bool picked = false;
        for (uint32_t i = 0; i < maps; ++i) {
            const uint64_t record = cmap_.at + 4 + 8 * uint64_t(i);
            uint32_t platform = 0, encoding = 0, offset = 0;
            U16(cmap_, record, platform);
            U16(cmap_, record + 2, encoding);
            U32(cmap_, record + 4, offset);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                map_ = cmap_.at + offset;
                picked = true;
            }
        }
        if (!picked) return Fail("it has no Unicode character map");
        uint32_t format = 0;
        // Also proves that `map_` lies inside 'cmap'; the subtraction from the table's end in
        // GlyphIndex relies on that.
        if (!U16(cmap_, map_, format)) return Fail("its character map lies outside its 'cmap' table");
        if (format != 0 && format != 4 && format != 6 && format != 12 && format != 13)
            return Fail("its character map is of format " + std::to_string(format) + ", which is not read");
        format_ = format;
        return true;
    }

    /// The glyph of character `c`, as the baker looks it up, every read inside 'cmap'.
    bool GlyphIndex(int c, int& glyph) {
        const auto broken = [&] {
            return Fail("its character map runs past its table (at character " + std::to_string(c) + ")");
        };
        const uint64_t m = map_;
        uint32_t value = 0;
        // Stays 0, the font's glyph for missing characters, when the map has no entry for `c`.
        // That is a success; false means a read that leaves the table.
        glyph = 0;
        if (format_ == 0) {
            uint32_t bytes = 0;
            if (!U16(cmap_, m + 2, bytes)) return broken();
            // The length counts the 6-byte header too: 262 bytes leave 256 entries, for characters
            // 0 to 255.
            if (c < int(bytes) - 6) {
                if (!Byte(cmap_, m + 6 + uint64_t(c), value)) return broken();
                glyph = int(value);
            }
            return true;
        }
        if (format_ == 6) {
            uint32_t firstCode = 0, entries = 0;
            if (!U16(cmap_, m + 6, firstCode) || !U16(cmap_, m + 8, entries)) return broken();
            // With a first code of 32 and 95 entries the map covers 32 to 126, and 'A' (65) reads
            // entry 33.
            if (uint32_t(c) >= firstCode && uint32_t(c) < firstCode + entries) {
                if (!U16(cmap_, m + 10 + 2 * uint64_t(uint32_t(c) - firstCode), value)) return broken();
                glyph = int(value);
            }
            return true;
        }
        if (format_ == 4) {
            uint32_t segX2 = 0, rangeX2 = 0, selector = 0, shiftX2 = 0;
            if (!U16(cmap_, m + 6, segX2) || !U16(cmap_, m + 8, rangeX2) || !U16(cmap_, m + 10, selector) ||
                !U16(cmap_, m + 12, shiftX2)) {
                return broken();
            }
            // The baker's own binary search, in its own 16- and 32-bit unsigned sums.
            const uint16_t segments = uint16_t(segX2 >> 1), shift = uint16_t(shiftX2 >> 1);
            uint16_t range = uint16_t(rangeX2 >> 1), steps = uint16_t(selector);
            const uint32_t endCount = uint32_t(m + 14);
            uint32_t search = endCount;
            if (!U16(cmap_, uint32_t(search + shift * 2u), value)) return broken();
            if (uint32_t(c) >= value) search += shift * 2u;
            search -= 2;
            // Finds the first segment whose end code is not below `c`. Take ends 50, 100, 150,
            // 200, 65535 and c = 120, with range 4, two steps and shift 1: the test at 100 moves
            // on by one item and the step back undoes it, 120 is not above 150, then it is above
            // 100, so `search` moves one item on. The final step forward gives item 2, the segment
            // that ends at 150.
            while (steps != 0) {
                range = uint16_t(range >> 1);
                if (!U16(cmap_, uint32_t(search + range * 2u), value)) return broken();
                if (uint32_t(c) > value) search += range * 2u;
                --steps;
            }
            search += 2;
            const auto item = uint16_t((search - endCount) >> 1);
            uint32_t start = 0, last = 0, rangeOffset = 0;
            if (!U16(cmap_, uint32_t(m + 14 + segments * 2u + 2 + 2u * item), start) ||
                !U16(cmap_, uint32_t(endCount + 2u * item), last)) {
                return broken();
            }
            // The character falls in a gap between segments, so it keeps glyph 0.
            if (uint32_t(c) < start || uint32_t(c) > last) return true;
            if (!U16(cmap_, uint32_t(m + 14 + segments * 6u + 2 + 2u * item), rangeOffset)) return broken();
            if (rangeOffset == 0) {
                int delta = 0;
                if (!S16(cmap_, uint32_t(m + 14 + segments * 4u + 2 + 2u * item), delta)) return broken();
                // The sum is taken modulo 65536: character 65 with delta -36 gives glyph 29, and a
                // sum below zero wraps to a high number that Run then holds against the glyph
                // count.
                glyph = int(uint16_t(c + delta));
                return true;
            }
            // The range offset counts from its own place in the table: with an offset of 10 and a
            // character 2 past the segment's start, the glyph number lies 10 + 4 = 14 bytes after
            // the range offset itself.
            if (!U16(cmap_,
                     uint32_t(rangeOffset + (uint32_t(c) - start) * 2 + m + 14 + segments * 6u + 2 +
                              2u * item),
                     value)) {
                return broken();
            }
            glyph = int(value);
            return true;
        }
        // Formats 12 and 13: groups of characters, searched by halves.
        uint32_t groups = 0;
        if (!U32(cmap_, m + 12, groups)) return broken();
        // Covers the whole list of groups at once, which is why the reads inside the search ignore
        // their results.
        if (16 + 12 * uint64_t(groups) > cmap_.at + cmap_.length - m) return broken();
        int64_t low = 0, high = groups;
        while (low < high) {
            const int64_t mid = low + ((high - low) >> 1);
            uint32_t first = 0, last = 0, start = 0;
            U32(cmap_, m + 16 + uint64_t(mid) * 12, first);
            U32(cmap_, m + 16 + uint64_t(mid) * 12 + 4, last);
            if (uint32_t(c) < first) {
                high = mid;
            } else if (uint32_t(c) > last) {
                low = mid + 1;
            } else {
                U32(cmap_, m + 16 + uint64_t(mid) * 12 + 8, start);
                // Format 12 numbers glyphs onward through a group, while format 13 gives one glyph
                // to all of it. In a group 65 to 90 that starts at glyph 36, 'C' (67) gets 38
                // under format 12 and 36 under format 13.
                const int64_t found = format_ == 12 ? int64_t(start) + (c - int64_t(first)) : int64_t(start);
                // A number too large for an int becomes -1, which Run refuses, instead of being
                // narrowed to one that might look valid.
                glyph = found > std::numeric_limits<int>::max() ? -1 : int(found);
                return true;
            }
        }
        return true;
    }

    bool Metrics(int glyph) {
        // The first `longMetrics_` glyphs have 4 bytes each, a width and a side bearing; the rest
        // have only a 2-byte bearing and share the last width. With 100 long entries, glyph 105
        // lies at 400 + 2 * 5 = 410. That shared width is why the last long entry is read as well.
        const uint64_t at = uint32_t(glyph) < longMetrics_ ? hmtx_.at + 4 * uint64_t(glyph)
                                                           : hmtx_.at + 4 * uint64_t(longMetrics_) +
                                                                 2 * uint64_t(glyph - int(longMetrics_));
        uint32_t value = 0;
        if (!U16(hmtx_, at, value) || !U16(hmtx_, hmtx_.at + 4 * uint64_t(longMetrics_ - 1), value))
            return Fail("its 'hmtx' table has no width for glyph " + std::to_string(glyph));
        return true;
    }

    /// Checks the outline of `glyph` (and of the glyphs a composite is made of) inside its own bytes of
    /// 'glyf', its points inside the box it declares; `extent` gets the box around its points.
    bool Glyph(int glyph, int depth, Extent& extent) {
        extent = Extent{};
        // Glyphs that passed are remembered with their extent, so a letter used in many accented
        // characters is walked once.
        if (auto known = checked_.find(glyph); known != checked_.end()) {
            extent = known->second;
            return true;
        }
        // A glyph enters `checked_` only when it is finished, so one that contains itself would
        // not be found there and would recurse without end but for this limit.
        if (depth > 8) return Fail("its composite glyphs are made of each other, or nest too deep");
        const std::string name = "its glyph " + std::to_string(glyph);
        const uint64_t begin = glyf_.at + offsets_[size_t(glyph)],
                       end = glyf_.at + offsets_[size_t(glyph) + 1];
        // Two equal offsets mean a glyph without an outline, as a space usually has. It passes
        // with an empty extent.
        if (begin == end) {
            checked_.emplace(glyph, extent);
            return true;
        }
        // Narrows the readers to this glyph's own bytes, so an outline that runs on into its
        // neighbour's data is refused too.
        const Table bytes{begin, end - begin, true};
        int contours = 0, boxX0 = 0, boxY0 = 0, boxX1 = 0, boxY1 = 0;
        if (!S16(bytes, begin, contours) || !S16(bytes, begin + 2, boxX0) || !S16(bytes, begin + 4, boxY0) ||
            !S16(bytes, begin + 6, boxX1) || !S16(bytes, begin + 8, boxY1)) {
            return Fail(name + " is shorter than a glyph's header");
        }
        if (boxX0 > boxX1 || boxY0 > boxY1) return Fail(name + " declares an inside-out box");
        const auto inBox = [&](int x, int y, int slack) {
            return x >= boxX0 - slack && x <= boxX1 + slack && y >= boxY0 - slack && y <= boxY1 + slack;
        };
        const auto broken = [&] { return Fail(name + " runs past its end"); };
        if (contours > 0) {
            const uint64_t ends = begin + 10;
            uint32_t points = 0, previous = 0, instructions = 0;
            for (int k = 0; k < contours; ++k) {
                uint32_t last = 0;
                if (!U16(bytes, ends + 2 * uint64_t(k), last)) return broken();
                // Each contour gives the index of its last point. Strictly rising indices mean
                // that no contour is empty and that the last index plus one is the number of
                // points, at most 65536.
                if (k > 0 && last <= previous) return Fail(name + " has contours out of order");
                previous = last;
            }
            points = previous + 1;
            if (!U16(bytes, ends + 2 * uint64_t(contours), instructions)) return broken();
            // Hinting instructions are stepped over unread. A count that is too large puts `at`
            // past the glyph's end, and the first flag read then fails.
            uint64_t at = ends + 2 * uint64_t(contours) + 2 + instructions;
            std::vector<uint8_t> flags(points);
            uint32_t flag = 0, repeat = 0;
            for (uint32_t i = 0; i < points; ++i) {
                // A flag with bit 8 set is followed by a count of further points that share it: a
                // count of 3 covers four points, this one and the three that count `repeat` down
                // to 0.
                if (repeat == 0) {
                    if (!Byte(bytes, at++, flag)) return broken();
                    if ((flag & 8) != 0 && !Byte(bytes, at++, repeat)) return broken();
                } else {
                    --repeat;
                }
                flags[i] = uint8_t(flag);
            }
            std::vector<int> xs(points), ys(points);
            // The x steps of all points come before the y steps, so `at` runs on from one axis to
            // the next.
            for (int axis = 0; axis < 2; ++axis) {
                const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
                int32_t value = 0;
                for (uint32_t i = 0; i < points; ++i) {
                    // For a one-byte step the second bit is the sign: byte 10 moves by +10 when it
                    // is set and by -10 when not. Without the short bit the same bit means that
                    // the coordinate stays as it was and takes no bytes; otherwise a signed 16-bit
                    // step follows.
                    if ((flags[i] & shortBit) != 0) {
                        uint32_t delta = 0;
                        if (!Byte(bytes, at++, delta)) return broken();
                        value += (flags[i] & sameBit) != 0 ? int32_t(delta) : -int32_t(delta);
                    } else if ((flags[i] & sameBit) == 0) {
                        int delta = 0;
                        if (!S16(bytes, at, delta)) return broken();
                        at += 2;
                        value += delta;
                    }
                    (axis == 0 ? xs : ys)[i] = int(int16_t(uint16_t(uint32_t(value))));
                }
            }
            for (uint32_t i = 0; i < points; ++i) {
                // The baker sizes a glyph's bitmap by the declared box, so a point outside it
                // would be drawn outside the bitmap.
                if (!inBox(xs[i], ys[i], 0)) return Fail(name + " has points outside the box it declares");
                extent.Add(xs[i], ys[i]);
            }
            // A last contour of one point off the curve would make the baker look one point past them.
            uint32_t lastStart = 0;
            // The last contour starts one past the end of the one before it: with ends 3 and 7 it
            // starts at 4. A single contour starts at 0.
            if (contours >= 2 && U16(bytes, ends + 2 * uint64_t(contours - 2), lastStart)) ++lastStart;
            if (lastStart == points - 1 && (flags[points - 1] & 1) == 0)
                return Fail(name + " ends in a contour of one point off the curve");
            // Allows two extra vertices a contour, for closing it and for points added between
            // curves: four points in one contour count as 6.
            extent.vertices = int64_t(points) + 2 * int64_t(contours);
        } else if (contours < 0) {
            uint64_t at = begin + 10;
            for (bool more = true; more;) {
                uint32_t flag = 0;
                int part = 0;
                if (!U16(bytes, at, flag) || !S16(bytes, at + 2, part)) return broken();
                at += 4;
                // Must precede the recursive call, which indexes `offsets_` with this number.
                if (part < 0 || part >= numGlyphs_)
                    return Fail(name + " is made of glyph " + std::to_string(part) +
                                ", which it does not have");
                if ((flag & 2) == 0) return Fail(name + " places its parts by points, which is not read");
                // A 2 x 2 matrix in the first four values and an offset in the last two, starting
                // as the identity for parts that give no scale.
                float m[6] = {1, 0, 0, 1, 0, 0};
                int a = 0, b = 0;
                // Bit 1 chooses two 16-bit offsets over two signed bytes; a byte FE means -2.
                if ((flag & 1) != 0) {
                    if (!S16(bytes, at, a) || !S16(bytes, at + 2, b)) return broken();
                    at += 4;
                } else {
                    uint32_t ua = 0, ub = 0;
                    if (!Byte(bytes, at, ua) || !Byte(bytes, at + 1, ub)) return broken();
                    a = int(int8_t(uint8_t(ua)));
                    b = int(int8_t(uint8_t(ub)));
                    at += 2;
                }
                m[4] = float(a);
                m[5] = float(b);
                const auto scale = [&](float& out) {
                    int raw = 0;
                    if (!S16(bytes, at, raw)) return false;
                    at += 2;
                    // The scale is a fixed-point number with 14 fraction bits: raw 16384 is 1.0,
                    // 8192 is 0.5 and -16384 mirrors.
                    out = float(raw) / 16384.0f;
                    return true;
                };
                // A part gives one scale for both axes, one for each, or the full matrix, and the
                // flags are tried in that order. The values read here move `at`, so a wrong choice
                // would misplace the next part as well.
                if ((flag & 8) != 0) {
                    if (!scale(m[0])) return broken();
                    m[3] = m[0];
                } else if ((flag & 0x40) != 0) {
                    if (!scale(m[0]) || !scale(m[3])) return broken();
                } else if ((flag & 0x80) != 0) {
                    if (!scale(m[0]) || !scale(m[1]) || !scale(m[2]) || !scale(m[3])) return broken();
                }
                Extent inner;
                if (!Glyph(part, depth + 1, inner)) return false;
                if (!inner.empty) {
                    // Placed as the baker places a part's points.
                    const float mx = std::sqrt(m[0] * m[0] + m[1] * m[1]);
                    const float my = std::sqrt(m[2] * m[2] + m[3] * m[3]);
                    // Placement is linear, so the four placed corners of the part's box enclose
                    // all of its placed points and the points need not be walked again.
                    for (int corner = 0; corner < 4; ++corner) {
                        const float x = float((corner & 1) != 0 ? inner.x1 : inner.x0);
                        const float y = float((corner & 2) != 0 ? inner.y1 : inner.y0);
                        const float px = mx * (m[0] * x + m[2] * y + m[4]);
                        const float py = my * (m[1] * x + m[3] * y + m[5]);
                        // The range is tested before the casts to int, and keeps placed
                        // coordinates within 16 bits. One unit of slack allows for the fraction
                        // the cast drops: -10.5 becomes -10.
                        if (!(px > -32768.0f && px < 32767.0f && py > -32768.0f && py < 32767.0f) ||
                            !inBox(int(px), int(py), 1)) {
                            return Fail(name + " places a part outside the box it declares");
                        }
                        extent.Add(int(px), int(py));
                    }
                }
                extent.vertices += inner.vertices;
                if (extent.vertices > kMaxOutlinePoints)
                    return Fail(name + " is made of more than " + std::to_string(kMaxOutlinePoints) +
                                " points");
                // Bit 0x20 says that another part follows. A list that never ends is stopped by
                // the reads, which fail at the glyph's end.
                more = (flag & 0x20) != 0;
            }
        }
        checked_.emplace(glyph, extent);
        return true;
    }

    // Kept by reference, so the bytes must outlive the check.
    const std::vector<unsigned char>& data_;
    const uint32_t start_;
    std::string problem_;
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_;
    bool longLoca_ = false;
    int numGlyphs_ = 0;
    uint32_t longMetrics_ = 0;
    // One entry more than there are glyphs, in bytes from the start of 'glyf'.
    std::vector<uint32_t> offsets_;
    uint64_t map_ = 0;
    uint32_t format_ = 0;
    std::map<int, Extent> checked_;
};

}  // namespace

Result<std::unique_ptr<Font>> Font::Load(const std::filesystem::path& file, float bakeHeight) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure{file.string() + ": cannot open the font file"};
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(data), file.string(), bakeHeight);
}

Result<std::unique_ptr<Font>> Font::FromBytes(std::vector<unsigned char> data, const std::string& display,
                                              float bakeHeight) {
    if (data.empty()) return Failure{display + ": the font file is empty"};
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(bakeHeight > 0 && bakeHeight <= kMaxBakeHeight))
        return Failure{display + ": the bake height must be above 0 and at most " +
                       std::to_string(kMaxBakeHeight)};
    // The reader looks at the first 16 bytes for the kind of file before anything else.
    if (data.size() < 16) return Failure{display + ": not a TrueType font (too short)"};

    // In a font collection index 0 is its first font, which need not start at byte 0, so this
    // offset goes along to the check, the parser and the packer. A negative result means that the
    // bytes are no known kind of font.
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0) return Failure{display + ": not a TrueType font"};
    if (std::string problem = TrueTypeCheck(data, uint32_t(offset)).Run(kFirstChar, kCharCount);
        !problem.empty()) {
        return Failure{display + ": a damaged font: " + problem};
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), offset)) return Failure{display + ": not a TrueType font"};
    // Pixels for one font unit: an ascent of 1900 and a descent of -500 at a height of 48 give 48
    // / 2400 = 0.02.
    const float bakeScale = stbtt_ScaleForPixelHeight(&info, bakeHeight);
    // A glyph larger than the atlas would be packed all the same and drawn past its edge.
    for (int c = kFirstChar; c < kFirstChar + kCharCount; ++c) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, c, bakeScale, bakeScale, &x0, &y0, &x1, &y1);
        if (int64_t(x1) - x0 > kMaxGlyphPixels || int64_t(y1) - y0 > kMaxGlyphPixels) {
            return Failure{display + ": a damaged font: character " + std::to_string(c) + " is " +
                           std::to_string(int64_t(x1) - x0) + " x " + std::to_string(int64_t(y1) - y0) +
                           " pixels at a line of " + std::to_string(int(bakeHeight)) + " pixels"};
        }
    }

    auto font = std::unique_ptr<Font>(new Font());
    font->bakeHeight_ = bakeHeight;
    const float scale = bakeScale;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent_ = float(ascent) * scale;
    font->descent_ = float(descent) * scale;

    // Grow the atlas until every character fits; a pixel of padding keeps scaled glyphs from bleeding.
    std::vector<stbtt_packedchar> packed(kCharCount);
    // Tries sides of 256, 512, 1024, 2048 and 4096. Each try packs the whole range anew into a
    // zeroed buffer, as a failed one may have drawn some of the glyphs.
    for (int side = 256;; side *= 2) {
        if (side > 4096) return Failure{display + ": the glyphs do not fit a 4096-pixel atlas"};
        std::vector<uint8_t> pixels(size_t(side) * size_t(side), 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, pixels.data(), side, side, 0, 1, nullptr)) {
            return Failure{display + ": cannot start packing glyphs"};
        }
        const int ok = stbtt_PackFontRange(&pack, data.data(), offset, bakeHeight, kFirstChar, kCharCount,
                                           packed.data());
        // Ends the packing before the result is looked at, so its working memory is released on a
        // failed try as well.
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
        // Changing the sign also swaps the edges: yoff -20 and yoff2 5 become y0 = -5 and y1 = 20,
        // so y0 stays the lower one.
        g.y0 = -p.yoff2;
        g.y1 = -p.yoff;
        g.u0 = float(p.x0) * invW;
        // The atlas rows are not turned over: v0 belongs to the glyph's top row and so goes with
        // y1, not y0.
        g.v0 = float(p.y0) * invH;
        g.u1 = float(p.x1) * invW;
        g.v1 = float(p.y1) * invH;
        g.advance = p.xadvance;
    }
    return font;
}

Result<std::unique_ptr<Font>> Font::LoadFirst(const std::vector<std::filesystem::path>& files) {
    std::string problems;
    for (size_t i = 0; i < files.size(); ++i) {
        auto loaded = Load(files[i]);
        if (loaded) return loaded;
        // A failure is logged only when another file is left to try; the last one reaches the
        // caller in the returned error, joined to those before it.
        if (i + 1 < files.size()) {
            Log::Warning(loaded.error() + "; the interface takes the next font, " + files[i + 1].string());
        }
        problems += (problems.empty() ? "" : "; ") + loaded.error();
    }
    return Failure{problems.empty() ? std::string("no font was given") : problems};
}

const Font* Font::Default() {
    // Runs once, on the first call. A failure is kept as well: later calls return null without
    // another try or another log line.
    static const std::unique_ptr<Font> font = [] {
        const std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";
        auto loaded = LoadFirst({folder / "DejaVuSans.ttf", folder / "DejaVuSansCondensed.ttf",
                                 folder / "DejaVuSerif.ttf", folder / "DejaVuSansMono.ttf"});
        if (!loaded) {
            Log::Error("The interface font is missing (" + loaded.error() +
                       "); install fonts-dejavu-core. Screen text will not be drawn.");
            return std::unique_ptr<Font>();
        }
        return std::move(*loaded);
    }();
    return font.get();
}

// Places glyphs along one baseline at y = 0, starting from x = 0, with y up. There is no line
// breaking: a newline is below 32 and comes out as '?'. At size 24 from a bake height of 48 the
// scale is 0.5, so an advance of 20 moves the pen by 10.
std::vector<Font::Glyph> Font::Layout(std::string_view text, float size) const {
    std::vector<Glyph> out;
    if (glyphs_.empty()) return out;
    const float scale = size / bakeHeight_;
    float pen = 0;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        // Keeps the index below inside the table, whatever the text holds.
        if (cp < char32_t(kFirstChar) || cp >= char32_t(kFirstChar + kCharCount)) cp = kReplacement;
        const Baked& g = glyphs_[cp - kFirstChar];
        // A glyph without area, such as a space, only moves the pen, so the result can hold fewer
        // entries than the text has characters.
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

// Has to map characters exactly as Layout does, so that the width matches where Layout's pen ends
// up. It is the sum of advances, not the extent of the drawn boxes, and so counts a trailing
// space.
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

// Usually negative, as it is measured up from the baseline. The bake scale is the bake height over
// ascent minus descent, so Ascent(size) - Descent(size) comes to `size`, apart from rounding.
float Font::Descent(float size) const {
    return descent_ * size / bakeHeight_;
}

}  // namespace platform
