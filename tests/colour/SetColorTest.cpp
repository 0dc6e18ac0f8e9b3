// The Set Colour dialog: its stored form, and ShowSetColorDialog answered through the driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "colour/SetColor.h"
#include "platform/backend/headless/Headless.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/StdCtrls.h"

namespace {

// Checks the Set Colour dialog both as loaded from its stored form and as used through its modal
// function. Run registers a callback, makes the blocking call and lets the given answer click or
// type until the dialog closes. The colour is passed in and returned through one reference, and
// the result tells OK from leaving without a choice. The driver is a plain member, so it exists
// before SetUp creates the application, and TearDown releases the application first.
class SetColourDialog : public ::testing::Test {
protected:
    void SetUp() override { App.reset(new TApplication(nullptr)); }
    void TearDown() override { App.reset(); }

    static TPoint Centre(const TControl* c)
    {
        // BoundsRect is in the parent's coordinates, so the parent does the conversion. The
        // control therefore needs a parent.
        const TRect b = c->BoundsRect();
        return c->Parent()->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    }
    // The middle of a grid cell on the screen.
    static TPoint CellPoint(const TTextFBColorGrid* g, int32_t i)
    {
        // Cells count from left to right, four to a row. Cell 12 is column 0 of row 3, so its
        // middle is (12, 3 * 24 + 12) = (12, 84). This holds for the 4 x 4 grid of 24-pixel cells
        // that the stored form sets up.
        return g->ClientToScreen(TPoint{i % 4 * 24 + 12, i / 4 * 24 + 12});
    }
    // Runs the dialog with colour, answering it with answer(dialog) once its loop starts.
    bool Run(TColor& colour, const std::function<void(TSimpleSetColorDlg&)>& answer)
    {
        // Capturing by reference works because the modal call below finishes before Run returns,
        // so the answer outlives its use.
        Driver.OnModal([&](HWND wnd) {
            auto* dlg = dynamic_cast<TSimpleSetColorDlg*>(TWinControl::FindControl(wnd));
            ASSERT_NE(dlg, nullptr);
            Driver.RunUntilIdle();
            answer(*dlg);
        });
        return ShowSetColorDialog(colour);
    }

    THeadlessDriver Driver;
    TComponentPtr<TApplication> App;
};

}  // namespace

TEST_F(SetColourDialog, StoredFormGivesCaptionSizeAndControls)
{
    TComponentPtr<TSimpleSetColorDlg> dlg(TCustomForm::Create<TSimpleSetColorDlg>(App.get()));
    EXPECT_EQ(dlg->Caption(), "Set Colour");
    EXPECT_EQ(dlg->ClientWidth(), 189);
    EXPECT_EQ(dlg->ClientHeight(), 120);
    EXPECT_EQ(dlg->BorderStyle(), bsDialog);
    EXPECT_EQ(dlg->Position(), poScreenCenter);
    EXPECT_EQ(dlg->Font().Name(), "MS Sans Serif");
    EXPECT_EQ(dlg->Font().Height(), -11);
    EXPECT_EQ(dlg->Font().Style(), fsBold);
    EXPECT_EQ(dlg->Font().Color(), clBlack);
    EXPECT_EQ(dlg->ActiveControl(), dlg->OKBtn);

    struct Row {
        TBitBtn* button;
        TRect bounds;
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
    };
    for (const Row& r : {Row{dlg->OKBtn, Bounds(107, 3, 77, 27), bkOK, "OK", mrOk},
                         Row{dlg->CancelBtn, Bounds(107, 35, 77, 27), bkCancel, "Cancel", mrCancel}}) {
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(r.button->BoundsRect(), r.bounds);
        EXPECT_EQ(r.button->Kind(), r.kind);
        EXPECT_EQ(r.button->Caption(), r.caption);
        EXPECT_EQ(r.button->ModalResult(), r.result);
        EXPECT_EQ(r.button->Margin(), 2);
        EXPECT_EQ(r.button->Spacing(), 4);
    }
    EXPECT_TRUE(dlg->OKBtn->Default());
    EXPECT_TRUE(dlg->CancelBtn->Cancel());

    // Four cells of 24 pixels fill the 96-pixel grid exactly. The background starts disabled while
    // clicks may enable a colour; the right-button case further down relies on both.
    const TTextFBColorGrid* grid = dlg->TextFBColorGrid1;
    EXPECT_EQ(grid->BoundsRect(), Bounds(3, 3, 96, 96));
    EXPECT_EQ(grid->GridOrdering(), go4x4);
    EXPECT_EQ(grid->CellWidth(), 24);
    EXPECT_EQ(grid->CellHeight(), 24);
    EXPECT_TRUE(grid->ClickEnablesColor());
    EXPECT_TRUE(grid->ForegroundEnabled());
    EXPECT_FALSE(grid->BackgroundEnabled());
    EXPECT_TRUE(grid->ForegroundBorder());
    EXPECT_FALSE(grid->BackgroundBorder());
    EXPECT_TRUE(grid->TabStop());
    EXPECT_EQ(grid->ForegroundText(), "X");
    EXPECT_EQ(grid->BackgroundText(), "BG");

    EXPECT_EQ(dlg->Label1->BoundsRect(), Bounds(5, 104, 135, 13));
    EXPECT_FALSE(dlg->Label1->AutoSize());
    EXPECT_EQ(dlg->Label1->Caption(), "Press F to select colour");
}

TEST_F(SetColourDialog, ReturnsTheMarkedColourOnOkAndNothingOnCancel)
{
    auto ok = [this](TSimpleSetColorDlg& d) { Driver.Click(Centre(d.OKBtn)); };
    // The returned function holds copies of the cell and the button, because these parameters are
    // gone by the time the dialog runs it.
    auto pickThenOk = [this](int32_t cell, TMouseButton button) {
        return [this, cell, button](TSimpleSetColorDlg& d) {
            Driver.Click(CellPoint(d.TextFBColorGrid1, cell), button);
            Driver.Click(Centre(d.OKBtn));
        };
    };
    struct Row {
        const char* what;
        TColor given;
        std::function<void(TSimpleSetColorDlg&)> answer;
        int32_t markedAtOpen;  // the cell with the "X" when the dialog opened
        bool result;
        TColor returned;
    };
    // A colour that is not in the grid opens with no mark, index -1, and OK then returns black.
    // The button face colour is matched by its RGB value: it marks cell 7 and OK returns plain
    // RGB(192, 192, 192), whereas Escape leaves the caller's clBtnFace as it was. A right click
    // changes only the background, so the result stays red. In the keyboard case Right moves from
    // cell 12 to 13, F marks it, and Enter accepts although the grid has the focus.
    const Row rows[] = {
        {"red, OK", clRed, ok, 9, true, clRed},
        {"unknown colour, OK", RGB(10, 20, 30), ok, -1, true, clBlack},
        {"button face, OK", clBtnFace, ok, 7, true, RGB(192, 192, 192)},
        {"cell 12, OK", clRed, pickThenOk(12, mbLeft), 9, true, clBlue},
        {"right button: background only", clRed, pickThenOk(3, mbRight), 9, true, clRed},
        {"Cancel", clRed, [this](TSimpleSetColorDlg& d) {
             Driver.Click(CellPoint(d.TextFBColorGrid1, 12));
             Driver.Click(Centre(d.CancelBtn));
         }, 9, false, clRed},
        {"Escape", clBtnFace, [this](TSimpleSetColorDlg& d) {
             Driver.Click(CellPoint(d.TextFBColorGrid1, 12));
             Driver.KeyPress(VK_ESCAPE);
         }, 7, false, clBtnFace},
        {"keys: Right, F, Enter", clBlue, [this](TSimpleSetColorDlg& d) {
             Driver.Click(CellPoint(d.TextFBColorGrid1, 12));  // the grid takes the focus
             Driver.KeyPress(VK_RIGHT);
             Driver.KeyPress('F');
             Driver.KeyPress(VK_RETURN);
         }, 12, true, RGB(255, 0, 255)},
    };
    // Taken once before all rows, so a dialog left behind by one row would also show up in the
    // rows after it.
    const int32_t formsBefore = Screen->FormCount();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TColor colour = r.given;
        // Neither a cell index nor the -1 for no mark, so the comparison fails if the callback did
        // not run.
        int32_t marked = -2;
        bool backgroundOn = false;
        const bool result = Run(colour, [&](TSimpleSetColorDlg& d) {
            // Read before the answer, since the answer may move the mark. The background flag is
            // read after it, because the right click is what turns it on.
            marked = d.TextFBColorGrid1->ForegroundIndex();
            r.answer(d);
            backgroundOn = d.TextFBColorGrid1->BackgroundEnabled();
        });
        EXPECT_EQ(marked, r.markedAtOpen);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(colour, r.returned) << std::hex << colour;
        // Depends on the row's text: only the right-button row may start with "right", so a
        // renamed or added row has to respect that.
        EXPECT_EQ(backgroundOn, std::string(r.what).starts_with("right"));
        EXPECT_EQ(Screen->FormCount(), formsBefore);  // the dialog is gone
    }
}

TEST_F(SetColourDialog, LooksLikeAClassicDialog)
{
    // Red puts the mark on cell 9, column 1 of row 2, which is where the pixel positions below
    // come from.
    TColor colour = clRed;
    Run(colour, [this](TSimpleSetColorDlg& d) {
        HWND wnd = d.Handle();
        const TTextFBColorGrid* g = d.TextFBColorGrid1;
        // The grid's origin in the dialog. Pixels are read from the dialog's window, so each grid
        // position has to be shifted by it.
        const TPoint o{g->Left(), g->Top()};
        // Cell 9 (red, 24..47 across, 48..71 down in the grid) carries the cyan "X" in its
        // etched frame; the others show their colour.
        int32_t cyan = 0;
        // Covers the 16 x 16 pixels inside the cell, leaving out 4 on each side for the frame.
        for (int32_t y = 28; y < 44; ++y)
            for (int32_t x = 28; x < 44; ++x)
                if (Driver.Pixel(wnd, o.X + x, o.Y + 24 + y) == RGB(0, 255, 255)) ++cyan;  // y: 52..67
        // A lower bound out of 256 pixels is enough to show that the letter is there without
        // fixing the exact shape of the glyph.
        EXPECT_GE(cyan, 8);
        EXPECT_EQ(Driver.Pixel(wnd, o.X + 40, o.Y + 48 + 2), clWhite);   // etched top line
        EXPECT_EQ(Driver.Pixel(wnd, o.X + 45, o.Y + 48 + 6), RGB(128, 128, 128));  // etched right shadow
        // Cell 15 is column 3 of row 3, so its middle lies at 3 * 24 + 12 in both directions; cell
        // 12 has the same height but column 0.
        EXPECT_EQ(Driver.Pixel(wnd, o.X + 12 + 72, o.Y + 12 + 72), clWhite);  // cell 15
        EXPECT_EQ(Driver.Pixel(wnd, o.X + 12, o.Y + 12 + 72), clBlue);        // cell 12
        // Background around the controls.
        EXPECT_EQ(Driver.Pixel(wnd, 2, 110), RGB(192, 192, 192));
        // No picture is written when the variable is unset or empty.
        if (const char* dir = std::getenv("TDG_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0')
            Driver.SavePNG(wnd, std::string(dir) + "/set_colour_dialog.png");
        // Closes the dialog so that Run can return; its result does not matter here.
        Driver.KeyPress(VK_ESCAPE);
    });
}
