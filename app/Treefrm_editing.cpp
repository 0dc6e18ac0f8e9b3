// In-place editing of the demo's cells: which cells may be edited, the editor kind and set-up
// of each column, storing a confirmed value in the item, and the editor's spin and ellipsis
// buttons. Every decision goes through the logical column, so editing follows moved columns.
#include <cstdint>
#include <string>

#include "app/Treefrm.h"
#include "calendar/Ssetdate.h"
#include "colour/SetColor.h"
#include "grid/CellInplaceEdit.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/core/Convert.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

namespace {
// These are attribute indexes as AttrIndexOfColumn returns them, not column positions, so they
// hold when columns are moved. AttrText in the drawing code switches on the same numbers (0 for
// the string to 3 for the date, with 4 shown as a swatch), so the two must change together.
constexpr int32_t kStringAttr = 0;
constexpr int32_t kNumericAttr = 1;
constexpr int32_t kLogicalAttr = 2;
constexpr int32_t kDateAttr = 3;
constexpr int32_t kColourAttr = 4;

TDemoTreeItem& EditedItemOf(TVellTreeNode& node)
{
    // The cast gives null both for a node without an item and for an item of another class; the
    // error text tells them apart.
    auto* item = dynamic_cast<TDemoTreeItem*>(node.Item());
    if (item == nullptr)
        throw EInvalidCast("Invalid class typecast: " + (node.Item() ? node.Item()->ClassName() : std::string("nil")) +
                           " is not a TDemoTreeItem");
    return *item;
}

// The spin buttons: the editor's number moved by delta, "0" when its text is no number.
void StepEditorNumber(TCellInplaceEdit* editor, int32_t delta)
{
    if (editor == nullptr) return;
    try {
        // The sum is taken in 64 bits, so 2147483647 stepped up gives the text 2147483648 instead
        // of a signed overflow.
        editor->SetText(IntToStr(int64_t(StrToInt(editor->Text())) + delta));
    } catch (...) {
        editor->SetText("0");
    }
}
}  // namespace

// Refuses the marking column outright, and the numeric column for a node with children, whose
// number is a sum of what lies below it.
void TForm1::TreeDrawGrid1GetCellEditable(TObject*, int32_t ACol, int32_t ARow, bool& Editable)
{
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    Editable = !(grid.Marking() && grid.ColIndex(ACol) == grid.MarkingColumn());
    if (Editable && grid.AttrIndexOfColumn(ACol) == kNumericAttr) {
        if (TVellTreeNode* node = grid.NodeAtRow(grid.RowIndex(ARow))) Editable = !node->HasChildren();
        // Typing on a folder's sum finds a row by its first letters instead.
        if (!Editable && !grid.EditByTyping())
            MessageDlg("This parameter may be edited for a leaf item only", mtError, MsgDlgButtons({mbOK}));
    }
}

// Judges the typed text without storing it. For names, strings and colours Valid keeps the value
// the caller gave it, and Reason is filled only on a refusal.
void TForm1::TreeDrawGrid1CheckCellValue(TObject*, int32_t ACol, int32_t, const std::string& Value, bool& Valid,
                                         std::string& Reason)
{
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    if (grid.ColIndex(ACol) == grid.TreeColumn()) return;
    int32_t number = 0;
    TDateTime date;
    switch (grid.AttrIndexOfColumn(ACol)) {
    case kNumericAttr:
        Valid = TryStrToInt(Value, number);
        if (!Valid) Reason = "not a whole number";
        break;
    case kLogicalAttr:
        // The match is exact, so "yes" is refused. EditorStop relies on this strictness, since it
        // takes everything except "No" as true.
        Valid = Value == "Yes" || Value == "No";
        if (!Valid) Reason = "only \"Yes\" or \"No\"";
        break;
    case kDateAttr:
        Valid = TryStrToDate(Value, date);
        if (!Valid) Reason = "not a date";
        break;
    default: break;
    }
}

void TForm1::TreeDrawGrid1GetEditText(TObject*, int32_t ACol, int32_t ARow, std::string& Value)
{
    // Editing starts from the text the cell draws; for a colour cell that is empty, because its
    // value travels as the editor's colour.
    Value = CellText(TreeDrawGrid1->NodeAtRow(ARow), ACol, ARow);
}

void TForm1::TreeDrawGrid1GetEditButtonType(TObject*, int32_t ACol, int32_t, TEditButtonType& ButtonType)
{
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    if (grid.ColIndex(ACol) == grid.TreeColumn()) {
        ButtonType = etNone;
        return;
    }
    switch (grid.AttrIndexOfColumn(ACol)) {
    case kStringAttr: ButtonType = etNone; break;
    case kNumericAttr: ButtonType = etSpin; break;
    case kLogicalAttr:
        ButtonType = etComboBox;
        // The editor or its combo box may not exist yet at this point. SetEditorProperties changes
        // the style to csDropDownList once it has filled the list.
        if (grid.InplaceEditor() != nullptr && grid.InplaceEditor()->ComboBox() != nullptr)
            grid.InplaceEditor()->ComboBox()->SetStyle(csDropDown);
        break;
    case kDateAttr:
    case kColourAttr: ButtonType = etButton; break;
    default: break;
    }
}

void TForm1::TreeDrawGrid1GetEditorEnabled(TObject*, int32_t ACol, int32_t, bool& Enabled)
{
    // A colour is picked through the ellipsis button, not typed.
    Enabled = TreeDrawGrid1->AttrIndexOfColumn(ACol) != kColourAttr;
}

void TForm1::TreeDrawGrid1SetEditorProperties(TObject*, int32_t ACol, int32_t ARow, TCellInplaceEdit*& InplaceEditor)
{
    // Reset first, or an editor used again after a colour cell would keep that swatch as its
    // background.
    InplaceEditor->SetColor(clWindow);
    const int32_t attr = TreeDrawGrid1->AttrIndexOfColumn(ACol);
    if (attr == kLogicalAttr) {
        // Read before the list is rebuilt, so that the current value can be selected again
        // afterwards: "Yes" is entry 0, "No" entry 1.
        const std::string text = InplaceEditor->Text();
        TCellComboBox* combo = InplaceEditor->ComboBox();
        combo->Items().Clear();
        combo->ItemsChanged();
        combo->AddItem("Yes");
        combo->AddItem("No");
        combo->SetStyle(csDropDownList);
        combo->SetItemIndex(combo->Items().IndexOf(text));
    }
    // The background doubles as the value being edited: the button click changes it and EditorStop
    // reads it back.
    if (attr == kColourAttr) {
        if (TVellTreeNode* node = TreeDrawGrid1->NodeAtRow(ARow))
            InplaceEditor->SetColor(TColor(EditedItemOf(*node).ColourAttr));
    }
}

// Writes a confirmed value into the item, then brings sums, order and display up to date. A
// cancelled edit returns with Valid untouched; an Exception on the way is shown to the user and
// turns Valid false.
void TForm1::TreeDrawGrid1EditorStop(TObject*, int32_t ACol, int32_t ARow, const std::string& Value, bool Confirmed,
                                     bool& Valid)
{
    if (!Confirmed) return;
    Valid = true;
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    try {
        TVellTreeNode* node = grid.NodeAtRow(grid.RowIndex(ARow));
        if (node == nullptr) throw Exception("Treee Node not found");
        TDemoTreeItem& item = EditedItemOf(*node);
        if (grid.ColIndex(ACol) == grid.TreeColumn()) {
            item.Name = Value;
        } else {
            switch (grid.AttrIndexOfColumn(ACol)) {
            case kStringAttr:
                item.StringAttr = Value;
                break;
            // StrToInt throws before the assignment, so unreadable text leaves the old number in
            // place; the date below works the same way.
            case kNumericAttr: item.NumericAttr = StrToInt(Value); break;
            case kLogicalAttr: item.LogicalAttr = Value != "No"; break;
            case kDateAttr: item.DateAttr = StrToDate(Value); break;
            case kColourAttr: item.ColourAttr = uint32_t(grid.InplaceEditor()->Color()); break;
            default: break;
            }
        }
        FEditedItems.insert(item.ItemId());
        // The sums must be current before the node is sorted again, because a sort by number
        // depends on them; the refresh comes last to show both results.
        Tree->RecalcAll();
        // A sorted tree keeps the node, and its ancestors whose sums changed, in their places.
        node->ResortInParent();
        grid.RefreshTree();
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, MsgDlgButtons({mbOK}));
        Valid = false;
    }
}

void TForm1::TreeDrawGrid1EditUpClick(TObject*, int32_t, int32_t)
{
    StepEditorNumber(TreeDrawGrid1->InplaceEditor(), 1);
}

void TForm1::TreeDrawGrid1EditDownClick(TObject*, int32_t, int32_t)
{
    StepEditorNumber(TreeDrawGrid1->InplaceEditor(), -1);
}

// Both dialogs change only the editor; the item gets the value when EditorStop confirms it. A
// cancelled dialog leaves the editor as it was.
void TForm1::TreeDrawGrid1EditButtonClick(TObject*, int32_t Col, int32_t)
{
    TCellInplaceEdit* editor = TreeDrawGrid1->InplaceEditor();
    if (editor == nullptr) return;
    const int32_t attr = TreeDrawGrid1->AttrIndexOfColumn(Col);
    if (attr == kDateAttr) {
        TDateTime date;
        // Text that is no date, such as an empty cell, opens the dialog on today.
        if (!TryStrToDate(editor->Text(), date)) date = Date();
        if (ShowSetDateDialog(date)) editor->SetText(DateToStr(date));
    }
    if (attr == kColourAttr) {
        TColor colour = editor->Color();
        if (ShowSetColorDialog(colour)) editor->SetColor(colour);
    }
}
