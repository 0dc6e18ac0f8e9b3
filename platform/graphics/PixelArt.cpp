// The pixel-art reader. Line-oriented: "#" comments before "colors", keywords (size, bpp, hotspot, colors, pixels), a colour
// legend of one character each, then exactly Height rows of exactly Width characters.
#include "platform/graphics/PixelArt.h"

#include <array>
#include <charconv>

#include "platform/core/Convert.h"
#include "resources/Resources.h"

namespace {

// Only the right end loses '\r', so text with CRLF line ends parses like LF text. Blanks also go
// from both ends of pixel rows, and Words splits on them, so a space or tab can't serve as a
// legend character.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The returned views point into the buffer behind s, which must outlive them. A run of blanks
// counts as one separator.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Succeeds only if the number uses up the whole word: "16px" stops at 'p' and is refused, though v
// already holds 16 by then.
bool ParseInt(std::string_view s, int32_t& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Mask starts as opaque, so an ordinary colour only has to set Pixel.
struct TLegend {
    bool Defined = false;
    uint32_t Pixel = 0;
    uint8_t Mask = 1;
};

}  // namespace

// One pass over the lines; section moves only forward, from Header to Colours to Rows, and decides
// how a line is read.
TPixelArt ParsePixelArt(std::string_view text, const std::string& resourceName, const std::string& kind) {
    bool cursor = kind == "cursor";
    int lineNo = 0;
    // Always throws, so the code after each check may rely on the condition it tested. lineNo is
    // captured by reference and gives the line being read.
    auto fail = [&](const std::string& problem) -> void {
        throw EResourceError("Resource \"" + resourceName + "\" line " + std::to_string(lineNo) + ": " + problem);
    };
    TPixelArt art;
    bool haveSize = false, haveBpp = false, haveHot = false;
    // Indexed by the character as uint8_t, because a plain char above 127 could be a negative
    // index.
    std::array<TLegend, 256> legend{};
    int colours = 0;
    enum { Header, Colours, Rows } section = Header;
    int32_t row = 0;

    size_t pos = 0;
    // The equality lets an empty text, or the empty piece after a final newline, count as a line;
    // pos then becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = TrimView(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        // After "colors" a leading '#' is data, so '#' can be a legend character. Blank lines are
        // skipped in each section, even between pixel rows.
        if (line.empty() || (line.front() == '#' && section == Header)) {
            if (pos > text.size()) break;
            continue;
        }
        if (section == Rows) {
            // This check and the width check below keep row * Width + x inside Pixels and Mask.
            if (row >= art.Height) fail("more than " + std::to_string(art.Height) + " pixel rows");
            if (int32_t(line.size()) != art.Width)
                fail("row has " + std::to_string(line.size()) + " characters, expected " + std::to_string(art.Width));
            for (int32_t x = 0; x < art.Width; ++x) {
                const TLegend& l = legend[uint8_t(line[size_t(x)])];
                if (!l.Defined) fail(std::string("character '") + line[size_t(x)] + "' is not in the colour legend");
                art.Pixels[size_t(row * art.Width + x)] = l.Pixel;
                if (cursor) art.Mask[size_t(row * art.Width + x)] = l.Mask;
            }
            ++row;
            continue;
        }
        std::vector<std::string_view> w = Words(line);
        // The line isn't blank, so w[0] exists. A colour's first word is one character long, so
        // "pixels" can't be mistaken for one.
        if (section == Colours && w[0] != "pixels") {
            if (w.size() != 2 || w[0].size() != 1) fail("a colour is a character and a colour value");
            TLegend& l = legend[uint8_t(w[0][0])];
            if (l.Defined) fail(std::string("character '") + w[0][0] + "' is defined twice");
            l.Defined = true;
            // Neither word counts towards the colour limit. In a bitmap they fall through to the
            // hex branch and are refused.
            if (cursor && (w[1] == "none" || w[1] == "invert")) {
                l.Mask = w[1] == "none" ? 0 : 2;
                l.Pixel = 0;
            } else {
                uint32_t v = 0;
                auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), v, 16);
                if (w[1].size() != 6 || ec != std::errc() || p != w[1].data() + w[1].size())
                    fail("colour \"" + std::string(w[1]) + "\" is not six hex digits RRGGBB");
                if (art.BitsPerPixel == 1 && v != 0 && v != 0xFFFFFF) fail("a 1-bit picture has only 000000 and ffffff");
                l.Pixel = v;
                ++colours;
                // Counts legend entries, not distinct values: with 4 bpp the limit is 1 << 4 = 16,
                // and a 17th entry fails even if it repeats a colour. Testing for 8 or less first
                // also avoids a shift by 32.
                if (art.BitsPerPixel <= 8 && colours > (1 << art.BitsPerPixel))
                    fail("more colours than " + std::to_string(art.BitsPerPixel) + " bits per pixel hold");
            }
            continue;
        }
        if (w[0] == "size") {
            // The upper limit keeps the pixel count at 4096 * 4096 = 16777216 or less, which fits
            // the int32_t index used for the rows.
            if (w.size() != 3 || !ParseInt(w[1], art.Width) || !ParseInt(w[2], art.Height) || art.Width <= 0 ||
                art.Height <= 0 || art.Width > 4096 || art.Height > 4096)
                fail("size needs a width and a height from 1 to 4096");
            haveSize = true;
        } else if (w[0] == "bpp") {
            int32_t b = 0;
            if (w.size() != 2 || !ParseInt(w[1], b) || (b != 1 && b != 4 && b != 8 && b != 24 && b != 32))
                fail("bpp is 1, 4, 8, 24 or 32");
            art.BitsPerPixel = b;
            haveBpp = true;
        } else if (w[0] == "hotspot" && cursor) {
            // The range is checked only after the last line, since hotspot may come before size.
            if (w.size() != 3 || !ParseInt(w[1], art.HotSpot.X) || !ParseInt(w[2], art.HotSpot.Y))
                fail("hotspot needs x and y");
            haveHot = true;
        } else if (w[0] == "colors" && section == Header) {
            if (!haveSize) fail("size must come before colors");
            // A cursor may leave out bpp and keeps the default of 32, which sets no colour limit.
            if (!cursor && !haveBpp) fail("bpp must come before colors");
            section = Colours;
        } else if (w[0] == "pixels" && section == Colours) {
            if (w.size() != 1) fail("nothing may follow \"pixels\" on its line");
            // Width and Height are final here: once "colors" is read, a "size" line is refused as
            // a malformed colour.
            art.Pixels.assign(size_t(art.Width) * size_t(art.Height), 0);
            if (cursor) art.Mask.assign(art.Pixels.size(), 1);
            section = Rows;
        } else {
            fail("unexpected \"" + std::string(w[0]) + "\"");
        }
        if (pos > text.size()) break;
    }
    if (section != Rows) fail(section == Header ? "no colors section" : "no pixels section");
    // Surplus rows were refused in the loop, so a difference here means too few.
    if (row != art.Height) fail("only " + std::to_string(row) + " of " + std::to_string(art.Height) + " pixel rows");
    if (cursor) {
        if (!haveHot) fail("a cursor needs a hotspot");
        if (!PtInRect(Rect(0, 0, art.Width, art.Height), art.HotSpot)) fail("hotspot lies outside the cursor");
    }
    return art;
}

// Errors carry the name stored in the entry, not the one asked for. The text is parsed in place
// with its length from Size, so it needs no terminating zero, and the result keeps no pointer into
// it.
TPixelArt LoadPixelArt(const std::string& name, const std::string& kind) {
    const TResourceEntry* e = FindResource(kind, name);
    if (!e) throw EResNotFound("Resource " + name + " not found");
    return ParsePixelArt(std::string_view(reinterpret_cast<const char*>(e->Data), e->Size), e->Name, kind);
}
