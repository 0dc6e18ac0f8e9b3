// Bitmap buttons of the OK and Cancel kinds, the graphic push button with a two-image glyph,
// and a form holding every standard control, checked for gaps and saved as a screenshot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/widgets/Buttons.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ScrollBar.h"

namespace {

// Driver.Pixel is compared with plain RGB values, so system colours have to be resolved first.
TColor Rgb(TColor c) { return ColorToRGB(c); }

// Gives each test a headless driver, an application and a borderless form. The driver is declared
// first, so it is built before the application and the form and destroyed after them.
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.reset(new TApplication(nullptr));
        Form = TCustomForm::Create<TForm>(nullptr);
        // The pixel checks use control positions directly as form coordinates, which suits a
        // window without a border.
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 420, 300);
        Form->SetColor(clBtnFace);
    }
    void TearDown() override
    {
        // The form was created without an owner, so it is freed here, and before the application
        // goes.
        Form->Free();
        App.reset();
    }
    template <class T>
    T* Make(int32_t x, int32_t y, int32_t w, int32_t h, TWinControl* parent = nullptr)
    {
        // The form is the constructor's argument even when the parent is another control; the
        // parent only decides where the control sits. The tests here do not free the controls
        // themselves.
        T* c = new T(Form);
        c->SetParent(parent != nullptr ? parent : Form);
        c->SetBounds(x, y, w, h);
        return c;
    }
    void ShowForm()
    {
        Form->Show();
        // Painting happens while the driver runs its pending work, so pixels may be read only
        // after this call.
        Driver.RunUntilIdle();
    }
    TColor FormPx(int32_t x, int32_t y) { return Driver.Pixel(Form->Handle(), x, y); }

    THeadlessDriver Driver;
    TComponentPtr<TApplication> App;
    TForm* Form = nullptr;
};

TEST_F(ButtonsTest, OkAndCancelKindsBringCaptionGlyphRoleAndResult)
{
    auto* ok = Make<TBitBtn>(227, 8, 77, 27);
    ok->SetKind(bkOK);
    ok->SetMargin(2);
    auto* cancel = Make<TBitBtn>(227, 40, 77, 27);
    cancel->SetKind(bkCancel);
    cancel->SetMargin(2);
    EXPECT_EQ(ok->Caption(), "OK");
    EXPECT_TRUE(ok->Default());
    EXPECT_FALSE(ok->Cancel());
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_EQ(cancel->Caption(), "Cancel");
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(cancel->ModalResult(), mrCancel);
    EXPECT_EQ(ok->NumGlyphs(), 2);
    ShowForm();

    // Glyph 2 pixels inside the 3-pixel frame, centred across; caption 4 pixels after it.
    TRect glyph, text;
    ok->GlyphLayout(glyph, text);
    // Frame 3 plus margin 2 gives Left 5; the image is 16 wide and ends at 21; (27 - 16) / 2
    // rounds down to Top 5. The caption then starts at 21 + 4 = 25.
    EXPECT_EQ(glyph, Rect(5, 5, 21, 21));
    EXPECT_EQ(text.Left, 25);
    HWND h = ok->Handle();
    // The tick's lowest ink pixel (row 11, column 5 of the image).
    EXPECT_EQ(Driver.Pixel(h, glyph.Left + 5, glyph.Top + 11), Rgb(RGB(0, 128, 0)));
    EXPECT_EQ(Driver.Pixel(h, glyph.Left, glyph.Top), Rgb(clBtnFace)) << "transparent corner";
    // Only a minimum of text-coloured pixels is asked for, so the check does not depend on the
    // exact shapes of the letters.
    int captionInk = 0;
    for (int32_t y = text.Top; y < text.Bottom; ++y)
        for (int32_t x = text.Left; x < text.Right; ++x) captionInk += Driver.Pixel(h, x, y) == Rgb(clBtnText);
    EXPECT_GT(captionInk, 10);

    // Pushed: glyph one pixel down and right.
    Driver.MouseDown(Driver.ScreenPoint(h, TPoint{40, 13}));
    // This is read while the mouse button is still down: the ink pixel expected at (5, 11) of the
    // image is now found at (6, 12).
    EXPECT_EQ(Driver.Pixel(h, glyph.Left + 6, glyph.Top + 12), Rgb(RGB(0, 128, 0)));
    Driver.MouseUp(Driver.ScreenPoint(h, TPoint{40, 13}));

    // Disabled: the glyph's second image.
    cancel->SetEnabled(false);
    Driver.RunUntilIdle();
    TRect cg, ct;
    cancel->GlyphLayout(cg, ct);
    // The cross's top-left ink pixel (row 3, column 3) in grey.
    EXPECT_EQ(Driver.Pixel(cancel->Handle(), cg.Left + 3, cg.Top + 3), Rgb(RGB(128, 128, 128)));
    // Cancel must be enabled again, because the modal cases below expect it to answer Escape and a
    // click.
    cancel->SetEnabled(true);

    // In a modal dialog Enter gives OK, Escape Cancel, a click on either its result.
    Form->Hide();
    // The hide is carried through before the loop, where each ShowModal brings the form up anew.
    Driver.RunUntilIdle();
    // The answers are stored as functions because they must run while ShowModal is waiting; the
    // click points are worked out at that moment too, from the handles then in use.
    struct TCase {
        std::function<void()> Answer;
        TModalResult Expected;
    } const cases[] = {
        {[&] { Driver.KeyPress(VK_RETURN); }, mrOk},
        {[&] { Driver.KeyPress(VK_ESCAPE); }, mrCancel},
        {[&] { Driver.Click(Driver.ScreenPoint(cancel->Handle(), TPoint{40, 13})); }, mrCancel},
        {[&] { Driver.Click(Driver.ScreenPoint(ok->Handle(), TPoint{40, 13})); }, mrOk},
    };
    for (const auto& c : cases) {
        // The hook has to be set before ShowModal, which returns only once the dialog has been
        // answered.
        Driver.OnModal([&](HWND) { c.Answer(); });
        EXPECT_EQ(Form->ShowModal(), c.Expected);
    }
    // The hook refers to the loop's variable, so it is removed as soon as the loop is over.
    Driver.OnModal(nullptr);

    // Bad layout values are refused.
    EXPECT_THROW(ok->SetMargin(-2), EInvalidOperation);
    EXPECT_THROW(ok->SetNumGlyphs(5), EInvalidOperation);
    // A refused value leaves the earlier setting in place.
    EXPECT_EQ(ok->Margin(), 2);
    EXPECT_EQ(ok->NumGlyphs(), 2);
}

// A two-image glyph of 11 x 11 images: a black square in the first, grey in the second.
void MakeTwoImageGlyph(TBitmap& b)
{
    // The two images lie side by side, so the second one begins at column 11 and its square at 11
    // + 3 = 14.
    b.SetSize(22, 11);
    // Olive fills the background of both images, and the tests expect the button face to show
    // there instead.
    b.Canvas().Brush().SetColor(clOlive);
    b.Canvas().FillRect(Rect(0, 0, 22, 11));
    b.Canvas().Brush().SetColor(clBlack);
    b.Canvas().FillRect(Rect(3, 3, 8, 8));
    b.Canvas().Brush().SetColor(clGray);
    b.Canvas().FillRect(Rect(14, 3, 19, 8));
}

TEST_F(ButtonsTest, SpeedButtonClicksThenRaisesMouseUpAndShowsEachImage)
{
    // A frame of 2 pixels on each side leaves 11 x 13, so an 11 x 11 image fills the width and
    // starts at row 2 + (13 - 11) / 2 = 3.
    auto* sb = Make<TSpeedButton>(20, 20, 15, 17);
    TBitmap glyph;
    MakeTwoImageGlyph(glyph);
    sb->SetGlyph(glyph);
    sb->SetNumGlyphs(2);
    std::vector<std::string> log;
    sb->OnClick = [&](TObject*) { log.push_back("click"); };
    // Both handlers write to one log, so the order of click and mouse-up can be checked as well as
    // their number.
    sb->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { log.push_back("up"); };
    ShowForm();
    // Takes a point relative to the button at (20, 20); the button is pressed and sampled through
    // the form's window.
    auto at = [&](int32_t x, int32_t y) { return Driver.ScreenPoint(Form->Handle(), TPoint{20 + x, 20 + y}); };

    // 11 x 13 inside the frame: the image at (2, 3); its square at (5 .. 9, 6 .. 10).
    EXPECT_EQ(FormPx(20 + 5, 20 + 6), Rgb(clBlack));
    EXPECT_EQ(FormPx(20 + 4, 20 + 6), Rgb(clBtnFace)) << "transparent";
    EXPECT_EQ(FormPx(20, 20), Rgb(clBtnHighlight));
    EXPECT_EQ(FormPx(20 + 14, 20 + 16), Rgb(cl3DDkShadow));

    Driver.MouseDown(at(7, 8));
    EXPECT_EQ(FormPx(20, 20), Rgb(cl3DDkShadow)) << "pushed frame";
    EXPECT_EQ(FormPx(20 + 5, 20 + 6), Rgb(clBtnFace)) << "image moved";
    // The whole image moves by one pixel, so the square now starts at (6, 7) and its former corner
    // shows the face.
    EXPECT_EQ(FormPx(20 + 6, 20 + 7), Rgb(clBlack));
    Driver.MouseUp(at(7, 8));
    EXPECT_EQ(log, (std::vector<std::string>{"click", "up"}));

    log.clear();
    Driver.MouseDown(at(7, 8));
    // Column 40 is well outside the 15-pixel button, yet the release there must still reach it as
    // a mouse-up.
    Driver.MouseMove(at(40, 8));
    EXPECT_EQ(FormPx(20, 20), Rgb(clBtnHighlight)) << "off the button it pops up";
    Driver.MouseUp(at(40, 8));
    EXPECT_EQ(log, (std::vector<std::string>{"up"})) << "released off it: no click";

    sb->SetEnabled(false);
    Driver.RunUntilIdle();
    EXPECT_EQ(FormPx(20 + 5, 20 + 6), Rgb(clGray)) << "the disabled image";
    log.clear();
    Driver.Click(at(7, 8));
    EXPECT_TRUE(log.empty());

    // One image only: the disabled look is made from it.
    sb->SetNumGlyphs(1);
    // With the count at 1 there is no second image to show, so the bitmap is replaced by one that
    // is a single image wide.
    TBitmap single;
    single.SetSize(11, 11);
    single.Canvas().Brush().SetColor(clOlive);
    single.Canvas().FillRect(Rect(0, 0, 11, 11));
    single.Canvas().Brush().SetColor(clBlack);
    single.Canvas().FillRect(Rect(3, 3, 8, 8));
    sb->SetGlyph(single);
    Driver.RunUntilIdle();
    EXPECT_EQ(FormPx(20 + 5, 20 + 6), Rgb(clBtnShadow));
    // The shadow-coloured square covers (5 .. 9, 6 .. 10). Its white copy, one pixel down and
    // right, ends at (10, 11), where the square no longer hides it.
    EXPECT_EQ(FormPx(20 + 10, 20 + 11), Rgb(clBtnHighlight)) << "white shadow below right";
}

TEST_F(ButtonsTest, AFormWithEveryStandardControlLeavesNoGap)
{
    // Magenta behind everything (no control paints it): what a control fails to paint stays.
    Form->SetColor(clFuchsia);
    auto* group = Make<TGroupBox>(8, 8, 200, 120);
    group->SetCaption("Marking");
    // A control that took over the form's colour would paint magenta itself and be counted as a
    // gap, so those with a plain background get the face colour.
    group->SetColor(clBtnFace);
    auto* check = Make<TCheckBox>(12, 24, 170, 17, group);
    check->SetCaption("Show hidden items");
    check->SetColor(clBtnFace);
    // One box is checked and the other not, and one button is disabled below, so different states
    // are painted in the same pass.
    check->SetChecked(true);
    auto* check2 = Make<TCheckBox>(12, 46, 170, 17, group);
    check2->SetCaption("Tree lines");
    check2->SetColor(clBtnFace);
    auto* mark = Make<TButton>(12, 76, 80, 25, group);
    mark->SetCaption("Mark");
    auto* unmark = Make<TButton>(100, 76, 80, 25, group);
    unmark->SetCaption("Unmark");
    unmark->SetEnabled(false);
    auto* label = Make<TLabel>(220, 12, 10, 10);
    label->SetCaption("Level margin");
    label->SetColor(clBtnFace);
    auto* bar = Make<TScrollBar>(220, 32, 180, 16);
    bar->SetParams(15, -20, 100);
    auto* vbar = Make<TScrollBar>(380, 60, 16, 120);
    vbar->SetKind(sbVertical);
    // The bounds are given again after the kind, so the bar ends at 16 x 120 whatever the change
    // of kind did to its size.
    vbar->SetBounds(380, 60, 16, 120);
    vbar->SetPageSize(30);
    auto* ok = Make<TBitBtn>(220, 60, 77, 27);
    ok->SetKind(bkOK);
    ok->SetMargin(2);
    auto* cancel = Make<TBitBtn>(220, 92, 77, 27);
    cancel->SetKind(bkCancel);
    cancel->SetMargin(2);
    auto* sb = Make<TSpeedButton>(300, 64, 23, 22);
    TBitmap glyph;
    MakeTwoImageGlyph(glyph);
    sb->SetGlyph(glyph);
    sb->SetNumGlyphs(2);
    ShowForm();
    // Focus on a check box brings its focused look into the check too.
    check->SetFocus();
    Driver.RunUntilIdle();

    std::vector<TControl*> all{group, check, check2, mark, unmark, label, bar, vbar, ok, cancel, sb};
    for (TControl* c : all) {
        // Left and Top count from the parent, which is the group box for some controls, so the
        // position goes through the screen to reach form coordinates.
        TPoint origin = c->Parent()->ClientToScreen(TPoint{c->Left(), c->Top()});
        origin = Form->ScreenToClient(origin);
        int gaps = 0;
        // Every pixel of the control's rectangle is read, edges included, and a single magenta one
        // fails the test.
        for (int32_t y = 0; y < c->Height(); ++y)
            for (int32_t x = 0; x < c->Width(); ++x) gaps += FormPx(origin.X + x, origin.Y + y) == Rgb(clFuchsia);
        EXPECT_EQ(gaps, 0) << c->ClassName() << " " << c->Caption();
    }
    // The picture is only written for viewing; nothing compares it.
    Driver.SavePNG(Form->Handle(), ::testing::TempDir() + "standard_controls.png");
}

}  // namespace
