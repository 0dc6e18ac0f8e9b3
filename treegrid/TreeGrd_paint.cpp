// Painting of the tree grid's cells. The engine fills each cell's background and clips to it;
// DrawCell adds the tree structure or the marking glyph and hands the cell to OnDrawCell for
// the texts. Nothing here walks the tree beyond the node's own ancestors: rows come from the
// visible list and marking from the nodes' counts.
#include "treegrid/TreeGrd.h"

#include "grid/Paintmp.h"

namespace {
// A glyph's size on the canvas being painted.
TSize ScaledSize(const TBitmap& g, double scale)
{
    return {int32_t(g.Width() * scale), int32_t(g.Height() * scale)};
}

void DrawGlyph(TCanvas& canvas, TBitmap& g, int32_t left, int32_t top, TSize size)
{
    const TRect r{left, top, left + size.cx, top + size.cy};
    // At natural size the stretched and the plain copy give the same pixels; the plain one
    // is cheaper.
    const bool stretch = size.cx != g.Width() || size.cy != g.Height();
    DrawTransparentCached(canvas, r, g, stretch);
}
}  // namespace

double TTreeCustomGrid::DeviceScale()
{
    // Glyphs and margins are designed at 96 pixels per inch, like the forms.
    return double(GetDeviceCaps(Canvas(), LOGPIXELSY)) / 96.0;
}

int32_t TTreeCustomGrid::LevelStep()
{
    return int32_t(FTreeLevelMargin * DeviceScale());
}

TBitmap& TTreeCustomGrid::GlyphForNode(const TVellTreeNode& node)
{
    if (node.Item()->GetId() == RootItemId) {
        if (!node.HasShownChildren() && !node.ChildrenToLoad()) return Glyph(tgRootClosed);
        return Glyph(node.Opened() ? tgRootOpen : tgRootClosedPlus);
    }
    const int32_t depth = Canvas().BitsPerPixel();
    if (depth != FFolderGlyphDepth) {
        // Loading anew converts the deep-colour picture for the depth now painted at.
        FGlyphs[tgNewFolder]->LoadFromResourceName("BITMAP_FOLDER");
        FFolderGlyphDepth = depth;
    }
    if (node.MayHaveChildren() || node.Item()->IsFolder()) {
        if (FNewStyleSigns) return Glyph(depth > 8 ? tgNewFolder : tgNewFolderLowColor);
        if (!node.HasShownChildren() && !node.ChildrenToLoad()) return Glyph(tgFolder);
        return Glyph(node.Opened() ? tgOpen : tgClosedPlus);
    }
    return Glyph(FNewStyleSigns ? tgTask : tgLeaf);
}

void TTreeCustomGrid::DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TFixSelGridDrawState AState)
{
    // A fixed-selectable column scrolls its content by its own bar.
    const int32_t shift = FixSelScrollPos(ACol - FixedCols());
    TRect R{ARect.Left - shift, ARect.Top, ARect.Right - shift, ARect.Bottom};
    TVellTreeNode* node = nullptr;
    TColor itemColor = Font().Color();
    const int32_t logicalCol = ColIndex(ACol);

    if (ARow < FixedRows()) {
        // The header's marking glyph is drawn even without default drawing.
        if (FMarking && logicalCol == FMarkingColumn) DrawMarkingCell(RowIndex(ARow), nullptr, R);
    } else if (FAttachedTree != nullptr) {
        node = NodeAtRow(ARow);
        if (node != nullptr) {
            if (node->Marked())
                itemColor = FMarkedColor;
            else if (node->MayHaveChildren() || node->IsRoot() || node->Item()->IsFolder())
                itemColor = FFolderColor;
            else
                itemColor = FLeafColor;
            if (DefaultDrawing()) {
                if (logicalCol == FTreeColumn)
                    DrawTreeCell(*node, AState, R);
                else if (FMarking && logicalCol == FMarkingColumn)
                    DrawMarkingCell(RowIndex(ARow), node, R);
            }
        }
    }
    if (DefaultDrawing() && (ARow < FixedRows() || node != nullptr)) DrawCellText(logicalCol, RowIndex(ARow), node, R);
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, logicalCol, RowIndex(ARow), R, AState, itemColor, node);
    // Over whatever the application drew: where a dragged item would go, and the arrows that
    // say how the rows are ordered.
    if (FItemDrag.Active && ARow >= FixedRows()) DrawItemDropMark(ARow, ARect);
    if (ARow == FixedRows() - 1 && (FSortColumn >= 0 || FSecondarySortColumn >= 0)) DrawSortArrows(logicalCol, ARect);
}

void TTreeCustomGrid::DrawCellText(int32_t ALogicalCol, int32_t ALogicalRow, TVellTreeNode* node, const TRect& R)
{
    FCellText.clear();
    if (OnGetCellText) OnGetCellText(this, ALogicalCol, ALogicalRow, node, FCellText);
    if (FCellText.empty() && ALogicalRow == 0 && ALogicalCol < int32_t(FColumnCaptions.size()))
        FCellText = FColumnCaptions[size_t(ALogicalCol)];
    if (FCellText.empty()) return;
    const TAlignment a = ColumnAlignment(ALogicalCol);
    const uint32_t align = a == taRightJustify ? DT_RIGHT : (a == taCenter ? DT_CENTER : DT_LEFT);
    TRect r{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom};
    DrawTextWithFindMatch(FCellText, r, DT_SINGLELINE | DT_NOPREFIX | align);
}

void TTreeCustomGrid::DrawTreeCell(TVellTreeNode& node, TFixSelGridDrawState AState, TRect& R)
{
    TCanvas& c = Canvas();
    const int32_t level = node.NodeLevel();
    const double scale = DeviceScale();
    const int32_t step = int32_t(FTreeLevelMargin * scale);
    // The small offsets of lines, sign and text follow the screen's scale (a finer canvas keeps
    // them in screen pixels).
    const int32_t lineOffset = ScaleToScreen(8);

    if (FShowTreeLines) {
        // Highlighted exactly where the engine filled the cell with the highlight colour.
        const bool highlighted =
            (AState & fgSelected) && (!(AState & fgCurrent) || (HasOption(goDrawFocusSelected) && IsActiveGrid()));
        c.Pen().SetColor(highlighted ? clHighlightText : (FNewStyleSigns ? clGrayText : clWindowText));
        // A row owns the grid line below it, as its repaint does, and never touches the one
        // above: lines that go on downwards cross that grid line here, and an open node's
        // first child below gets the pixel of its connector from this row. So a row looks the
        // same whether it is painted alone or with its neighbours.
        const int32_t y0 = R.Top;
        const int32_t y1 = R.Bottom + 1;
        const int32_t ym = (R.Top + R.Bottom + 1) / 2;
        if (node.Opened() && node.HasShownChildren()) {
            const int32_t xc = R.Left + step * level + lineOffset;
            c.MoveTo(xc, R.Bottom);
            c.LineTo(xc, y1);
        }
        const TVellTreeNode* n = &node;
        for (int32_t k = level - 1; k >= 0; --k) {
            const int32_t x0 = R.Left + step * k;
            const int32_t x1 = x0 + step;
            const int32_t xl = x0 + lineOffset;
            const TVellTreeNode* p = n->Parent();
            if (p == nullptr) return;  // a chain that ends before the root: nothing more
            const int32_t lastIndex = p->LastVisibleChild();
            const bool last = lastIndex >= 0 && p->ChildAt(lastIndex) == n;
            if (k == level - 1) {
                c.MoveTo(xl, y0);
                if (last) {
                    c.LineTo(xl, ym);
                    c.LineTo(x1, ym);
                } else {
                    c.LineTo(xl, y1);
                    c.MoveTo(xl, ym);
                    c.LineTo(x1, ym);
                }
            } else if (!last) {
                c.MoveTo(xl, y0);
                c.LineTo(xl, y1);
            }
            n = p;
        }
    }

    int32_t indent = level * step;
    if (FNewStyleSigns && (node.HasShownChildren() || node.ChildrenToLoad()) && !node.IsRoot()) {
        TBitmap& g = Glyph(node.Opened() ? tgTreeMinus : tgTreePlus);
        const TSize size = ScaledSize(g, scale);
        DrawGlyph(c, g, R.Left + indent - step + ScaleToScreen(3), (R.Top + R.Bottom - size.cy) / 2, size);
    }
    if (FShowTreeSigns) {
        TBitmap& g = GlyphForNode(node);
        const TSize size = ScaledSize(g, scale);
        const int32_t left = R.Left + indent;
        const int32_t top = (R.Top + R.Bottom - size.cy) / 2;
        DrawGlyph(c, g, left, top, size);
        if (node.Hidden()) DrawGlyph(c, Glyph(tgHidden), left, top, size);
        indent += size.cx + ScaleToScreen(2);
    }
    R.Left += indent;
    R.Right += indent;
}

void TTreeCustomGrid::DrawMarkingCell(int32_t ALogicalRow, TVellTreeNode* node, const TRect& R)
{
    if (FAttachedTree == nullptr) return;
    const int32_t i = ALogicalRow - FixedRows();
    // The marking glyphs follow the screen's scale, not a finer canvas's.
    const double scale = ScreenPixelsPerInch() / 96.0;
    const TRect M{R.Left + ScaleToScreen(1), R.Top + ScaleToScreen(1), R.Left + ScaleToScreen(19), R.Bottom};
    TBitmap* g = nullptr;
    if (i >= 0 && node != nullptr) {
        bool shownMarked = node->Marked();
        // A marking drag in progress previews its range as the opposite of the anchor.
        if (FMarkingClick && FMarkAnchorIndex != -1) {
            const int32_t lo = std::min(FMarkAnchorIndex, FMarkCurrentIndex);
            const int32_t hi = std::max(FMarkAnchorIndex, FMarkCurrentIndex);
            if (lo <= i && i <= hi) shownMarked = !FAnchorWasMarked;
        }
        const bool has = node->HasMarked();
        const bool partly = node->PartlyMarked();
        if (shownMarked)
            g = &Glyph(!has ? tgMarked : (partly ? tgMarkedAndHasGray : tgMarkedAndHas));
        else if (has)
            g = &Glyph(partly ? tgHasMarkedGray : tgHasMarked);
    } else if (FAttachedTree->AnyMarked()) {
        const TVellTreeNode* root = FAttachedTree->RootNode();
        g = &Glyph(root != nullptr && root->PartlyMarked() ? tgMarkedGray : tgMarked);
    }
    if (g == nullptr) return;
    const TSize size = ScaledSize(*g, scale);
    DrawGlyph(Canvas(), *g, M.Left, (M.Top + M.Bottom - size.cy) / 2, size);
}
