#pragma once
// TCellInplaceEdit: the grid's in-place editor, a cell edit that knows its grid. Its visibility
// is managed only by ShowAt, Relocate and Conceal; its key-downs (from whichever part is active)
// and key presses are shared with the grid.
#include "editors/CellEdit.h"

class TFixSelCustomGrid;

class TCellInplaceEdit : public TCellEdit {
public:
    explicit TCellInplaceEdit(TComponent* AOwner);
    std::string ClassName() const override { return "TCellInplaceEdit"; }

    TFixSelCustomGrid* Grid() const { return FGrid; }
    void AttachGrid(TFixSelCustomGrid* AGrid) { FGrid = AGrid; }
    // Places the editor at Rect and shows it (an empty rectangle conceals it); ShowAt always
    // repaints, Relocate only when the editor was hidden.
    void ShowAt(const TRect& Rect) { Place(Rect, true); }
    void Relocate(const TRect& Rect) { Place(Rect, false); }
    void Conceal();
    // Makes the active part's text changes reach the grid (then the editor's own OnChange);
    // the grid calls it after each load, and SetOnChange undoes it until the next.
    void HookTextChange();
    // Takes the focus only while its window is visible, through the grid's form.
    void SetFocus() override;
    void Invalidate() override;

protected:
    void CMShowingChanged(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMWantSpecialKey(TMessage& Message) override;
    void DblClick() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;

private:
    void Place(const TRect& Rect, bool AlwaysRepaint);
    // The key-down logic every part's key-downs arrive at.
    void EditorKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

    TFixSelCustomGrid* FGrid = nullptr;  // not owned
};
