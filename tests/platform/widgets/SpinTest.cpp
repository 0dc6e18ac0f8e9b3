// The spin button and the spin edit through the headless driver.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/PressTracker.h"
#include "platform/widgets/Spin.h"
#include "platform/components/Streaming.h"
#include "tests/platform/widgets/EditsFixture.h"

namespace {

// Puts one 20 by 26 spin button in place for each test and counts its two click events separately,
// so a test can see which half fired and how often. GoogleTest builds a new fixture object per
// test, so both counters start at zero.
class SpinTest : public EditsTest {
protected:
    TSpinButton* Spin = nullptr;
    int Ups = 0;
    int Downs = 0;

    void SetUp() override
    {
        // The base set-up has to come first, because the spin button is made on top of what it
        // prepares.
        EditsTest::SetUp();
        Spin = Make<TSpinButton>(200, 10, 20, 26);
        Spin->OnUpClick = [this](TObject*) { ++Ups; };
        Spin->OnDownClick = [this](TObject*) { ++Downs; };
    }
    // The button is 26 pixels high, so each half takes 13 rows: y 6 lies in the upper half (0..12)
    // and y 19 in the lower half (13..25). Changing the height in SetUp means changing these
    // points too.
    TPoint UpPoint() { return At(Spin, 10, 6); }
    TPoint DownPoint() { return At(Spin, 10, 19); }
};

// Time passes only through Driver.Advance, so the repeat counts are exact: the press gives 1, the
// end of the first delay 2, three more intervals 5. The step of FirstRepeatDelay - 1 followed by 1
// pins the first repeat to its exact tick.
TEST_F(SpinTest, PressClicksAtOnceThenRepeatsWhileHeldOverTheHalf)
{
    Driver.MouseDown(UpPoint());
    EXPECT_EQ(Ups, 1);
    Driver.Advance(TPressTracker::FirstRepeatDelay - 1);
    EXPECT_EQ(Ups, 1);
    Driver.Advance(1);
    EXPECT_EQ(Ups, 2);
    Driver.Advance(TPressTracker::RepeatInterval * 3);
    EXPECT_EQ(Ups, 5);
    // Over the other half the held press pauses and shows raised; it does not switch halves.
    Driver.MouseMove(DownPoint());
    // Four intervals would bring Ups to 9 if the repeat kept running, or raise Downs if the press
    // had switched halves.
    Driver.Advance(TPressTracker::RepeatInterval * 4);
    EXPECT_EQ(Ups, 5);
    EXPECT_EQ(Downs, 0);
    EXPECT_EQ(Spin->PressedPart(), TSpinButton::spNone);
    Driver.MouseMove(UpPoint());
    Driver.Advance(TPressTracker::RepeatInterval);
    EXPECT_EQ(Ups, 6);
    // Once the button is up, even a long wait must bring no further click.
    Driver.MouseUp(UpPoint());
    Driver.Advance(1000);
    EXPECT_EQ(Ups, 6);
    Driver.Click(DownPoint());
    EXPECT_EQ(Downs, 1);
    EXPECT_EQ(Ups, 6);
}

TEST_F(SpinTest, PressGivesTheFocusToTheFocusControl)
{
    auto* edit = Make<TEdit>(10, 10, 100, 21);
    auto* other = Make<TEdit>(10, 40, 100, 21);
    // The focus starts on another edit, so the check after the click proves that the press moved
    // it.
    other->SetFocus();
    Spin->SetFocusControl(edit);
    Driver.Click(UpPoint());
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(Ups, 1);
    // A focus control that goes away is forgotten.
    edit->Free();
    // The press must still count as a click when there is no control left to focus, hence Ups goes
    // from 1 to 2.
    Driver.Click(UpPoint());
    EXPECT_EQ(Spin->FocusControl(), nullptr);
    EXPECT_EQ(Ups, 2);
}

TEST_F(SpinTest, LooksNormalPressedAndDisabled)
{
    // The up glyph's apex: the top row of the triangle, centred in the 13-pixel half.
    TRect up = Spin->PartRect(TSpinButton::spUp);
    // The glyph occupies a 9 by 6 area centred in the half with integer division: with 13 rows, gy
    // is up.Top + (13 - 6) / 2 = up.Top + 3. The apex is then in column gx + 4, with plain face to
    // its left.
    int32_t gx = up.Left + (up.Width() - 9) / 2, gy = up.Top + (up.Height() - 6) / 2;
    EXPECT_EQ(Pixel(Spin, gx + 4, gy + 1), clBlack);
    EXPECT_EQ(Pixel(Spin, gx + 3, gy + 1), ColorToRGB(clBtnFace));
    EXPECT_EQ(Pixel(Spin, 0, 0), ColorToRGB(clBtnHighlight));               // raised face
    EXPECT_EQ(Pixel(Spin, up.Right - 1, up.Bottom - 1), clBlack);
    Driver.MouseDown(UpPoint());
    EXPECT_EQ(Pixel(Spin, gx + 5, gy + 2), clBlack);                         // moved down and right
    // The apex's old pixel must be face again, which shows that the glyph moved by one pixel and
    // was not just drawn a second time.
    EXPECT_EQ(Pixel(Spin, gx + 4, gy + 1), ColorToRGB(clBtnFace));
    EXPECT_EQ(Pixel(Spin, 0, 0), clBlack);                                   // pressed face
    Driver.MouseUp(UpPoint());
    Spin->SetEnabled(false);
    Driver.RunUntilIdle();
    TRect down = Spin->PartRect(TSpinButton::spDown);
    for (const TRect& half : {up, down}) {
        // One column and one row more than the 9 by 6 glyph, so that the embossed copy, which is
        // offset by a pixel, is searched as well.
        TRect glyph = Bounds(half.Left + (half.Width() - 9) / 2, half.Top + (half.Height() - 6) / 2, 10, 7);
        EXPECT_EQ(Count(Spin, glyph, clBlack), 0);
        EXPECT_GT(Count(Spin, glyph, ColorToRGB(clBtnShadow)), 8);
    }
    EXPECT_EQ(Pixel(Spin, gx + 4, gy + 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Pixel(Spin, gx + 5, gy + 2 + 3), ColorToRGB(clBtnHighlight));  // emboss below the base
    // The press made for the pushed look has already counted as a click, so the disabled click is
    // compared with the current count and not with zero.
    int before = Ups;
    Driver.Click(UpPoint());
    EXPECT_EQ(Ups, before);
}

// ---- spin edit --------------------------------------------------------------------------------

struct TSpinStep {
    // Sent only when Type is null; rows that type text leave it 0.
    uint16_t Key;
    const char* Type;  // typed text instead of a key when set
};

// One table row: the settings, the starting text, the steps to play in order, and what must come
// out. Text and Value are kept apart because they may differ: with a maximum of 50, typing 99
// leaves "99" in the edit while Value reads 50.
struct TSpinCase {
    const char* Name;
    int32_t Min, Max, Increment;
    bool EditorEnabled;
    const char* Start;
    std::vector<TSpinStep> Steps;
    const char* Text;
    int32_t Value;
};

class SpinEditTest : public EditsTest {
protected:
    TSpinEdit* Edit = nullptr;
    int Changes = 0;
    void SetUp() override
    {
        EditsTest::SetUp();
        Edit = Make<TSpinEdit>(10, 10, 52, 22);
        Edit->OnChange = [this](TObject*) { ++Changes; };
        // Keys and typed text go to the focused control, so the edit needs the focus before any
        // step is played.
        Edit->SetFocus();
        Driver.RunUntilIdle();
    }
};

TEST_F(SpinEditTest, KeysAndTypingWithinTheRange)
{
    // Rows that type after existing text press End first, so the new characters are appended: "1"
    // and then "2a3" gives "123", the letter being dropped. Equal limits switch the range off,
    // which is why 0 with an increment of 1000 reaches 2000. An empty text counts as the minimum,
    // so with 3..9 one step up gives 4.
    const TSpinCase cases[] = {
        {"up steps by the increment", 0, 100, 5, true, "10", {{VK_UP, nullptr}, {VK_UP, nullptr}}, "20", 20},
        {"down stops at the minimum", 0, 2, 1, false, "1", {{VK_DOWN, nullptr}, {VK_DOWN, nullptr}, {VK_DOWN, nullptr}}, "0", 0},
        {"up stops at the maximum", 0, 2, 1, false, "1", {{VK_UP, nullptr}, {VK_UP, nullptr}, {VK_UP, nullptr}}, "2", 2},
        {"typing off refuses digits", 0, 2, 1, false, "1", {{VK_END, nullptr}, {0, "2"}, {VK_BACK, nullptr}}, "1", 1},
        {"digits type, letters do not", 0, 1000, 1, true, "1", {{VK_END, nullptr}, {0, "2a3"}}, "123", 123},
        {"minus only for negative ranges", 0, 10, 1, true, "", {{0, "-5"}}, "5", 5},
        {"negative range takes a minus", -10, 10, 1, true, "", {{0, "-5"}, {VK_DOWN, nullptr}}, "-6", -6},
        {"no limits when min equals max", 0, 0, 1000, true, "0", {{VK_UP, nullptr}, {VK_UP, nullptr}}, "2000", 2000},
        {"typed text out of range reads clamped", 0, 50, 1, true, "", {{0, "99"}}, "99", 50},
        {"a step from a non-number starts at the minimum", 3, 9, 1, true, "", {{VK_UP, nullptr}}, "4", 4},
    };
    for (const TSpinCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All rows share one edit, so every setting is written again for each row; a new field in
        // TSpinCase needs its setter here, or the value of the previous row leaks in.
        Edit->SetMinValue(c.Min);
        Edit->SetMaxValue(c.Max);
        Edit->SetIncrement(c.Increment);
        Edit->SetEditorEnabled(c.EditorEnabled);
        Edit->SetText(c.Start);
        for (const TSpinStep& s : c.Steps) {
            if (s.Type != nullptr)
                Driver.TypeText(s.Type);
            else
                Driver.KeyPress(s.Key);
        }
        EXPECT_EQ(Edit->Text(), c.Text);
        EXPECT_EQ(Edit->Value(), c.Value);
    }
}

TEST_F(SpinEditTest, ButtonsStepAndLeavingShowsTheClampedValue)
{
    Edit->SetMinValue(0);
    Edit->SetMaxValue(2);
    Edit->SetValue(1);
    // Drops whatever events the set-up calls raised, so the later count of 1 covers just the two
    // clicks: 1 to 2 notifies, 2 to 2 does not.
    Changes = 0;
    TSpinButton* b = Edit->Button();
    Driver.Click(At(b, b->Width() / 2, 2));
    EXPECT_EQ(Edit->Value(), 2);
    Driver.Click(At(b, b->Width() / 2, 2));  // at the maximum: no change, no event
    EXPECT_EQ(Edit->Value(), 2);
    EXPECT_EQ(Changes, 1);
    Driver.Click(At(b, b->Width() / 2, b->Height() - 3));
    EXPECT_EQ(Edit->Text(), "1");
    // Using the button must not take the focus away from the edit it belongs to.
    EXPECT_TRUE(Edit->Focused());
    // A refused value is corrected when the focus leaves.
    Edit->SetMaxValue(50);
    // 77 is above the maximum of 50 but may stand while it is being typed; losing the focus is
    // what rewrites the text to "50".
    Edit->SetText("");
    Driver.TypeText("77");
    auto* other = Make<TEdit>(10, 60, 100, 21);
    other->SetFocus();
    Driver.RunUntilIdle();
    EXPECT_EQ(Edit->Text(), "50");
}

TEST_F(SpinEditTest, ButtonSitsInsideTheFrameAndTextStopsBeforeIt)
{
    TSpinButton* b = Edit->Button();
    // The button keeps two pixels free at the right, at the top and at the bottom, which is why
    // the height below is four less than the client height.
    EXPECT_EQ(b->Left() + b->Width(), Edit->ClientWidth() - 2);
    EXPECT_EQ(b->Top(), 2);
    EXPECT_EQ(b->Height(), Edit->ClientHeight() - 4);
    EXPECT_LE(Edit->TextRect().Right, b->Left());
    // Twenty digits are far wider than the edit of 52 pixels, so End has to scroll the text; the
    // caret must still stop left of the button.
    Edit->SetText(std::string(20, '8'));
    Driver.KeyPress(VK_END);
    EXPECT_LE(Edit->XFromPos(Edit->SelStart()), b->Left());
}

}  // namespace

namespace {

// In the text, Value comes before MaxValue and MinValue, and the loaded value must still be 2
// under the final range. The button refers to the edit by name and must end up pointing at the
// object itself. ReadOnly is also set before Text, yet "abc" must arrive.
TEST_F(SpinEditTest, LoadsFromAFormDescriptionRangeBeforeValue)
{
    Form->SetName("Form1");
    const std::string text = R"(new TForm Form1
  new TSpinEdit FixedSpinEdit
    Left = 20
    Top = 40
    Width = 52
    Height = 22
    Value = 2
    EditorEnabled = false
    MaxValue = 2
    MinValue = 0
  end
  new TSpinButton Spin
    FocusControl = FixedSpinEdit
  end
  new TEdit Name
    MaxLength = 4
    ReadOnly = true
    Text = "abc"
  end
end
)";
    LoadFormDescription(*Form, text, "test.form", nullptr);
    auto* spin = dynamic_cast<TSpinEdit*>(Form->FindComponent("FixedSpinEdit"));
    auto* button = dynamic_cast<TSpinButton*>(Form->FindComponent("Spin"));
    auto* edit = dynamic_cast<TEdit*>(Form->FindComponent("Name"));
    // A missing component and one of the wrong type both give null here; the assertions stop the
    // test before the pointers are used.
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(spin->Value(), 2);
    EXPECT_FALSE(spin->EditorEnabled());
    EXPECT_EQ(spin->MaxValue(), 2);
    EXPECT_EQ(button->FocusControl(), spin);
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(edit->MaxLength(), 4);
    EXPECT_TRUE(edit->ReadOnly());
    std::string saved = SaveFormDescription(*Form);
    EXPECT_NE(saved.find("Value = 2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("EditorEnabled = false"), std::string::npos) << saved;
    // The children store their text as Text or Value, never as a caption.
    EXPECT_EQ(saved.find("Caption", saved.find("new TSpinEdit")), std::string::npos) << saved;
}

}  // namespace
