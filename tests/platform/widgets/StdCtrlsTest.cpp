// Push button, check box, group box and label: mouse and keyboard, and their looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/StdCtrls.h"

namespace {

// Turns system colours such as clBtnFace into the plain RGB values that the pixels read back from
// the driver are compared with.
TColor Rgb(TColor c) { return ColorToRGB(c); }

// Shows a borderless form with a default button, a plain one, a cancel button and a check box.
// Clicks go into one shared Log, so tests can check their order across controls as well as their
// number.
class StdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.reset(new TApplication(nullptr));
        Form = TCustomForm::Create<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 400, 300);
        Form->SetColor(clBtnFace);
        Ok = Make<TButton>("Ok", 10, 10, 75, 25);
        Ok->SetCaption("OK");
        // The default button answers Enter when no other button has the focus, and the cancel
        // button below answers Escape. Their modal results, mrOk and mrCancel, are what ShowModal
        // returns in the modal test.
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        Other = Make<TButton>("Other", 10, 45, 75, 25);
        Other->SetCaption("Other");
        Quit = Make<TButton>("Quit", 10, 80, 75, 25);
        Quit->SetCaption("Quit");
        Quit->SetCancel(true);
        Quit->SetModalResult(mrCancel);
        Check = Make<TCheckBox>("Check", 120, 10, 120, 17);
        Check->SetCaption("Show lines");
        // Buttons log their component name, so the names given to Make are the strings the tests
        // expect.
        for (TButton* b : {Ok, Other, Quit})
            b->OnClick = [this](TObject* s) { Log.push_back(static_cast<TComponent*>(s)->Name()); };
        // Logs the state after the change, so one entry shows both that the event fired and which
        // way the box went.
        Check->OnClick = [this](TObject*) { Log.push_back(Check->Checked() ? "checked" : "unchecked"); };
        Form->Show();
        Driver.RunUntilIdle();
    }
    void TearDown() override
    {
        // The form goes before the application, the reverse of the order in SetUp.
        Form->Free();
        App.reset();
    }
    // The form is both owner and parent: as owner it frees the control, as parent it shows it.
    // Tests therefore do not free what they make.
    template <class T>
    T* Make(const char* name, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        T* c = new T(Form);
        c->SetName(name);
        c->SetParent(Form);
        c->SetBounds(x, y, w, h);
        return c;
    }
    // The driver takes mouse positions in screen coordinates, while the tests think in client
    // coordinates of a control.
    TPoint At(TWinControl* c, int32_t x, int32_t y) { return Driver.ScreenPoint(c->Handle(), TPoint{x, y}); }
    TColor Px(TWinControl* c, int32_t x, int32_t y) { return Driver.Pixel(c->Handle(), x, y); }
    // Pixels of a colour inside a client rectangle of a control.
    int Count(TWinControl* c, const TRect& r, TColor color)
    {
        // Right and bottom are exclusive, so Rect(4, 4, 71, 5) is a single row of 67 pixels.
        int n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) n += Px(c, x, y) == Rgb(color);
        return n;
    }

    THeadlessDriver Driver;
    TComponentPtr<TApplication> App;
    TForm* Form = nullptr;
    TButton* Ok = nullptr;
    TButton* Other = nullptr;
    TButton* Quit = nullptr;
    TCheckBox* Check = nullptr;
    std::vector<std::string> Log;
};

TEST_F(StdCtrlsTest, ButtonClicksOnReleaseOverItAndShowsPushedWhileHeld)
{
    // Not pushed: white top-left, black bottom-right (inside the default ring).
    EXPECT_EQ(Px(Ok, 0, 0), Rgb(cl3DDkShadow)) << "default ring";
    // The ring takes the outermost pixel on each side, which pushes the bevel of the 75 by 25
    // button inwards to (1, 1) and (73, 23).
    EXPECT_EQ(Px(Ok, 1, 1), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(Ok, 73, 23), Rgb(cl3DDkShadow));
    EXPECT_EQ(Px(Other, 0, 0), Rgb(clBtnHighlight)) << "no ring on the other buttons";

    // The press moves the focus as well, and the ring goes with it: from here on the bevel of
    // Other starts at (1, 1) instead of (0, 0).
    Driver.MouseDown(At(Other, 30, 12));
    EXPECT_EQ(Px(Other, 0, 0), Rgb(cl3DDkShadow)) << "focused: ring";
    EXPECT_EQ(Px(Other, 1, 1), Rgb(clBtnShadow)) << "pushed: flat shadow frame";
    EXPECT_EQ(Px(Ok, 0, 0), Rgb(clBtnHighlight)) << "the default gives up its ring";
    // y 40 is below the 25 pixel high button. The mouse button is still down, so coming back must
    // push it in again without a new press.
    Driver.MouseMove(At(Other, 30, 40));
    EXPECT_EQ(Px(Other, 1, 1), Rgb(clBtnHighlight)) << "off the button it pops up";
    Driver.MouseMove(At(Other, 30, 12));
    EXPECT_EQ(Px(Other, 1, 1), Rgb(clBtnShadow));
    // Going down, leaving and returning must not click; the event belongs to the release.
    EXPECT_TRUE(Log.empty());
    Driver.MouseUp(At(Other, 30, 12));
    EXPECT_EQ(Log, std::vector<std::string>{"Other"});
    EXPECT_EQ(Px(Other, 1, 1), Rgb(clBtnHighlight));

    // Released elsewhere: no click.
    Log.clear();
    Driver.MouseDown(At(Other, 30, 12));
    Driver.MouseUp(At(Other, 100, 12));
    EXPECT_TRUE(Log.empty());
    // A quick second click is a second click.
    Driver.Click(At(Other, 30, 12));
    Driver.Click(At(Other, 30, 12));
    EXPECT_EQ(Log, (std::vector<std::string>{"Other", "Other"}));
    // Focused: a dotted rectangle inside the bevel.
    EXPECT_GT(Count(Other, Rect(4, 4, 71, 5), clBtnFace), 0);
    // The strip is one row of 67 pixels. Some of them being face, but not all, shows a dotted line
    // and rules out both a solid line and no line.
    EXPECT_LT(Count(Other, Rect(4, 4, 71, 5), clBtnFace), 67);
}

TEST_F(StdCtrlsTest, SpaceEnterAndEscapePressTheRightButtons)
{
    Other->SetFocus();
    Driver.RunUntilIdle();
    Driver.KeyDown(VK_SPACE);
    EXPECT_EQ(Px(Other, 1, 1), Rgb(clBtnShadow)) << "Space holds it pushed";
    // Space clicks when the key comes up, as the mouse does, so nothing may be logged yet.
    EXPECT_TRUE(Log.empty());
    Driver.KeyUp(VK_SPACE);
    Driver.KeyPress(VK_RETURN);  // the focused button, not the default
    Driver.KeyPress(VK_ESCAPE);
    Check->SetFocus();
    Driver.RunUntilIdle();
    Driver.KeyPress(VK_RETURN);  // no button focused: the default
    // In order: Space on Other, Enter on the focused Other, Escape to the cancel button, and Enter
    // with the check box focused to the default button.
    EXPECT_EQ(Log, (std::vector<std::string>{"Other", "Other", "Quit", "Ok"}));
    EXPECT_EQ(Px(Ok, 0, 0), Rgb(cl3DDkShadow)) << "the default has its ring back";
}

TEST_F(StdCtrlsTest, ButtonsModalResultEndsAModalForm)
{
    // SetUp has already shown the form; it is hidden first so that ShowModal can show it itself.
    Form->Hide();
    Driver.RunUntilIdle();
    struct TCase {
        uint16_t Key;
        TModalResult Expected;
    } const cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
    for (const auto& c : cases) {
        // ShowModal does not return until the form is ended, so the input has to be registered
        // beforehand and is played from inside the modal loop.
        Driver.OnModal([&](HWND) { Driver.KeyPress(c.Key); });
        EXPECT_EQ(Form->ShowModal(), c.Expected) << c.Key;
    }
    Driver.OnModal([&](HWND) { Driver.Click(At(Quit, 20, 10)); });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    // Removes the hook, whose lambda belongs to this test.
    Driver.OnModal(nullptr);
}

TEST_F(StdCtrlsTest, DisabledButtonIsEmbossedAndDeaf)
{
    // The inner area without ring and bevel, so that the shadow and highlight pixels counted below
    // come from the embossed caption and not from the button's edge.
    TRect text = Rect(4, 4, 71, 21);
    EXPECT_GT(Count(Ok, text, clBtnText), 0);
    Ok->SetEnabled(false);
    Driver.RunUntilIdle();
    EXPECT_EQ(Count(Ok, text, clBtnText), 0);
    EXPECT_GT(Count(Ok, text, clBtnShadow), 0);
    EXPECT_GT(Count(Ok, text, clBtnHighlight), 0);
    Driver.Click(At(Ok, 30, 12));
    // With the focus on the check box, Enter would go to the default button; as that one is
    // disabled, nothing may be logged.
    Check->SetFocus();
    Driver.RunUntilIdle();
    Driver.KeyPress(VK_RETURN);
    EXPECT_TRUE(Log.empty());
}

TEST_F(StdCtrlsTest, CheckBoxTogglesByClickAndSpaceAndShowsItsStates)
{
    TRect box = Check->BoxRect();  // the tick's first corner pixel at +3+6, +3+0 (top right)
    // The tick covers this pixel only while the box is checked or greyed, so its colour tells the
    // state: window colour when empty, text colour when ticked.
    TPoint tick{box.Left + 9, box.Top + 3};
    EXPECT_EQ(Px(Check, tick.X, tick.Y), Rgb(clWindow));
    EXPECT_EQ(Px(Check, box.Left, box.Top), Rgb(clBtnShadow));
    EXPECT_EQ(Px(Check, box.Left + 1, box.Top + 1), Rgb(cl3DDkShadow));

    Driver.MouseDown(At(Check, 40, 8));
    EXPECT_EQ(Px(Check, box.Left + 5, box.Top + 5), Rgb(clBtnFace)) << "pushed: face inside";
    Driver.MouseUp(At(Check, 40, 8));
    EXPECT_TRUE(Check->Checked());
    EXPECT_EQ(Px(Check, tick.X, tick.Y), Rgb(clWindowText));
    EXPECT_EQ(Px(Check, box.Left + 5, box.Top + 5), Rgb(clWindow));
    ASSERT_TRUE(Check->Focused());
    TRect caption = Check->CaptionRect();
    // A strip one pixel high just above the caption, where the top edge of the focus rectangle
    // runs; face pixels between the dots prove that it is not solid.
    EXPECT_GT(Count(Check, Rect(caption.Left - 1, caption.Top - 1, caption.Right + 1, caption.Top), clBtnFace),
              0) << "focus rectangle is dotted";
    EXPECT_GT(Count(Check, caption, clWindowText), 10) << "caption text";

    Driver.KeyPress(VK_SPACE);
    EXPECT_FALSE(Check->Checked());
    Driver.MouseDown(At(Check, 40, 8));
    // y 40 is below the 17 pixel high control, so the press is dropped: the state stays and no
    // entry is logged.
    Driver.MouseUp(At(Check, 40, 40));
    EXPECT_FALSE(Check->Checked()) << "released off the box";
    Check->SetChecked(true);
    // The third entry comes from SetChecked, so a change made in code fires OnClick just as a
    // click or Space does.
    EXPECT_EQ(Log, (std::vector<std::string>{"checked", "unchecked", "checked"}));

    Check->SetEnabled(false);
    Driver.RunUntilIdle();
    EXPECT_EQ(Px(Check, tick.X, tick.Y), Rgb(clBtnShadow)) << "disabled: grey tick";
    EXPECT_EQ(Px(Check, box.Left + 2, box.Top + 2), Rgb(clBtnFace)) << "disabled: face inside";
    EXPECT_EQ(Count(Check, caption, clWindowText), 0) << "embossed caption";
    Driver.Click(At(Check, 40, 8));
    EXPECT_TRUE(Check->Checked());

    // Grayed cycles in when allowed.
    Check->SetEnabled(true);
    Check->SetAllowGrayed(true);
    // Gives the cycle a known start, since the box is still checked here. The two clicks then lead
    // from unchecked to grayed and from grayed to checked.
    Check->SetChecked(false);
    Driver.Click(At(Check, 40, 8));
    EXPECT_EQ(Check->State(), cbGrayed);
    Driver.Click(At(Check, 40, 8));
    EXPECT_EQ(Check->State(), cbChecked);
}

TEST_F(StdCtrlsTest, GroupBoxHasAnEtchedFrameBrokenByItsCaption)
{
    auto* group = Make<TGroupBox>("Group", 120, 40, 200, 100);
    group->SetCaption("Layout");
    Driver.RunUntilIdle();
    // The top line is lowered to run through the caption, so its position is asked for instead of
    // assumed; the caption's ink is later searched down to twice that depth.
    int32_t top = group->FrameTop();
    EXPECT_GT(top, 3);
    EXPECT_EQ(Px(group, 0, 60), Rgb(clBtnShadow));
    EXPECT_EQ(Px(group, 1, 60), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(group, 100, top), Rgb(clBtnShadow));
    EXPECT_EQ(Px(group, 100, top + 1), Rgb(clBtnHighlight));
    // The etched line is a shadow line with a highlight line one pixel further right and down. In
    // a 200 by 100 box the last pair therefore sits at 198, 98 and 199, 99.
    EXPECT_EQ(Px(group, 198, 98), Rgb(clBtnShadow));
    EXPECT_EQ(Px(group, 199, 99), Rgb(clBtnHighlight));
    EXPECT_EQ(Px(group, 7, top), Rgb(clBtnFace)) << "the caption's gap";
    EXPECT_GT(Count(group, Rect(8, 0, 60, top * 2), clWindowText), 10);
    // Controls sit inside it.
    auto* inner = new TCheckBox(Form);
    // Owner and parent differ here: the form owns the check box, while the group box contains it
    // and its bounds count from the group's corner.
    inner->SetParent(group);
    inner->SetBounds(10, 30, 100, 17);
    EXPECT_EQ(inner->Parent(), group);
}

TEST_F(StdCtrlsTest, LabelSizesToItsTextOrAlignsInsideItsBounds)
{
    auto* label = new TLabel(Form);
    label->SetParent(Form);
    label->SetBounds(120, 160, 10, 10);
    label->SetCaption("Level margin");
    TCanvas measure;
    // Measuring with the label's own font makes the expected size independent of the fonts in use.
    measure.Font().Assign(label->Font());
    EXPECT_EQ(label->Width(), measure.TextWidth("Level margin"));
    EXPECT_EQ(label->Height(), measure.TextHeight("Level margin"));
    label->SetCaption("Lv");
    EXPECT_EQ(label->Width(), measure.TextWidth("Lv"));

    // Fixed size: the text goes left, right or centre inside.
    label->SetAutoSize(false);
    // Automatic sizing has to be off before this, or the label would shrink to its text again.
    label->SetBounds(120, 160, 150, 20);
    label->SetColor(clWhite);
    // Each zone is 20 pixels wide, enough for the short caption "Lv". In a width of 150 the centre
    // is 75, which gives 65..85 for the centred text.
    struct TCase {
        TAlignment Align;
        int32_t InkFrom, InkTo;  // where text pixels must be, in label coordinates
    } const cases[] = {
        {taLeftJustify, 0, 20}, {taRightJustify, 130, 150}, {taCenter, 65, 85}};
    for (const auto& c : cases) {
        label->SetAlignment(c.Align);
        Driver.RunUntilIdle();
        int inside = 0, outside = 0;
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 150; ++x) {
                // The label is read through the form's window, so 120 and 160 must match the
                // label's position in SetBounds. Each text pixel is added to one of the two
                // counters, and a single one outside the zone fails the row.
                bool ink = Driver.Pixel(Form->Handle(), 120 + x, 160 + y) == Rgb(clWindowText);
                (x >= c.InkFrom && x < c.InkTo ? inside : outside) += ink;
            }
        EXPECT_GT(inside, 5) << c.Align;
        EXPECT_EQ(outside, 0) << c.Align;
    }
    EXPECT_EQ(label->Width(), 150);

    label->SetEnabled(false);
    Driver.RunUntilIdle();
    int ink = 0, grey = 0;
    for (int32_t x = 0; x < 150; ++x)
        for (int32_t y = 0; y < 20; ++y) {
            TColor p = Driver.Pixel(Form->Handle(), 120 + x, 160 + y);
            ink += p == Rgb(clWindowText);
            grey += p == Rgb(clBtnShadow);
        }
    // Disabled text is embossed: no pixel keeps the normal text colour, and shadow pixels take its
    // place.
    EXPECT_EQ(ink, 0);
    EXPECT_GT(grey, 5);
}

}  // namespace
