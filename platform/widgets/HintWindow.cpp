/*
 * Shows one line of text in a popup window that is created when first needed and kept hidden
 * between tips. ActivateHint stores the text and font, sizes and places the window by them and
 * shows it without activating it; WndProc paints from the same stored text and font. Hide and a
 * pointer move over the tip merely hide the window, and the destructor destroys it.
 */
#include "platform/widgets/HintWindow.h"

#include <algorithm>

namespace {
constexpr int32_t kHintMargin = 3;  // around the text, inside the one-pixel frame
}  // namespace

THintWindow::THintWindow() = default;

THintWindow::~THintWindow()
{
    if (FWnd != nullptr && IsWindow(FWnd)) DestroyWindow(FWnd);
}

void THintWindow::ActivateHint(TPoint Screen, const std::string& Text, const TFont& Font)
{
    FText = Text;
    FMeasure.Font().Assign(Font);
    const int32_t w = FMeasure.TextWidth(Text) + 2 * (kHintMargin + 1);
    const int32_t h = FMeasure.TextHeight("Ag") + 2 * (kHintMargin + 1);
    const int32_t sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The inner min keeps the right and bottom edges on the screen: a tip 100 wide asked for at
    // 1000 on a screen of 1024 goes to 924. The outer max wins for a tip larger than the screen,
    // so its beginning stays visible.
    const TPoint at{std::max(0, std::min(Screen.X, sw - w)), std::max(0, std::min(Screen.Y, sh - h))};
    if (FWnd == nullptr || !IsWindow(FWnd)) {
        TCreateParams p;
        p.Style = WS_POPUP | WS_CLIPSIBLINGS;
        p.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
        p.Bounds = Bounds(at.X, at.Y, w, h);
        p.WindowProc = [this](HWND wnd, TMessage& m) { WndProc(wnd, m); };
        FWnd = CreateWindow(p);
    } else {
        SetWindowPos(FWnd, HWND_TOP, at.X, at.Y, w, h, SWP_NOACTIVATE);
        // A new text may need the same size as the old one, so the repaint is asked for
        // explicitly.
        InvalidateRect(FWnd, nullptr, false);
    }
    ShowWindow(FWnd, SW_SHOWNOACTIVATE);
}

void THintWindow::Hide()
{
    if (Shown()) ShowWindow(FWnd, SW_HIDE);
}

bool THintWindow::Shown() const
{
    return FWnd != nullptr && IsWindow(FWnd) && IsWindowVisible(FWnd);
}

void THintWindow::WndProc(HWND wnd, TMessage& m)
{
    switch (m.Msg) {
    case WM_PAINT: {
        TPaintStruct ps;
        if (TCanvas* c = BeginPaint(wnd, ps)) {
            const TRect r = GetClientRect(wnd);
            c->Brush().SetColor(clInfoText);
            c->FrameRect(r);
            c->Brush().SetColor(clInfoBk);
            c->FillRect(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
            c->Font().Assign(FMeasure.Font());
            c->Font().SetColor(clInfoText);
            c->SetBkMode(bkTransparent);
            c->TextOut(r.Left + 1 + kHintMargin, r.Top + 1 + kHintMargin, FText);
        }
        EndPaint(wnd, ps);
        return;
    }
    case WM_ERASEBKGND: m.Result = 1; return;
    case WM_MOUSEACTIVATE: m.Result = MA_NOACTIVATE; return;
    // The pointer coming onto the tip means it moved on: the tip goes.
    case WM_MOUSEMOVE: ShowWindow(wnd, SW_HIDE); return;
    default: DefWindowProc(wnd, m); return;
    }
}
