// Font lookup through fontconfig and glyph rendering through FreeType. Faces are shared per
// (family, height, style); each keeps its 256 Windows-1252 glyphs once rendered.
#include "platform/graphics/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/Convert.h"

namespace detail {

// Only 0x80 to 0x9F need the table: 0x80 gives High[0], 0x20AC, while 0x41 is returned as it is.
uint32_t CodePointOf(uint8_t ch) {
    static constexpr uint16_t High[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return ch >= 0x80 && ch < 0xA0 ? High[ch - 0x80] : ch;
}

}  // namespace detail

namespace {

std::vector<std::string> ExcludedFamilies;
// Raised whenever faces are destroyed. A TFont compares it with the value of its last lookup
// before using its stored face pointer.
uint32_t Generation = 1;

bool IsExcluded(const std::string& family) {
    for (const std::string& f : ExcludedFamilies)
        if (SameText(f, family)) return true;
    return false;
}

// Families that stand for the platform's standard faces; they never name a real file here.
std::string StandInFor(const std::string& family) {
    // A name in these lists is replaced even if a font of that name is installed. Other names
    // return an empty string and are tried as they are.
    static const char* const Sans[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Arial",
                                       "Helvetica", "Tahoma", "Verdana", "System", "Sans Serif",
                                       "sans", "sans-serif", "Small Fonts"};
    static const char* const Serif[] = {"MS Serif", "Times New Roman", "Times", "serif"};
    static const char* const Mono[] = {"Courier New", "Courier", "Fixedsys", "Terminal",
                                       "Lucida Console", "monospace"};
    for (const char* f : Sans) if (SameText(family, f)) return "Liberation Sans";
    for (const char* f : Serif) if (SameText(family, f)) return "Liberation Serif";
    for (const char* f : Mono) if (SameText(family, f)) return "Liberation Mono";
    return {};
}

// The file of an installed family (exact family match, nearest style), or false.
bool MatchFamily(const std::string& family, TFontStyles style, TResolvedFont& out) {
    // The test applies to each candidate of the fallback chain, not to the requested name: with
    // "Liberation Sans" excluded, "Arial" moves on to "DejaVu Sans".
    if (IsExcluded(family)) return false;
    // fontconfig's configuration is released at exit, so leak checkers see a clean process.
    static bool initialised = FcInit() && std::atexit(FcFini) == 0;
    // The static is set once, so a failed start makes every family count as missing for the rest
    // of the process.
    if (!initialised) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    bool found = false;
    if (match) {
        FcChar8* fam = nullptr;
        // FcFontMatch returns the nearest font even when the family is not installed. Only a match
        // that carries the wanted name is accepted, or the fallback chain would never get its
        // turn. A font may list several family names, so all are compared.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            if (SameText(reinterpret_cast<const char*>(fam), family)) { found = true; break; }
        }
        FcChar8* file = nullptr;
        int index = 0;
        if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The strings belong to the match pattern, so they are copied into out before it is
            // destroyed.
            out = {family, reinterpret_cast<const char*>(file), index};
        } else {
            found = false;
        }
        FcPatternDestroy(match);
    }
    return found;
}

// The library is created on first use. If that throws, the static stays unset and the next call
// tries again.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) throw EFontError("The font rasteriser could not be initialised");
        return l;
    }();
    return lib;
}


// Owns one FreeType face at one pixel size and renders its glyphs on first request. Each TGlyph
// points into the bitmap kept in FBits, so glyphs are valid only while the face lives.
class TFreeTypeFace final : public detail::TFaceInstance {
public:
    TFreeTypeFace(const TResolvedFont& font, int32_t height, TFontStyles style) {
        if (FT_New_Face(Library(), font.File.c_str(), font.Index, &FFace))
            throw EFontError("Font file " + font.File + " cannot be read");
        Style = style;
        // Font units are scaled to pixels by EmPixels / upem throughout; the fallback avoids a
        // division by zero.
        int32_t upem = FFace->units_per_EM ? FFace->units_per_EM : 2048;
        // The character cell as the platform measures it: from the OS/2 window metrics.
        int32_t ascU = FFace->ascender, descU = -FFace->descender;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascU = os2->usWinAscent;
            descU = os2->usWinDescent;
        }
        // A negative height is the em size itself; a positive one is the whole cell and is scaled
        // down to an em. Height 16 with 2048 units per em and a cell of 2288 units gives 14.32, so
        // 14 pixels.
        if (height < 0) {
            EmPixels = -height;
        } else {
            EmPixels = std::max(1, int32_t(std::lround(double(height) * upem / std::max(1, ascU + descU))));
        }
        FT_Set_Pixel_Sizes(FFace, 0, FT_UInt(EmPixels));
        // Rounded up so that the cell is not cut short: 1854 units at 11 pixels and 2048 per em is
        // 9.96, so 10. Subtracting 0.01 keeps a tiny excess over a whole number from adding a
        // pixel.
        Ascent = int32_t(std::ceil(double(ascU) * EmPixels / upem - 0.01));
        Descent = int32_t(std::ceil(double(descU) * EmPixels / upem - 0.01));
        if (os2 && os2->xAvgCharWidth > 0) {
            AveCharWidth = int32_t(std::lround(double(os2->xAvgCharWidth) * EmPixels / upem));
        } else {
            AveCharWidth = Glyph('x').Advance;
        }
        MaxCharWidth = int32_t(std::lround(double(FFace->max_advance_width) * EmPixels / upem));
        // FreeType gives a negative position below the baseline; negating it yields a distance
        // downwards, kept at 1 or more so the line does not touch the baseline row.
        UnderlinePos = std::max(1, int32_t(std::lround(-double(FFace->underline_position) * EmPixels / upem)));
        UnderlineThickness =
            std::max(1, int32_t(std::lround(double(FFace->underline_thickness) * EmPixels / upem)));
        // Counted upwards from the baseline: ascent 10 and descent 3 give 7 / 2 + 1 = 4.
        StrikeOutPos = std::max(1, (Ascent - Descent) / 2 + 1);
        // Bold and italic are imitated only when the file found lacks them; otherwise a real bold
        // face would be thickened twice.
        FSynthBold = (style & fsBold) && !(FFace->style_flags & FT_STYLE_FLAG_BOLD);
        FSynthItalic = (style & fsItalic) && !(FFace->style_flags & FT_STYLE_FLAG_ITALIC);
    }
    ~TFreeTypeFace() override { FT_Done_Face(FFace); }

    const detail::TGlyph& Glyph(uint8_t ch) override {
        if (!FLoaded[ch]) Render(ch);
        return FGlyphs[ch];
    }

private:
    void Render(uint8_t ch) {
        // Set before any work so that a glyph that fails to load is not tried again on every draw;
        // it keeps its initial TGlyph.
        FLoaded[ch] = true;
        detail::TGlyph& g = FGlyphs[ch];
        FT_UInt index = FT_Get_Char_Index(FFace, detail::CodePointOf(ch));
        // Control characters are skipped. A character the font lacks has index 0 and shows the
        // font's missing-glyph shape.
        if (ch < 0x20 || FT_Load_Glyph(FFace, index, FT_LOAD_TARGET_MONO)) return;
        FT_GlyphSlot slot = FFace->glyph;
        if (FSynthBold) FT_GlyphSlot_Embolden(slot);
        if (FSynthItalic) FT_GlyphSlot_Oblique(slot);
        // Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 420 becomes 452 >> 6 =
        // 7. It is read after emboldening, which can change it, and before rendering, so a failed
        // bitmap still takes up its width.
        g.Advance = int32_t((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return;
        const FT_Bitmap& bm = slot->bitmap;
        g.Left = slot->bitmap_left;
        g.Top = slot->bitmap_top;
        g.Width = int32_t(bm.width);
        g.Height = int32_t(bm.rows);
        std::vector<uint8_t>& bits = FBits[ch];
        bits.assign(size_t(g.Width) * size_t(g.Height), 0);
        for (int32_t y = 0; y < g.Height; ++y) {
            // Rows are pitch bytes apart, with eight pixels per byte, highest bit first: x = 10
            // reads bit 5 of row[1]. They are unpacked to one byte per pixel, the form
            // DrawTextLine reads.
            const uint8_t* row = bm.buffer + y * bm.pitch;
            for (int32_t x = 0; x < g.Width; ++x)
                bits[size_t(y * g.Width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        // Taken after assign, which may move the storage.
        g.Bits = bits.data();
    }

    FT_Face FFace = nullptr;
    bool FSynthBold = false;
    bool FSynthItalic = false;
    std::array<bool, 256> FLoaded{};
    std::array<detail::TGlyph, 256> FGlyphs{};
    std::array<std::vector<uint8_t>, 256> FBits;
};

// Both caches are bounded: names and sizes come from stored forms and rich text too. Faces are
// shared by every name that resolves to the same file; the least recently used one goes when
// the cache is full, and the generation changes so that fonts holding it look up again.
constexpr size_t MaxResolvedNames = 256;
constexpr size_t MaxFaces = 64;

// Map nodes keep their address while other entries come and go, so Requests can point at these
// entries directly.
struct TCachedFace {
    std::unique_ptr<TFreeTypeFace> Face;
    uint64_t LastUse = 0;
};

std::map<std::pair<std::string, TFontStyles>, TResolvedFont> Resolved;
// The key holds the full style, so an underlined font has its own entry, whereas Resolved keeps
// only bold and italic.
std::map<std::tuple<std::string, int, int32_t, TFontStyles>, TCachedFace> Faces;
// Counts lookups through FaceFor. A TFont drawing with its stored pointer does not advance it, so
// LastUse tells when a face was last looked up, not last drawn.
uint64_t UseClock = 0;

// The face last found for a font as it was asked for (name, height, style), so that drawing,
// which sets a font for every cell, finds its face without building a key that allocates.
struct TRequestLess {
    using is_transparent = void;
    // Accepts stored keys and string views alike, so find can search without building a
    // std::string. Both forms must sort in the same order: name, height, style.
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const std::string_view na = std::get<0>(a), nb = std::get<0>(b);
        if (na != nb) return na < nb;
        if (std::get<1>(a) != std::get<1>(b)) return std::get<1>(a) < std::get<1>(b);
        return std::get<2>(a) < std::get<2>(b);
    }
};
using TRequestKey = std::tuple<std::string, int32_t, TFontStyles>;
using TRequestView = std::tuple<std::string_view, int32_t, TFontStyles>;
// Names are matched exactly as given, so two spellings of a name can lead to one face. The
// pointers lead into Faces, so this map must be cleared whenever a face is erased.
std::map<TRequestKey, TCachedFace*, TRequestLess> Requests;

// Needs a cache that is not empty, since it erases the entry it starts from. Clearing Requests and
// raising the generation stop both kinds of stored pointer from reaching the erased face.
void EvictLeastRecentlyUsedFace() {
    auto oldest = Faces.begin();
    for (auto it = Faces.begin(); it != Faces.end(); ++it)
        if (it->second.LastUse < oldest->second.LastUse) oldest = it;
    Faces.erase(oldest);
    Requests.clear();
    ++Generation;
}

}  // namespace

TResolvedFont ResolveFont(const std::string& family, TFontStyles style) {
    // Underline and strike-out are drawn by the canvas and do not affect the file, so they are
    // removed to share cache entries.
    style &= fsBold | fsItalic;
    auto key = std::make_pair(LowerCase(family), style);
    auto it = Resolved.find(key);
    if (it != Resolved.end()) return it->second;
    std::vector<std::string> chain;
    std::string standIn = StandInFor(family);
    if (standIn.empty()) chain.push_back(family); else chain.push_back(standIn);
    chain.push_back("Liberation Sans");
    chain.push_back("DejaVu Sans");
    TResolvedFont out;
    for (const std::string& f : chain) {
        if (!MatchFamily(f, style, out)) continue;
        if (Resolved.size() >= MaxResolvedNames) Resolved.clear();
        return Resolved[key] = out;
    }
    throw EFontError("No usable font for \"" + family +
                     "\": install the package fonts-liberation2 (Liberation Sans) or fonts-dejavu-core");
}

// Drops everything derived from the old list. The new generation makes existing fonts look up
// again instead of using their freed faces.
void SetExcludedFontFamilies(std::vector<std::string> families) {
    ExcludedFamilies = std::move(families);
    Resolved.clear();
    Requests.clear();
    Faces.clear();
    ++Generation;
}

// Uses the name, height and style of a new TFont, so the face and request stored here are the ones
// its first Face call finds.
void PrepareDefaultFont() {
    const TFont font;
    try {
        detail::TFaceInstance& face = detail::FaceFor(font.Name(), font.Height(), 0);
        for (int ch = 0x20; ch < 0x7F; ++ch) face.Glyph(uint8_t(ch));
    } catch (const EFontError&) {
    }
}

namespace detail {

uint32_t FaceGeneration() { return Generation; }

// Looks in Requests first, then resolves the name to a file and searches Faces, and loads the file
// only if both miss. The reference holds until the face is evicted or the caches are cleared,
// which FaceGeneration reveals.
TFaceInstance& FaceFor(const std::string& name, int32_t height, TFontStyles style) {
    // Replaced before the lookup so that height 0 shares its entries with -11, the height of a new
    // TFont.
    if (height == 0) height = -11;
    if (auto hit = Requests.find(TRequestView(name, height, style)); hit != Requests.end()) {
        hit->second->LastUse = ++UseClock;
        return *hit->second->Face;
    }
    TResolvedFont font = ResolveFont(name, style);
    auto key = std::make_tuple(font.File, font.Index, height, style);
    auto it = Faces.find(key);
    if (it == Faces.end()) {
        // Loaded before anything is evicted, so a file that cannot be read costs no cached face.
        // The new entry goes in after the eviction, as its LastUse of 0 would make it the first to
        // go.
        auto face = std::make_unique<TFreeTypeFace>(font, height, style);
        if (Faces.size() >= MaxFaces) EvictLeastRecentlyUsedFace();
        it = Faces.emplace(key, TCachedFace{std::move(face), 0}).first;
    }
    it->second.LastUse = ++UseClock;
    // Only the shortcuts are dropped; the faces stay and are found again through Faces.
    if (Requests.size() >= MaxResolvedNames) Requests.clear();
    Requests.emplace(TRequestKey(name, height, style), &it->second);
    return *it->second.Face;
}

size_t CachedFaceCount() { return Faces.size(); }
size_t CachedFontNameCount() { return Resolved.size(); }

}  // namespace detail
