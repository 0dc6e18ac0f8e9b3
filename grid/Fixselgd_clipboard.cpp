// Copying the selected cells to the clipboard as text, selecting everything, and pasting text
// into the cells. The grid draws what the application paints, so the texts come from
// GetCopyText (OnGetCopyText, or what a derived grid knows); pasted values go through the
// editing protocol (GetCellEditable, CheckCellValue, EditorStop) as typed values would.
#include <algorithm>

#include "platform/core/DelimitedText.h"
#include "grid/Fixselgd.h"
#include "platform/windows/Windows.h"

namespace {
// More rows than a paste takes at once; past it the text is refused as a whole.
constexpr size_t kMaxPasteCells = 1'000'000;
}  // namespace

std::string TFixSelCustomGrid::SelectionAsText(bool WithHeader, char Separator, const char* LineEnd)
{
    const TGridArea area = Selection();
    const int32_t right = std::min(area.Right, LastDataCol());
    std::string result;
    std::string cell;
    const auto appendRow = [&](int32_t row) {
        if (!result.empty() || row > area.Top) result += LineEnd;
        for (int32_t col = area.Left; col <= right; ++col) {
            if (col > area.Left) result += Separator;
            cell.clear();
            GetCopyText(col, row, cell);
            AppendDelimitedField(result, cell, Separator);
        }
    };
    if (WithHeader)
        for (int32_t row = 0; row < std::min(FFixedRows, FRowCount); ++row) appendRow(row);
    for (int32_t row = area.Top; row <= area.Bottom; ++row) appendRow(row);
    return result;
}

void TFixSelCustomGrid::CopyToClipboard(bool WithHeader)
{
    // CSV's lines end with CR LF; a line break inside a quoted field stays as it was.
    SetClipboardItems({{"text/plain;charset=utf-8", SelectionAsText(WithHeader, '\t')},
                       {"text/csv", SelectionAsText(WithHeader, ',', "\r\n")}});
}

void TFixSelCustomGrid::GetCopyText(int32_t ACol, int32_t ARow, std::string& Text)
{
    if (OnGetCopyText) OnGetCopyText(this, ACol, ARow, Text);
}

void TFixSelCustomGrid::SelectAll()
{
    if (!HasOption(goRangeSelect) || LastDataCol() < FFixedCols || FRowCount <= FFixedRows) return;
    const TGridCell first{FFixedCols, FFixedRows};
    MoveCurrentCell(first.Col, first.Row, true, true);
    if (FCurrent.Col != first.Col || FCurrent.Row != first.Row) return;  // OnSelectCell refused it
    const TGridArea old = Selection();
    FSelAnchor = {LastDataCol(), FRowCount - 1};
    RepaintSelectionChange(old);
    SelectionMoved();
}

// ---- pasting ------------------------------------------------------------------------------------

bool TFixSelCustomGrid::CheckCellValue(int32_t ACol, int32_t ARow, const std::string& Value, std::string& Reason)
{
    bool valid = true;
    if (OnCheckCellValue) OnCheckCellValue(this, ACol, ARow, Value, valid, Reason);
    return valid;
}

std::string TFixSelCustomGrid::CellPlaceName(int32_t ACol, int32_t ARow)
{
    std::string header;
    if (FFixedRows > 0) GetCopyText(ACol, FFixedRows - 1, header);
    const std::string column = header.empty() ? std::to_string(ACol - FFixedCols + 1) : "\"" + header + "\"";
    return "row " + std::to_string(ARow - FFixedRows + 1) + ", column " + column;
}

void TFixSelCustomGrid::PasteText(const std::string& Text)
{
    TTextTable table;
    try {
        table = ParseDelimitedText(Text, '\t');
    } catch (const EConvertError& e) {
        throw EInvalidGridOperation("Cannot paste the text: " + e.Message());
    }
    if (table.empty()) return;
    size_t width = 0, cells = 0;
    for (const auto& row : table) width = std::max(width, row.size()), cells += row.size();
    if (cells > kMaxPasteCells)
        throw EInvalidGridOperation("Cannot paste " + std::to_string(cells) + " values: at most " +
                                    std::to_string(kMaxPasteCells) + " are pasted at once");
    const TGridCell from = FCurrent;
    const int64_t rowsLeft = int64_t(FRowCount) - from.Row, colsLeft = int64_t(LastDataCol()) + 1 - from.Col;
    if (int64_t(table.size()) > rowsLeft || int64_t(width) > colsLeft)
        throw EInvalidGridOperation("Cannot paste " + std::to_string(table.size()) + " rows of " +
                                    std::to_string(width) + " values from the current cell: only " +
                                    std::to_string(std::max<int64_t>(rowsLeft, 0)) + " rows of " +
                                    std::to_string(std::max<int64_t>(colsLeft, 0)) + " cells follow it");
    struct TPasting {
        bool& Flag;
        ~TPasting() { Flag = false; }
    } pasting{FPasting};
    FPasting = true;
    // Which cells take a value, decided and checked before the first one is stored.
    struct TTarget {
        int32_t Col;
        int64_t RowKey;
        const std::string* Value;
    };
    std::vector<TTarget> targets;
    targets.reserve(cells);
    std::string reason;
    for (size_t i = 0; i < table.size(); ++i) {
        const int32_t row = from.Row + int32_t(i);
        const int64_t rowKey = PasteRowKey(row);
        for (size_t j = 0; j < table[i].size(); ++j) {
            const int32_t col = from.Col + int32_t(j);
            if (!HasOption(goEditing) || !GetCellEditable(col, row) || !GetCellEditorEnabled(col, row)) continue;
            const std::string& value = table[i][j];
            reason.clear();
            if (!CheckCellValue(col, row, value, reason))
                throw EInvalidGridOperation("Cannot paste \"" + value + "\" into " + CellPlaceName(col, row) +
                                            (reason.empty() ? std::string() : ": " + reason));
            targets.push_back({col, rowKey, &value});
        }
    }
    // Storing a value may move rows: each one goes to the row its key sits at by then.
    BeginPasteStore();
    try {
        for (const TTarget& t : targets) {
            const int32_t row = PasteKeyRow(t.RowKey);
            if (row >= 0) EditorStop(t.Col, row, *t.Value, true);
        }
    } catch (...) {
        EndPasteStore();
        throw;
    }
    EndPasteStore();
    RepaintArea({from.Col, from.Row, from.Col + int32_t(width) - 1, from.Row + int32_t(table.size()) - 1});
}

void TFixSelCustomGrid::PasteFromClipboard()
{
    if (FEditingOn || !IsClipboardFormatAvailable(CF_TEXT)) return;
    PasteText(GetClipboardText());
}
