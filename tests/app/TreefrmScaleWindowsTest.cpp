// The windows the demo makes while it runs follow the scale as the main window does: a message
// box, the Logical drop-down list, the Numeric editor's spin buttons, the Set Date and Set
// Colour dialogs opened from the editor, the editor's popup menu and the find field, each
// measured by its pixels at 144 and 192 pixels per inch against 96.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "app/Treefrm.h"
#include "editors/CellEdit.h"
#include "grid/CellInplaceEdit.h"
#include "editors/Editbtn.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/Spin.h"

namespace {

bool Dark(TColor c) { return (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60; }

// Sizes and the extent of the dark ink (text, glyphs) of each window, by name.
using TFigures = std::map<std::string, int32_t>;

class TScaleProbe {
public:
    explicit TScaleProbe(int ppi) : FDriver(Config(ppi)), FFrame(MulDiv(3, ppi, 96)) {}

    TFigures Measure()
    {
        ItemCounter = 0;
        TApplication app(nullptr);
        app.CreateForm(FForm);
        FGrid = FForm->TreeDrawGrid1;
        FForm->Show();
        FDriver.RunUntilIdle();
        MessageBox();
        LogicalList();
        NumericEditor();
        Dialog("date", 3);
        Dialog("colour", 4);
        FindField();
        FDriver.OnModal(nullptr);
        return FFigures;
    }

private:
    static THeadlessConfig Config(int ppi)
    {
        THeadlessConfig c;
        c.PixelsPerInch = ppi;
        c.ScreenSize = {2400, 1600};
        return c;
    }

    // How far the dark ink in r (client coordinates of wnd) reaches across and down; framed:
    // inside the frame of 3 pixels at 96 dpi, which is dark too.
    void Ink(const std::string& name, HWND wnd, TRect r, bool framed = false)
    {
        if (framed) InflateRect(r, -FFrame, -FFrame);
        TRect ink{r.Right, r.Bottom, r.Left, r.Top};
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (Dark(FDriver.Pixel(wnd, x, y))) {
                    ink.Left = std::min(ink.Left, x), ink.Right = std::max(ink.Right, x + 1);
                    ink.Top = std::min(ink.Top, y), ink.Bottom = std::max(ink.Bottom, y + 1);
                }
        FFigures[name + " ink width"] = ink.Width();
        FFigures[name + " ink height"] = ink.Height();
    }
    void Size(const std::string& name, const TRect& r)
    {
        FFigures[name + " width"] = r.Width();
        FFigures[name + " height"] = r.Height();
    }
    // Opens the in-place editor on the item's cell of attribute attr.
    TCellInplaceEdit* Edit(int32_t id, int32_t attr)
    {
        FGrid->SetFocus();
        FGrid->SelectItem(id);
        int32_t col = 0;
        for (int32_t c = 0; c < FGrid->ColCount(); ++c)
            if (FGrid->AttrIndexOfColumn(c) == attr) col = c;
        FGrid->SetSelection({col, FGrid->Row(), col, FGrid->Row()});
        FDriver.RunUntilIdle();
        FDriver.KeyPress(VK_F2);
        FCol = col;
        return FGrid->InplaceEditor();
    }
    void CloseEditor()
    {
        FDriver.KeyPress(VK_ESCAPE);
        FDriver.RunUntilIdle();
    }

    void MessageBox()
    {
        FDriver.OnModal([this](HWND wnd) {
            auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd));
            ASSERT_NE(box, nullptr);
            FDriver.RunUntilIdle();
            Size("message box", box->ClientRect());
            auto* text = dynamic_cast<TControl*>(box->FindComponent("Message"));
            auto* ok = dynamic_cast<TControl*>(box->FindComponent("OK"));
            ASSERT_TRUE(text != nullptr && ok != nullptr);
            Ink("message text", wnd, text->BoundsRect());
            Size("message button", ok->BoundsRect());
            box->SetModalResult(mrOk);
        });
        MessageDlg("The state could not be saved", mtError, MsgDlgButtons({mbOK}));
    }

    void LogicalList()
    {
        TCellInplaceEdit* editor = Edit(6, 2);
        ASSERT_NE(editor, nullptr);
        TCellComboBox* combo = editor->ComboBox();
        ASSERT_NE(combo, nullptr);
        combo->SetDroppedDown(true);
        FDriver.RunUntilIdle();
        HWND list = combo->ListWindow();
        ASSERT_NE(list, nullptr);
        const TRect r = GetClientRect(list);
        Size("logical list", r);
        Ink("logical list", list, r, true);
        combo->SetDroppedDown(false);
        CloseEditor();
    }

    void NumericEditor()
    {
        TCellInplaceEdit* editor = Edit(6, 1);
        ASSERT_NE(editor, nullptr);
        TButtonEdit* edit = editor->ButtonEdit();
        ASSERT_TRUE(edit != nullptr && edit->SpinControl() != nullptr);
        TSpinButton* spin = edit->SpinControl();
        FDriver.RunUntilIdle();
        FFigures["spin button width"] = spin->Width();
        Ink("spin button", spin->Handle(), spin->ClientRect(), true);
        // The editor's popup menu, from a right click on its text.
        FDriver.OnModal([this](HWND) {
            FDriver.OnModal(nullptr);
            TPopupMenu* menu = TPopupMenu::ActiveMenu();
            ASSERT_NE(menu, nullptr);
            FDriver.RunUntilIdle();
            const TRect r = GetClientRect(menu->MenuWindow());
            Size("popup menu", r);
            Ink("popup menu", menu->MenuWindow(), r, true);
            FDriver.KeyPress(VK_ESCAPE);
        });
        const TRect text = edit->BoundsRect();
        FDriver.Click(editor->ClientToScreen(TPoint{text.Left + 4, text.Top + text.Height() / 2}), TMouseButton::Right);
        FDriver.RunUntilIdle();
        CloseEditor();
    }

    void Dialog(const std::string& name, int32_t attr)
    {
        ASSERT_NE(Edit(6, attr), nullptr);
        FDriver.OnModal([this, name](HWND wnd) {
            auto* dialog = dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd));
            ASSERT_NE(dialog, nullptr);
            FDriver.RunUntilIdle();
            Size(name + " dialog", dialog->ClientRect());
            // Centred over the window it belongs to.
            const TRect over = FForm->BoundsRect(), at = dialog->BoundsRect();
            EXPECT_NEAR(at.Left + at.Width() / 2, over.Left + over.Width() / 2, 1) << name;
            EXPECT_NEAR(at.Top + at.Height() / 2, over.Top + over.Height() / 2, 1) << name;
            dialog->SetModalResult(mrCancel);
        });
        FForm->TreeDrawGrid1EditButtonClick(FGrid, FCol, FGrid->Row());
        FDriver.RunUntilIdle();
        CloseEditor();
    }

    void FindField()
    {
        FGrid->SetFocus();
        FDriver.KeyPress('F', kmCtrl);
        FDriver.TypeText("Item");
        FDriver.RunUntilIdle();
        TCustomEdit* field = FGrid->FindField();
        ASSERT_TRUE(field != nullptr && field->Visible());
        Size("find field", field->BoundsRect());
        Ink("find field", field->Handle(), field->ClientRect(), true);
        FDriver.KeyPress(VK_ESCAPE);
    }

    THeadlessDriver FDriver;
    const int32_t FFrame;
    TForm1* FForm = nullptr;
    TTreeDrawGrid* FGrid = nullptr;
    int32_t FCol = 0;
    TFigures FFigures;
};

}  // namespace

TEST(DemoScaleWindows, EveryWindowMadeAtRunTimeGrowsWithTheScale)
{
    const TFigures one = TScaleProbe(96).Measure();
    ASSERT_EQ(one.size(), 25u);
    for (const auto& [name, v] : one) EXPECT_GT(v, 0) << name;
    for (const int ppi : {144, 192}) {
        SCOPED_TRACE(ppi);
        const double scale = ppi / 96.0;
        const TFigures scaled = TScaleProbe(ppi).Measure();
        ASSERT_EQ(scaled.size(), one.size());
        for (const auto& [name, v] : one) {
            // Text does not grow exactly linearly with its size: a tenth of slack, and two
            // pixels for the rounding of each edge.
            const double want = v * scale;
            EXPECT_NEAR(scaled.at(name), want, want * 0.1 + 2) << name << " at 96: " << v;
        }
    }
}
