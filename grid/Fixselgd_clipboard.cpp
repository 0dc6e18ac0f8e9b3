// Copying the selected cells to the clipboard as text. The grid draws what the application
// paints, so the texts come from GetCopyText (OnGetCopyText, or what a derived grid knows).
#include <algorithm>

#include "grid/Fixselgd.h"
#include "platform/windows/Windows.h"

std::string TFixSelCustomGrid::SelectionAsText()
{
    const TGridArea area = Selection();
    // The pseudo column only fills the grid's width: it has nothing to copy.
    const int32_t right = std::min(area.Right, FColCount - 1 - (FIsPseudoCol ? 1 : 0));
    std::string result;
    std::string cell;
    for (int32_t row = area.Top; row <= area.Bottom; ++row) {
        if (row > area.Top) result += '\n';
        for (int32_t col = area.Left; col <= right; ++col) {
            if (col > area.Left) result += '\t';
            cell.clear();
            GetCopyText(col, row, cell);
            // A cell's own tab or line break would split it across cells or lines.
            for (char c : cell) result += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        }
    }
    return result;
}

void TFixSelCustomGrid::CopyToClipboard()
{
    SetClipboardText(SelectionAsText());
}

void TFixSelCustomGrid::GetCopyText(int32_t ACol, int32_t ARow, std::string& Text)
{
    if (OnGetCopyText) OnGetCopyText(this, ACol, ARow, Text);
}
