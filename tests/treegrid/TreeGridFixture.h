#pragma once
// A tree grid on a shown headless form over a small demo tree built from (id, parent) pairs,
// with pixel access in the grid's client coordinates (0x00RRGGBB, as bitmaps hold them).
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "app/DemoTree.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "treegrid/TreeGrd.h"

// A demo item that counts as a folder without children.
class TFolderItem : public TDemoTreeItem {
public:
    bool IsFolder() const override { return true; }
};

class TreeGridFixture : public ::testing::Test {
protected:
    explicit TreeGridFixture(THeadlessConfig config = {}) : FConfig(config) {}

    void SetUp() override
    {
        FDriver = std::make_unique<THeadlessDriver>(FConfig);
        Manager = std::make_unique<TDemoTreeManager>();
        Tree = std::make_unique<TDemoTree>(*Manager);
        Tree->SetUseArrangedOrder(true);
        Form = new TForm(nullptr);
        Form->SetBounds(10, 10, 700, 500);
        Grid = new TTreeDrawGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 600, 400);
        Form->Show();
        Run();
    }
    void TearDown() override
    {
        Form->Free();
        Tree.reset();
        Manager.reset();
        FDriver.reset();
    }

    // Items in the order given; a parent must come before its children.
    void AddItems(std::initializer_list<std::pair<int32_t, int32_t>> idParent, bool folders = false)
    {
        for (auto [id, parent] : idParent) {
            TDemoTreeItem* item = folders ? new TFolderItem : new TDemoTreeItem;
            item->SetItemId(id);
            item->ParentId = parent;
            ASSERT_GE(Manager->AddItem(item), 0);
        }
    }
    TVellTreeNode& Node(int32_t id)
    {
        TVellTreeNode* n = Tree->FindNode(id);
        EXPECT_NE(n, nullptr) << "no node " << id;
        return *n;
    }
    int32_t RowOf(int32_t id) { return Tree->VisibleIndex(&Node(id)) + Grid->FixedRows(); }

    void Run() { FDriver->RunUntilIdle(); }
    void Repaint()
    {
        Grid->Invalidate();
        Run();
        Snap();
    }
    // Reads the grid's pixels once; Px then looks them up.
    void Snap() { FPixels = FDriver->ReadPixels(Grid->Handle(), FWidth, FHeight); }
    uint32_t Px(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0xFFFFFFFFu;
        return FPixels[size_t(y) * size_t(FWidth) + size_t(x)];
    }
    // A TColor as the framebuffer holds it.
    static uint32_t Rgb(TColor c)
    {
        const TColor v = ColorToRGB(c);
        return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    }
    // Pixels where the glyph drawn at natural size with its top-left at (x, y) would differ
    // from the framebuffer: its opaque pixels must be there, its transparent ones must show
    // `behind` (when given). Only the columns left of x + width count.
    int32_t GlyphMismatches(const TBitmap& g, int32_t x, int32_t y, const uint32_t* behind = nullptr,
                            int32_t width = 1 << 30) const
    {
        const uint32_t key = g.ScanLine(0)[0];
        int32_t bad = 0;
        for (int32_t j = 0; j < g.Height(); ++j)
            for (int32_t i = 0; i < g.Width() && i < width; ++i) {
                const uint32_t p = g.ScanLine(j)[i];
                if (p != key) bad += Px(x + i, y + j) != p;
                else if (behind != nullptr) bad += Px(x + i, y + j) != *behind;
            }
        return bad;
    }
    bool GlyphAt(TTreeGlyph g, int32_t x, int32_t y) const { return GlyphMismatches(Grid->Glyph(g), x, y) == 0; }
    // A sign whose right part lies under the node's glyph (drawn after it) when the indent is
    // narrower than the sign: only its part left of glyphLeft counts.
    bool SignAt(TTreeGlyph g, int32_t x, int32_t y, int32_t glyphLeft) const
    {
        return GlyphMismatches(Grid->Glyph(g), x, y, nullptr, glyphLeft - x) == 0;
    }

    THeadlessDriver& Driver() { return *FDriver; }

    std::unique_ptr<TDemoTreeManager> Manager;
    std::unique_ptr<TDemoTree> Tree;
    TForm* Form = nullptr;
    TTreeDrawGrid* Grid = nullptr;

private:
    THeadlessConfig FConfig;
    std::unique_ptr<THeadlessDriver> FDriver;
    std::vector<uint32_t> FPixels;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
};
