// The open popup menu for assistive technology: a menu window among the application's windows,
// its visible items as menu items (check menu items when checked, separators for lines) named
// by their captions with their short cuts, the highlighted one focused and selected; "click"
// chooses an item as a click does. The objects live while the menu is open.
#include <memory>
#include <vector>

#include "platform/controls/ControlAccessible.h"
#include "platform/widgets/Menus.h"

namespace {

class TMenuAccessible;

class TMenuItemAccessible : public TAccessible {
public:
    TMenuItemAccessible(TMenuAccessible& menu, TPopupMenu& popup, int32_t child) : FMenu(menu), FPopup(popup), FChild(child) {}
    TMenuItem& Item() const { return *FPopup.Items()->Items(FChild); }
    TAccessibleRole Role() const override
    {
        if (Item().IsLine()) return TAccessibleRole::Separator;
        return Item().Checked() ? TAccessibleRole::CheckMenuItem : TAccessibleRole::MenuItem;
    }
    std::string Name() const override { return Item().IsLine() ? std::string() : TControlAccessible::StripAccelerator(Item().Caption()); }
    TAccessibleStates States() const override
    {
        TAccessibleStates s = asVisible | asShowing;
        if (Item().IsLine()) return s;
        s |= asSelectable | asFocusable;
        if (Item().Enabled()) s |= asEnabled;
        if (Item().Checked()) s |= asCheckable | asChecked;
        if (Item().Default()) s |= asDefault;
        if (FPopup.HighlightIndex() == FChild) s |= asSelected | asFocused;
        return s;
    }
    TAccessible* Parent() const override;
    int32_t ChildCount() override { return 0; }
    TAccessible* Child(int32_t) override { return nullptr; }
    TRect Bounds() const override
    {
        const TRect r = FPopup.ItemRect(FChild);
        const TPoint o = ClientToScreen(FPopup.MenuWindow(), TPoint{0, 0});
        return TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
    }
    // The short cut ("Ctrl+X"), else the accelerator letter.
    std::string Shortcut() const override
    {
        if (Item().ShortCut() != scNone) return ShortCutToText(Item().ShortCut());
        const char32_t a = Item().Accelerator();
        return a != 0 && a < 0x80 ? std::string(1, char(a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a)) : std::string();
    }
    int32_t ActionCount() const override { return Item().IsLine() ? 0 : 1; }
    std::string ActionName(int32_t index) const override { return index == 0 && !Item().IsLine() ? "click" : std::string(); }
    // A release of the mouse over the item, as the menu takes a click: it closes, then the
    // item's OnClick runs.
    bool DoAction(int32_t index) override
    {
        if (index != 0 || Item().IsLine() || !Item().Enabled()) return false;
        const TRect r = FPopup.ItemRect(FChild);
        const LPARAM at = MakeLParam((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        SendMessage(FPopup.MenuWindow(), WM_MOUSEMOVE, 0, at);
        SendMessage(FPopup.MenuWindow(), WM_LBUTTONUP, 0, at);
        return true;
    }

private:
    TMenuAccessible& FMenu;
    TPopupMenu& FPopup;
    int32_t FChild;  // index among the root item's children
};

class TMenuAccessible : public TAccessible {
public:
    explicit TMenuAccessible(TPopupMenu& popup) : FPopup(popup)
    {
        TMenuItem* root = popup.Items();
        for (int32_t i = 0; i < root->Count(); ++i)
            if (root->Items(i)->Visible()) FItems.push_back(std::make_unique<TMenuItemAccessible>(*this, popup, i));
    }
    ~TMenuAccessible() override { FItems.clear(); }  // the items go before the menu
    TPopupMenu& Popup() const { return FPopup; }
    TAccessibleRole Role() const override { return TAccessibleRole::Menu; }
    std::string Name() const override { return FPopup.Name(); }
    TAccessibleStates States() const override { return asEnabled | asVisible | asShowing; }
    TAccessible* Parent() const override { return nullptr; }
    int32_t ChildCount() override { return int32_t(FItems.size()); }
    TAccessible* Child(int32_t index) override
    {
        return index >= 0 && index < int32_t(FItems.size()) ? FItems[size_t(index)].get() : nullptr;
    }
    TRect Bounds() const override { return GetWindowRect(FPopup.MenuWindow()); }

private:
    TPopupMenu& FPopup;
    std::vector<std::unique_ptr<TMenuItemAccessible>> FItems;
};

TAccessible* TMenuItemAccessible::Parent() const { return &FMenu; }

// The open menu's object, made when first asked for and dropped once the menu closed.
TAccessible* OpenMenuAccessible()
{
    static std::unique_ptr<TMenuAccessible> open;
    TPopupMenu* active = TPopupMenu::ActiveMenu();
    if (open != nullptr && (active == nullptr || &open->Popup() != active || active->MenuWindow() == nullptr)) open.reset();
    if (open == nullptr && active != nullptr && active->MenuWindow() != nullptr) open = std::make_unique<TMenuAccessible>(*active);
    return open.get();
}

// The open menu's highlighted item, which has the focus while the menu is open.
TAccessible* HighlightedMenuItem()
{
    if (TAccessible* menu = OpenMenuAccessible())
        for (int32_t i = 0; i < menu->ChildCount(); ++i)
            if (TAccessible* item = menu->Child(i); item != nullptr && (item->States() & asFocused) != 0) return item;
    return nullptr;
}

}  // namespace

namespace detail {
void RegisterMenuAccessibility() { AddAccessiblePopupSource(OpenMenuAccessible, HighlightedMenuItem); }
}  // namespace detail
