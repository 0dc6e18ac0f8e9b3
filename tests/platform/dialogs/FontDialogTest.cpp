// The font dialog, answered from inside its modal loop by mouse and keyboard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/widgets/ComboBox.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/controls/Forms.h"

namespace {

// Driver is declared first, so it is built before the application and the dialog and destroyed
// after them. A test sets up Dialog.Font(), passes its user actions to Run, and checks the font
// once Execute has returned.
class FontDialogTest : public ::testing::Test {
protected:
    THeadlessDriver Driver;
    TApplication App{nullptr};
    TFontDialog Dialog{nullptr};

    // The body runs before the members go, so a hook still armed, which holds a pointer to this
    // fixture, is dropped while the fixture is whole.
    ~FontDialogTest() override { Driver.OnModal(nullptr); }

    // Useful only from inside the modal loop, because Dialog() is null again once Execute has
    // returned. The result is null when the component found is not a T, so a wrong type shows up
    // as a null pointer.
    template <class T>
    T* Part(const char* name)
    {
        return dynamic_cast<T*>(Dialog.Dialog()->FindComponent(name));
    }
    TPoint At(TControl* c, int32_t x, int32_t y) { return c->ClientToScreen({x, y}); }
    // The row's rectangle is in the list's client coordinates; the click lands 5 pixels in from
    // its left edge, halfway down, after At has turned it into screen coordinates.
    void ClickRow(TComboBox* list, int32_t index)
    {
        TRect r = list->ListItemRect(index);
        Driver.Click(At(list, r.Left + 5, (r.Top + r.Bottom) / 2));
    }
    // Execute blocks, so act has to be armed beforehand and must itself bring the dialog to an
    // end. The hook disarms itself before calling act, so act runs once for each Run. The result
    // is that of Execute: true for OK or Return, false for Escape.
    bool Run(std::function<void()> act)
    {
        Driver.OnModal([this, act](HWND) {
            Driver.OnModal(nullptr);
            act();
        });
        return Dialog.Execute();
    }
    // Counts exact matches only, so blended shades of the text colour are left out. Left and Top
    // are used directly as positions in the dialog's window, which holds as long as Sample sits
    // directly on the form.
    int SampleInk(TColor color)
    {
        TControl* sample = Part<TControl>("Sample");
        HWND wnd = Dialog.Dialog()->Handle();
        int n = 0;
        for (int32_t y = sample->Top(); y < sample->Top() + sample->Height(); ++y)
            for (int32_t x = sample->Left(); x < sample->Left() + sample->Width(); ++x)
                if (Driver.Pixel(wnd, x, y) == ColorToRGB(color)) ++n;
        return n;
    }
};

TEST_F(FontDialogTest, OkReturnsTheFontChosenByMouseAndKeyboard)
{
    Dialog.Font().SetName("Liberation Sans");
    Dialog.Font().SetSize(8);
    int inkBefore = 0, inkAfter = 0;
    bool ok = Run([&] {
        auto* family = Part<TComboBox>("FamilyList");
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(family->Text(), "Liberation Sans");
        EXPECT_EQ(Part<TComboBox>("SizeBox")->Text(), "8");
        EXPECT_EQ(Part<TComboBox>("StyleList")->Text(), "Regular");
        inkBefore = SampleInk(clBlack);
        EXPECT_GT(inkBefore, 0);
        int32_t serif = family->Items().IndexOf("Liberation Serif");
        // The serif family may not be installed; the click is then skipped, and the name check
        // after the dialog depends on the number of families for the same reason.
        if (serif >= 0) ClickRow(family, serif);
        // Row 3 is the bold italic one, as the style expected at the end shows.
        ClickRow(Part<TComboBox>("StyleList"), 3);
        auto* size = Part<TComboBox>("SizeBox");
        Driver.Click(At(size, 10, 8));
        // Without the selection the typed digits would join the 8 already in the box instead of
        // replacing it.
        size->SelectAll();
        Driver.TypeText("14");
        Driver.Click(At(Part<TControl>("Underline"), 5, 8));
        auto* color = Part<TComboBox>("ColorBox");
        Driver.Click(At(color, 40, 10));
        Driver.KeyPress(VK_ESCAPE);  // the list closes; the dialog stays
        ASSERT_TRUE(Dialog.Dialog()->Visible());
        // With the list closed, a typed letter still selects the entry that starts with it.
        Driver.TypeText("r");
        EXPECT_EQ(color->Text(), "Red");
        inkAfter = SampleInk(clRed);
        EXPECT_EQ(SampleInk(clBlack), 0);  // the sample follows the colour at once
        Driver.Click(At(Part<TControl>("OK"), 10, 10));
    });
    EXPECT_TRUE(ok);
    EXPECT_GT(inkAfter, inkBefore);  // larger and bold
    EXPECT_EQ(Dialog.Font().Style(), fsBold | fsItalic | fsUnderline);
    EXPECT_EQ(Dialog.Font().Size(), 14);
    EXPECT_EQ(Dialog.Font().Color(), clRed);
    if (TFontDialog::Families().size() > 1) {
        EXPECT_EQ(Dialog.Font().Name(), "Liberation Serif");
    }
    // The form lives only as long as Execute runs.
    EXPECT_EQ(Dialog.Dialog(), nullptr);
}

TEST_F(FontDialogTest, CancelAndABadSizeChangeNothing)
{
    Dialog.Font().SetSize(10);
    Dialog.Font().SetColor(clNavy);
    struct Case {
        const char* Name;
        const char* Size;
        bool Cancel;
        int32_t Expected;
    };
    // Only Escape makes Execute return false. The two unusable sizes are still accepted with
    // Return, but the font keeps its 10; "12" is the one entry that gets through.
    for (Case k : {Case{"escape", "20", true, 10}, Case{"not a number", "abc", false, 10},
                   Case{"too big", "5000", false, 10}, Case{"accepted", "12", false, 12}}) {
        SCOPED_TRACE(k.Name);
        Dialog.Font().SetSize(10);
        bool ok = Run([&] {
            auto* size = Part<TComboBox>("SizeBox");
            Driver.Click(At(size, 10, 8));
            size->SelectAll();
            Driver.TypeText(k.Size);
            Driver.KeyPress(k.Cancel ? VK_ESCAPE : VK_RETURN);
        });
        EXPECT_EQ(ok, !k.Cancel);
        EXPECT_EQ(Dialog.Font().Size(), k.Expected);
        // Navy is set once before the loop, so this also shows that no earlier round has altered
        // the colour.
        EXPECT_EQ(Dialog.Font().Color(), clNavy);
    }
}

TEST_F(FontDialogTest, FamiliesAreTheResolvedOnesAndColoursTheSixteen)
{
    // A listed family has to resolve to itself, so a name that the font lookup would replace by
    // another may not appear in the list.
    for (const std::string& f : TFontDialog::Families()) EXPECT_EQ(ResolveFont(f, 0).Family, f);
    EXPECT_FALSE(TFontDialog::Families().empty());
    ASSERT_EQ(TFontDialog::BasicColors().size(), 16u);
    EXPECT_EQ(TFontDialog::BasicColors()[9].Color, clRed);
    Dialog.Font().SetName("No Such Family");
    Run([&] {
        EXPECT_EQ(Part<TComboBox>("FamilyList")->Text(), "No Such Family");
        const char* dir = std::getenv("TDG_SCREENSHOT_DIR");
        if (dir != nullptr) {
            Driver.Click(At(Part<TComboBox>("FamilyList"), 20, 8));
            Driver.SavePNG(Dialog.Dialog()->Handle(), std::string(dir) + "/fontdialog.png");
        }
        Driver.KeyPress(VK_ESCAPE);
    });
}

// A family name outside ASCII is listed, found again whatever its case, and given back.
TEST_F(FontDialogTest, AFamilyNameInAnyScriptIsListedAndKept)
{
    // The first literal is split before its last letter because a hex escape takes every hex digit
    // that follows, and "e" is one.
    for (const char* name : {"Schrift Gr\xC3\xB6\xC3\x9F" "e", "\xCE\x93\xCF\x81\xCE\xB1\xCE\xBC\xCE\xBC\xCE\xB1", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
        SCOPED_TRACE(name);
        Dialog.Font().SetName(name);
        bool ok = Run([&] {
            auto* family = Part<TComboBox>("FamilyList");
            ASSERT_NE(family, nullptr);
            // The font's own family is expected as the first row and selected, so that Return
            // hands back the same bytes.
            EXPECT_EQ(family->Items()[0], name);
            EXPECT_EQ(family->ItemIndex(), 0);
            EXPECT_EQ(family->Text(), name);
            Driver.KeyPress(VK_RETURN);
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(Dialog.Font().Name(), name);
    }
}

}  // namespace

// The dialog opens centred over the window the user is in, at any scale.
TEST(FontDialogPlace, OpensCentredOverTheActiveWindow)
{
    for (const int ppi : {96, 192}) {
        SCOPED_TRACE(ppi);
        THeadlessConfig config;
        config.PixelsPerInch = ppi;
        config.ScreenSize = {2400, 1600};
        THeadlessDriver driver(config);
        TApplication app(nullptr);
        auto* main = TCustomForm::Create<TForm>(&app);
        main->SetBounds(200, 150, 700, 500);
        main->Show();
        driver.RunUntilIdle();
        TFontDialog dialog(nullptr);
        TRect at;
        driver.OnModal([&](HWND) {
            driver.OnModal(nullptr);
            // The bounds have to be copied here, since the form no longer exists after Execute.
            at = dialog.Dialog()->BoundsRect();
            dialog.Dialog()->SetModalResult(mrCancel);
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_GT(at.Width(), ppi == 96 ? 400 : 800);  // it grew with the scale
        // The main window's centre is 200 + 700 / 2 = 550 across and 150 + 500 / 2 = 400 down; one
        // pixel of slack allows for halving an odd size.
        EXPECT_NEAR(at.Left + at.Width() / 2, 200 + 350, 1);
        EXPECT_NEAR(at.Top + at.Height() / 2, 150 + 250, 1);
    }
}
