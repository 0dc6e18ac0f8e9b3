#pragma once
// The 2-D canvas. A TCanvas draws on a pixel surface it does not own: a bitmap's pixels, or a
// window's framebuffer. Pixels are 32-bit 0x00RRGGBB (TColor is 0x00BBGGRR and is converted
// when drawn). A surface reporting 1 bit per pixel holds only 0x000000 and 0xFFFFFF.
//
// Coordinates: the canvas's logical (0, 0) lands at Origin on the surface. Everything drawn is
// clipped to the base clip region (surface coordinates, fixed by whoever created the canvas,
// e.g. update region intersected with visible region for a paint), to the surface bounds, and
// to the canvas's own clip (logical coordinates, set with SetClipRect / SetClipRegion /
// IntersectClipRect and saved / restored with SaveClip / RestoreClip).
//
// Rectangles are half-open; lines leave out their end point. In opaque background mode the
// gaps of dashed and dotted pens are drawn in the brush colour. Pen modes apply to lines, to
// Rectangle's frame and to its fill; FillRect, FrameRect and text always copy; CopyRect, Draw
// and StretchDraw use CopyMode with the brush colour as pattern.
//
// Monochrome rules: copying a colour source onto a 1-bit surface turns pixels of the source
// canvas's brush colour white and all others black; copying a 1-bit source onto a colour
// surface turns white into the destination's brush colour and black into its font colour.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/Types.h"

class TBitmap;
namespace detail {
enum class TBidiDirection : uint8_t;  // Bidi.h
}

// Drawing on a canvas that has no surface.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

struct TPixelSurface {
    uint32_t* Bits = nullptr;   // row 0 first, 0x00RRGGBB
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Stride = 0;         // pixels from one row to the next
    int32_t BitsPerPixel = 32;  // what the device reports; 1 makes every write black or white
    int32_t PixelsPerInch = 96;
};

// What the screen reports; new device-format bitmaps report the same. The backend sets it
// once at start.
struct TDeviceCaps {
    int32_t BitsPerPixel = 32;
    int32_t PixelsPerInch = 96;
};
const TDeviceCaps& ScreenDeviceCaps();
void SetScreenDeviceCaps(const TDeviceCaps& caps);

enum TPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The sixteen binary raster operations on pen P and destination D.
enum TPenMode : uint8_t {
    pmBlack,        // 0
    pmWhite,        // 1
    pmNop,          // D
    pmNot,          // ~D
    pmCopy,         // P
    pmNotCopy,      // ~P
    pmMergePenNot,  // P | ~D
    pmMaskPenNot,   // P & ~D
    pmMergeNotPen,  // ~P | D
    pmMaskNotPen,   // ~P & D
    pmMerge,        // P | D
    pmNotMerge,     // ~(P | D)
    pmMask,         // P & D
    pmNotMask,      // ~(P & D)
    pmXor,          // P ^ D
    pmNotXor,       // ~(P ^ D)
};

class TPen : public TObject {
public:
    std::string ClassName() const override { return "TPen"; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle v) { FStyle = v; }
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode v) { FMode = v; }
    // Styled pens wider than 1 draw solid.
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t v) { FWidth = v < 1 ? 1 : v; }
    void Assign(const TPen& o) { *this = o; }

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
    int32_t FWidth = 1;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };

class TBrush : public TObject {
public:
    std::string ClassName() const override { return "TBrush"; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle v) { FStyle = v; }
    void Assign(const TBrush& o) { *this = o; }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// Ternary raster operations (pattern = brush colour, source, destination).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;   // S & P
constexpr TCopyMode cmMergePaint = 0x00BB0226;  // ~S | D
constexpr TCopyMode cmNotSrcCopy = 0x00330008;  // ~S
constexpr TCopyMode cmNotSrcErase = 0x001100A6; // ~(S | D)
constexpr TCopyMode cmPatCopy = 0x00F00021;     // P
constexpr TCopyMode cmPatInvert = 0x005A0049;   // P ^ D
constexpr TCopyMode cmPatPaint = 0x00FB0A09;    // P | ~S | D
constexpr TCopyMode cmSrcAnd = 0x008800C6;      // S & D
constexpr TCopyMode cmSrcCopy = 0x00CC0020;     // S
constexpr TCopyMode cmSrcErase = 0x00440328;    // S & ~D
constexpr TCopyMode cmSrcInvert = 0x00660046;   // S ^ D
constexpr TCopyMode cmSrcPaint = 0x00EE0086;    // S | D
constexpr TCopyMode cmWhiteness = 0x00FF0062;

enum TBkMode : uint8_t { bkOpaque, bkTransparent };

// DrawText format flags.
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_TOP = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;     // with DT_SINGLELINE only
constexpr uint32_t DT_BOTTOM = 0x0008;      // with DT_SINGLELINE only
constexpr uint32_t DT_WORDBREAK = 0x0010;   // at spaces, and between ideographs
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_EXPANDTABS = 0x0040;  // tab stops every 8 average character widths
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400;    // measure only: sets Right and Bottom
constexpr uint32_t DT_NOPREFIX = 0x0800;    // otherwise "&x" underlines x and "&&" is "&"

// Device capability indexes for GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

class TCanvas : public TObject {
public:
    // A canvas without a surface measures text but raises EInvalidOperation when it draws.
    TCanvas();
    // baseClip is in surface coordinates; none means the whole surface.
    explicit TCanvas(const TPixelSurface& surface, TPoint origin = {}, const TRegion* baseClip = nullptr);
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    std::string ClassName() const override { return "TCanvas"; }

    // Re-targets the canvas (pen, brush, font and modes stay); the own clip is reset.
    void SetSurface(const TPixelSurface& surface, TPoint origin = {}, const TRegion* baseClip = nullptr);
    void ResetSurface();
    bool HasSurface() const { return FSurface.Bits != nullptr; }
    const TPixelSurface& Surface() const { return FSurface; }
    TPoint Origin() const { return FOrigin; }

    TPen& Pen() { return FPen; }
    TBrush& Brush() { return FBrush; }
    TFont& Font() { return FFont; }
    const TPen& Pen() const { return FPen; }
    const TBrush& Brush() const { return FBrush; }
    const TFont& Font() const { return FFont; }
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode v) { FCopyMode = v; }
    TBkMode BkMode() const { return FBkMode; }
    void SetBkMode(TBkMode v) { FBkMode = v; }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }

    int32_t BitsPerPixel() const { return FSurface.BitsPerPixel; }
    int32_t PixelsPerInch() const { return FSurface.PixelsPerInch; }

    // Clipping. ClipRect is the bounding box of what can still be drawn, in logical
    // coordinates (empty when nothing can).
    TRect ClipRect() const;
    bool RectVisible(const TRect& r) const;
    void SetClipRect(const TRect& r);
    void SetClipRegion(const TRegion& rgn);
    void IntersectClipRect(const TRect& r);
    void ExcludeClipRect(const TRect& r);
    void ResetClip();
    // A stack of own clips; reuses its storage, so saving per cell allocates nothing.
    void SaveClip();
    void RestoreClip();

    // Lines and shapes.
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Polyline(std::span<const TPoint> points);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect& r);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect& r);
    // The dotted focus frame, drawn by inverting: a second call erases it.
    void DrawFocusRect(const TRect& r);
    // Width rings: top and left edges in topColor, bottom and right in bottomColor; shrinks r
    // by width on every side.
    void Frame3D(TRect& r, TColor topColor, TColor bottomColor, int32_t width);
    TColor Pixels(int32_t x, int32_t y) const;  // clNone outside the surface
    void SetPixels(int32_t x, int32_t y, TColor color);

    // Text; y is the top of the character cell. A line holding right-to-left text is drawn and
    // measured in display order, Arabic letters joined (Bidi.h); offsets into it stay logical.
    void TextOut(int32_t x, int32_t y, const std::string& text);
    void TextRect(const TRect& r, int32_t x, int32_t y, const std::string& text);
    TSize TextExtent(const std::string& text) const;
    int32_t TextWidth(const std::string& text) const;
    int32_t TextHeight(const std::string& text) const;
    TTextMetric TextMetrics() const;
    // The caret's x for every byte offset 0..text.size() of one line as drawn from x = 0, in one
    // pass over the glyphs drawn: before a character of left-to-right text, after one of
    // right-to-left text. An offset inside a character or a cluster stands at its start.
    void TextCaretStops(const std::string& text, std::vector<int32_t>& xs) const;
    // Returns the height of the text drawn (or measured with DT_CALCRECT).
    int32_t DrawText(const std::string& text, TRect& r, uint32_t format);

    // Block transfers with CopyMode.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);
    void Draw(int32_t x, int32_t y, TBitmap& bitmap);
    void StretchDraw(const TRect& dest, TBitmap& bitmap);

private:
    friend class TCanvasAccess;
    void RequireSurface() const;
    void UpdateClip();
    void LineSegment(TPoint a, TPoint b, int32_t& styleStep);
    // One line in logical order, drawn in display order (right-to-left text is reordered and
    // shaped first); direction is the paragraph's, Auto for its first strong character.
    void DrawTextLine(int32_t x, int32_t y, const char* s, size_t n, bool expandTabs, int32_t tabWidth,
                      int32_t underlineIndex, detail::TBidiDirection direction = {});
    // The pen position after the text, starting at x (tab stops count from the line start).
    int32_t MeasureLine(const char* s, size_t n, bool expandTabs, int32_t tabWidth, int32_t x = 0,
                        detail::TBidiDirection direction = {}) const;
    void Blit(const TRect& dest, TCanvas& source, const TRect& src);

    TPixelSurface FSurface;
    TPoint FOrigin;
    bool FHasBaseClip = false;
    TRegion FBaseClip;             // surface coordinates
    bool FHasOwnClip = false;
    TRegion FOwnClip;              // logical coordinates
    TRegion FClip;                 // effective, surface coordinates
    std::vector<std::pair<bool, TRegion>> FClipStack;
    size_t FClipDepth = 0;

    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TCopyMode FCopyMode = cmSrcCopy;
    TBkMode FBkMode = bkOpaque;
    TPoint FPenPos;
};

int GetDeviceCaps(const TCanvas& canvas, int index);
