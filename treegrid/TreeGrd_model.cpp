// The tree grid's model: creation, the mapping of rows to visible nodes and of columns to
// attributes, the column setters that keep the tree and marking columns apart, the row height
// and the operations on item ids.
#include "treegrid/TreeGrd.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/components/Streaming.h"
#include "platform/widgets/HintWindow.h"

namespace {
// In creation order; the hidden overlay is asked for in mixed case, resource names match
// without regard to case.
constexpr const char* kGlyphResources[kTreeGlyphCount] = {
    "BITMAP_CLOSED",         "BITMAP_CLOSEDPLUS",    "BITMAP_OPEN",
    "BITMAP_LEAF",           "BITMAP_PROJECT_CLOSED", "BITMAP_PROJECT_CLOSEDPLUS",
    "BITMAP_PROJECT_OPEN",   "BITMAP_MARKED",        "BITMAP_MARKEDGRAY",
    "BITMAP_HASMARKEDGRAY",  "BITMAP_MARKEDANDHASGRAY", "BITMAP_HASMARKED",
    "BITMAP_MARKEDANDHAS",   "BITMAP_Hidden",        "BITMAP_TREEPLUS",
    "BITMAP_TREEMINUS",      "BITMAP_FOLDER",        "BITMAP_FOLDER256",
    "BITMAP_TASK",
};
// Returned by ItemIdAtRow for a row without a node: the header, a row past the visible nodes, or a
// grid with no tree attached.
constexpr int32_t kNoItem = -2;
}  // namespace

TTreeCustomGrid::TTreeCustomGrid(TComponent* AOwner) : TFixSelCustomGrid(AOwner)
{
    // Runs before anything can be painted, because the drawing code dereferences the FGlyphs
    // entries without a null check.
    LoadGlyphs();
    SetFixSelScrollBars(true);
    // One header row plus one body row to start with. SyncRowCount replaces the count once a tree
    // is attached.
    SetRowCount(2);
    SetSelFixedRows(0);
    SetFixedRows(1);
    SetColCount(5);
    SetFixedCols(1);
    FTreeLevelMargin = 10;
    // Comes last because the row height depends on the font alone, not on the counts set above.
    // Later font and scale changes call it again.
    UpdateRowHeight();
}

TTreeCustomGrid::~TTreeCustomGrid()
{
    ReleaseSortOf(FAttachedTree);
    if (FAttachedTree != nullptr) FAttachedTree->RemoveView(this);
}

void TTreeCustomGrid::LoadGlyphs()
{
    // The index is both the position in kGlyphResources and the TTreeGlyph value used for lookup,
    // so a new glyph must take the same place in the name list and in the enumeration.
    for (int i = 0; i < kTreeGlyphCount; ++i) {
        FGlyphs[size_t(i)] = std::make_unique<TBitmap>();
        FGlyphs[size_t(i)]->LoadFromResourceName(kGlyphResources[i]);
    }
}

// ---- rows ---------------------------------------------------------------------------------------

void TTreeCustomGrid::AttachTree(TVellTree* tree)
{
    if (tree == FAttachedTree) {
        RefreshTree();
        return;
    }
    ReleaseSortOf(FAttachedTree);
    if (FAttachedTree != nullptr) FAttachedTree->RemoveView(this);
    FAttachedTree = tree;
    // Another tree's items are no places in this one: the rows stay.
    ForgetPlaces();
    FFilterSkipped.clear();
    if (tree != nullptr) tree->AddView(this);
    // A tree sorted by this grid's keys shows them; another keeps its own order.
    if (FSortColumn >= 0 && tree != nullptr)
        ApplySort();
    else
        RefreshTree();
}

void TTreeCustomGrid::TreeNodeOpening(TVellTree*, TVellTreeNode* node)
{
    // The handler receives the grid as sender, not the tree.
    if (OnBeforeOpenNode) OnBeforeOpenNode(this, node);
}

void TTreeCustomGrid::TreeDestroying(TVellTree* tree)
{
    if (FAttachedTree != tree) return;
    FAttachedTree = nullptr;
    ForgetPlaces();
    FFilterSkipped.clear();
}

void TTreeCustomGrid::RefreshTree()
{
    if (FPasteManager != nullptr) return;  // EndPasteStore refreshes
    SyncRowCount();
    InvalidateGrid();
}

void TTreeCustomGrid::SyncRowCount()
{
    if (FAttachedTree == nullptr) return;
    const int32_t n = FAttachedTree->VisibleCount() + FixedRows();
    const int32_t editedItem = EditingOn() && FCurrentPlace.Known() ? FCurrentPlace.ItemId() : kNoItem;
    const int32_t oldCurrent = Row();
    const int32_t current = RowOfPlace(FCurrentPlace, oldCurrent);
    const int32_t anchor = RowOfPlace(FAnchorPlace, SelAnchor().Row);
    const int32_t top = RowOfPlace(FTopPlace, FirstScrollRow());
    if (n != RowCount() || current != oldCurrent || anchor != SelAnchor().Row || top != FirstScrollRow()) {
        // The caller decides how much to repaint; the change itself paints nothing.
        SetEnableInvalidate(false);
        FReplacingRows = true;
        struct TRestore {
            TTreeCustomGrid& Grid;
            ~TRestore()
            {
                Grid.FReplacingRows = false;
                Grid.SetEnableInvalidate(true);
            }
        } restore{*this};
        ReplaceRows(n, current, anchor, top);
    }
    // The items' positions among their siblings may have changed even where the rows did not.
    RememberPlaces();
    ShowFilterStatus();
    if (editedItem == kNoItem || !EditingOn()) return;
    if (ItemIdAtRow(Row()) != editedItem)
        EndEditing(false);  // its item is gone: what was typed belongs to no other
    else if (Row() != oldCurrent)
        EndEditing(true);
}

int32_t TTreeCustomGrid::RowOfPlace(const TTreeItemPlace& place, int32_t fallback)
{
    const TVellTreeNode* node = place.Find(*FAttachedTree);
    return node == nullptr ? fallback : FAttachedTree->VisibleIndex(node) + FixedRows();
}

void TTreeCustomGrid::RememberPlaces()
{
    if (FAttachedTree == nullptr) return;
    FCurrentPlace.Remember(NodeAtRow(Row()));
    FAnchorPlace.Remember(NodeAtRow(SelAnchor().Row));
    FTopPlace.Remember(NodeAtRow(FirstScrollRow()));
}

void TTreeCustomGrid::ForgetPlaces()
{
    FCurrentPlace.Forget();
    FAnchorPlace.Forget();
    FTopPlace.Forget();
}

void TTreeCustomGrid::SelectionMoved()
{
    if (FReplacingRows || FAttachedTree == nullptr) return;
    FCurrentPlace.Remember(NodeAtRow(Row()));
    FAnchorPlace.Remember(NodeAtRow(SelAnchor().Row));
}

void TTreeCustomGrid::TopLeftChanged()
{
    HideCellHint();
    // First: the application's OnTopLeftChanged may refresh the tree.
    if (!FReplacingRows && FAttachedTree != nullptr) FTopPlace.Remember(NodeAtRow(FirstScrollRow()));
    TFixSelCustomGrid::TopLeftChanged();
}

TVellTreeNode* TTreeCustomGrid::NodeAtRow(int32_t ARow) const
{
    if (FAttachedTree == nullptr) return nullptr;
    // The visible list counts from 0 at the first body row: with one fixed row, row 4 is visible
    // node 3, and the header asks for index -1.
    return FAttachedTree->VisibleNode(ARow - FixedRows());
}

int32_t TTreeCustomGrid::ItemIdAtRow(int32_t ARow) const
{
    const TVellTreeNode* node = NodeAtRow(ARow);
    return node == nullptr ? kNoItem : node->Item()->GetId();
}

// ---- pasting ------------------------------------------------------------------------------------

int64_t TTreeCustomGrid::PasteRowKey(int32_t ARow)
{
    return ItemIdAtRow(ARow);
}

int32_t TTreeCustomGrid::PasteKeyRow(int64_t Key)
{
    if (FAttachedTree == nullptr || Key == kNoItem) return -1;
    const int32_t index = FAttachedTree->VisibleIndex(FAttachedTree->FindNode(int32_t(Key)));
    return index < 0 ? -1 : index + FixedRows();
}

void TTreeCustomGrid::BeginPasteStore()
{
    if (FAttachedTree == nullptr || FPasteManager != nullptr) return;
    FPasteManager = &FAttachedTree->Manager();
    FPasteManager->BeginUpdate();
}

void TTreeCustomGrid::EndPasteStore()
{
    if (FPasteManager == nullptr) return;
    std::exchange(FPasteManager, nullptr)->EndUpdate();
    RefreshTree();
}

// ---- columns ------------------------------------------------------------------------------------

int32_t TTreeCustomGrid::AttrIndexOfColumn(int32_t ACol) const
{
    // Works on the logical column, so the attribute stays with its column when the displayed order
    // differs. The tree and marking columns yield -1.
    const int32_t L = ColIndex(ACol);
    if (L == FTreeColumn) return -1;
    if (FMarking && L == FMarkingColumn) return -1;
    int32_t a = L;
    // First the tree column is taken out of the numbering, then the marking column. With the tree
    // at 1 and marking at 3, column 4 becomes 3 here, then 2 below, and column 2 becomes 1 and
    // stays there. Comparing the reduced value still works, because the first column after marking
    // is reduced to exactly FMarkingColumn.
    if (L >= FTreeColumn) --a;
    if (FMarking && a >= FMarkingColumn) --a;
    return a;
}

int32_t TTreeCustomGrid::AttrsCount() const
{
    // The tree column always takes one place. Five columns with marking on and no pseudo column
    // leave three attributes.
    return ColCount() - 1 - (FMarking ? 1 : 0) - (IsPseudoCol() ? 1 : 0);
}

void TTreeCustomGrid::SetAttrsCount(int32_t v)
{
    if (v < 0) v = 0;
    // The pseudo column is subtracted in AttrsCount, so it has to go once there are real
    // attributes, or the count read back would be one short. A count of 0 leaves the flag alone.
    if (v > 0) SetIsPseudoCol(false);
    // Three attributes need five columns with marking on and four with it off.
    SetColCount(v + 1 + (FMarking ? 1 : 0));
    // Direct writes: the setters would move the other column out of the way.
    if (FTreeColumn >= ColCount()) FTreeColumn = FMarking ? 1 : 0;
    if (FMarking && FMarkingColumn >= ColCount()) FMarkingColumn = 0;
}

void TTreeCustomGrid::SetTreeColumn(int32_t v)
{
    const int32_t last = ColCount() - 1;
    // Out-of-range values are clamped rather than refused, and the inner max keeps the upper bound
    // from falling below 0, which std::clamp does not allow.
    FTreeColumn = std::clamp(v, 0, std::max(last, 0));
    // The column being set wins and the other one gives way, to the right if there is room and
    // otherwise to the left. With five columns and marking at 4, moving the tree to 4 sends
    // marking to 3.
    if (FMarking && FTreeColumn == FMarkingColumn)
        FMarkingColumn = FTreeColumn < last ? FTreeColumn + 1 : FTreeColumn - 1;
}

void TTreeCustomGrid::SetMarkingColumn(int32_t v)
{
    const int32_t last = ColCount() - 1;
    FMarkingColumn = std::clamp(v, 0, std::max(last, 0));
    // The mirror case of SetTreeColumn: here the tree column yields. While marking is off the two
    // positions may coincide, since FMarkingColumn then has no effect on the columns.
    if (FMarking && FTreeColumn == FMarkingColumn)
        FTreeColumn = FMarkingColumn < last ? FMarkingColumn + 1 : FMarkingColumn - 1;
}

void TTreeCustomGrid::SetMarking(bool v)
{
    if (v == FMarking) return;
    if (v) {
        // The flag and the extra column must be in place before SetMarkingColumn runs, which
        // clamps to the new count and moves the tree only while marking is on. Four columns with
        // both positions at 0 become five, with marking at 0 and the tree at 1.
        FMarking = true;
        SetColCount(ColCount() + 1);
        SetMarkingColumn(FMarkingColumn);
        return;
    }
    // The column leaves the band it was counted in.
    if (FMarkingColumn < FixedCols())
        SetFixedCols(FixedCols() - 1);
    else if (FMarkingColumn < FixedCols() + SelFixedCols())
        SetSelFixedCols(SelFixedCols() - 1);
    // Cleared before SetTreeColumn so that the setter cannot push FMarkingColumn aside. The
    // remembered position is used again when marking is turned back on.
    FMarking = false;
    SetTreeColumn(FTreeColumn - 1);
    SetColCount(ColCount() - 1);
}

// ---- drawing options ----------------------------------------------------------------------------

void TTreeCustomGrid::SetTreeLevelMargin(int32_t v)
{
    // The margin is kept in 96-dpi pixels and scaled only when painting: 10 gives a step of 15 per
    // level at 144 dpi.
    FTreeLevelMargin = v;
    InvalidateGrid();
}

std::string TTreeCustomGrid::ColumnCaption(int32_t ALogicalCol) const
{
    // Captions are stored only as far as one has been set, so a column beyond the list simply has
    // none. DrawCellText uses the caption in logical row 0 when OnGetCellText supplies no text.
    if (ALogicalCol < 0 || ALogicalCol >= int32_t(FColumnCaptions.size())) return std::string();
    return FColumnCaptions[size_t(ALogicalCol)];
}

void TTreeCustomGrid::SetColumnCaption(int32_t ALogicalCol, const std::string& Caption)
{
    if (ALogicalCol < 0 || ALogicalCol >= ColCount()) throw EInvalidGridOperation("Grid index out of range");
    // Grows to the highest column set; setting column 3 first creates empty captions for 0 to 2.
    if (ALogicalCol >= int32_t(FColumnCaptions.size())) FColumnCaptions.resize(size_t(ALogicalCol) + 1);
    FColumnCaptions[size_t(ALogicalCol)] = Caption;
    InvalidateGrid();
}

TAlignment TTreeCustomGrid::ColumnAlignment(int32_t ALogicalCol) const
{
    // Columns that were never given an alignment read as left-justified, the same value that fills
    // gaps when the list grows.
    if (ALogicalCol < 0 || ALogicalCol >= int32_t(FColumnAlignments.size())) return taLeftJustify;
    return FColumnAlignments[size_t(ALogicalCol)];
}

void TTreeCustomGrid::SetColumnAlignment(int32_t ALogicalCol, TAlignment Alignment)
{
    if (ALogicalCol < 0 || ALogicalCol >= ColCount()) throw EInvalidGridOperation("Grid index out of range");
    if (ALogicalCol >= int32_t(FColumnAlignments.size()))
        FColumnAlignments.resize(size_t(ALogicalCol) + 1, taLeftJustify);
    FColumnAlignments[size_t(ALogicalCol)] = Alignment;
    InvalidateGrid();
}

void TTreeCustomGrid::SetShowTreeLines(bool v)
{
    // Affects the connecting lines only; the indentation per level is the same without them.
    FShowTreeLines = v;
    InvalidateGrid();
}

void TTreeCustomGrid::SetShowTreeSigns(bool v)
{
    // With signs off, the node's glyph and its hidden overlay are both left out, and the text
    // moves left by the glyph's width and gap.
    FShowTreeSigns = v;
    InvalidateGrid();
}

void TTreeCustomGrid::SetNewStyleSigns(bool v)
{
    // Switches to plus and minus boxes beside the node, folder and task pictures for nodes other
    // than the root, and grey lines where the cell is not highlighted.
    FNewStyleSigns = v;
    InvalidateGrid();
}

void TTreeCustomGrid::UpdateRowHeight()
{
    // The pixels of the 96-dpi design grow with the font's resolution; its height is in pixels
    // already.
    const double s = Font().PixelsPerInch() / 96.0;
    // A font height given as a character height is negative, so subtracting it twice adds two text
    // heights. At 96 dpi, size 8 with height -11 gives -3 + 22 = 19. The second argument keeps the
    // row at least 16 design pixels high for small fonts.
    const int32_t h = std::max(int32_t(std::lround((5 - Font().Size()) * s)) - 2 * Font().Height(),
                               int32_t(std::lround(16 * s)));
    if (h != DefaultRowHeight()) SetDefaultRowHeight(h);
}

void TTreeCustomGrid::ChangeScale(int32_t M, int32_t D)
{
    // The base class goes first, so the height is worked out from the font as scaling leaves it.
    TFixSelCustomGrid::ChangeScale(M, D);
    UpdateRowHeight();
}

void TTreeCustomGrid::CMFontChanged(TMessage& Message)
{
    // The new row height is in place before the base class reacts to the font change.
    UpdateRowHeight();
    TFixSelCustomGrid::CMFontChanged(Message);
}

// ---- item operations ----------------------------------------------------------------------------

void TTreeCustomGrid::MarkItemSubtree(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    TVellTreeNode* node = FAttachedTree->FindNode(id);
    if (node == nullptr) return;
    // The root itself is left unmarked and only what lies below it is marked; any other item is
    // marked along with its subtree.
    if (id == RootItemId)
        node->MarkChildren();
    else
        node->MarkSubtree();
    InvalidateGrid();
}

void TTreeCustomGrid::UnmarkItemSubtree(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    TVellTreeNode* node = FAttachedTree->FindNode(id);
    if (node == nullptr) return;
    // A root that is itself marked has to be cleared with its subtree. If it is not, clearing the
    // children is enough.
    if (id != RootItemId || node->Marked())
        node->UnmarkSubtree();
    else
        node->UnmarkChildren();
    InvalidateGrid();
}

void TTreeCustomGrid::HideItem(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    // An unknown id is ignored, as in the other item operations.
    if (TVellTreeNode* node = FAttachedTree->FindNode(id)) node->SetHidden(true);
}

void TTreeCustomGrid::UnhideItem(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    if (TVellTreeNode* node = FAttachedTree->FindNode(id)) node->SetHidden(false);
}

void TTreeCustomGrid::SelectItem(int32_t id)
{
    if (FAttachedTree == nullptr) return;
    // The editor stays with its cell: it ends before the current cell leaves it (storing its
    // value may move the rows, so the node's row is looked up afterwards).
    if (!EndEditingForTree()) return;
    TVellTreeNode* node = FAttachedTree->FindNode(id);
    if (node == nullptr) return;
    const int32_t index = FAttachedTree->VisibleIndex(node);
    // A node inside a closed or concealed subtree has no row; selecting the header instead
    // would make a fixed row current.
    if (index < 0) return;
    const TGridArea r = Selection();
    const int32_t row = index + FixedRows();
    SetSelection({r.Left, row, r.Right, row});
    MoveToRow(row);
}

// ---- published surface --------------------------------------------------------------------------
// Registered beside the constructor, so that every program that makes a tree grid can also
// load one from a stored form. The tree grid's own properties come in alphabetical order after
// the engine's: a loaded grid receives AttrsCount (which sets the column count) before the
// column properties, and MarkingColumn before TreeColumn, each through its setter.
TDG_CLASSES_FILE(TreeGrd_model);

namespace {
// The names are passed without values, so their order must follow the order of the grid options.
const char* const kTreeGridOptionNames[] = {
    "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",  "goRangeSelect",
    "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
    "goEditing",  "goTabs",  "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"};

constexpr TGridOptions kTreeGridStoredOptions = GridOpt(goFixedVertLine) | GridOpt(goFixedHorzLine) |
                                                GridOpt(goVertLine) | GridOpt(goHorzLine) |
                                                GridOpt(goRangeSelect);

using TGrid = TTreeDrawGrid;

// Always written: a property without a stored default.
template <class D>
void Always(D&& declared)
{
    // Clearing the stored check makes the property appear in every stored form, even when its
    // value equals the declared default.
    declared.Info().IsStored = nullptr;
}

void Glyph(TPublished<TGrid>& p, const char* name, TTreeGlyph g)
{
    // The glyph index is captured by value because the accessors are kept and called long after
    // this function has returned.
    p.Bitmap(
        name, [g](const TGrid& grid) -> const TBitmap& { return grid.Glyph(g); },
        [g](TGrid& grid, const TBitmap& b) { grid.SetGlyph(g, b); });
}

const TClassRegistration<TTreeDrawGrid, TFixSelDrawGrid> regTreeDrawGrid(
    "TTreeDrawGrid", [](TPublished<TGrid>& p) {
        // One fixed header row and one row per visible node: the rows are not the form's to set.
        p.Remove("FixedRows");
        p.Remove("SelFixedRows");
        p.Remove("RowCount");
        // Row height is derived from the font in UpdateRowHeight, so a stored value would compete
        // with it.
        p.Remove("DefaultRowHeight");
        p.Remove("RowHeights");

        p.Integer("AttrsCount", &TGrid::AttrsCount, &TGrid::SetAttrsCount);
        Glyph(p, "ClosedPlusGlyph", tgClosedPlus);
        p.Integer("DefaultColWidth", &TGrid::DefaultColWidth, &TGrid::SetDefaultColWidth, 64);
        p.Boolean("DefaultDrawing", &TGrid::DefaultDrawing, &TGrid::SetDefaultDrawing, true);
        // The declared default agrees with the constructor's one fixed column, so a form that
        // omits the property still loads the same layout.
        p.Integer("FixedCols", &TGrid::FixedCols, &TGrid::SetFixedCols, 1);
        p.IdentInteger("FolderColor", &TGrid::FolderColor, &TGrid::SetFolderColor, ColorIdents(), "a colour");
        Glyph(p, "FolderGlyph", tgFolder);
        Glyph(p, "HasMarkedGlyph", tgHasMarked);
        Glyph(p, "HiddenGlyph", tgHidden);
        p.IdentInteger("LeafColor", &TGrid::LeafColor, &TGrid::SetLeafColor, ColorIdents(), "a colour");
        Glyph(p, "LeafGlyph", tgLeaf);
        Glyph(p, "MarkedAndHasGlyph", tgMarkedAndHas);
        p.IdentInteger("MarkedColor", &TGrid::MarkedColor, &TGrid::SetMarkedColor, ColorIdents(), "a colour");
        Glyph(p, "MarkedGlyph", tgMarked);
        // Loaded after AttrsCount. SetMarking adds or removes its own column, so the number of
        // attributes already set is preserved.
        Always(p.Boolean("Marking", &TGrid::Marking, &TGrid::SetMarking, true));
        p.Integer("MarkingColumn", &TGrid::MarkingColumn, &TGrid::SetMarkingColumn);
        p.Event("OnBeforeOpenNode", &TTreeCustomGrid::OnBeforeOpenNode);
        p.Event("OnDblClick", &TControl::OnDblClick);
        p.Event("OnDrawCell", &TTreeCustomGrid::OnDrawCell);
        Glyph(p, "OpenGlyph", tgOpen);
        p.Set("Options", &TGrid::Options, &TGrid::SetOptions, kTreeGridStoredOptions, kTreeGridOptionNames);
        Glyph(p, "RootClosedGlyph", tgRootClosed);
        Glyph(p, "RootClosedPlusGlyph", tgRootClosedPlus);
        Glyph(p, "RootOpenGlyph", tgRootOpen);
        p.Integer("SelFixedCols", &TGrid::SelFixedCols, &TGrid::SetSelFixedCols, 0);
        Always(p.Boolean("ShowTreeLines", &TGrid::ShowTreeLines, &TGrid::SetShowTreeLines, true));
        Always(p.Boolean("ShowTreeSigns", &TGrid::ShowTreeSigns, &TGrid::SetShowTreeSigns, true));
        // Applied after MarkingColumn, so if the two stored positions collide the tree column
        // keeps its place and marking moves.
        p.Integer("TreeColumn", &TGrid::TreeColumn, &TGrid::SetTreeColumn);
        p.Integer("TreeLevelMargin", &TGrid::TreeLevelMargin, &TGrid::SetTreeLevelMargin);
    });
}  // namespace
