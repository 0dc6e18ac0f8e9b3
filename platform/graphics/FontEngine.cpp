// Font lookup through fontconfig and glyph rendering through FreeType. Faces are shared per
// (file, height, style); each keeps the glyphs it rendered, the first 256 code points in a flat
// table and the others in a bounded map. A code point the face lacks is rendered by a fallback
// face that fontconfig finds for it, once per block of 256 code points.
#include "platform/graphics/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/Convert.h"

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

bool FontConfigReady() {
    // fontconfig's configuration is released at exit, so leak checkers see a clean process.
    static bool initialised = FcInit() && std::atexit(FcFini) == 0;
    return initialised;
}

void AddStyle(FcPattern* pat, TFontStyles style) {
    FcPatternAddInteger(pat, FC_WEIGHT, (style & fsBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, (style & fsItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
}

// The file of an installed family (exact family match, nearest style), or false.
bool MatchFamily(const std::string& family, TFontStyles style, TResolvedFont& out) {
    if (IsExcluded(family) || !FontConfigReady()) return false;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    AddStyle(pat, style);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    bool found = false;
    if (match) {
        FcChar8* fam = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i) {
            if (SameText(reinterpret_cast<const char*>(fam), family)) { found = true; break; }
        }
        FcChar8* file = nullptr;
        int index = 0;
        if (found && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            out = {family, reinterpret_cast<const char*>(file), index};
        } else {
            found = false;
        }
        FcPatternDestroy(match);
    }
    return found;
}

size_t FallbackSearches = 0;

// Every installed face in the order fallbacks are tried for a style: DejaVu Sans first, then
// Noto, then what fontconfig ranks next for a sans face of that style. Sorted once; finding the
// first that has a code point is a walk over coverage tables already in memory.
FcFontSet* FallbackOrder(TFontStyles style) {
    struct TOrder {
        std::array<FcFontSet*, 4> Sets{};
        ~TOrder() {
            for (FcFontSet* s : Sets)
                if (s) FcFontSetDestroy(s);
        }
    };
    if (!FontConfigReady()) return nullptr;
    // Made after fontconfig started, so it is released before fontconfig is.
    static TOrder order;
    FcFontSet*& set = order.Sets[style & (fsBold | fsItalic)];
    if (!set) {
        FcPattern* pat = FcPatternCreate();
        for (const char* family : {"DejaVu Sans", "Noto Sans", "Noto Sans CJK JP", "sans-serif"})
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        AddStyle(pat, style);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        set = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
        FcPatternDestroy(pat);
    }
    return set;
}

// Pictographs drawn as emoji by default: they come from a colour face when one is installed.
bool IsColourEmoji(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x1F1E6 && c <= 0x1F1FF);
}

// The first installed face in the fallback order that has the code point: for emoji the first
// colour face, else the first outline face (colour and bitmap faces are left out).
std::optional<TResolvedFont> FindFaceWith(char32_t c, TFontStyles style, bool colour) {
    ++FallbackSearches;
    FcFontSet* fonts = FallbackOrder(style);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern* f = fonts->fonts[i];
        FcCharSet* has = nullptr;
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse, color = FcFalse;
        if (FcPatternGetCharSet(f, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, FcChar32(c)))
            continue;
        FcPatternGetBool(f, FC_COLOR, 0, &color);
        if (colour != bool(color)) continue;
        if (!colour && FcPatternGetBool(f, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
        if (FcPatternGetString(f, FC_FAMILY, 0, &family) != FcResultMatch ||
            FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        if (IsExcluded(reinterpret_cast<const char*>(family))) continue;
        int index = 0;
        FcPatternGetInteger(f, FC_INDEX, 0, &index);
        return TResolvedFont{reinterpret_cast<const char*>(family), reinterpret_cast<const char*>(file), index};
    }
    return std::nullopt;
}

constexpr int kBlockShift = 8;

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

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Format characters, joiners and variation selectors: they steer joining and direction (the
// bidirectional layout reads them before glyphs are looked up), and are never drawn (some
// faces have visible glyphs for them).
bool IsDefaultIgnorable(char32_t c) {
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

class TFreeTypeFace;
TFreeTypeFace& FaceForFile(const TResolvedFont& font, int32_t height, TFontStyles style);

class TFreeTypeFace final : public detail::TFaceInstance {
public:
    TFreeTypeFace(const TResolvedFont& font, int32_t height, TFontStyles style) {
        if (FT_New_Face(Library(), font.File.c_str(), font.Index, &FFace))
            throw EFontError("Font file " + font.File + " cannot be read");
        Style = style;
        int32_t upem = FFace->units_per_EM ? FFace->units_per_EM : 2048;
        // The character cell as the platform measures it: from the OS/2 window metrics.
        int32_t ascU = FFace->ascender, descU = -FFace->descender;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(FFace, FT_SFNT_OS2));
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascU = os2->usWinAscent;
            descU = os2->usWinDescent;
        }
        if (height < 0) {
            EmPixels = -height;
        } else {
            EmPixels = std::max(1, int32_t(std::lround(double(height) * upem / std::max(1, ascU + descU))));
        }
        if (!FT_IS_SCALABLE(FFace) && FFace->num_fixed_sizes > 0) {
            // A colour bitmap face: its largest strike, scaled to the pixel size when drawn.
            int best = 0;
            for (int k = 1; k < FFace->num_fixed_sizes; ++k)
                if (FFace->available_sizes[k].y_ppem > FFace->available_sizes[best].y_ppem) best = k;
            FT_Select_Size(FFace, best);
            FStrikeScale = double(EmPixels) / std::max(1.0, double(FFace->available_sizes[best].y_ppem) / 64.0);
        } else {
            FT_Set_Pixel_Sizes(FFace, 0, FT_UInt(EmPixels));
        }
        Ascent = int32_t(std::ceil(double(ascU) * EmPixels / upem - 0.01));
        Descent = int32_t(std::ceil(double(descU) * EmPixels / upem - 0.01));
        FSynthBold = (style & fsBold) && !(FFace->style_flags & FT_STYLE_FLAG_BOLD);
        FSynthItalic = (style & fsItalic) && !(FFace->style_flags & FT_STYLE_FLAG_ITALIC);
        if (os2 && os2->xAvgCharWidth > 0) {
            AveCharWidth = int32_t(std::lround(double(os2->xAvgCharWidth) * EmPixels / upem));
        } else {
            AveCharWidth = Glyph('x').Advance;
        }
        MaxCharWidth = int32_t(std::lround(double(FFace->max_advance_width) * EmPixels / upem));
        UnderlinePos = std::max(1, int32_t(std::lround(-double(FFace->underline_position) * EmPixels / upem)));
        UnderlineThickness =
            std::max(1, int32_t(std::lround(double(FFace->underline_thickness) * EmPixels / upem)));
        StrikeOutPos = std::max(1, (Ascent - Descent) / 2 + 1);
    }
    ~TFreeTypeFace() override {
        if (FShapingFont) hb_font_destroy(FShapingFont);
        FT_Done_Face(FFace);
    }

    size_t CachedGlyphCount() const override { return FOther.size() + FIndexed.size(); }
    bool Has(char32_t c) const override { return FT_Get_Char_Index(FFace, FT_ULong(c)) != 0; }
    TFaceInstance* FaceWith(char32_t c) override {
        if (Has(c)) return this;
        return FallbackFor(c);
    }
    // Positions in whole pixels (the scale is the pixel size), from the font's own tables: the
    // advances and mark offsets the font designer gave, as HarfBuzz reads them anywhere.
    hb_font_t* ShapingFont() override {
        if (!FShapingFont) {
            hb_face_t* face = hb_ft_face_create_referenced(FFace);
            FShapingFont = hb_font_create(face);
            hb_face_destroy(face);
            hb_font_set_scale(FShapingFont, EmPixels, EmPixels);
            hb_font_set_ppem(FShapingFont, unsigned(EmPixels), unsigned(EmPixels));
        }
        return FShapingFont;
    }
    const detail::TGlyph& IndexedGlyph(uint32_t index) override {
        if (auto it = FIndexed.find(index); it != FIndexed.end()) return it->second.Glyph;
        if (FIndexed.size() >= detail::kMaxCachedGlyphs || FIndexedBytes >= kMaxOtherBytes) {
            FIndexed.clear();
            FIndexedBytes = 0;
        }
        TStoredGlyph& s = FIndexed[index];
        // Unhinted, as the shaper positions them: hinting would widen some glyphs past the
        // advances the font gives.
        const bool drawn = index != detail::kBoxGlyph &&
                           (FStrikeScale > 0 ? RenderColour(index, s) : RenderIndex(index, s.Glyph, s.Bits, FT_LOAD_NO_HINTING));
        if (!drawn) Box(s.Glyph, s.Bits);
        FIndexedBytes += s.Bits.size() + s.Colour.size() * sizeof(uint32_t) + sizeof(TStoredGlyph);
        return s.Glyph;
    }
    // The fallback faces chosen may have been let go.
    void ForgetFallbacks() { FFallbacks.clear(); }

    uint64_t LastUse = 0;

protected:
    const detail::TGlyph& LoadGlyph(char32_t c) override {
        if (c < detail::kDirectGlyphs) {
            FDirectReady[c] = true;
            Render(c, FDirect[c], FDirectBits[c]);
            return FDirect[c];
        }
        if (auto it = FOther.find(c); it != FOther.end()) return it->second.Glyph;
        // Full: start again rather than track use per glyph; text that needs more glyphs than
        // this at once is rare, and every glyph renders again on its next use.
        if (FOther.size() >= detail::kMaxCachedGlyphs || FOtherBytes >= kMaxOtherBytes) {
            FOther.clear();
            FOtherBytes = 0;
        }
        TStoredGlyph& s = FOther[c];
        Render(c, s.Glyph, s.Bits);
        FOtherBytes += s.Bits.size() + sizeof(TStoredGlyph);
        return s.Glyph;
    }

private:
    struct TStoredGlyph {
        detail::TGlyph Glyph;
        std::vector<uint8_t> Bits;
        std::vector<uint32_t> Colour;
    };

    // A glyph of a colour bitmap face, scaled from its strike to the pixel size: each pixel the
    // average of the strike's pixels it covers (premultiplied, so averaging is right).
    bool RenderColour(FT_UInt index, TStoredGlyph& s) {
        if (FT_Load_Glyph(FFace, index, FT_LOAD_COLOR)) return false;
        FT_GlyphSlot slot = FFace->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return false;
        const FT_Bitmap& bm = slot->bitmap;
        detail::TGlyph& g = s.Glyph;
        g = {};
        if (bm.width == 0 || bm.rows == 0) return true;  // a blank
        if (bm.pixel_mode != FT_PIXEL_MODE_BGRA) return false;
        const double k = FStrikeScale;
        g.Left = int32_t(std::lround(slot->bitmap_left * k));
        g.Top = int32_t(std::lround(slot->bitmap_top * k));
        g.Width = std::max(1, int32_t(std::lround(bm.width * k)));
        g.Height = std::max(1, int32_t(std::lround(bm.rows * k)));
        s.Colour.assign(size_t(g.Width) * size_t(g.Height), 0);
        for (int32_t y = 0; y < g.Height; ++y) {
            const auto y0 = uint32_t(y * bm.rows / uint32_t(g.Height));
            const auto y1 = std::max(y0 + 1, uint32_t((y + 1) * bm.rows / uint32_t(g.Height)));
            for (int32_t x = 0; x < g.Width; ++x) {
                const auto x0 = uint32_t(x * bm.width / uint32_t(g.Width));
                const auto x1 = std::max(x0 + 1, uint32_t((x + 1) * bm.width / uint32_t(g.Width)));
                uint32_t sum[4] = {0, 0, 0, 0};
                for (uint32_t sy = y0; sy < y1; ++sy) {
                    const uint8_t* row = bm.buffer + ptrdiff_t(sy) * bm.pitch;
                    for (uint32_t sx = x0; sx < x1; ++sx)
                        for (int c = 0; c < 4; ++c) sum[c] += row[sx * 4 + uint32_t(c)];
                }
                const uint32_t n = (y1 - y0) * (x1 - x0);
                const uint32_t b = sum[0] / n, gr = sum[1] / n, r = sum[2] / n, a = sum[3] / n;
                s.Colour[size_t(y * g.Width + x)] = (a << 24) | (r << 16) | (gr << 8) | b;
            }
        }
        g.Colour = s.Colour.data();
        return true;
    }
    double FStrikeScale = 0;  // > 0: a colour bitmap face, drawn at this fraction of its strike
    static constexpr size_t kMaxOtherBytes = size_t(4) << 20;

    void Render(char32_t c, detail::TGlyph& g, std::vector<uint8_t>& bits) {
        g = {};
        if (IsControl(c) || IsDefaultIgnorable(c)) return;
        if (FT_UInt index = FT_Get_Char_Index(FFace, FT_ULong(c))) {
            if (RenderIndex(index, g, bits)) return;
        } else if (TFreeTypeFace* other = FallbackFor(c)) {
            if (other->RenderIndex(FT_Get_Char_Index(other->FFace, FT_ULong(c)), g, bits)) {
                CropToCell(g, bits);
                return;
            }
        }
        Box(g, bits);
    }

    bool RenderIndex(FT_UInt index, detail::TGlyph& g, std::vector<uint8_t>& bits, FT_Int32 flags = 0) {
        if (FT_Load_Glyph(FFace, index, FT_LOAD_TARGET_MONO | flags)) return false;
        FT_GlyphSlot slot = FFace->glyph;
        if (FSynthBold) FT_GlyphSlot_Embolden(slot);
        if (FSynthItalic) FT_GlyphSlot_Oblique(slot);
        g.Advance = int32_t((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return false;
        const FT_Bitmap& bm = slot->bitmap;
        g.Left = slot->bitmap_left;
        g.Top = slot->bitmap_top;
        g.Width = int32_t(bm.width);
        g.Height = int32_t(bm.rows);
        bits.assign(size_t(g.Width) * size_t(g.Height), 0);
        for (int32_t y = 0; y < g.Height; ++y) {
            const uint8_t* row = bm.buffer + y * bm.pitch;
            for (int32_t x = 0; x < g.Width; ++x)
                bits[size_t(y * g.Width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        }
        g.Bits = bits.empty() ? nullptr : bits.data();
        return true;
    }

    // A glyph of another face keeps to this face's character cell, which is what is measured.
    void CropToCell(detail::TGlyph& g, std::vector<uint8_t>& bits) const {
        const int32_t skip = std::clamp(g.Top - Ascent, 0, g.Height);  // rows above the cell
        const int32_t rows = std::clamp(g.Top - skip + Descent, 0, g.Height - skip);
        if (skip == 0 && rows == g.Height) return;
        std::vector<uint8_t> kept(bits.begin() + ptrdiff_t(size_t(skip) * size_t(g.Width)),
                                  bits.begin() + ptrdiff_t(size_t(skip + rows) * size_t(g.Width)));
        bits.swap(kept);
        g.Top -= skip;
        g.Height = rows;
        g.Bits = bits.empty() ? nullptr : bits.data();
    }

    // An outlined rectangle of the average width standing on the baseline.
    void Box(detail::TGlyph& g, std::vector<uint8_t>& bits) const {
        g.Advance = std::max(4, AveCharWidth);
        g.Left = 1;
        g.Width = g.Advance - 2;
        g.Height = std::max(3, Ascent - Ascent / 5);
        g.Top = g.Height;
        bits.assign(size_t(g.Width) * size_t(g.Height), 0);
        for (int32_t y = 0; y < g.Height; ++y)
            for (int32_t x = 0; x < g.Width; ++x)
                if (y == 0 || y == g.Height - 1 || x == 0 || x == g.Width - 1) bits[size_t(y * g.Width + x)] = 1;
        g.Bits = bits.data();
    }

    TFreeTypeFace* FallbackFor(char32_t c);

    FT_Face FFace = nullptr;
    bool FSynthBold = false;
    bool FSynthItalic = false;
    std::array<std::vector<uint8_t>, detail::kDirectGlyphs> FDirectBits;
    std::unordered_map<char32_t, TStoredGlyph> FOther;
    size_t FOtherBytes = 0;
    std::unordered_map<uint32_t, TStoredGlyph> FIndexed;  // by glyph index, for shaped text
    size_t FIndexedBytes = 0;
    hb_font_t* FShapingFont = nullptr;
    // Per block of code points: the face that had its first code point asked for, or none.
    std::unordered_map<uint32_t, TFreeTypeFace*> FFallbacks;
};

// Both caches are bounded: names and sizes come from stored forms and rich text too. Faces are
// shared by every name that resolves to the same file; the least recently used one goes when
// the cache is full, and the generation changes so that fonts holding it look up again.
constexpr size_t MaxResolvedNames = 256;
constexpr size_t MaxFaces = 64;

std::map<std::pair<std::string, TFontStyles>, TResolvedFont> Resolved;
std::map<std::tuple<std::string, int, int32_t, TFontStyles>, std::unique_ptr<TFreeTypeFace>> Faces;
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
std::map<TRequestKey, TFreeTypeFace*, TRequestLess> Requests;

void EvictLeastRecentlyUsedFace() {
    auto oldest = Faces.begin();
    for (auto it = Faces.begin(); it != Faces.end(); ++it)
        if (it->second->LastUse < oldest->second->LastUse) oldest = it;
    Faces.erase(oldest);
    for (auto& [key, face] : Faces) face->ForgetFallbacks();
    Requests.clear();
    ++Generation;
}

TFreeTypeFace& FaceForFile(const TResolvedFont& font, int32_t height, TFontStyles style) {
    auto key = std::make_tuple(font.File, font.Index, height, style);
    auto it = Faces.find(key);
    if (it == Faces.end()) {
        // Room first: the new face may already hold fallback faces, and none of them may go.
        if (Faces.size() >= MaxFaces) EvictLeastRecentlyUsedFace();
        it = Faces.emplace(key, std::make_unique<TFreeTypeFace>(font, height, style)).first;
    }
    it->second->LastUse = ++UseClock;
    return *it->second;
}

// The face that renders a code point this face lacks, or none. The choice made for the first
// code point of a block serves the whole block; one it lacks is searched for on its own.
TFreeTypeFace* TFreeTypeFace::FallbackFor(char32_t c) {
    // The face asking is the most recently used, so opening another never lets it go.
    LastUse = ++UseClock;
    const uint32_t block = uint32_t(c) >> kBlockShift;
    const auto known = FFallbacks.find(block);
    const bool first = known == FFallbacks.end();
    if (!first && known->second && known->second->Has(c)) return known->second;
    TFreeTypeFace* face = nullptr;
    std::optional<TResolvedFont> font;
    if (IsColourEmoji(c)) font = FindFaceWith(c, Style & (fsBold | fsItalic), true);
    if (!font) font = FindFaceWith(c, Style & (fsBold | fsItalic), false);
    if (font) {
        try {
            face = &FaceForFile(*font, -EmPixels, Style);
        } catch (const EFontError&) {
            face = nullptr;  // an unreadable file: the code point is drawn as a box
        }
    }
    if (face == this) face = nullptr;
    // Opening a face may have let others go and emptied this table; then the block is chosen
    // again next time.
    if (first) FFallbacks[block] = face;
    return face;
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

void PrepareDefaultFont() {
    const TFont font;
    try {
        detail::TFaceInstance& face = detail::FaceFor(font.Name(), font.Height(), 0);
        for (char32_t c = 0x20; c < 0x7F; ++c) face.Glyph(c);
    } catch (const EFontError&) {
    }
}

namespace detail {

uint32_t FaceGeneration() { return Generation; }

TFaceInstance& FaceFor(const std::string& name, int32_t height, TFontStyles style) {
    if (height == 0) height = -11;
    if (auto hit = Requests.find(TRequestView(name, height, style)); hit != Requests.end()) {
        hit->second->LastUse = ++UseClock;
        return *hit->second;
    }
    TResolvedFont font = ResolveFont(name, style);
    TFreeTypeFace& face = FaceForFile(font, height, style);
    if (Requests.size() >= MaxResolvedNames) Requests.clear();
    Requests.emplace(TRequestKey(name, height, style), &face);
    return face;
}

size_t CachedFaceCount() { return Faces.size(); }
size_t CachedFontNameCount() { return Resolved.size(); }
size_t FallbackSearchCount() { return FallbackSearches; }

}  // namespace detail
