#pragma once
// Buttons with pictures: the bitmap button (a push button with a glyph beside its caption, with
// ready-made OK and Cancel kinds) and the graphic push button (windowless, for toolbars and the
// buttons inside other controls).
//
// A glyph bitmap may hold several images of equal width side by side (NumGlyphs): the normal
// image, then the disabled one, then the pushed one. A missing disabled image is made from the
// normal one in the embossed disabled look. The top-left pixel's colour is transparent.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/widgets/StdCtrls.h"
#include "platform/graphics/Bitmap.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// Which image of a glyph a state shows.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
enum TBitBtnKind { bkCustom, bkOK, bkCancel };

// The picture and caption arrangement shared by both buttons.
class TButtonGlyph {
public:
    TBitmap& Glyph() { return FGlyph; }
    const TBitmap& Glyph() const { return FGlyph; }
    // Assigns a copy of the bitmap.
    void SetGlyph(const TBitmap& b) { FGlyph.Assign(b); }
    // 1 .. 4; anything else raises EInvalidOperation and keeps the old value.
    int32_t NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int32_t v);
    // Width of one image (0 without a glyph).
    int32_t ImageWidth() const;

    // Places glyph and caption inside Client: Margin is the distance of the glyph from the
    // edge (-1: glyph and caption centred together), Spacing the distance between glyph and
    // caption (-1: the caption centred in the room left). Returns the glyph's and the caption's
    // rectangles.
    void Layout(TCanvas& Canvas, const TRect& Client, const std::string& Caption, TButtonLayout Layout,
                int32_t Margin, int32_t Spacing, TRect& GlyphRect, TRect& TextRect) const;
    // Draws everything moved by Offset (pushed buttons move by one pixel).
    void Draw(TCanvas& Canvas, const TRect& Client, TPoint Offset, const std::string& Caption,
              TButtonLayout Layout, int32_t Margin, int32_t Spacing, TButtonState State) const;

private:
    void DrawImage(TCanvas& Canvas, TPoint at, TButtonState State) const;

    TBitmap FGlyph;
    int32_t FNumGlyphs = 1;
};

// ---- TBitBtn ------------------------------------------------------------------------------------
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    std::string ClassName() const override { return "TBitBtn"; }

    // bkOK and bkCancel bring their caption, glyph, role and modal result; a glyph of one's
    // own makes the kind bkCustom again.
    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind v);

    TBitmap& Glyph() { return FGlyph.Glyph(); }
    void SetGlyph(const TBitmap& b);
    int32_t NumGlyphs() const { return FGlyph.NumGlyphs(); }
    void SetNumGlyphs(int32_t v);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout v);
    int32_t Margin() const { return FMargin; }
    void SetMargin(int32_t v);
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t v);
    // bsWin31 draws the older, doubled bevel; the others the present look.
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle v);

    // Where glyph and caption go now (client coordinates, not pushed).
    void GlyphLayout(TRect& GlyphRect, TRect& TextRect);

protected:
    void PaintContent(TCanvas& Canvas, const TRect& Inner, TPoint Offset) override;
    void Paint() override;

private:
    TButtonGlyph FGlyph;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    int32_t FMargin = -1;
    int32_t FSpacing = 4;
    TButtonStyle FStyle = bsAutoDetect;
};

// ---- TSpeedButton -------------------------------------------------------------------------------
// A windowless push button: no focus, no keyboard; clicks on release over it. The pushed look
// lasts while the mouse holds it.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    std::string ClassName() const override { return "TSpeedButton"; }

    TBitmap& Glyph() { return FGlyph.Glyph(); }
    void SetGlyph(const TBitmap& b);
    // Loads the glyph from a bitmap resource and says how many images it holds.
    void LoadGlyph(const std::string& resourceName, int32_t numGlyphs);
    int32_t NumGlyphs() const { return FGlyph.NumGlyphs(); }
    void SetNumGlyphs(int32_t v);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout v);
    int32_t Margin() const { return FMargin; }
    void SetMargin(int32_t v);
    int32_t Spacing() const { return FSpacing; }
    void SetSpacing(int32_t v);
    // Without a frame until the pointer is over it.
    bool Flat() const { return FFlat; }
    void SetFlat(bool v);

    // The state its picture shows now.
    TButtonState State() const;

    void Click() override;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void WMCancelMode(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

private:
    TButtonGlyph FGlyph;
    TButtonLayout FLayout = blGlyphLeft;
    int32_t FMargin = -1;
    int32_t FSpacing = 4;
    bool FFlat = false;
    TPressTracker FTracker;
};
