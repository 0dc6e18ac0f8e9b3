// The combo box: its styles, the popup list by mouse and keyboard, the looks that matter, and
// its published properties.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EditsFixture.h"
#include "platform/widgets/ComboBox.h"
#include "platform/components/Streaming.h"
#include "platform/graphics/Bitmap.h"

namespace {

// Works combo boxes by simulated mouse and keys and checks three things: the state the control
// reports, the order of its events, and the colours on the screen. NewCombo connects the handlers
// that write to Log; ButtonPoint and RowPoint turn the control's rectangles into screen points for
// the Driver. RowPoint and RowPixel use the list window, so the list must be open when they are
// called. Colours such as clHighlight are names for system colours, so they pass through Rgb
// before they are compared with pixels.
TColor Rgb(TColor c) { return ColorToRGB(c); }

class ComboBoxTest : public EditsTest {
protected:
    // One entry per event in the order the handlers ran. Tests clear it when only the later events
    // matter.
    std::vector<std::string> Log;

    TComboBox* NewCombo(TComboBoxStyle style, std::vector<std::string> items, int32_t x = 20, int32_t y = 20)
    {
        auto* c = Make<TComboBox>(x, y, 120, 21);
        c->SetStyle(style);
        c->SetItems(items);
        // Writes down the text at the moment of the event, so the log also shows that the new text
        // was in place when OnChange ran.
        c->OnChange = [this, c](TObject*) { Log.push_back("change " + c->Text()); };
        c->OnClick = [this](TObject*) { Log.push_back("click"); };
        c->OnDropDown = [this](TObject*) { Log.push_back("dropdown"); };
        c->OnCloseUp = [this](TObject*) { Log.push_back("closeup"); };
        Driver.RunUntilIdle();
        return c;
    }
    TPoint ButtonPoint(TComboBox* c)
    {
        TRect b = c->ButtonRect();
        return At(c, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    }
    // A point in the middle of a row of the open list, on the screen.
    TPoint RowPoint(TComboBox* c, int32_t index)
    {
        // The rectangle is relative to the list window and not to the combo, so the conversion to
        // the screen goes through that window.
        TRect r = c->ListItemRect(index);
        return ClientToScreen(c->ListWindow(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    TColor RowPixel(TComboBox* c, int32_t index)
    {
        TRect r = c->ListItemRect(index);
        // Reads near the corner of the row, away from the text, so the colour is that of the
        // background.
        return Driver.Pixel(c->ListWindow(), r.Left + 1, r.Top + 1);
    }
};

TEST_F(ComboBoxTest, ListStyleOpensOnTheButtonHighlightsFollowsTheMouseAndSelectsOnClick)
{
    TComboBox* c = NewCombo(csDropDownList, {"Yes", "No"});
    c->SetItemIndex(0);
    Driver.Click(ButtonPoint(c));
    ASSERT_TRUE(c->DroppedDown());
    HWND list = c->ListWindow();
    // The list is a popup window without a parent, so the form's edges do not confine it.
    EXPECT_EQ(GetParent(list), nullptr);
    EXPECT_TRUE(GetWindowStyle(list) & WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(list));
    TRect lr = GetWindowRect(list);
    // The point just under the combo's lower left corner, where the list has to begin.
    TPoint below = c->ClientToScreen({0, c->Height()});
    EXPECT_EQ(lr.Left, below.X);
    EXPECT_EQ(lr.Top, below.Y);
    EXPECT_EQ(lr.Height(), 2 + 2 * c->ItemHeight());  // two rows and the frame
    EXPECT_EQ(Driver.Pixel(list, 0, 0), Rgb(clWindowFrame));
    // Row 0 starts highlighted because it is the selected item.
    EXPECT_EQ(RowPixel(c, 0), Rgb(clHighlight));
    EXPECT_EQ(RowPixel(c, 1), Rgb(clWindow));

    Driver.MouseMove(RowPoint(c, 1));
    EXPECT_EQ(c->HighlightIndex(), 1);
    EXPECT_EQ(RowPixel(c, 0), Rgb(clWindow));
    EXPECT_EQ(RowPixel(c, 1), Rgb(clHighlight));
    EXPECT_EQ(c->ItemIndex(), 0);  // hovering does not select

    Driver.Click(RowPoint(c, 1));
    EXPECT_FALSE(c->DroppedDown());
    // The window is destroyed on closing and not just hidden. The handle was kept from before,
    // since the combo no longer has it.
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(c->Text(), "No");
    // The list closes before the change is reported, and OnClick comes last. SetItemIndex at the
    // start left no entry, so a selection made by the program fires none of these events.
    EXPECT_EQ(Log, (std::vector<std::string>{"dropdown", "closeup", "change No", "click"}));
}

TEST_F(ComboBoxTest, PressDragReleaseOnARowSelects)
{
    TComboBox* c = NewCombo(csDropDownList, {"Yes", "No"});
    // Pressing is enough to open the list; the release is a separate step with its own meaning.
    Driver.MouseDown(ButtonPoint(c));
    ASSERT_TRUE(c->DroppedDown());
    Driver.MouseUp(ButtonPoint(c));  // the opening press ends on the button: stays open
    EXPECT_TRUE(c->DroppedDown());
    Driver.MouseDown(ButtonPoint(c));  // a second press on the button closes it
    Driver.MouseUp(ButtonPoint(c));
    EXPECT_FALSE(c->DroppedDown());

    // One press held all the way: it opens the list, is dragged to the row and selects on release
    // there.
    Driver.MouseDown(ButtonPoint(c));
    Driver.MouseMove(RowPoint(c, 1));
    Driver.MouseUp(RowPoint(c, 1));
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->Text(), "No");
}

TEST_F(ComboBoxTest, TheListClosesWithoutSelectingOnAClickOutsideAndOnEscape)
{
    struct Case {
        const char* Name;
        bool Escape;
    };
    for (Case k : {Case{"click outside", false}, Case{"escape", true}}) {
        SCOPED_TRACE(k.Name);
        TComboBox* c = NewCombo(csDropDownList, {"Yes", "No"});
        c->SetItemIndex(0);
        Driver.Click(ButtonPoint(c));
        // Moves the highlight off the selected item, so that taking over the highlighted row on
        // closing would show as index 1.
        Driver.MouseMove(RowPoint(c, 1));
        ASSERT_TRUE(c->DroppedDown());
        // Drops the entry for opening, so the log below holds just what closing caused.
        Log.clear();
        if (k.Escape) Press(VK_ESCAPE);
        else Driver.Click(At(c, 200, 150));
        EXPECT_FALSE(c->DroppedDown());
        EXPECT_EQ(c->ItemIndex(), 0);
        EXPECT_EQ(Log, (std::vector<std::string>{"closeup"}));
        // The mouse must be let go along with the list, or later clicks would still go to the
        // combo.
        EXPECT_FALSE(Driver.Backend().MouseCaptured());
        // The next round makes its combo at the same place, so this one has to go first.
        c->Free();
    }
}

TEST_F(ComboBoxTest, KeysOpenCloseAndSelectNeighbours)
{
    TComboBox* c = NewCombo(csDropDownList, {"Apple", "Banana", "Blueberry", "Cherry"});
    c->SetFocus();
    Driver.RunUntilIdle();
    Press(VK_DOWN);  // nothing selected: the first item
    EXPECT_EQ(c->Text(), "Apple");
    Press(VK_DOWN);
    EXPECT_EQ(c->Text(), "Banana");
    Press(VK_UP);
    EXPECT_EQ(c->Text(), "Apple");
    Press(VK_UP);  // stays at the top
    EXPECT_EQ(c->Text(), "Apple");
    // Four keys but three pairs of entries: the second Up found the first item already selected
    // and fired nothing.
    EXPECT_EQ(Log, (std::vector<std::string>{"change Apple", "click", "change Banana", "click", "change Apple",
                                             "click"}));

    Press(VK_F4);
    ASSERT_TRUE(c->DroppedDown());
    Press(VK_DOWN);  // open: moves the highlight and the selection
    EXPECT_EQ(c->HighlightIndex(), 1);
    EXPECT_EQ(c->Text(), "Banana");
    EXPECT_EQ(RowPixel(c, 1), Rgb(clHighlight));
    // Return closes the list and keeps the item the keys had already selected.
    Press(VK_RETURN);
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->Text(), "Banana");

    Press(VK_DOWN, kmAlt);
    EXPECT_TRUE(c->DroppedDown());
    Press(VK_UP, kmAlt);
    EXPECT_FALSE(c->DroppedDown());

    // Letters pick the next item starting with them, wrapping round, open or closed.
    struct Case {
        char Key;
        const char* Expected;
    };
    // The search starts after the selected item. From Banana, B finds Blueberry; the next b goes
    // past Cherry and wraps round to Banana; C finds Cherry. No item starts with x, so Cherry
    // stays. The keys also show that case does not matter.
    for (Case k : {Case{'B', "Blueberry"}, Case{'b', "Banana"}, Case{'C', "Cherry"}, Case{'x', "Cherry"}}) {
        Driver.TypeText(std::string(1, k.Key));
        EXPECT_EQ(c->Text(), k.Expected) << k.Key;
    }
    Press(VK_F4);
    Driver.TypeText("a");
    EXPECT_EQ(c->Text(), "Apple");
    EXPECT_EQ(c->HighlightIndex(), 0);
    Press(VK_F4);
    EXPECT_FALSE(c->DroppedDown());
}

TEST_F(ComboBoxTest, TheWheelSelectsWhenClosedAndScrollsTheOpenList)
{
    std::vector<std::string> items;
    // Twenty items, Item 10 to Item 29, more than the list shows at once.
    for (int i = 0; i < 20; ++i) items.push_back("Item " + std::to_string(10 + i));
    TComboBox* c = NewCombo(csDropDownList, items);
    c->SetFocus();
    c->SetItemIndex(5);
    Driver.RunUntilIdle();
    // One notch is 120, negative towards the user. On the closed box it moves the selection by one
    // item.
    Driver.Wheel(At(c, 10, 10), -120);
    EXPECT_EQ(c->ItemIndex(), 6);
    Driver.Wheel(At(c, 10, 10), 120);
    EXPECT_EQ(c->ItemIndex(), 5);

    c->SetItemIndex(0);
    Press(VK_F4);
    ASSERT_TRUE(c->DroppedDown());
    // Eight rows are shown, plus two pixels for the frame.
    EXPECT_EQ(GetWindowRect(c->ListWindow()).Height(), 2 + 8 * c->ItemHeight());
    EXPECT_EQ(c->TopIndex(), 0);
    // With the list open one notch scrolls three rows, even though the pointer is over the box and
    // not the list.
    Driver.Wheel(At(c, 10, 10), -120);
    EXPECT_EQ(c->TopIndex(), 3);
    EXPECT_EQ(c->ItemIndex(), 0);  // scrolling selects nothing
    // Ten notches of three rows would lead to row 33. The last full page of 20 items with 8 shown
    // starts at 20 - 8 = 12, so it stops there.
    Driver.Wheel(At(c, 10, 10), -120 * 10);
    EXPECT_EQ(c->TopIndex(), 12);  // the last page, no further
    // The scroll bar's up arrow scrolls back one row.
    TRect lr = GetWindowRect(c->ListWindow());
    Driver.Click({lr.Right - 5, lr.Top + 5});
    EXPECT_EQ(c->TopIndex(), 11);
    EXPECT_TRUE(c->DroppedDown());
    // Keys keep the selection in view.
    Press(VK_HOME);
    EXPECT_EQ(c->TopIndex(), 0);
    Press(VK_END);
    // End selects item 19, and its rectangle is not empty, which means the list has scrolled to
    // show it.
    EXPECT_EQ(c->ItemIndex(), 19);
    EXPECT_FALSE(IsRectEmpty(c->ListItemRect(19)));
}

TEST_F(ComboBoxTest, ClosedLooksFocusedUnfocusedAndDisabled)
{
    TComboBox* c = NewCombo(csDropDownList, {"Yes", "No"});
    // A second combo, needed so that the focus has somewhere to go when the first one has to lose
    // it.
    TComboBox* other = NewCombo(csDropDownList, {"x"}, 20, 60);
    c->SetItemIndex(0);
    Driver.RunUntilIdle();
    TRect b = c->ButtonRect();
    TRect face = b;
    InflateRect(face, -2, -2);  // inside the button's frame
    auto arrowInk = [&](TColor color) { return Count(c, face, Rgb(color)); };
    // Frame: sunken; field: window colour; button: a raised face with a black arrow.
    EXPECT_EQ(Pixel(c, 0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(Pixel(c, 1, 1), Rgb(cl3DDkShadow));
    EXPECT_EQ(Pixel(c, 4, 4), Rgb(clWindow));
    EXPECT_GT(arrowInk(clBlack), 0);
    EXPECT_EQ(Pixel(c, b.Left + 2, b.Top + 2), Rgb(clBtnFace));

    c->SetFocus();
    Driver.RunUntilIdle();
    EXPECT_EQ(Pixel(c, 5, 10), Rgb(clHighlight));
    // The area is the text field: inside the frame and left of the button. Counting the text
    // colour there finds the letters without depending on their exact place.
    EXPECT_GT(Count(c, Rect(3, 3, b.Left, c->Height() - 3), Rgb(clHighlightText)), 0);
    other->SetFocus();
    Driver.RunUntilIdle();
    EXPECT_EQ(Pixel(c, 5, 10), Rgb(clWindow));
    EXPECT_GT(Count(c, Rect(3, 3, b.Left, c->Height() - 3), Rgb(clWindowText)), 0);

    c->SetEnabled(false);
    Driver.RunUntilIdle();
    // A disabled box draws its arrow in the shadow colour and its text in grey, so the colours of
    // the enabled state must be gone completely.
    EXPECT_EQ(arrowInk(clBlack), 0);
    EXPECT_GT(arrowInk(clBtnShadow), 0);
    EXPECT_EQ(Count(c, Rect(3, 3, b.Left, c->Height() - 3), Rgb(clWindowText)), 0);
    EXPECT_GT(Count(c, Rect(3, 3, b.Left, c->Height() - 3), Rgb(clGrayText)), 0);
    Driver.Click(ButtonPoint(c));
    EXPECT_FALSE(c->DroppedDown());
}

TEST_F(ComboBoxTest, DropDownStyleTypesIntoItsEditFieldAndTheListFillsIt)
{
    TComboBox* c = NewCombo(csDropDown, {"Yes", "No"});
    ASSERT_NE(c->EditField(), nullptr);
    EXPECT_EQ(c->EditField()->Parent(), c);
    char pressed = 0;
    // The handler keeps the last key it saw, so after typing Maybe an e shows that keys typed into
    // the inner field also reach the combo's own event.
    c->OnKeyPress = [&](TObject*, char32_t& k) { pressed = k; };
    Click(c, 10, 10);
    EXPECT_TRUE(c->Focused());
    Driver.TypeText("Maybe");
    EXPECT_EQ(pressed, 'e');
    EXPECT_EQ(c->Text(), "Maybe");
    // The typed text equals no item, so no item is selected.
    EXPECT_EQ(c->ItemIndex(), -1);
    // Looks at the last entry alone, since the letters before it brought changes too.
    EXPECT_EQ(Log.back(), "change Maybe");
    c->SetSelStart(1);
    c->SetSelLength(3);
    EXPECT_EQ(c->SelText(), "ayb");

    Log.clear();
    Press(VK_DOWN);  // the list keys work from the field
    EXPECT_EQ(c->Text(), "Yes");
    EXPECT_EQ(c->ItemIndex(), 0);
    // The whole of Yes is selected, so typing would replace it.
    EXPECT_EQ(c->SelLength(), 3);  // the chosen text is selected
    EXPECT_EQ(Log, (std::vector<std::string>{"change Yes", "click"}));
    Press(VK_F4);
    ASSERT_TRUE(c->DroppedDown());
    Driver.Click(RowPoint(c, 1));
    EXPECT_EQ(c->Text(), "No");
    // In this style the focus sits in the inner field, and the combo counts as focused as well.
    EXPECT_TRUE(c->EditField()->Focused());

    // The program's text: an exact match selects its item.
    c->SetText("Yes");
    EXPECT_EQ(c->ItemIndex(), 0);
    c->SetMaxLength(4);
    c->SelectAll();
    // The first letter replaces the selected text, so the limit of 4 applies to the new text
    // alone: abcd goes in, e and f do not.
    Driver.TypeText("abcdef");
    EXPECT_EQ(c->Text(), "abcd");
}

TEST_F(ComboBoxTest, SimpleStyleShowsTheListInsideAndSelectsOnClick)
{
    // Made without NewCombo because that gives a height of 21, too little for a list inside the
    // control.
    auto* c = Make<TComboBox>(20, 20, 120, 100);
    c->SetStyle(csSimple);
    c->SetItems(std::vector<std::string>{"One", "Two", "Three"});
    Driver.RunUntilIdle();
    EXPECT_TRUE(IsRectEmpty(c->ButtonRect()));
    // The list is part of the control in this style, so its row rectangles are relative to the
    // combo and can be clicked through it.
    TRect row = c->ListItemRect(1);
    ASSERT_FALSE(IsRectEmpty(row));
    Click(c, row.Left + 5, row.Top + 3);
    EXPECT_EQ(c->Text(), "Two");
    EXPECT_EQ(Pixel(c, row.Left + 1, row.Top + 1), Rgb(clHighlight));
    // There is no button and no popup here, so the key that opens the other styles must do
    // nothing.
    Press(VK_F4);
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->ListWindow(), nullptr);
}

TEST_F(ComboBoxTest, OwnerDrawnItemsUseTheHandlersHeights)
{
    auto* c = Make<TComboBox>(20, 20, 120, 21);
    c->SetStyle(csOwnerDrawVariable);
    c->SetItems(std::vector<std::string>{"small", "big"});
    c->OnMeasureItem = [](TWinControl*, int32_t i, int32_t& h) { h = i == 0 ? 10 : 30; };
    std::vector<int32_t> drawn;
    c->OnDrawItem = [&](TWinControl* w, int32_t i, const TRect& r, TOwnerDrawState s) {
        auto* cb = static_cast<TComboBox*>(w);
        cb->ItemCanvas().Brush().SetColor((s & odSelected) ? clRed : clLime);
        cb->ItemCanvas().FillRect(r);
        // The handler also draws the chosen item in the closed box, marked by odComboBoxEdit. That
        // call is left out, so drawn holds list rows only.
        if (!(s & odComboBoxEdit)) drawn.push_back(i);
    };
    c->SetItemIndex(1);
    Press(VK_TAB);
    Driver.Click(ButtonPoint(c));
    ASSERT_TRUE(c->DroppedDown());
    EXPECT_EQ(GetWindowRect(c->ListWindow()).Height(), 2 + 10 + 30);
    // Row 1 starts under one pixel of frame and the 10 of row 0, so at 11, and ends at 11 + 30 =
    // 41. The frame takes a pixel off each side of the 120 wide list.
    EXPECT_EQ(c->ListItemRect(1), Rect(1, 11, 119, 41));
    EXPECT_EQ(RowPixel(c, 0), Rgb(clLime));
    EXPECT_EQ(RowPixel(c, 1), Rgb(clRed));
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), 1), drawn.end());
}

TEST_F(ComboBoxTest, BadItemIndexIsRefusedAndSortedKeepsTheSelection)
{
    TComboBox* c = NewCombo(csDropDownList, {"b", "a"});
    c->SetItemIndex(0);
    EXPECT_THROW(c->SetItemIndex(2), EListError);
    // -1 stands for no selection, so -2 is the first index refused at the low end, as 2 is at the
    // high end of two items. Neither attempt changes the selection.
    EXPECT_THROW(c->SetItemIndex(-2), EListError);
    EXPECT_EQ(c->ItemIndex(), 0);
    c->SetSorted(true);
    EXPECT_EQ(c->Items()[0], "a");
    // Sorting moves b from index 0 to 1. The selection follows the item and not the number, or the
    // text would now be a.
    EXPECT_EQ(c->Text(), "b");
    // Sorting ignores case: C goes after a and b, while by character code it would come first.
    // AddItem returns the place the item got.
    EXPECT_EQ(c->AddItem("C"), 2);
    EXPECT_EQ(c->AddItem("0"), 0);
    EXPECT_EQ(c->Text(), "b");
    // The items are now 0, a, b, C. Index 3 goes first, so that b is still at 2 for the next line;
    // b is the selected item.
    c->Items().Delete(3);
    c->Items().Delete(2);
    // The deletions went directly to the list, and this call lets the combo bring its selection in
    // line with it.
    c->ItemsChanged();  // the selected item went
    EXPECT_EQ(c->ItemIndex(), -1);
    EXPECT_EQ(c->Text(), "");
    c->SetText("A");
    // A matches the item a, so setting the text ignores case when it looks for an item. With 0 and
    // a left, that is index 1.
    EXPECT_EQ(c->ItemIndex(), 1);
}

TEST_F(ComboBoxTest, PublishedPropertiesSurviveADescription)
{
    TComboBox* c = NewCombo(csDropDownList, {"Yes", "No"});
    c->SetName("Logical");
    c->SetDropDownCount(4);
    c->SetItemIndex(1);
    std::string text = SaveFormDescription(*c);
    EXPECT_NE(text.find("csDropDownList"), std::string::npos);
    TComponentPtr<TComboBox> copy(new TComboBox(nullptr));
    copy->SetName("Logical");
    // Fills a combo that has only a name from the text alone, so the values checked below must
    // have come through the description.
    LoadFormDescription(*copy, text, "combo.form", nullptr);
    EXPECT_EQ(copy->Style(), csDropDownList);
    EXPECT_EQ(copy->Items().Count(), 2);
    EXPECT_EQ(copy->DropDownCount(), 4);
    // An index of 1 needs two items to be there, since SetItemIndex refuses one without an item;
    // so this also shows that the items are back before the selection is.
    EXPECT_EQ(copy->ItemIndex(), 1);
    EXPECT_EQ(copy->Text(), "No");
}

TEST_F(ComboBoxTest, Screenshot)
{
    const char* dir = std::getenv("TDG_SCREENSHOT_DIR");
    // The picture is meant to be looked at, so the test runs only when a folder for it is given.
    if (dir == nullptr) GTEST_SKIP() << "TDG_SCREENSHOT_DIR not set";
    TComboBox* c = NewCombo(csDropDownList, {"Yes", "No", "Maybe", "Later", "Never"});
    TComboBox* e = NewCombo(csDropDown, {"x"}, 170, 20);
    e->SetText("Editable");
    c->SetItemIndex(0);
    Click(c, 10, 10);
    Driver.MouseMove(RowPoint(c, 2));
    // The form with the popup laid over it where the screen shows it.
    TRect fr = GetWindowRect(Form->Handle());
    const TFramebuffer* form = GetFramebuffer(Form->Handle());
    const TFramebuffer* list = GetFramebuffer(c->ListWindow());
    ASSERT_TRUE(form && list);
    // A copy, so the popup is laid over the picture and not over the form's own framebuffer.
    std::vector<uint32_t> pixels = form->Pixels;
    TRect lr = GetWindowRect(c->ListWindow());
    for (int32_t y = 0; y < list->Height; ++y)
        for (int32_t x = 0; x < list->Width; ++x) {
            // Both windows have screen positions, so their difference moves a list pixel into the
            // form: with the list at x 150 and the form at 100, column 5 lands in column 55.
            int32_t fx = lr.Left - fr.Left + x, fy = lr.Top - fr.Top + y;
            // The list can reach past the form; pixels there have no place in the picture and must
            // not be written beyond the buffer.
            if (fx >= 0 && fy >= 0 && fx < form->Width && fy < form->Height)
                pixels[size_t(fy) * size_t(form->Width) + size_t(fx)] = list->Pixel(x, y);
        }
    SavePixelsToPNG(std::string(dir) + "/combobox.png", pixels.data(), form->Width, form->Height, form->Width);
}

}  // namespace

// The list is one native popup (the kind a display creates for a dropped-down list); a list the
// display refuses (taller than a display window can be) leaves the box closed, ready to open
// again once it fits.
TEST_F(ComboBoxTest, TheListIsOneNativePopupAndAListTheDisplayRefusesLeavesTheBoxClosed)
{
    TComboBox* c = NewCombo(csDropDownList, {"Yes", "No"});
    Driver.Click(ButtonPoint(c));
    ASSERT_TRUE(c->DroppedDown());
    // A reference, so the size read further down shows the windows that exist at that moment.
    const auto& native = Driver.Backend().NativeWindows();
    ASSERT_EQ(native.count(c->ListWindow()), 1u);
    EXPECT_EQ(NativeWindowFlagNames(native.at(c->ListWindow()).Flags),
              NativeWindowFlagNames(nwBorderless | nwPopupMenu | nwTopMost | nwSkipTaskbar));
    Driver.KeyPress(VK_ESCAPE);
    ASSERT_FALSE(c->DroppedDown());

    std::vector<std::string> many(2000, "row");
    c->SetItems(many);
    // Raises the number of rows shown as well. The items alone would not do, since the list would
    // stay at its usual height and scroll.
    c->SetDropDownCount(2000);
    const size_t windows = native.size();
    // The refusal reaches the caller as an exception, so what had been prepared for the list must
    // be undone: the checks below find the box closed, no list window, the same number of native
    // windows and the mouse not captured.
    EXPECT_THROW(c->SetDroppedDown(true), EWindowError);
    EXPECT_FALSE(c->DroppedDown());
    EXPECT_EQ(c->ListWindow(), nullptr);
    EXPECT_EQ(native.size(), windows);
    EXPECT_FALSE(Driver.Backend().MouseCaptured());
    // The 2000 items stay. Just the rows shown are reduced, so the height was the reason for the
    // refusal, and the box works again without being made anew.
    c->SetDropDownCount(8);
    c->SetDroppedDown(true);
    EXPECT_TRUE(c->DroppedDown());
    EXPECT_TRUE(IsWindowVisible(c->ListWindow()));
}
