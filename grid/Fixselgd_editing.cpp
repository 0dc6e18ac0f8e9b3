// The editing protocol's defaults: the events the application answers. Creating, loading and
// placing the in-place editor come with the cell editors; until then the grid never has one,
// and closing an editor that does not exist accepts.
#include "grid/Fixselgd.h"
#include "platform/controls/Forms.h"

TCellInplaceEdit* TFixSelCustomGrid::CreateInplaceEditor() { return nullptr; }

void TFixSelCustomGrid::UpdateInplaceEditor()
{
    if (!CanShowEditor()) return;
    if (FInplaceEditor == nullptr) FInplaceEditor = CreateInplaceEditor();
}

bool TFixSelCustomGrid::CanShowEditor()
{
    if (!HasOption(goEditing) || HasOption(goRowSelect) || !FEditingOn || Designing() || !HandleAllocated())
        return false;
    return HasOption(goAlwaysShowEditor) || IsActiveGrid();
}

void TFixSelCustomGrid::BeginEditing()
{
    if (HasOption(goEditing) && GetCellEditable(FCurrent.Col, FCurrent.Row)) {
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

void TFixSelCustomGrid::BeginEditingWithChar(char)
{
    // The character goes into the editor once there is one to take it.
    BeginEditing();
}

bool TFixSelCustomGrid::EndEditing(bool Confirmed)
{
    if (ExtDragSource() == this) ExtDragEnd(false);
    if (!FEditingOn) return true;
    FEditingOn = false;
    const bool valid = CloseInplaceEditor(Confirmed);
    FEditingOn = !valid;
    return valid;
}

bool TFixSelCustomGrid::CloseInplaceEditor(bool)
{
    return FInplaceEditor == nullptr;
}

bool TFixSelCustomGrid::EditorAcceptsKey(char) { return true; }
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
        FEditorStopBusy = false;
        throw;
    }
    FEditorStopBusy = false;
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
