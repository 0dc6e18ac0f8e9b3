// TTextFBColorGrid: creation, the palette, the properties and their redraws, and the layout.
// Drawing is in Tclrgrd_paint.cpp, mouse and keyboard in Tclrgrd_input.cpp.
#include "colour/Tclrgrd.h"

#include <algorithm>

#include "platform/components/Streaming.h"
#include "platform/core/Utf8.h"

namespace {
// The first two characters of a marker text.
TColorAttributeText FirstTwoCharacters(const TColorAttributeText& v)
{
    // Steps by UTF-8 characters, not bytes, so the cut never lands inside a multi-byte one: "éàx"
    // keeps "éà", which is four bytes.
    return v.substr(0, Utf8Next(v, Utf8Next(v, 0)));
}
}  // namespace

TTextFBColorGrid::TTextFBColorGrid(TComponent* AOwner) : TCustomControl(AOwner)
{
    FControlStyle |= csOpaque;
    // go4x4 is 2, so this gives 16 >> 2 = 4 columns and 1 << 2 = 4 rows. Both must be set before
    // SetBounds, whose size change reaches FitToCells and divides by them.
    FCellColumns = 16 >> go4x4;
    FCellRows = 1 << go4x4;
    SetColor(clBtnFace);
    Canvas().Brush().SetStyle(bsSolid);
    Canvas().Pen().SetColor(clBlack);
    SetBounds(0, 0, 100, 100);
    const auto& palette = DefaultPalette();
    // Entry 0 stays zero for CellColor to return on an index out of range, which leaves room for
    // 20 copied entries.
    std::copy(palette.begin(), palette.end(), FPalette.begin() + 1);
    FForegroundText = "FG";
    FBackgroundText = "BG";
}

void TTextFBColorGrid::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    // The setters draw on the window outside Paint, and without this style such drawing could
    // cover an overlapping sibling.
    Params.Style |= WS_CLIPSIBLINGS;
}

// ---- colours ------------------------------------------------------------------------------------

TColor TTextFBColorGrid::CellColor(int32_t index) const
{
    if (index < 0 || index >= CellCount) return PaletteEntryToColor(FPalette[0]);
    // The four reserved middle entries of the palette are not basic colours.
    const int32_t entry = index < 8 ? index : index + 4;
    // Index 7 reads FPalette[8], index 8 skips to entry 12 and reads FPalette[13], and index 15
    // reads FPalette[20], the last one.
    return PaletteEntryToColor(FPalette[size_t(entry) + 1]);
}

// Matches exactly, with no search for the nearest colour; a shade that is not in the grid gives
// -1.
int32_t TTextFBColorGrid::PaletteIndexOf(TColor rgb) const
{
    for (int32_t i = 0; i < CellCount; ++i)
        if (CellColor(i) == rgb) return i;
    return -1;
}

void TTextFBColorGrid::SetForegroundRGB(TColor colour)
{
    // While the foreground is disabled SetForegroundIndex returns at once, so the colour is not
    // taken over.
    SetForegroundIndex(PaletteIndexOf(ColorToRGB(colour)));
}

void TTextFBColorGrid::ColorChanged()
{
    // The index setters call this last, so a handler that reads ForegroundRGB gets the new colour
    // and may find the markers already moved.
    if (OnChange) OnChange(this);
}

// ---- properties ---------------------------------------------------------------------------------

void TTextFBColorGrid::SetGridOrdering(TGridOrdering v)
{
    if (v == FGridOrdering) return;
    FGridOrdering = v;
    // The product stays 16 for each ordering: go2x8 is 3, giving 16 >> 3 = 2 columns and 1 << 3 =
    // 8 rows.
    FCellColumns = 16 >> v;
    FCellRows = 1 << v;
    // The repaint is requested because the size may not change: 96 x 96 fits both 4 x 4 and 2 x 8,
    // yet the cells go from 24 x 24 to 48 x 12.
    FitToCells(true);
}

void TTextFBColorGrid::SetForegroundIndex(int32_t v)
{
    // A disabled foreground refuses a new index, so a caller that wants both has to enable it
    // first.
    if (v == FForegroundIndex || !FForegroundEnabled) return;
    // Wipes the marker from the cell being left, while the index still names that cell. A
    // background marker sharing it comes back with DrawMarkers.
    RedrawCell(FForegroundIndex);
    FForegroundIndex = v;
    // The background marker there is drawn again over a clean cell.
    if (v == FBackgroundIndex) RedrawCell(v);
    DrawMarkers();
    ColorChanged();
}

void TTextFBColorGrid::SetBackgroundIndex(int32_t v)
{
    if (v == FBackgroundIndex || !FBackgroundEnabled) return;
    RedrawCell(FBackgroundIndex);
    FBackgroundIndex = v;
    if (v == FForegroundIndex) RedrawCell(v);
    DrawMarkers();
    // Both colours raise the same event with only the grid as sender, so a handler must read the
    // indexes to learn which one changed.
    ColorChanged();
}

// The index survives being disabled, so enabling the colour again brings the marker back on the
// same cell. OnChange is not raised, since no index changes.
void TTextFBColorGrid::SetForegroundEnabled(bool v)
{
    if (v == FForegroundEnabled) return;
    FForegroundEnabled = v;
    RedrawCell(FForegroundIndex);
    DrawMarkers();
}

void TTextFBColorGrid::SetBackgroundEnabled(bool v)
{
    if (v == FBackgroundEnabled) return;
    FBackgroundEnabled = v;
    RedrawCell(FBackgroundIndex);
    DrawMarkers();
}

void TTextFBColorGrid::SetForegroundBorder(bool v)
{
    FForegroundBorder = v;
    RedrawCell(FForegroundIndex);
    DrawMarkers();
}

void TTextFBColorGrid::SetBackgroundBorder(bool v)
{
    FBackgroundBorder = v;
    RedrawCell(FBackgroundIndex);
    DrawMarkers();
}

void TTextFBColorGrid::SetForegroundText(const TColorAttributeText& v)
{
    // The cut text is what gets stored, so setting "ABC" makes ForegroundText return "AB".
    FForegroundText = FirstTwoCharacters(v);
    RedrawCell(FForegroundIndex);
    DrawMarkers();
}

void TTextFBColorGrid::SetBackgroundText(const TColorAttributeText& v)
{
    FBackgroundText = FirstTwoCharacters(v);
    RedrawCell(FBackgroundIndex);
    DrawMarkers();
}

// Moves only the cursor: neither colour index changes and OnChange stays silent. The old cell
// loses the focus look, the new one gets it only while the control has the focus, and the markers
// come last because either cell may have carried one.
void TTextFBColorGrid::SetSelection(int32_t v)
{
    if (v == FSelection) return;
    DrawColorCell(FSelection, false);
    FSelection = v;
    DrawColorCell(v, FHasFocus);
    DrawMarkers();
}

// ---- layout -------------------------------------------------------------------------------------

void TTextFBColorGrid::ChangeBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight)
{
    // The inherited call goes first, as FitToCells works from the Width() and Height() it sets.
    TCustomControl::ChangeBounds(ALeft, ATop, AWidth, AHeight);
    FitToCells(false);
}

// Rounds the size down: with 4 columns and 4 rows, 103 x 50 becomes 100 x 48 with cells of 25 x
// 12. A side shorter than its number of cells becomes 0.
void TTextFBColorGrid::FitToCells(bool repaint)
{
    // A whole number of cells; the nested size change this causes finds the size fitting.
    SetBounds(Left(), Top(), FCellColumns * (Width() / FCellColumns), FCellRows * (Height() / FCellRows));
    FCellWidth = Width() / FCellColumns;
    FCellHeight = Height() / FCellRows;
    if (repaint) Invalidate();
}

// Cells run row by row: with 4 columns of 25 x 25 pixels, cell 6 is column 2 of row 1 and starts
// at (50, 25).
TRect TTextFBColorGrid::CellRect(int32_t index) const
{
    return Bounds(index % FCellColumns * FCellWidth, index / FCellColumns * FCellHeight, FCellWidth, FCellHeight);
}

int32_t TTextFBColorGrid::ColorCellAt(int32_t x, int32_t y) const
{
    // In a control 100 wide, x = 100 becomes 99 and so stays in the last column. The inner max
    // keeps the upper limit from falling below 0 at zero width, which std::clamp does not allow.
    x = std::clamp(x, 0, std::max(Width() - 1, 0));
    y = std::clamp(y, 0, std::max(Height() - 1, 0));
    // A control smaller than one pixel per cell has zero-sized cells: everything is cell 0.
    if (FCellWidth <= 0 || FCellHeight <= 0) return 0;
    // The inverse of CellRect: with 4 columns of 25 x 25, the point (60, 30) gives 1 * 4 + 2 = 6.
    return y / FCellHeight * FCellColumns + x / FCellWidth;
}

// ---- published ----------------------------------------------------------------------------------

TDG_CLASSES_FILE(Tclrgrd);

namespace {

// Listed in the order of TGridOrdering, so a new ordering needs its name at the same position.
constexpr const char* kGridOrderingNames[] = {"go16x1", "go8x2", "go4x4", "go2x8", "go1x16"};

const TClassRegistration<TTextFBColorGrid, TCustomControl> regTextFBColorGrid(
    "TTextFBColorGrid", [](TPublished<TTextFBColorGrid>& p) {
        // Only what the colour grid offers of the inherited control properties.
        for (const char* hidden : {"Align", "Caption", "Color", "ParentColor", "Cursor", "Hint", "OnDblClick",
                                   "OnResize", "OnStartDrag"})
            p.Remove(hidden);
        p.Boolean("ClickEnablesColor", &TTextFBColorGrid::ClickEnablesColor,
                  &TTextFBColorGrid::SetClickEnablesColor, false);
        p.Enum("GridOrdering", &TTextFBColorGrid::GridOrdering, &TTextFBColorGrid::SetGridOrdering, go4x4,
               kGridOrderingNames);
        // The index setters ignore values while their colour is disabled, so an index has to be
        // applied before a false ForegroundEnabled or BackgroundEnabled; the entries are listed in
        // that order.
        p.Integer("ForegroundIndex", &TTextFBColorGrid::ForegroundIndex, &TTextFBColorGrid::SetForegroundIndex, 0);
        p.Integer("BackgroundIndex", &TTextFBColorGrid::BackgroundIndex, &TTextFBColorGrid::SetBackgroundIndex, 0);
        p.Boolean("ForegroundEnabled", &TTextFBColorGrid::ForegroundEnabled,
                  &TTextFBColorGrid::SetForegroundEnabled, true);
        p.Boolean("BackgroundEnabled", &TTextFBColorGrid::BackgroundEnabled,
                  &TTextFBColorGrid::SetBackgroundEnabled, true);
        p.Boolean("ForegroundBorder", &TTextFBColorGrid::ForegroundBorder,
                  &TTextFBColorGrid::SetForegroundBorder, false);
        p.Boolean("BackgroundBorder", &TTextFBColorGrid::BackgroundBorder,
                  &TTextFBColorGrid::SetBackgroundBorder, false);
        p.Integer("Selection", &TTextFBColorGrid::Selection, &TTextFBColorGrid::SetSelection, 0);
        p.Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false);
        p.Event("OnChange", &TTextFBColorGrid::OnChange);
        // These two defaults repeat the texts set in the constructor and must change together with
        // them.
        p.String("ForegroundText", &TTextFBColorGrid::ForegroundText, &TTextFBColorGrid::SetForegroundText, "FG");
        p.String("BackgroundText", &TTextFBColorGrid::BackgroundText, &TTextFBColorGrid::SetBackgroundText, "BG");
    });

}  // namespace
