#pragma once
// Fixselgd: the grid engine. A custom-drawn grid whose leading columns and rows are fixed
// (they never scroll), followed by fixed-selectable ones (they never scroll either, but can be
// current and selected), followed by the scrolling band.
//
// Where things live:
//   Fixselgd_model.cpp      construction, property setters, per-index arrays, pseudo column,
//                           count changes, the stored "ColWidths" / "RowHeights" lists
//   Fixselgd_layout.cpp     ComputeLayout, PointToCell, AreaBounds, CellBounds, MaxTopLeft
//   Fixselgd_paint.cpp      Paint, the invalidation operations, DiffRects
//   Fixselgd_scrolling.cpp  scroll position, pixel scrolling, main and fixed-selectable bars
//   Fixselgd_navigation.cpp moving the current cell and the anchor; keys, mouse selection,
//                           auto-scroll (timer 1), delayed edit start (timer 2), focus
//   Fixselgd_sizing.cpp     sizing and moving columns and rows by mouse, the split cursors
//   Fixselgd_dragdrop.cpp   the external drag between grids and its copy cursor
//   Fixselgd_editing.cpp    the editing protocol: loading, placing and stopping the editor
//   Fixselgd_clipboard.cpp  copying the selected cells to the clipboard as text
//   CellInplaceEdit.cpp     the in-place editor (CellInplaceEdit.h) and the keys it shares
//
// How a message flows: WM_SIZE / a setter -> ArrangeScrollBars + RecalcScrollRanges (bars and
// scroll position) -> InvalidateGrid / RepaintArea (only the rectangle that changed) -> WM_PAINT
// -> Paint, which lays the grid out once with CurrentLayout and paints the cells that meet the
// clip region. Hit testing, invalidation and scroll-into-view use the same layout functions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/core/Exception.h"
#include "platform/core/TypedStream.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "grid/GridGeometry.h"

class TCellInplaceEdit;        // the in-place editor (cell editors)
enum TEditButtonType : uint8_t;  // the editor kind (cell editors)

// ---- events -----------------------------------------------------------------------------------
using TSelectCellEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, bool& CanSelect)>;
using TMovedEvent = std::function<void(TObject* Sender, int32_t FromIndex, int32_t ToIndex)>;
using TFixedCellClickEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow)>;
using TFixSelDrawCellEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, int32_t AColIndex, int32_t ARowIndex,
                       TRect ARect, TFixSelGridDrawState AState)>;
using TFixSelHScrollEvent =
    std::function<void(TObject* Sender, TScrollCode ScrollCode, int32_t ScrollBarIndex, int32_t& ScrollPos)>;
using TFixSelHScrollChangedEvent = std::function<void(TObject* Sender, int32_t ScrollBarIndex)>;
using TGetCellEditableEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, bool& Editable)>;
using TGetEditorTypeEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, TEditButtonType& ButtonType)>;
using TGetEditorEnabledEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, bool& Enabled)>;
using TGetEditEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, std::string& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, const std::string& Value)>;
// The text of a display cell as copying gives it; Text comes in empty.
using TGetCellTextEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, std::string& Text)>;
using TSetEditorPropertiesEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, TCellInplaceEdit*& InplaceEditor)>;
using TSetEditorPositionEvent = TSetEditorPropertiesEvent;
using TEditorStopEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, const std::string& Value,
                                            bool Confirmed, bool& Valid)>;
// Whether Value may be stored in a cell as a confirmed edit would store it; Valid comes in
// true, Reason (shown after the value when refused) empty.
using TCheckCellValueEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, const std::string& Value,
                                                bool& Valid, std::string& Reason)>;
using TEditorNotifyEvent = std::function<void(TObject* Sender, int32_t Col, int32_t Row)>;
using TExtDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y,
                                             TDragState State, bool& Accept, TShiftState Shift)>;
using TExtDragDropEvent =
    std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y, TShiftState Shift)>;
using TExtEndDragEvent =
    std::function<void(TObject* Sender, TObject* Target, int32_t X, int32_t Y, TShiftState Shift)>;

// The cursor number under which "KESTA_EXT_DRAG_COPY" is registered, for applications to put
// into the drag cursor properties; 0 until the first grid is created in a running window system.
extern TCursor ExtDragCopyCursor;

// Indexes of the eight drag cursors: over the source itself or another control, by Ctrl and Shift.
enum TExtDragCursorIndex : uint8_t {
    edcSelf = 0, edcSelfCtrl = 1, edcSelfShift = 2, edcSelfCtrlShift = 3,
    edcOut = 4, edcOutCtrl = 5, edcOutShift = 6, edcOutCtrlShift = 7,
};

// ---- the grid ---------------------------------------------------------------------------------
class TFixSelCustomGrid : public TCustomControl {
    friend class TCellInplaceEdit;  // shares the grid's key handling

public:
    explicit TFixSelCustomGrid(TComponent* AOwner);
    ~TFixSelCustomGrid() override;
    std::string ClassName() const override { return "TFixSelCustomGrid"; }

    // -- properties (setters validate, store, then re-lay out or repaint) --
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    int32_t ColCount() const { return FColCount; }
    void SetColCount(int32_t v);
    int32_t RowCount() const { return FRowCount; }
    void SetRowCount(int32_t v);
    int32_t DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int32_t v);
    int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int32_t v);
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool v) { FDefaultDrawing = v; }
    bool EnableInvalidate() const { return FEnableInvalidate; }
    void SetEnableInvalidate(bool v) { FEnableInvalidate = v; }
    TDragMode ExtDragMode() const { return FExtDragMode; }
    void SetExtDragMode(TDragMode v) { FExtDragMode = v; }
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor v);
    int32_t FixedCols() const { return FFixedCols; }
    void SetFixedCols(int32_t v);
    int32_t FixedRows() const { return FFixedRows; }
    void SetFixedRows(int32_t v);
    int32_t SelFixedCols() const { return FFixedAndSelCols - FFixedCols; }
    void SetSelFixedCols(int32_t v);
    int32_t SelFixedRows() const { return FFixedAndSelRows - FFixedRows; }
    void SetSelFixedRows(int32_t v);
    bool FixSelScrollBars() const { return FFixSelScrollBars; }
    void SetFixSelScrollBars(bool v);
    int32_t GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int32_t v);
    bool IsPseudoCol() const { return FIsPseudoCol; }
    void SetIsPseudoCol(bool v);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions v);
    bool HasOption(TGridOption o) const { return (FOptions & GridOpt(o)) != 0; }
    bool SelectByMoving() const { return FSelectByMoving; }
    void SetSelectByMoving(bool v) { FSelectByMoving = v; }
    TGridScrollBars ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TGridScrollBars v);
    bool ShowSelection() const { return FShowSelection; }
    void SetShowSelection(bool v);
    TFont& FixedFont() { return *FFixedFont; }
    const TFont& FixedFont() const { return *FFixedFont; }
    void SetFixedFont(const TFont& f);
    TCursor ExtDragCursor(int32_t i) const { return FExtDragCursors[size_t(i)]; }
    void SetExtDragCursor(int32_t i, TCursor v) { FExtDragCursors[size_t(i)] = int16_t(v); }

    int32_t ColWidths(int32_t i) const { return FColWidths.Get(i, FDefaultColWidth); }
    void SetColWidths(int32_t i, int32_t v);
    int32_t RowHeights(int32_t i) const { return FRowHeights.Get(i, FDefaultRowHeight); }
    void SetRowHeights(int32_t i, int32_t v);
    int32_t ColIndex(int32_t i) const { return FColIndex.Get(i, -1); }
    int32_t RowIndex(int32_t i) const { return FRowIndex.Get(i, -1); }
    const TGridIndexArray& ColWidthsArray() const { return FColWidths; }
    const TGridIndexArray& RowHeightsArray() const { return FRowHeights; }

    int32_t Col() const { return FCurrent.Col; }
    int32_t Row() const { return FCurrent.Row; }
    TGridCell SelAnchor() const { return FSelAnchor; }
    TGridArea Selection() const;
    void SetSelection(const TGridArea& area);
    int32_t GridClientWidth() const;
    int32_t GridClientHeight() const;
    int32_t FirstScrollCol() const { return FFirstScrollCol; }
    int32_t FirstScrollRow() const { return FFirstScrollRow; }
    void SetFirstScrollRow(int32_t v);
    int32_t ShownRowCount() const;
    int32_t PixelOffset() const { return FPixelOffset; }
    int32_t TotalWidth() const { return FTotalWidth; }
    int32_t TotalHeight() const { return FTotalHeight; }
    TGridMouseState MouseState() const { return FMouseState; }
    bool EditingOn() const { return FEditingOn; }
    // True while a typed character asks whether its cell can be edited (GetCellEditable): an
    // application may then refuse silently, since the character goes on to type-ahead.
    bool EditByTyping() const { return FEditByTyping; }
    // True while a paste asks which cells take its values and stores them: a cell refused
    // then is skipped, so an application may refuse silently.
    bool Pasting() const { return FPasting; }
    TCellInplaceEdit* InplaceEditor() const { return FInplaceEditor; }
    TBitmap& LeftArrowGlyph() { return *FLeftArrowGlyph; }

    // -- geometry: the one source of cell positions --
    GridLayout ComputeLayout(int32_t width, int32_t height) const;
    GridLayout CurrentLayout() const { return ComputeLayout(GridClientWidth(), GridClientHeight()); }
    TGridCell CellAtPoint(int32_t X, int32_t Y) const;
    void CellAtPoint(int32_t X, int32_t Y, int32_t& ACol, int32_t& ARow) const;
    TGridCell PointToCell(int32_t X, int32_t Y, const GridLayout& layout) const;
    TRect AreaBounds(const TGridArea& area, bool includeLines) const;
    TRect CellBounds(int32_t ACol, int32_t ARow) const { return AreaBounds({ACol, ARow, ACol, ARow}, false); }
    TGridCell MaxTopLeft(const TGridCell& cell, const GridLayout& layout) const;

    void ResetPosition();
    void ResizeGrid(int32_t newColCount, int32_t newRowCount);
    void FitPseudoCol();

    // -- painting and invalidation --
    void InvalidateGrid();
    void RepaintArea(const TGridArea& area);
    void RepaintCell(int32_t ACol, int32_t ARow) { RepaintArea({ACol, ARow, ACol, ARow}); }
    void RepaintColumn(int32_t ACol);
    void RepaintSelectionChange(const TGridArea& oldArea);
    // The grid has a parent and is its form's active control.
    bool IsActiveGrid() const;

    // -- scrolling --
    void ScrollTo(int32_t ALeft, int32_t ATop);
    void MakeCellVisible(const TGridCell& cell);
    void ScrollByCode(TScrollBarKind axis, int32_t code, int32_t pos);
    void RecalcScrollRanges();
    void SyncScrollPositions();
    void ArrangeScrollBars();
    void SetFixSelBarCount(int32_t n);
    int32_t FixSelScrollPos(int32_t i) const;
    int32_t FixSelScrollBarCount() const { return static_cast<int32_t>(FFixSelScrollBarList.size()); }
    TScrollBar* FixSelScrollBar(int32_t i) const { return FFixSelScrollBarList[size_t(i)]; }
    TScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
    TScrollBar* VertScrollBar() const { return FVertScrollBar; }
    // Ctrl+Left / Ctrl+Right on a fixed-selectable column: one large change of its bar.
    void FixSelPageLeft(TScrollBar* bar);
    void FixSelPageRight(TScrollBar* bar);

    // -- navigation (current cell and anchor) --
    void MoveCurrentCell(int32_t ACol, int32_t ARow, bool MoveAnchor, bool Show);
    void MoveSelAnchor(const TGridCell& cell);
    void GoToCell(int32_t ACol, int32_t ARow, bool MoveAnchor);   // keyboard issue
    void MoveToRow(int32_t ARow);

    // -- editing protocol --
    void BeginEditing();
    void BeginEditingWithChar(char32_t Ch);
    void SetEditingOn(bool Value);
    bool EndEditing(bool Confirmed);
    bool CloseInplaceEditor(bool Confirmed);
    void LoadInplaceEditor();
    TRect InplaceEditorBounds();

    // -- external drag and drop --
    bool ExtDragOverTarget(TDragState State);
    void ExtDragMove(TPoint ScreenPoint);
    void ExtDragEnd(bool Drop);
    // Makes this grid the source of a new external drag from the present pointer position (a
    // drag already in progress is cancelled first). Called on a left press in the cell area
    // when ExtDragMode is dmAutomatic; applications call it themselves otherwise.
    void BeginExtDrag();
    // The grid an external drag started from, or nullptr.
    static TFixSelCustomGrid* ExtDragSource();

    // -- sizing and moving --
    // Moves the display column from FromIndex to ToIndex, as a mouse move would (widths and
    // logical indexes move with it, the current cell follows, OnColumnMoved is raised).
    // Nothing for an index out of range or FromIndex = ToIndex.
    void MoveColumn(int32_t FromIndex, int32_t ToIndex);
    void SizingHitTest(int32_t X, int32_t Y, TGridMouseState& State, int32_t& Index, int32_t& Pos,
                       int32_t& Offset);
    // At design time: does a press at this client point belong to the grid (a sizing handle)?
    bool DesignHitTest(int32_t X, int32_t Y);

    // -- copying and pasting (Fixselgd_clipboard.cpp) --
    // The selected cells as text: one line per row (LineEnd between lines), cells split by
    // Separator; with WithHeader the fixed rows' texts of the same columns come first. A cell
    // holding the separator, a quote or a line break is quoted, its quotes doubled.
    std::string SelectionAsText(bool WithHeader = false, char Separator = '\t', const char* LineEnd = "\n");
    // Puts the selection on the clipboard as tab-separated plain text and, next to it, as
    // text/csv (Ctrl+C and Ctrl+Insert; Ctrl+Shift+C with the header row).
    void CopyToClipboard(bool WithHeader = false);
    // Ctrl+A: every selectable cell (with goRangeSelect; the current cell goes to the first).
    void SelectAll();
    // Puts tab-separated text (quoted as SelectionAsText quotes) into the cells from the current
    // one on, right and down: each value is checked first as the cell's editor would check it
    // (CheckCellValue), then stored as a confirmed edit (EditorStop). Cells that cannot be edited
    // keep their values. All or nothing: a refused value, or text reaching past the last row or
    // column, raises EInvalidGridOperation naming the row, the column and the value, and nothing
    // changes.
    void PasteText(const std::string& Text);
    // Ctrl+V while no editor is open: PasteText with the clipboard's text.
    void PasteFromClipboard();

    // -- stored list properties --
    void WriteColWidths(TWriter& Writer) const;
    void ReadColWidths(TReader& Reader);
    void WriteRowHeights(TWriter& Writer) const;
    void ReadRowHeights(TReader& Reader);

    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    // The line width, the default and every set column width and row height, and the fixed
    // font, with the bounds and the font.
    void ChangeScale(int32_t M, int32_t D) override;

    // -- events --
    TFixSelHScrollEvent OnFixSelHScroll;
    TFixSelHScrollChangedEvent OnFixSelHScrollChanged;
    TFixSelDrawCellEvent OnDrawCell;
    TMovedEvent OnColumnMoved;
    // A left press and release on one fixed cell (a header), without a drag between them.
    TFixedCellClickEvent OnFixedCellClick;
    // The texts that copying puts on the clipboard.
    TGetCellTextEvent OnGetCopyText;
    TGetEditEvent OnGetEditText;
    TGetEditorTypeEvent OnGetEditButtonType;
    TGetEditorEnabledEvent OnGetEditorEnabled;
    TSetEditorPropertiesEvent OnSetEditorProperties;
    TSetEditorPositionEvent OnSetEditorPosition;
    TGetCellEditableEvent OnGetCellEditable;
    TEditorStopEvent OnEditorStop;
    // Pasting asks it for every value before anything is stored.
    TCheckCellValueEvent OnCheckCellValue;
    TMovedEvent OnRowMoved;
    TSelectCellEvent OnSelectCell;
    TSetEditEvent OnSetEditText;
    TEditorNotifyEvent OnEditButtonClick;
    TEditorNotifyEvent OnEditDropButtonClick;
    TEditorNotifyEvent OnEditUpClick;
    TEditorNotifyEvent OnEditDownClick;
    TNotifyEvent OnTopLeftChanged;
    TNotifyEvent OnColWidthsChanged;
    TExtDragDropEvent OnExtDragDrop;
    TExtDragOverEvent OnExtDragOver;
    TExtEndDragEvent OnExtEndDrag;

    // -- virtual operations, in slot order --
    virtual TCellInplaceEdit* CreateInplaceEditor();
    virtual void UpdateInplaceEditor();
    virtual bool CanShowEditor();
    virtual void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TFixSelGridDrawState AState);
    virtual bool SelectCell(int32_t ACol, int32_t ARow);

    // -- dynamic operations, in order --
    virtual bool EditorAcceptsKey(char32_t Key);
    virtual bool GridAcceptsKey(uint16_t Key, TShiftState Shift);
    virtual bool EditorCanModify();
    virtual void GetEditText(int32_t ACol, int32_t ARow, std::string& Value);
    virtual TEditButtonType GetEditButtonType(int32_t ACol, int32_t ARow);
    virtual bool GetCellEditorEnabled(int32_t ACol, int32_t ARow);
    virtual void SetEditorProperties(int32_t ACol, int32_t ARow, TCellInplaceEdit*& Editor);
    virtual void SetEditorPosition(int32_t ACol, int32_t ARow, TCellInplaceEdit*& Editor);
    virtual bool GetCellEditable(int32_t ACol, int32_t ARow);
    virtual bool EditorStop(int32_t ACol, int32_t ARow, const std::string& Value, bool Confirmed);
    virtual void SetEditText(int32_t ACol, int32_t ARow, const std::string& Value);
    virtual void EditButtonClick(int32_t ACol, int32_t ARow);
    virtual void EditDropButtonClick(int32_t ACol, int32_t ARow);
    virtual void EditUpClick(int32_t ACol, int32_t ARow);
    virtual void EditDownClick(int32_t ACol, int32_t ARow);
    virtual int32_t GetEditMaxLength();
    virtual void ColumnMoved(int32_t FromIndex, int32_t ToIndex);
    virtual void RowMoved(int32_t FromIndex, int32_t ToIndex);
    virtual void GridSizeChanged(int32_t OldColCount, int32_t OldRowCount);
    virtual void TopLeftChanged();
    virtual void AutoScrollStep(uint8_t Directions);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual void FixedCellClick(int32_t ACol, int32_t ARow);
    // A display cell's text for copying: OnGetCopyText's.
    virtual void GetCopyText(int32_t ACol, int32_t ARow, std::string& Text);
    // Whether a pasted value fits the cell: OnCheckCellValue's answer (true without it).
    virtual bool CheckCellValue(int32_t ACol, int32_t ARow, const std::string& Value, std::string& Reason);
    // A paste's rows as keys taken before the first value is stored, and the row a key sits at
    // when its values are stored (-1: gone, its values are dropped). A grid whose rows move
    // when a value is stored (a sorted tree) gives keys that follow what its rows show; the
    // plain grid's rows are their own keys.
    virtual int64_t PasteRowKey(int32_t ARow) { return ARow; }
    virtual int32_t PasteKeyRow(int64_t Key) { return int32_t(Key); }
    // Around the storing of one paste's values, also when storing one fails (a tree grid makes
    // the paste one bulk update of its tree).
    virtual void BeginPasteStore() {}
    virtual void EndPasteStore() {}

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override;
    void Paint() override;
    void CreateParams(TCreateParams& Params) override;
    void WMEraseBkgnd(TMessage& Message) override;
    void WMSize(TMessage& Message) override;
    void WMMouseWheel(TMessage& Message) override;
    void CMCtl3DChanged(TMessage& Message) override;
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void WMGetDlgCode(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void WMSetCursor(TMessage& Message) override;
    // Timer 1 (auto-scroll while selecting) and timer 2 (delayed edit start).
    virtual void WMTimer(TMessage& Message);

    bool Designing() const { return HasState(csDesigning); }
    // Ends the press in progress without its selecting, click or delayed edit (a derived grid
    // that turned the press into a drag of its own).
    void CancelMouseTracking();
    // Carries out the paints that are pending, so that moved pixels are up to date.
    void UpdatePendingPaints();
    // After the current cell or the anchor moved, by program, keys or mouse.
    virtual void SelectionMoved() {}
    // For a subclass whose rows change meaning (a tree grid whose tree changed): the row count,
    // the rows of the current cell and the anchor and the first scrolling row at once, each
    // kept inside the rows there are, without events, editing or repaints. An open editor
    // follows the current cell.
    void ReplaceRows(int32_t ARowCount, int32_t ACurrentRow, int32_t AAnchorRow, int32_t AFirstRow);

private:
    detail::TGridAxis HorzAxis(int32_t lineWidth) const;
    detail::TGridAxis VertAxis(int32_t lineWidth) const;
    // Width of the last fixed-selectable column that makes the pseudo column fill the grid.
    int32_t PseudoStretchWidth() const;
    void ApplyGridSize(int32_t oldCols, int32_t oldRows);
    void WriteFixedCols(int32_t v);   // the FixedCols setter without its "unchanged" check
    void ClampScrollCellTo3px(TGridCell& cell, const GridLayout& layout) const;
    // The last column that holds data (the pseudo column only fills the width).
    int32_t LastDataCol() const { return FColCount - 1 - (FIsPseudoCol ? 1 : 0); }
    // How a refused paste names a cell: its row counted from the first data row, its column by
    // the header's text (or number).
    std::string CellPlaceName(int32_t ACol, int32_t ARow);

    // Painting
    void PaintLines(const GridLayout& L, TGridOption v, TGridOption h, int32_t ACol, int32_t ARow,
                    int32_t StartX, int32_t StartY, int32_t StopX, int32_t StopY, TColor On, TColor Off);
    void PaintCells(const GridLayout& L, int32_t ACol, int32_t ARow, int32_t StartX, int32_t StartY,
                    int32_t StopX, int32_t StopY, TColor Background, TFixSelGridDrawState BandBit);
    void PaintOutside(const GridLayout& L);
    void InvalidateClientRect(const TRect& r);

    // Scrolling
    void ApplyTopLeftMove(const TGridCell& Old);
    void ScrollPixels(int32_t dx, int32_t dy, const GridLayout& L);
    // ScrollByCode without taking the focus.
    void ApplyScrollCode(TScrollBarKind axis, int32_t code, int32_t pos);
    void ScrollSingleColumn(int32_t code, int32_t pos);
    void RecomputeTotals();
    TScrollBar* NewScrollBar(TScrollBarKind kind, bool visible);
    void FixSelScrollHandler(TScrollBar* bar, TScrollCode code, int32_t& pos);
    void FixSelChangeHandler(TScrollBar* bar);
    int32_t FixSelBarIndex(const TScrollBar* bar) const;
    void HorzBarScroll(TScrollCode code, int32_t& pos);
    void VertBarScroll(TScrollCode code, int32_t& pos);
    void GridDragOver(TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);

    // Navigation by mouse and timers
    void SelectingMouseMove(int32_t X, int32_t Y);
    void AutoScrollTimer();
    void EditTimer();
    void DoubleClickAt(int32_t X, int32_t Y);
    void ClickToEdit(int32_t X, int32_t Y);
    void StopSelecting();
    // The press went to a cell in a fixed band or outside the cells.
    void FixedCellPress(const TGridCell& c);
    // A fixed-cell press whose pointer went further than the drag distance is no click.
    void TrackFixedCellPress(int32_t X, int32_t Y);
    void FinishFixedCellPress(int32_t X, int32_t Y);

    // Sizing and moving by mouse
    void DrawSizingLine();
    void DrawMoveLine();
    void StartSizing(TGridMouseState State, int32_t Index, int32_t Pos, int32_t Offset);
    void SizingMouseMove(int32_t X, int32_t Y);
    void MovingMouseMove(int32_t X, int32_t Y);
    void FinishSizing();
    void FinishMoving();
    // The data side of a column move: widths, logical indexes, current cell, events.
    void MoveColumnData(int32_t from, int32_t to);
    void CancelSizingOrMoving();
    bool MoveLineShown() const { return FMouseState == msColMoving || FMouseState == msRowMoving; }
    void AdjustAfterMove(bool columns, int32_t from, int32_t to);

    // External drag tracking (runs after the platform's handling of each message)
    void ExtDragTrack(const TMessage& Message);
    // Registers the copy cursor once per run of the window system.
    static void RegisterExtDragCopyCursor();
    // A grid being destroyed takes no part in the drag any more.
    static void ForgetExtDrag(const TFixSelCustomGrid* grid);

    // Fields, in the engine's order.
    TGridCell FClickCell{-1, -1};
    TGridCell FSelAnchor;
    TBorderStyle FBorderStyle = bsSingle;
    bool FCanModify = true;
    int32_t FColCount = 0;
    TGridIndexArray FColWidths;
    TGridIndexArray FColIndex;
    TGridCell FCurrent;
    int32_t FDefaultColWidth = 64;
    int32_t FDefaultRowHeight = 24;
    int32_t FFixedAndSelCols = 0;
    int32_t FFixedAndSelRows = 0;
    int32_t FFixedCols = 0;
    int32_t FFixedRows = 0;
    TColor FFixedColor = clBtnFace;
    int32_t FGridLineWidth = 1;
    TGridOptions FOptions = DefaultGridOptions;
    int32_t FRowCount = 0;
    TGridIndexArray FRowHeights;
    TGridIndexArray FRowIndex;
    TGridScrollBars FScrollBars = ssBoth;
    int32_t FFirstScrollCol = 0;
    int32_t FFirstScrollRow = 0;
    int32_t FSizeLineIndex = 0;
    int32_t FSizeLinePos = 0;
    int32_t FSizeLineOffset = 0;
    int32_t FMoveFromIndex = 0;
    int32_t FMoveToIndex = 0;
    TPoint FLastHitPoint;
    TGridCell FEditorCell{-1, -1};
    bool FEditingOn = false;
    bool FEditByTyping = false;
    bool FPasting = false;
    int32_t FPixelOffset = 0;
    bool FIsPseudoCol = false;
    std::unique_ptr<TFont> FFixedFont;
    bool FFixSelScrollBars = true;
    bool FShowSelection = true;
    TScrollBar* FHorzScrollBar = nullptr;  // owned as components
    TScrollBar* FVertScrollBar = nullptr;
    std::vector<TScrollBar*> FFixSelScrollBarList;  // bar i belongs to column F + i
    bool FSelectByMoving = true;
    std::unique_ptr<TBitmap> FLeftArrowGlyph;
    TDragMode FExtDragMode = dmManual;
    int16_t FExtDragCursors[8] = {crDrag, crDrag, crDrag, crDrag, crDrag, crDrag, crDrag, crDrag};
    bool FEditorStopBusy = false;
    bool FFocusedAtPress = false;
    bool FDblClickPress = false;  // the last left press was the second of a double click
    TGridCell FFixedPressCell{-1, -1};  // the fixed cell of a left press that may be a click
    TPoint FFixedPressPoint;
    int32_t FTotalWidth = 0;
    int32_t FTotalHeight = 0;
    TGridMouseState FMouseState = msIdle;
    bool FEnableInvalidate = true;
    TCellInplaceEdit* FInplaceEditor = nullptr;
    bool FDefaultDrawing = true;
    bool FInRecalcRanges = false;  // bar notifications are ignored while ranges are set
};

// The published form of the grid.
class TFixSelDrawGrid : public TFixSelCustomGrid {
public:
    explicit TFixSelDrawGrid(TComponent* AOwner) : TFixSelCustomGrid(AOwner) {}
    std::string ClassName() const override { return "TFixSelDrawGrid"; }
};
