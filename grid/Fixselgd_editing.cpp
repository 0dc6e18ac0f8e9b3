// The editing protocol: creating, loading, placing and stopping the in-place editor, and the
// events the application answers.
#include <algorithm>

#include "grid/CellInplaceEdit.h"
#include "grid/Fixselgd.h"
#include "platform/controls/Forms.h"

// Runs the in-place editor over its life: it is created on first need, loaded from the current
// cell, placed over it, and stopped again. FEditorCell names the cell whose text the editor holds,
// with -1 for none, and may differ from FCurrent while the current cell moves. UpdateInplaceEditor
// closes the old cell before it loads the new one, and CloseInplaceEditor asks EditorStop whether
// the value is accepted. FEditingOn says that editing is wanted, FEditorStopBusy that a stop
// handler is running. The small virtual methods pass questions and clicks to the application's
// events, with a default where no handler is set.
TCellInplaceEdit* TFixSelCustomGrid::CreateInplaceEditor() { return new TCellInplaceEdit(this); }

void TFixSelCustomGrid::UpdateInplaceEditor()
{
    if (!CanShowEditor()) return;
    if (FInplaceEditor == nullptr) {
        FInplaceEditor = CreateInplaceEditor();
        FInplaceEditor->AttachGrid(this);
        FInplaceEditor->SetParent(this);
    } else {
        // The editor already holds this cell; loading it again would overwrite what the user has
        // typed.
        if (FCurrent == FEditorCell) return;
        // A refused value keeps the editor on its old cell, so the new cell must not be loaded
        // over it.
        if (!CloseInplaceEditor(true)) return;
    }
    LoadInplaceEditor();
    FInplaceEditor->ShowAt(InplaceEditorBounds());
    SetEditorPosition(FCurrent.Col, FCurrent.Row, FInplaceEditor);
}

void TFixSelCustomGrid::LoadInplaceEditor()
{
    const int32_t c = FCurrent.Col, r = FCurrent.Row;
    FEditorCell = FCurrent;
    FInplaceEditor->SetEditButtonType(GetEditButtonType(c, r));
    FInplaceEditor->SetEditorEnabled(GetCellEditorEnabled(c, r));
    const TNotifyEvent onChange = FInplaceEditor->OnChange;
    // The change handler is taken off while the text is filled in, so that loading a cell is not
    // reported as an edit by the user.
    FInplaceEditor->SetOnChange(nullptr);
    FInplaceEditor->SetText("");
    std::string value;
    GetEditText(c, r, value);
    FInplaceEditor->SetText(value);
    FInplaceEditor->SetOnChange(onChange);
    // The parts keep no negative length, so the flag is taken from the value handed over.
    const int32_t maxLength = GetEditMaxLength();
    FInplaceEditor->SetMaxLength(maxLength);
    // Only -1 locks the text against changes; the default of 0 leaves it changeable.
    FCanModify = maxLength != -1;
    SetEditorProperties(c, r, FInplaceEditor);
    // The cell is looked up at the time of the click, not when the editor is loaded, and a click
    // that arrives after the editor was closed finds -1 and is dropped.
    const auto relay = [this](void (TFixSelCustomGrid::*op)(int32_t, int32_t)) {
        return [this, op](TObject*) {
            if (FEditorCell.Col != -1 && FEditorCell.Row != -1) (this->*op)(FEditorCell.Col, FEditorCell.Row);
        };
    };
    FInplaceEditor->SetOnButtonClick(relay(&TFixSelCustomGrid::EditButtonClick));
    FInplaceEditor->SetOnDropButtonClick(relay(&TFixSelCustomGrid::EditDropButtonClick));
    FInplaceEditor->SetOnUpClick(relay(&TFixSelCustomGrid::EditUpClick));
    FInplaceEditor->SetOnDownClick(relay(&TFixSelCustomGrid::EditDownClick));
    FInplaceEditor->SelectAllText();
    FInplaceEditor->HookTextChange();
}

TRect TFixSelCustomGrid::InplaceEditorBounds()
{
    TRect R = CellBounds(FCurrent.Col, FCurrent.Row);
    // Memo and rich text editors get three times the cell's height: a cell 24 high gives H = 72.
    const int32_t H = 3 * (R.Bottom - R.Top);
    const TEditButtonType kind = FInplaceEditor != nullptr ? FInplaceEditor->EditButtonType() : etNone;
    if (kind != etMemo && kind != etRTF) return R;
    const int32_t cellBottom = R.Bottom;
    R.Bottom = R.Top + H;
    // Without room below, the editor grows upwards from the cell's bottom. With a cell from 200 to
    // 224 and a client height of 250, 272 is too low, so it spans 152 to 224; the top is never
    // above 0.
    if (R.Bottom > GridClientHeight()) {
        R.Bottom = cellBottom;
        R.Top = std::max(cellBottom - H, 0);
    }
    // The width is at least three times that height (216 for H = 72), cut off at the client's
    // right edge.
    if (R.Right - R.Left < 3 * H) R.Right = R.Left + 3 * H > GridClientWidth() ? GridClientWidth() : R.Left + 3 * H;
    return R;
}

bool TFixSelCustomGrid::CanShowEditor()
{
    if (!HasOption(goEditing) || HasOption(goRowSelect) || !FEditingOn || Designing() || !HandleAllocated())
        return false;
    // Without goAlwaysShowEditor the editor appears only in the active grid.
    return HasOption(goAlwaysShowEditor) || IsActiveGrid();
}

void TFixSelCustomGrid::BeginEditing()
{
    if (HasOption(goEditing) && GetCellEditable(FCurrent.Col, FCurrent.Row)) {
        // Set before the update, because CanShowEditor refuses while the flag is off. It stays set
        // even if the editor cannot be shown yet, so a later UpdateInplaceEditor can bring it up.
        FEditingOn = true;
        UpdateInplaceEditor();
    }
}

void TFixSelCustomGrid::SetEditingOn(bool Value)
{
    if (Value)
        BeginEditing();
    else
        EndEditing(true);
}

void TFixSelCustomGrid::BeginEditingWithChar(char32_t Ch)
{
    BeginEditing();
    if (FEditingOn && FInplaceEditor != nullptr) FInplaceEditor->PostChar(Ch);
}

bool TFixSelCustomGrid::EndEditing(bool Confirmed)
{
    if (ExtDragSource() == this) ExtDragEnd(false);
    if (!FEditingOn) return true;
    // Cleared before closing, so that a handler running during the stop cannot bring the editor up
    // again through UpdateInplaceEditor; a refusal switches editing back on.
    FEditingOn = false;
    const bool valid = CloseInplaceEditor(Confirmed);
    FEditingOn = !valid;
    return valid;
}

bool TFixSelCustomGrid::CloseInplaceEditor(bool Confirmed)
{
    bool valid = true;
    if (FInplaceEditor == nullptr) return true;
    // Asked again while the editor's stop runs (its error box takes the focus away): the stop
    // under way decides, the editor stays as it is meanwhile.
    if (FEditorStopBusy) return false;
    const auto settle = [&] {
        if (valid) {
            FEditorCell = {-1, -1};
            FInplaceEditor->Conceal();
        } else {
            // The refused value stays in view and keeps the focus, also when its cell had been
            // scrolled away (the editor was hidden then, and a hidden editor takes no focus).
            MakeCellVisible(FEditorCell);
            FInplaceEditor->Relocate(CellBounds(FEditorCell.Col, FEditorCell.Row));
            FInplaceEditor->SetFocus();
            if (!FInplaceEditor->IsOwnWindow(GetFocus()) && CanFocus()) SetFocus();
            // The current cell may have moved on already, so it is taken back to the cell whose
            // value was refused.
            MoveCurrentCell(FEditorCell.Col, FEditorCell.Row, true, true);
        }
    };
    if (FEditorCell.Col != -1 && FEditorCell.Row != -1) {
        try {
            valid = EditorStop(FEditorCell.Col, FEditorCell.Row, FInplaceEditor->Text(), Confirmed);
        } catch (...) {
            // The throw came before valid was assigned, so it is still true: the editor is
            // concealed and its cell forgotten before the exception goes on.
            settle();
            throw;
        }
    }
    settle();
    return valid;
}

bool TFixSelCustomGrid::EditorAcceptsKey(char32_t) { return true; }
bool TFixSelCustomGrid::EditorCanModify() { return FCanModify; }
int32_t TFixSelCustomGrid::GetEditMaxLength() { return 0; }

bool TFixSelCustomGrid::GetCellEditable(int32_t ACol, int32_t ARow)
{
    bool editable = true;
    if (OnGetCellEditable) OnGetCellEditable(this, ACol, ARow, editable);
    return editable;
}

TEditButtonType TFixSelCustomGrid::GetEditButtonType(int32_t ACol, int32_t ARow)
{
    TEditButtonType type{};  // etNone
    if (OnGetEditButtonType) OnGetEditButtonType(this, ACol, ARow, type);
    return type;
}

bool TFixSelCustomGrid::GetCellEditorEnabled(int32_t ACol, int32_t ARow)
{
    bool enabled = true;
    if (OnGetEditorEnabled) OnGetEditorEnabled(this, ACol, ARow, enabled);
    return enabled;
}

void TFixSelCustomGrid::GetEditText(int32_t ACol, int32_t ARow, std::string& Value)
{
    Value.clear();
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, Value);
}

void TFixSelCustomGrid::SetEditorProperties(int32_t ACol, int32_t ARow, TCellInplaceEdit*& Editor)
{
    if (OnSetEditorProperties) OnSetEditorProperties(this, ACol, ARow, Editor);
}

void TFixSelCustomGrid::SetEditorPosition(int32_t ACol, int32_t ARow, TCellInplaceEdit*& Editor)
{
    if (OnSetEditorPosition) OnSetEditorPosition(this, ACol, ARow, Editor);
}

bool TFixSelCustomGrid::EditorStop(int32_t ACol, int32_t ARow, const std::string& Value, bool Confirmed)
{
    if (FEditorStopBusy) return true;
    FEditorStopBusy = true;
    bool valid = true;
    try {
        if (OnEditorStop) OnEditorStop(this, ACol, ARow, Value, Confirmed, valid);
    } catch (...) {
        // Left set, the flag would make every later CloseInplaceEditor with an editor return
        // false.
        FEditorStopBusy = false;
        throw;
    }
    FEditorStopBusy = false;
    // Only a confirmed value can be refused; when editing is cancelled, the handler's answer is
    // ignored.
    return Confirmed ? valid : true;
}

void TFixSelCustomGrid::SetEditText(int32_t ACol, int32_t ARow, const std::string& Value)
{
    if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TFixSelCustomGrid::EditButtonClick(int32_t ACol, int32_t ARow)
{
    if (OnEditButtonClick) OnEditButtonClick(this, ACol, ARow);
}

void TFixSelCustomGrid::EditDropButtonClick(int32_t ACol, int32_t ARow)
{
    if (OnEditDropButtonClick) OnEditDropButtonClick(this, ACol, ARow);
}

void TFixSelCustomGrid::EditUpClick(int32_t ACol, int32_t ARow)
{
    if (OnEditUpClick) OnEditUpClick(this, ACol, ARow);
}

void TFixSelCustomGrid::EditDownClick(int32_t ACol, int32_t ARow)
{
    if (OnEditDownClick) OnEditDownClick(this, ACol, ARow);
}
