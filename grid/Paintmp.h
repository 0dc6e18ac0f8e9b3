#pragma once
// Transparent glyph painting with a process-wide cache of masks, so that a glyph drawn on every
// repaint builds its mask once and afterwards costs two block copies.
//
// Entries are keyed by the bitmap's handle. Bitmap handles name one image and are never
// reused, so a freed or replaced bitmap's entry can never be found for another image; it only
// waits for the next flush (a change of colour depth, or the end of the program).
#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tree/Sortlist.h"

// The mask and the cut-out image of one glyph.
class TAutoMask : public TSortableObject {
public:
    explicit TAutoMask(HBITMAP handle) : FHandle(handle) {}
    ~TAutoMask() override;
    std::string ClassName() const override { return "TAutoMask"; }

    // By handle, as unsigned values.
    int32_t Compare(const TSortableObject& other) const override;

    HBITMAP Handle() const { return FHandle; }
    TBitmap* Image() const { return FImage; }  // the glyph with its transparent pixels black
    TBitmap* Mask() const { return FMask; }    // 1 bit: white where transparent

private:
    friend void DrawTransparentCached(TCanvas&, const TRect&, TBitmap&, bool, TSortList*);
    HBITMAP FHandle;
    TBitmap* FImage = nullptr;
    TBitmap* FMask = nullptr;
};

// The process-wide cache of TAutoMask entries, sorted by handle.
TSortList& MaskCache();
// The colour depth the cache was filled at; -1 before the first draw.
int32_t MaskCacheColorDepth();

// Draws glyph stretched into R, or at natural size at R's top-left corner; cache none means
// MaskCache(). Leaves the canvas's copy mode, font and brush colours as it found them.
void DrawTransparentCached(TCanvas& canvas, const TRect& R, TBitmap& glyph, bool stretch,
                           TSortList* cache = nullptr);
