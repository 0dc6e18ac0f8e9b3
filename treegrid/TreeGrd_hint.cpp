// The tip of a clipped cell (CellHints): resting the pointer on a cell whose text does not fit
// in the part of the cell that shows brings up its whole text in a tip (timer 5); any press,
// key, scroll or leaving the cell takes it away.
#include <algorithm>

#include "platform/widgets/HintWindow.h"
#include "treegrid/TreeGrd.h"

namespace {
constexpr uint32_t kHintDelay = 500;  // ms the pointer rests before the tip shows
constexpr int32_t kTextMargins = 4;   // the text's two pixels either side in the cell
}  // namespace

void TTreeCustomGrid::SetCellHints(bool v)
{
    if (!v) HideCellHint();
    FCellHints = v;
}

int32_t TTreeCustomGrid::TreeTextIndent(TVellTreeNode& node)
{
    int32_t shift = node.NodeLevel() * LevelStep();
    if (FShowTreeSigns) shift += static_cast<int32_t>(GlyphForNode(node).Width() * DeviceScale());
    return shift;
}

bool TTreeCustomGrid::CellTextClipped(int32_t ACol, int32_t ARow, std::string& Text)
{
    Text.clear();
    TVellTreeNode* node = NodeAtRow(ARow);
    if (node == nullptr || ACol < 0) return false;
    // What the cell shows: the application's copy text, or the grid's own.
    TFixSelCustomGrid::GetCopyText(ACol, ARow, Text);
    if (Text.empty() && OnGetCellText) OnGetCellText(this, ColIndex(ACol), RowIndex(ARow), node, Text);
    if (Text.empty()) return false;
    const TRect cell = CellBounds(ACol, ARow);
    int32_t room = std::min(cell.Right, GridClientWidth()) - cell.Left - kTextMargins;
    if (ColIndex(ACol) == FTreeColumn && DefaultDrawing()) room -= TreeTextIndent(*node);
    Canvas().Font().Assign(Font());
    return Canvas().TextWidth(Text) > room;
}

void TTreeCustomGrid::TrackCellHint(int32_t X, int32_t Y)
{
    if (!FCellHints || !HandleAllocated()) return;
    const TGridCell c = CellAtPoint(X, Y);
    // Within the cell the rest goes on; a tip that went away by itself comes after a new rest.
    if (c == FHintCell && (FHintArmed || CellHintShown())) return;
    HideCellHint();
    FHintCell = c;
    std::string text;
    if (CellTextClipped(c.Col, c.Row, text)) {
        SetTimer(Handle(), kHintTimer, kHintDelay);
        FHintArmed = true;
    }
}

void TTreeCustomGrid::ShowCellHint()
{
    KillTimer(Handle(), kHintTimer);
    FHintArmed = false;
    const TPoint p = ScreenToClient(GetCursorPos());
    std::string text;
    if (!(CellAtPoint(p.X, p.Y) == FHintCell) || !CellTextClipped(FHintCell.Col, FHintCell.Row, text)) return;
    if (FHint == nullptr) FHint = std::make_unique<THintWindow>();
    // Below the pointer, clear of the cursor's picture.
    const TPoint at = GetCursorPos();
    FHint->ActivateHint(TPoint{at.X, at.Y + ScaleToScreen(20)}, text, Font());
}

void TTreeCustomGrid::HideCellHint()
{
    FHintCell = {-1, -1};
    FHintArmed = false;
    if (HandleAllocated()) KillTimer(Handle(), kHintTimer);
    if (FHint != nullptr) FHint->Hide();
}

bool TTreeCustomGrid::CellHintShown() const
{
    return FHint != nullptr && FHint->Shown();
}

std::string TTreeCustomGrid::CellHintText() const
{
    return CellHintShown() ? FHint->Text() : std::string();
}

void TTreeCustomGrid::CMMouseLeave(TMessage& Message)
{
    HideCellHint();
    TFixSelCustomGrid::CMMouseLeave(Message);
}

