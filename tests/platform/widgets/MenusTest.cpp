// The popup menu: opened by a right click and by code, driven by mouse and keyboard from inside
// its loop, its looks, and the short-cut texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EditsFixture.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Menus.h"
#include "platform/components/Streaming.h"

namespace {

TColor Rgb(TColor c) { return ColorToRGB(c); }

class MenusTest : public EditsTest {
protected:
    TEdit* Edit = nullptr;
    TPopupMenu* Menu = nullptr;
    TMenuItem *Cut = nullptr, *Copy = nullptr, *Line = nullptr, *Paste = nullptr, *Wrap = nullptr;
    std::vector<std::string> Log;

    void SetUp() override
    {
        EditsTest::SetUp();
        Edit = Make<TEdit>(20, 20, 150, 21);
        Menu = new TPopupMenu(Form);
        Cut = AddItem("Cu&t", ShortCut('X', ssCtrl));
        Copy = AddItem("&Copy", ShortCut('C', ssCtrl));
        Line = AddItem("-");
        Paste = AddItem("&Paste", ShortCut('V', ssCtrl));
        Paste->SetEnabled(false);
        Wrap = AddItem("&Word wrap");
        Wrap->SetChecked(true);
        Copy->SetDefault(true);
        Menu->OnPopup = [this](TObject*) { Log.push_back("popup"); };
        Edit->SetPopupMenu(Menu);
        Edit->SetFocus();
        Driver.RunUntilIdle();
    }
    void TearDown() override { Driver.OnModal(nullptr); }

    TMenuItem* AddItem(const std::string& caption, TShortCut sc = scNone)
    {
        auto* item = new TMenuItem(Form);
        item->SetCaption(caption);
        item->SetShortCut(sc);
        item->OnClick = [this, item](TObject*) { Log.push_back(item->Caption()); };
        Menu->Items()->Add(item);
        return item;
    }
    // A point in the middle of an item of the open menu, on the screen.
    TPoint ItemPoint(int32_t index)
    {
        TRect r = Menu->ItemRect(index);
        return ClientToScreen(Menu->MenuWindow(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    TColor MenuPixel(int32_t x, int32_t y) { return Driver.Pixel(Menu->MenuWindow(), x, y); }
    int InkIn(const TRect& r, TColor color)
    {
        int n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (MenuPixel(x, y) == Rgb(color)) ++n;
        return n;
    }
    // Right-clicks the edit at (x, y) and runs act inside the menu's loop.
    void RightClickWith(int32_t x, int32_t y, std::function<void()> act)
    {
        Driver.OnModal([this, act](HWND) {
            Driver.OnModal(nullptr);
            act();
        });
        Driver.Click(At(Edit, x, y), TMouseButton::Right);
    }
};

TEST_F(MenusTest, RightClickOpensAtThePointerAndAClickChoosesTheItem)
{
    bool checked = false;
    RightClickWith(30, 8, [&] {
        checked = true;
        ASSERT_EQ(TPopupMenu::ActiveMenu(), Menu);
        EXPECT_EQ(Menu->PopupComponent(), Edit);
        HWND wnd = Menu->MenuWindow();
        EXPECT_EQ(GetParent(wnd), nullptr);
        EXPECT_TRUE(IsWindowVisible(wnd));
        // One native popup, as a display creates it.
        const auto& native = Driver.Backend().NativeWindows();
        ASSERT_EQ(native.count(wnd), 1u);
        EXPECT_EQ(NativeWindowFlagNames(native.at(wnd).Flags),
                  NativeWindowFlagNames(nwBorderless | nwPopupMenu | nwTopMost | nwSkipTaskbar));
        TRect wr = GetWindowRect(wnd);
        EXPECT_EQ(TPoint(wr.Left, wr.Top), At(Edit, 30, 8));
        EXPECT_TRUE(Driver.Backend().MouseCaptured());
        EXPECT_EQ(Menu->HighlightIndex(), -1);
        Driver.MouseMove(ItemPoint(1));
        EXPECT_EQ(Menu->HighlightIndex(), 1);
        TRect copy = Menu->ItemRect(1);
        EXPECT_EQ(MenuPixel(copy.Left + 2, copy.Top + 1), Rgb(clHighlight));
        EXPECT_GT(InkIn(copy, clHighlightText), 0);
        Driver.Click(ItemPoint(1));
        EXPECT_FALSE(IsWindowVisible(wnd));  // closed at once; the click runs after the loop
        EXPECT_TRUE(Log.size() == 1);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(TPopupMenu::ActiveMenu(), nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"popup", "&Copy"}));
    EXPECT_FALSE(Driver.Backend().MouseCaptured());
    EXPECT_TRUE(Edit->Focused());
}

TEST_F(MenusTest, LooksOfDisabledCheckedSeparatorAndDefaultItems)
{
    RightClickWith(30, 8, [&] {
        TRect line = Menu->ItemRect(2), paste = Menu->ItemRect(3), wrap = Menu->ItemRect(4), cut = Menu->ItemRect(0);
        TRect copy = Menu->ItemRect(1);
        EXPECT_EQ(line.Height(), 8);
        // The separator: a shadow line over a highlight line, across the row.
        int32_t y = line.Top + 3;
        EXPECT_EQ(MenuPixel(line.Left + 10, y), Rgb(clBtnShadow));
        EXPECT_EQ(MenuPixel(line.Left + 10, y + 1), Rgb(clBtnHighlight));
        // Disabled: embossed (white and shadow), no menu-text ink.
        EXPECT_EQ(InkIn(paste, clMenuText), 0);
        EXPECT_GT(InkIn(paste, clBtnHighlight), 0);
        EXPECT_GT(InkIn(paste, clBtnShadow), 0);
        // Checked: a tick in the left column; unchecked rows have none.
        TRect tickColumn = Rect(wrap.Left, wrap.Top, wrap.Left + 18, wrap.Bottom);
        EXPECT_GT(InkIn(tickColumn, clMenuText), 8);
        EXPECT_EQ(InkIn(Rect(cut.Left, cut.Top, cut.Left + 18, cut.Bottom), clMenuText), 0);
        // Default: bold, so more ink than the plain caption of about the same length.
        EXPECT_GT(InkIn(copy, clMenuText), InkIn(cut, clMenuText));
        // A press on a disabled item chooses nothing and leaves the menu open.
        Driver.Click(ItemPoint(3));
        EXPECT_TRUE(IsWindowVisible(Menu->MenuWindow()));
        const char* dir = std::getenv("TDG_SCREENSHOT_DIR");
        if (dir != nullptr) {
            Driver.MouseMove(ItemPoint(4));
            Driver.SavePNG(Menu->MenuWindow(), std::string(dir) + "/popupmenu.png");
        }
        Press(VK_ESCAPE);
    });
    EXPECT_EQ(Log, (std::vector<std::string>{"popup"}));
}

TEST_F(MenusTest, ClickOutsideAndEscapeCloseWithoutChoosing)
{
    struct Case {
        const char* Name;
        std::function<void()> Dismiss;
    };
    const Case cases[] = {
        {"left click outside", [this] { Driver.Click(At(Edit, 250, 150)); }},
        {"right click outside", [this] { Driver.Click(At(Edit, 250, 150), TMouseButton::Right); }},
        {"escape", [this] { Press(VK_ESCAPE); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Log.clear();
        RightClickWith(30, 8, [&] {
            Driver.MouseMove(ItemPoint(0));
            HWND wnd = Menu->MenuWindow();
            k.Dismiss();
            EXPECT_FALSE(IsWindowVisible(wnd));
        });
        EXPECT_EQ(TPopupMenu::ActiveMenu(), nullptr);
        EXPECT_EQ(Log, (std::vector<std::string>{"popup"}));
        EXPECT_EQ(Edit->Text(), "");  // no key reached the edit
    }
}

TEST_F(MenusTest, KeysMoveTheHighlightAndChoose)
{
    struct Case {
        const char* Name;
        std::vector<uint16_t> Keys;
        const char* Typed;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"down down enter", {VK_DOWN, VK_DOWN, VK_RETURN}, "", {"popup", "&Copy"}},
        // The separator is skipped, the disabled item can be highlighted but not chosen.
        {"down x3 enter", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RETURN}, "", {"popup", "&Word wrap"}},
        {"up wraps to the last", {VK_UP, VK_RETURN}, "", {"popup", "&Word wrap"}},
        {"accelerator", {}, "t", {"popup", "Cu&t"}},
        {"accelerator, upper case", {}, "W", {"popup", "&Word wrap"}},
        {"accelerator of a disabled item", {VK_ESCAPE}, "p", {"popup"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Log.clear();
        RightClickWith(30, 8, [&] {
            if (k.Typed[0] != 0) Driver.TypeText(k.Typed);
            for (uint16_t key : k.Keys) {
                if (TPopupMenu::ActiveMenu() == nullptr) break;
                Press(key);
            }
        });
        EXPECT_EQ(TPopupMenu::ActiveMenu(), nullptr);
        EXPECT_EQ(Log, k.Expected);
        EXPECT_EQ(Edit->Text(), "");  // the keys went to the menu, not the edit
        Driver.TypeText("z");         // ... and come back to the edit afterwards
        EXPECT_EQ(Edit->Text(), "z");
        Edit->SetText("");
    }
}

// Accelerators of any script, in either case; a character is never taken for the one its low
// byte would be (Ŵ, U+0174, is not the 't' of Cu&t).
TEST_F(MenusTest, AcceleratorsOfAnyScriptFoldCase)
{
    Wrap->SetCaption("&\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1");
    Copy->SetCaption("Gr&\xC3\xB6\xC3\x9F" "e");
    struct Case {
        const char* Typed;
        std::vector<uint16_t> Keys;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"\xCF\x89", {}, {"popup", "&\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"}},
        {"\xCE\xA9", {}, {"popup", "&\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"}},
        {"\xC3\x96", {}, {"popup", "Gr&\xC3\xB6\xC3\x9F" "e"}},
        {"\xC5\xB4", {VK_ESCAPE}, {"popup"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Typed);
        Log.clear();
        RightClickWith(30, 8, [&] {
            Driver.TypeText(k.Typed);
            for (uint16_t key : k.Keys)
                if (TPopupMenu::ActiveMenu() != nullptr) Press(key);
        });
        EXPECT_EQ(TPopupMenu::ActiveMenu(), nullptr);
        EXPECT_EQ(Log, k.Expected);
        EXPECT_EQ(Edit->Text(), "");
    }
}

TEST_F(MenusTest, PopupByCodeStaysOnTheScreenAndSkipsHiddenItems)
{
    Paste->SetVisible(false);
    TRect wr;
    TRect pasteRect{1, 1, 1, 1};
    Driver.OnModal([&](HWND wnd) {
        Driver.OnModal(nullptr);
        wr = GetWindowRect(wnd);
        pasteRect = Menu->ItemRect(3);
        Press(VK_ESCAPE);
    });
    Menu->Popup(1915, 1075);
    EXPECT_TRUE(IsRectEmpty(pasteRect));
    EXPECT_EQ(wr.Right, 1915);  // moved left and up by its own size
    EXPECT_EQ(wr.Bottom, 1075);
    EXPECT_EQ(Menu->PopupComponent(), nullptr);  // only a right click sets it
}

TEST_F(MenusTest, ShortCutTextsAndItemListErrors)
{
    struct Case {
        TShortCut Sc;
        const char* Text;
    };
    for (Case k : {Case{ShortCut('X', ssCtrl), "Ctrl+X"}, Case{ShortCut('Z', ssCtrl | ssShift), "Shift+Ctrl+Z"},
                   Case{ShortCut(VK_DELETE, 0), "Del"}, Case{ShortCut(VK_F10, ssAlt), "Alt+F10"},
                   Case{scNone, ""}})
        EXPECT_EQ(ShortCutToText(k.Sc), k.Text);
    EXPECT_THROW(Menu->Items()->Items(5), EListError);
    EXPECT_THROW(Menu->Items()->Add(Cut), EInvalidOperation);  // already in the menu
    EXPECT_EQ(Wrap->MenuIndex(), 4);
    Menu->Items()->Delete(0);
    EXPECT_EQ(Wrap->MenuIndex(), 3);
    EXPECT_EQ(Menu->Items()->Count(), 4);
    Menu->Items()->Clear();
    EXPECT_EQ(Menu->Items()->Count(), 0);
}

TEST_F(MenusTest, MenuItemPropertiesSurviveADescription)
{
    Copy->SetName("CopyItem");
    std::string text = SaveFormDescription(*Copy);
    TComponentPtr<TMenuItem> again(new TMenuItem(nullptr));
    again->SetName("CopyItem");
    LoadFormDescription(*again, text, "item.form", nullptr);
    EXPECT_EQ(again->Caption(), "&Copy");
    EXPECT_TRUE(again->Default());
    EXPECT_EQ(again->ShortCut(), ShortCut('C', ssCtrl));
}

}  // namespace
