#pragma once
// Inside the graphics layer: rendered faces and their glyph caches. No FreeType types leak
// out of FontEngine.cpp; the shaper sees a face's HarfBuzz font only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Font.h"

struct hb_font_t;

namespace detail {

struct TGlyph {
    int32_t Left = 0;     // from the pen position to the first column
    int32_t Top = 0;      // from the baseline up to the first row
    int32_t Advance = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    const uint8_t* Bits = nullptr;  // Width * Height bytes, 1 = ink
    // A colour glyph (emoji) instead: Width * Height pixels 0xAARRGGBB, colour premultiplied.
    const uint32_t* Colour = nullptr;
};

// The glyph index that stands for "no installed face has this character": drawn as a box.
constexpr uint32_t kBoxGlyph = 0xFFFFFFFF;

// Code points below this are looked up in a flat table: Latin text costs one array access per
// character.
constexpr char32_t kDirectGlyphs = 256;

class TFaceInstance {
public:
    virtual ~TFaceInstance() = default;
    // Code point to glyph, rendered on first use. A code point this face lacks comes from a
    // fallback face at the same pixel size; one no installed face has is a box. The reference
    // stays valid until the next call for another code point.
    const TGlyph& Glyph(char32_t c)
    {
        if (c < kDirectGlyphs && FDirectReady[c]) return FDirect[c];
        return LoadGlyph(c);
    }
    // Rendered glyphs above the flat table: bounded.
    virtual size_t CachedGlyphCount() const = 0;

    // For shaping: the face that has a character (this one, or the fallback chosen for it; null
    // when none has it), the face's HarfBuzz font at this pixel size, and a glyph by its index
    // in this face (kBoxGlyph: the box), rendered on first use and valid until the next call.
    virtual TFaceInstance* FaceWith(char32_t c) = 0;
    virtual bool Has(char32_t c) const = 0;
    virtual hb_font_t* ShapingFont() = 0;
    virtual const TGlyph& IndexedGlyph(uint32_t index) = 0;

    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t EmPixels = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t UnderlinePos = 0;        // below the baseline
    int32_t UnderlineThickness = 1;
    int32_t StrikeOutPos = 0;        // above the baseline
    TFontStyles Style = 0;

protected:
    virtual const TGlyph& LoadGlyph(char32_t c) = 0;
    std::array<TGlyph, kDirectGlyphs> FDirect{};
    std::array<bool, kDirectGlyphs> FDirectReady{};
};

// Identical requests share one instance; the generation changes when lookups must be redone.
TFaceInstance& FaceFor(const std::string& name, int32_t height, TFontStyles style);
uint32_t FaceGeneration();
// What the face and name caches hold now; both stay under a fixed bound.
size_t CachedFaceCount();
size_t CachedFontNameCount();
// How often the installed faces were searched for a code point the requested face lacks.
size_t FallbackSearchCount();
// The most glyphs above the flat table one face keeps.
constexpr size_t kMaxCachedGlyphs = 4096;

}  // namespace detail
