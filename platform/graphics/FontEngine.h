#pragma once
// Inside the graphics layer: rendered faces and their glyph caches. No FreeType types leak
// out of FontEngine.cpp.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Font.h"

namespace detail {

struct TGlyph {
    int32_t Left = 0;     // from the pen position to the first column
    int32_t Top = 0;      // from the baseline up to the first row
    int32_t Advance = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    const uint8_t* Bits = nullptr;  // Width * Height bytes, 1 = ink
};

class TFaceInstance {
public:
    virtual ~TFaceInstance() = default;
    // Windows-1252 byte to glyph, rendered on first use.
    virtual const TGlyph& Glyph(uint8_t ch) = 0;
    int32_t Ascent = 0;
    int32_t Descent = 0;
    int32_t EmPixels = 0;
    int32_t AveCharWidth = 0;
    int32_t MaxCharWidth = 0;
    int32_t UnderlinePos = 0;        // below the baseline
    int32_t UnderlineThickness = 1;
    int32_t StrikeOutPos = 0;        // above the baseline
    TFontStyles Style = 0;
};

// Identical requests share one instance; the generation changes when lookups must be redone.
TFaceInstance& FaceFor(const std::string& name, int32_t height, TFontStyles style);
uint32_t FaceGeneration();
// What the face and name caches hold now; both stay under a fixed bound.
size_t CachedFaceCount();
size_t CachedFontNameCount();

// Windows-1252 byte to Unicode code point (undefined bytes map to themselves).
uint32_t CodePointOf(uint8_t ch);

}  // namespace detail
