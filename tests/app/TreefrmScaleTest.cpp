// The main window on a screen of 192 pixels per inch is the 96-dpi window at twice the size:
// every control's bounds and the grid's cells doubled, the text drawn at the larger size.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/Treefrm.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/StdCtrls.h"

namespace {

struct TShown {
    int32_t ClientWidth = 0, ClientHeight = 0;
    std::map<std::string, TRect> Bounds;  // every control, by name
    std::map<std::string, TRect> Cells;   // a few grid cells
    int32_t LabelInkRows = 0;             // rows of Label1 with dark pixels
    int32_t RootGlyphWidth = 0;           // the root's glyph, as drawn
};

void Collect(const TWinControl& parent, TShown& shown)
{
    for (int32_t i = 0; i < parent.ControlCount(); ++i) {
        const TControl* c = parent.Controls(i);
        if (!c->Name().empty()) shown.Bounds[c->Name()] = c->BoundsRect();
        if (auto* w = dynamic_cast<const TWinControl*>(c)) Collect(*w, shown);
    }
}

bool Dark(TColor c) { return (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60; }

TShown ShowAt(int ppi)
{
    THeadlessConfig config;
    config.PixelsPerInch = ppi;
    config.ScreenSize = {1600, 1200};
    THeadlessDriver driver(config);
    ItemCounter = 0;
    TApplication app(nullptr);
    TForm1* form = nullptr;
    app.CreateForm(form);
    form->Show();
    driver.RunUntilIdle();
    TShown s;
    s.ClientWidth = form->ClientWidth();
    s.ClientHeight = form->ClientHeight();
    Collect(*form, s);
    TTreeDrawGrid& grid = *form->TreeDrawGrid1;
    for (auto [c, r] : {std::pair{0, 0}, {1, 1}, {2, 3}, {4, 5}})
        s.Cells[std::to_string(c) + "," + std::to_string(r)] = grid.CellBounds(c, r);
    const TRect label = form->Label1->BoundsRect();
    for (int32_t y = 0; y < label.Height(); ++y)
        for (int32_t x = 0; x < label.Width(); ++x)
            if (Dark(driver.Pixel(form->Label1->Parent()->Handle(), label.Left + x, label.Top + y))) {
                ++s.LabelInkRows;
                break;
            }
    // The root's glyph starts right of the cell's left edge; count its dark blue columns.
    const TRect root = grid.CellBounds(1, 1);
    for (int32_t x = root.Left; x < root.Right; ++x) {
        bool ink = false;
        for (int32_t y = root.Top; y < root.Bottom && !ink; ++y) {
            const TColor p = driver.Pixel(grid.Handle(), x, y);
            ink = (p & 0xFF) < 0x40 && ((p >> 16) & 0xFF) > 0x80;  // blue, not grey text
        }
        if (ink) ++s.RootGlyphWidth;
    }
    return s;
}

}  // namespace

TEST(DemoScale, At192DpiTheWindowIsThe96DpiOneAtTwiceTheSize)
{
    const TShown one = ShowAt(96);
    const TShown two = ShowAt(192);
    EXPECT_EQ(one.ClientWidth, 594);
    EXPECT_EQ(one.ClientHeight, 345);
    EXPECT_EQ(two.ClientWidth, 1188);
    EXPECT_EQ(two.ClientHeight, 690);
    ASSERT_EQ(two.Bounds.size(), one.Bounds.size());
    for (const auto& [name, r] : one.Bounds) {
        // Labels size themselves to their text, which need not be exactly twice as wide.
        if (name.rfind("Label", 0) == 0) continue;
        const TRect d{2 * r.Left, 2 * r.Top, 2 * r.Right, 2 * r.Bottom};
        EXPECT_EQ(two.Bounds.at(name), d) << name;
    }
    for (const auto& [cell, r] : one.Cells) {
        const TRect d{2 * r.Left, 2 * r.Top, 2 * r.Right, 2 * r.Bottom};
        EXPECT_EQ(two.Cells.at(cell), d) << cell;
    }
    // The text is drawn at the larger size: about twice as many rows of ink.
    ASSERT_GT(one.LabelInkRows, 5);
    EXPECT_GE(two.LabelInkRows, 2 * one.LabelInkRows - 3);
    EXPECT_LE(two.LabelInkRows, 2 * one.LabelInkRows + 3);
    // So is the root's glyph.
    ASSERT_GT(one.RootGlyphWidth, 5);
    EXPECT_NEAR(two.RootGlyphWidth, 2 * one.RootGlyphWidth, 2);
}
