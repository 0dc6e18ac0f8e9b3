/*
 * Paints glyphs with a see-through background by ANDing a mask onto the canvas and then ORing a
 * cut-out image, and keeps both bitmaps for the next draw. Each draw first compares the canvas's
 * colour depth with the last one seen and empties the list in use if it changed. It then looks up
 * the glyph's handle: a hit goes straight to the two copies, while a miss builds the bitmaps as it
 * paints and inserts them at the end.
 */
#include "grid/Paintmp.h"

#include <memory>

#include "grid/Paintp.h"

// The entry owns both bitmaps. A lookup key has neither, and deleting null does nothing.
TAutoMask::~TAutoMask()
{
    delete FImage;
    delete FMask;
}

int32_t TAutoMask::Compare(const TSortableObject& other) const
{
    // The cast is unchecked, so a list passed as cache may hold nothing but TAutoMask entries.
    const HBITMAP o = static_cast<const TAutoMask&>(other).FHandle;
    return FHandle < o ? -1 : (FHandle > o ? 1 : 0);
}

namespace {
// Lives from module initialisation to program end; freeing the entries is its job.
struct TMaskCacheHolder {
    TSortList List;
    int32_t LastColorDepth = -1;
    ~TMaskCacheHolder() { List.FreeAll(); }
};

// The holder is built on the first call and destroyed at program exit, which frees the entries
// left in the list.
TMaskCacheHolder& Holder()
{
    static TMaskCacheHolder holder;
    return holder;
}

class TCopyColorsGuard {
public:
    explicit TCopyColorsGuard(TCanvas& c)
        : FCanvas(c), FFont(c.Font().Color()), FBrush(c.Brush().Color()), FMode(c.CopyMode())
    {
    }
    ~TCopyColorsGuard()
    {
        FCanvas.Font().SetColor(FFont);
        FCanvas.Brush().SetColor(FBrush);
        FCanvas.SetCopyMode(FMode);
    }
    TCopyColorsGuard(const TCopyColorsGuard&) = delete;
    TCopyColorsGuard& operator=(const TCopyColorsGuard&) = delete;

private:
    TCanvas& FCanvas;
    TColor FFont, FBrush;
    TCopyMode FMode;
};

void Put(TCanvas& canvas, const TRect& R, TBitmap& bitmap, bool stretch)
{
    // Without stretch only R's top-left corner counts, so a larger glyph paints beyond R.
    if (stretch)
        canvas.StretchDraw(R, bitmap);
    else
        canvas.Draw(R.Left, R.Top, bitmap);
}
}  // namespace

TSortList& MaskCache() { return Holder().List; }

int32_t MaskCacheColorDepth() { return Holder().LastColorDepth; }

void DrawTransparentCached(TCanvas& canvas, const TRect& R, TBitmap& glyph, bool stretch, TSortList* cache)
{
    TSortList& list = cache != nullptr ? *cache : MaskCache();
    const int32_t depth = canvas.BitsPerPixel();
    if (depth != Holder().LastColorDepth) list.FreeAll();
    Holder().LastColorDepth = depth;

    // Restores the canvas on the early return of a hit as well as at the end or on an exception.
    TCopyColorsGuard guard(canvas);
    // The lookup runs on every glyph of every repaint: its key lives on the stack, and an
    // entry is allocated only when the glyph is new.
    int32_t index = 0;
    if (list.Find(TAutoMask(glyph.Handle()), index)) {
        auto* entry = static_cast<TAutoMask*>(list.Items(index));
        canvas.Brush().SetColor(clWhite);
        canvas.Font().SetColor(clBlack);
        canvas.SetCopyMode(cmSrcAnd);
        Put(canvas, R, *entry->Mask(), stretch);
        canvas.SetCopyMode(cmSrcPaint);
        Put(canvas, R, *entry->Image(), stretch);
        return;
    }

    // Until the insert, a failing step frees the entry together with the bitmaps it has so far.
    auto probe = std::make_unique<TAutoMask>(glyph.Handle());
    const int32_t w = glyph.Width(), h = glyph.Height();
    probe->FImage = new TBitmap(w, h);
    probe->FMask = new TBitmap(w, h);
    TBitmap& image = *probe->FImage;
    TBitmap& mask = *probe->FMask;
    MakeGlyphMask(mask, glyph);
    const TRect B{0, 0, w, h};

    canvas.Brush().SetColor(clWhite);
    canvas.Font().SetColor(clBlack);
    canvas.SetCopyMode(cmSrcAnd);
    // Must come before the mask is inverted below: white keeps the canvas and black clears the
    // place for the glyph.
    Put(canvas, R, mask, stretch);

    // The inverted mask is black where transparent, so ANDing it onto the glyph's copy blackens
    // those pixels, and the later OR leaves the canvas unchanged there.
    mask.Canvas().SetCopyMode(cmDstInvert);
    mask.Canvas().CopyRect(B, mask.Canvas(), B);
    image.Canvas().SetCopyMode(cmSrcCopy);
    image.Canvas().CopyRect(B, glyph.Canvas(), B);
    image.Canvas().Brush().SetColor(clWhite);
    image.Canvas().Font().SetColor(clBlack);
    image.Canvas().SetCopyMode(cmSrcAnd);
    image.Canvas().Draw(0, 0, mask);
    // The mask's copy mode is still cmDstInvert, so this second pass undoes the first. The stored
    // mask has to be in this state for the AND on a hit.
    mask.Canvas().CopyRect(B, mask.Canvas(), B);  // back to white where transparent

    canvas.SetCopyMode(cmSrcPaint);
    Put(canvas, R, image, stretch);

    // Uses the position left by the failed Find, so the list must not change in between. The list
    // holds the entry from here on.
    list.Insert(index, probe.release());
}
