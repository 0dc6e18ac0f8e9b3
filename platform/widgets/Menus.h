#pragma once
// Popup menus.
//
// A TMenuItem is a command with a Caption ("&x" underlines x and makes it the item's
// accelerator, "-" is a separator line), Checked (a tick in the left column), Enabled
// (embossed grey when off; it cannot be chosen), Default (bold), a ShortCut shown right-aligned
// (the key itself is the owner's business) and OnClick. Items hold child items in order and
// own them; a sub-menu's children are kept but not shown: this menu unit opens one level only.
//
// TPopupMenu::Popup(X, Y) shows the items at a screen point (moved left / up to stay on the
// screen) in a top-level popup window and runs a nested loop (RunModalLoop, so a capture holder
// gets WM_CANCELMODE) until an item is chosen or the menu is dismissed; the chosen item's
// OnClick runs after the menu window is gone. While the menu is open it holds the mouse
// capture and takes the keys of the window that has the keyboard (by replacing that window's
// procedure for the time of the loop):
//   mouse  hovering highlights, releasing a button on an enabled item chooses it, a press
//          outside the menu dismisses it;
//   keys   Up/Down move the highlight over the items (separators skipped, wrapping), Enter
//          chooses the highlighted item, Escape, Alt and F10 dismiss, an accelerator letter
//          chooses its item.
// Linking this unit makes a right-button release on a control with a PopupMenu show it there.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"

// A key with modifiers: the virtual key in the low byte and these bits.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(uint16_t Key, TShiftState Shift);
// "Shift+Ctrl+F", "Del", "F10" (modifiers in the order Shift, Ctrl, Alt); empty for scNone.
std::string ShortCutToText(TShortCut ShortCut);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    std::string ClassName() const override { return "TMenuItem"; }

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& v) { FCaption = v; }
    bool IsLine() const { return FCaption == "-"; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool v) { FChecked = v; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }
    bool Default() const { return FDefault; }
    void SetDefault(bool v) { FDefault = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut v) { FShortCut = v; }
    // The accelerator character of the caption with its case folded, or 0.
    char32_t Accelerator() const;

    // Children in order. Add and Insert take the item over (it becomes owned by this one).
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // EListError outside 0 .. Count - 1.
    TMenuItem* Items(int32_t index) const;
    void Add(TMenuItem* item);
    void Insert(int32_t index, TMenuItem* item);
    // Frees the child at index / every child.
    void Delete(int32_t index);
    void Clear();
    TMenuItem* Parent() const { return FParentItem; }
    int32_t MenuIndex() const;

    // What choosing the item does: OnClick.
    virtual void Click();
    TNotifyEvent OnClick;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::string FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FDefault = false;
    bool FVisible = true;
    TShortCut FShortCut = scNone;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParentItem = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    std::string ClassName() const override { return "TPopupMenu"; }

    // The root item; its children are the menu.
    TMenuItem* Items() const { return FItems; }
    // Shows the menu at a screen point and returns when it closed (after the chosen item's
    // OnClick). A second Popup while one menu is open does nothing.
    virtual void Popup(int32_t X, int32_t Y);
    // The control the menu was last shown for by a right click (nullptr after Popup by code).
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* c);

    // The menu open now (nullptr when none), its window, the rectangle of a child item in the
    // window's client (empty for an invisible one) and the highlighted child (-1: none).
    static TPopupMenu* ActiveMenu();
    HWND MenuWindow() const;
    TRect ItemRect(int32_t index) const;
    int32_t HighlightIndex() const;

    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class TMenuLoop;
    friend class TMenuLoop;
    TMenuItem* FItems = nullptr;  // owned
    TComponent* FPopupComponent = nullptr;
    TMenuLoop* FLoop = nullptr;   // while shown
};
