#pragma once
// TTextFBColorGrid: the 16 basic colours as a grid of cells, with a foreground choice (left
// button, F key) and a background choice (other buttons, B key), each shown by a short text
// marker in a colour that contrasts with its cell, and a keyboard cursor (Selection).
//
// Every change draws straight on the window (the cell it touches and the markers); Paint draws
// the whole grid. Geometry comes from one place: CellRect / ColorCellAt over CellWidth and
// CellHeight, which FitToCells keeps in step with the size.
#include <array>
#include <cstdint>
#include <string>

#include "platform/controls/Controls.h"

enum TGridOrdering : uint8_t { go16x1, go8x2, go4x4, go2x8, go1x16 };

// A marker text: at most two characters are kept.
using TColorAttributeText = std::string;

class TTextFBColorGrid : public TCustomControl {
public:
    static constexpr int32_t CellCount = 16;

    explicit TTextFBColorGrid(TComponent* AOwner);
    std::string ClassName() const override { return "TTextFBColorGrid"; }

    bool ClickEnablesColor() const { return FClickEnablesColor; }
    void SetClickEnablesColor(bool v) { FClickEnablesColor = v; }
    TGridOrdering GridOrdering() const { return FGridOrdering; }
    void SetGridOrdering(TGridOrdering v);
    // A cell 0..15, or -1 for none.
    int32_t ForegroundIndex() const { return FForegroundIndex; }
    void SetForegroundIndex(int32_t v);
    int32_t BackgroundIndex() const { return FBackgroundIndex; }
    void SetBackgroundIndex(int32_t v);
    bool ForegroundEnabled() const { return FForegroundEnabled; }
    void SetForegroundEnabled(bool v);
    bool BackgroundEnabled() const { return FBackgroundEnabled; }
    void SetBackgroundEnabled(bool v);
    bool ForegroundBorder() const { return FForegroundBorder; }
    void SetForegroundBorder(bool v);
    bool BackgroundBorder() const { return FBackgroundBorder; }
    void SetBackgroundBorder(bool v);
    // The keyboard cursor cell.
    int32_t Selection() const { return FSelection; }
    void SetSelection(int32_t v);
    const TColorAttributeText& ForegroundText() const { return FForegroundText; }
    void SetForegroundText(const TColorAttributeText& v);
    const TColorAttributeText& BackgroundText() const { return FBackgroundText; }
    void SetBackgroundText(const TColorAttributeText& v);

    // Raised when a colour index changes.
    TNotifyEvent OnChange;

    // The foreground cell's colour as RGB; black when no cell is chosen.
    TColor ForegroundRGB() const { return CellColor(FForegroundIndex); }
    // Chooses the cell of that colour (system colours resolved first); none when it is not
    // one of the 16.
    void SetForegroundRGB(TColor colour);
    // The first cell 0..15 of that RGB colour, or -1.
    int32_t PaletteIndexOf(TColor rgb) const;

    // The layout FitToCells keeps.
    int32_t CellWidth() const { return FCellWidth; }
    int32_t CellHeight() const { return FCellHeight; }
    int32_t CellColumns() const { return FCellColumns; }
    int32_t CellRows() const { return FCellRows; }
    bool HasFocus() const { return FHasFocus; }
    // A cell's colour (black outside 0..15) and rectangle.
    TColor CellColor(int32_t index) const;
    TRect CellRect(int32_t index) const;
    // The cell under a client point; points outside count as the nearest edge cell.
    int32_t ColorCellAt(int32_t x, int32_t y) const;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void CreateParams(TCreateParams& Params) override;
    void ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    virtual void ColorChanged();

    void DrawColorCell(int32_t index, bool focused);
    void DrawMarkers();
    void FitToCells(bool repaint);

private:
    // The canvas on the window, or nullptr while nothing can be drawn there (no window yet,
    // not showing): the next paint draws everything then.
    TCanvas* DrawingCanvas();
    // A cell drawn with the cursor's look when it is the cursor cell and the control has the
    // focus.
    void RedrawCell(int32_t index);
    void DrawMarker(TCanvas& canvas, int32_t index, const std::string& text, bool border);
    // A choice for a disabled colour switches it on when ClickEnablesColor allows.
    void EnableForegroundByChoice();
    void EnableBackgroundByChoice();
    void ChooseAt(int32_t x, int32_t y);
    int32_t NextSelection(uint16_t key) const;

    // 4 zero bytes, then the 20 entries of the default palette: index -1 reads the header.
    std::array<TPaletteEntry, 21> FPalette{};
    bool FClickEnablesColor = false;
    int32_t FForegroundIndex = 0;
    int32_t FBackgroundIndex = 0;
    bool FForegroundEnabled = true;
    bool FBackgroundEnabled = true;
    int32_t FSelection = 0;
    int32_t FCellWidth = 0;
    int32_t FCellHeight = 0;
    int32_t FCellColumns = 4;
    int32_t FCellRows = 4;
    TGridOrdering FGridOrdering = go4x4;
    bool FHasFocus = false;
    TMouseButton FDragButton = mbLeft;  // the button of the press being dragged
    bool FButtonHeld = false;           // from a press to its release
    TColorAttributeText FForegroundText;
    TColorAttributeText FBackgroundText;
    bool FForegroundBorder = false;
    bool FBackgroundBorder = false;
};
