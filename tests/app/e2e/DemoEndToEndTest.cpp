// The demo end to end, as a user meets it: its main window on a real X server (Xvfb), real mouse
// and keyboard events made by the server's test extension, and after each step the pixels the
// server shows and the demo's model. Each test starts the demo afresh.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/Treefrm.h"
#include "calendar/ExtCal.h"
#include "calendar/MoreCal.h"
#include "calendar/Ssetdate.h"
#include "colour/SetColor.h"
#include "colour/Tclrgrd.h"
#include "editors/CellEdit.h"
#include "grid/CellInplaceEdit.h"
#include "platform/backend/Platform.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/controls/Forms.h"
#include "platform/core/Utf8.h"
#include "platform/graphics/Bitmap.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "tests/app/e2e/XInput.h"
#include "tests/platform/backend/XClipboardPeer.h"
#include "tree/Velltree.h"

namespace {

// These are positions, not identities: once a header is dragged, another column's content sits
// under the same number.
constexpr int32_t kTreeCol = 1, kStringCol = 2, kNumericCol = 3, kLogicalCol = 4, kDateCol = 5, kColourCol = 6;

class DemoEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server (runs in demo_end_to_end)";
        auto sdl = std::make_unique<TSdlBackend>();
        Sdl = sdl.get();
        Platform = std::make_unique<TPlatform>(std::move(sdl), TBackendKind::Sdl);
        X = std::make_unique<TXInput>();
        TApplication::SetErrorDisplay(nullptr);
        SetModalStartHook([this](HWND modal) { Unexpected(modal); });
        StartDemo();
    }
    void TearDown() override
    {
        SetModalStartHook(nullptr);
        App.reset();
        Platform.reset();
        DemoStartOptions = TDemoStartOptions{};
    }
    // The demo's main window as the program opens it.
    void StartDemo()
    {
        ItemCounter = 0;
        const uint64_t presented = Sdl->PresentCount();
        App = std::make_unique<TApplication>(nullptr);
        App->SetTitle("TTreeDrawGrid Demo");
        App->CreateForm(Form);
        Grid = Form->TreeDrawGrid1;
        Form->Show();
        ASSERT_TRUE(WaitFor([&] { return Sdl->PresentCount() > presented; })) << "the main window was never presented";
        Settle();
    }

    // Runs the loop and the display's events for a while of real time.
    void Pump(int ms)
    {
        // The clock is read after a round, so even Pump(0) handles events once, and a long round
        // may overrun the time asked for. The steady clock keeps a change of the system time from
        // stretching or cutting the wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            Sdl->WaitEvents(5);
            if (Application != nullptr) Application->ProcessMessages();
        } while (std::chrono::steady_clock::now() < until);
    }
    // Until cond holds (true) or two seconds have passed (false).
    bool WaitFor(const std::function<bool()>& cond)
    {
        // 200 rounds of 10 ms make the two seconds. The condition is tested before each wait, so
        // one that already holds costs no time, and once more at the end to count what the last
        // round brought.
        for (int i = 0; i < 200; ++i) {
            if (cond()) return true;
            Pump(10);
        }
        return cond();
    }
    // What a user's input needs to arrive and be answered.
    void Settle() { Pump(120); }

    // The X server takes the events at once, but the demo handles them while Settle runs the loop.
    // If the click opens a modal window, this call returns after that window's loop has ended.
    void Click(TPoint p, int button = 1)
    {
        X->Click(p.X, p.Y, button);
        Settle();
    }
    // A click that does not pair with the one before into a double click.
    void SingleClick(TPoint p, int button = 1)
    {
        // Waits out the double-click time plus 20 ms of margin, so 520 ms when it is 500. Pumping
        // instead of sleeping lets the demo keep painting and answering meanwhile.
        Pump(GetDoubleClickTime() + 20);
        Click(p, button);
    }
    void Key(const std::string& chord)
    {
        X->Press(chord);
        Settle();
    }
    void Type(const std::string& text)
    {
        X->Type(text);
        Settle();
    }
    // Goes by way of the midpoint so that the demo sees motion with the button held and not one
    // jump: a drag from x 100 to 130 passes 115. Settling after each step lets the demo handle the
    // press, both moves and the release one by one.
    void Drag(TPoint from, TPoint to)
    {
        X->MoveTo(from.X, from.Y);
        X->Button(1, true);
        Settle();
        X->MoveTo((from.X + to.X) / 2, (from.Y + to.Y) / 2);
        Settle();
        X->MoveTo(to.X, to.Y);
        Settle();
        X->Button(1, false);
        Settle();
    }

    // BoundsRect is in the parent's client coordinates, so the parent does the conversion; the
    // control must have one.
    static TPoint Centre(const TControl* c)
    {
        const TRect b = c->BoundsRect();
        return c->Parent()->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    }
    // Goes by the caption a user reads, not by the member's number. When nothing matches, the test
    // is failed but a real button still comes back, so callers need no null check.
    TButton* ButtonCaptioned(const std::string& caption) const
    {
        for (TButton* b : {Form->Button1, Form->Button2, Form->Button3, Form->Button4, Form->Button5, Form->Button6,
                           Form->Button7, Form->Button8})
            if (b->Caption() == caption) return b;
        ADD_FAILURE() << "no button " << caption;
        return Form->Button1;
    }
    static TPoint At(const TControl* c, int32_t x, int32_t y) { return c->ClientToScreen(TPoint{x, y}); }
    // The bounds are asked for at each call, so take the point after whatever sizes, moves or
    // scrolls columns, not before.
    TPoint CellCentre(int32_t col, int32_t row) const
    {
        const TRect r = Grid->CellBounds(col, row);
        return Grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    // The new-style sign of a node's row, left of its glyph.
    TPoint SignPoint(int32_t row) const
    {
        const TRect r = Grid->CellBounds(kTreeCol, row);
        // Takes the tree column's own scroll offset off the cell's left edge, goes one step right
        // per level and then 2 pixels back onto the sign. With the edge at 40, no scroll, level 2
        // and a step of 16 this gives 40 - 0 + 32 - 2 = 70.
        const int32_t x = r.Left - Grid->FixSelScrollPos(0) + Grid->NodeAtRow(row)->NodeLevel() * Grid->LevelStep() - 2;
        return Grid->ClientToScreen(TPoint{x, (r.Top + r.Bottom) / 2});
    }
    int32_t FirstLeafRow() const
    {
        // Row 0 is the header and has no node to ask, so the search starts at 1. The result is -1
        // when no row holds a leaf.
        for (int32_t r = 1; r < Grid->RowCount(); ++r)
            if (!Grid->NodeAtRow(r)->HasChildren()) return r;
        return -1;
    }
    // Gives the live model object, so a test can set a value through it as well as read one; copy
    // a value that is to be compared later. The row must hold a node with a TDemoTreeItem.
    TDemoTreeItem& ItemAt(int32_t row) const { return *dynamic_cast<TDemoTreeItem*>(Grid->NodeAtRow(row)->Item()); }
    TCellInplaceEdit* Ed() const { return Grid->InplaceEditor(); }
    // An editor object whose window is hidden counts as closed, just as having no editor does.
    bool EditorShown() const { return Ed() != nullptr && IsWindowVisible(Ed()->Handle()); }
    // Makes a cell current by a click and opens its editor with F2.
    // (The keys reach columns scrolled out of view.)
    // (In the tree column the arrows open and close nodes: the walk starts right of it.)
    bool CellInView(int32_t col, int32_t row) const
    {
        // A cell counts as in view when it starts at or right of the tree column's edge, ends
        // inside the client area and is not empty. With the tree ending at 200 and a client width
        // of 500, a cell at 200..300 passes and one at 450..520 does not.
        const TRect r = Grid->CellBounds(col, row), tree = Grid->CellBounds(kTreeCol, row);
        return col == kTreeCol || (r.Left >= tree.Right && r.Right <= Grid->ClientWidth() && r.Right > r.Left);
    }
    void Edit(int32_t col, int32_t row)
    {
        if (CellInView(col, row)) {
            SingleClick(CellCentre(col, row));
        } else {
            SingleClick(CellCentre(kStringCol, row));
            // Starts from the string column and presses Right once per column: for column 5 that
            // is three presses, from 2, 3 and 4.
            for (int32_t c = kStringCol; c < col; ++c) Key("Right");
        }
        // Checked before F2, so that a click or walk that ended elsewhere is reported as such and
        // does not open another cell's editor.
        ASSERT_EQ(Grid->Col(), col);
        ASSERT_EQ(Grid->Row(), row);
        Key("F2");
        ASSERT_TRUE(EditorShown());
    }

    // Pixels of a top-level window where the server shows something else than its framebuffer,
    // leaving out the rectangles of the windows named above it.
    int64_t ScreenDiffers(HWND top, std::vector<HWND> above = {})
    {
        std::vector<uint32_t> shown;
        int32_t w = 0, h = 0;
        std::string why;
        if (!Sdl->ReadScreenPixels(top, shown, w, h, &why)) {
            ADD_FAILURE() << "no pixels from the server: " << why;
            return -1;
        }
        const TFramebuffer* fb = GetFramebuffer(top);
        if (fb == nullptr || fb->Width != w || fb->Height != h) {
            ADD_FAILURE() << "the server's window is not the framebuffer's size";
            return -1;
        }
        const TRect me = GetWindowRect(top);
        int64_t differ = 0;
        std::vector<uint32_t> diff(shown.size(), 0);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const TPoint s{me.Left + x, me.Top + y};
                bool hidden = false;
                for (HWND a : above) hidden |= IsWindowVisible(a) && PtInRect(GetWindowRect(a), s);
                if (!hidden && shown[size_t(y) * size_t(w) + size_t(x)] != fb->Pixel(x, y)) {
                    ++differ;
                    diff[size_t(y) * size_t(w) + size_t(x)] = 0xFF0000;
                }
            }
        if (differ != 0 && std::getenv("TDG_E2E_DIFF") != nullptr) {
            SavePixelsToPNG(std::string(std::getenv("TDG_E2E_DIFF")) + "-shown.png", shown.data(), w, h, w);
            SavePixelsToPNG(std::string(std::getenv("TDG_E2E_DIFF")) + "-diff.png", diff.data(), w, h, w);
        }
        return differ;
    }
    // Dark pixels (text, lines) the server shows in a screen rectangle of a top-level window.
    int64_t DarkOnScreen(HWND top, const TRect& screen)
    {
        std::vector<uint32_t> shown;
        int32_t w = 0, h = 0;
        if (!Sdl->ReadScreenPixels(top, shown, w, h)) return -1;
        const TRect me = GetWindowRect(top);
        int64_t dark = 0;
        for (int32_t y = screen.Top; y < screen.Bottom; ++y)
            for (int32_t x = screen.Left; x < screen.Right; ++x) {
                const int32_t lx = x - me.Left, ly = y - me.Top;
                if (lx < 0 || ly < 0 || lx >= w || ly >= h) continue;
                const uint32_t p = shown[size_t(ly) * size_t(w) + size_t(lx)];
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
            }
        return dark;
    }
    // Per column of a screen rectangle of a top-level window, its pixels that differ from the
    // rectangle's right end in their row (the background where text is drawn on it); empty
    // when the server cannot give them.
    std::vector<int64_t> InkColumns(HWND top, const TRect& screen)
    {
        std::vector<uint32_t> shown;
        int32_t w = 0, h = 0;
        if (!Sdl->ReadScreenPixels(top, shown, w, h)) return {};
        const TRect me = GetWindowRect(top);
        auto at = [&](int32_t x, int32_t y) {
            const int32_t lx = x - me.Left, ly = y - me.Top;
            return lx < 0 || ly < 0 || lx >= w || ly >= h ? 0u : shown[size_t(ly) * size_t(w) + size_t(lx)];
        };
        std::vector<int64_t> ink(size_t(std::max(0, screen.Right - screen.Left)), 0);
        for (int32_t y = screen.Top; y < screen.Bottom; ++y)
            for (int32_t x = screen.Left; x < screen.Right; ++x)
                ink[size_t(x - screen.Left)] += at(x, y) != at(screen.Right - 1, y);
        return ink;
    }
    int64_t InkOnScreen(HWND top, const TRect& screen)
    {
        const std::vector<int64_t> ink = InkColumns(top, screen);
        return ink.empty() ? -1 : std::accumulate(ink.begin(), ink.end(), int64_t{0});
    }
    // A box nobody expected fails the test and is closed, so that the run goes on.
    void Unexpected(HWND modal)
    {
        auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(modal));
        auto* message = form != nullptr ? dynamic_cast<TControl*>(form->FindComponent("Message")) : nullptr;
        ADD_FAILURE() << "unexpected modal window: " << (message != nullptr ? message->Caption() : "(no message)");
        Close(modal);
    }
    void Close(HWND modal)
    {
        Key("Escape");
        if (IsWindow(modal) && IsWindowVisible(modal)) PostMessage(modal, WM_CLOSE);
    }
    // Runs act inside the next modal loop (a dialog, a menu) once it shows on the screen.
    void WhenModal(std::function<void(HWND)> act)
    {
        SetModalStartHook([this, act](HWND modal) {
            SetModalStartHook([this](HWND m) { Unexpected(m); });
            WaitFor([&] { return ScreenDiffers(modal) == 0; });
            act(modal);
            // A dialog goes once its loop sees its result; a menu closes at once.
            auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(modal));
            if (IsWindow(modal) && (form != nullptr ? form->ModalResult() == 0 : IsWindowVisible(modal))) {
                ADD_FAILURE() << "the modal window stayed open";
                Close(modal);
            }
        });
    }

    // Not owned: the backend belongs to Platform.
    TSdlBackend* Sdl = nullptr;
    // The owners are declared so that destruction in reverse order also takes the application
    // before the platform.
    std::unique_ptr<TPlatform> Platform;
    std::unique_ptr<TXInput> X;
    std::unique_ptr<TApplication> App;
    // Form and Grid are not owned here and must not be used once App is reset.
    TForm1* Form = nullptr;
    TTreeDrawGrid* Grid = nullptr;
};

}  // namespace

// The very first click into the freshly shown window counts: a click on a sign closes its node,
// and the server shows the grid with the node closed.
TEST_F(DemoEndToEnd, TheFirstClickIntoTheFreshWindowClosesANodeOnItsSign)
{
    // A starting check, so that a later difference comes from the click and not from the first
    // painting.
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
    // The test relies on the demo's starting tree having an open node with children in this row,
    // which the assertions confirm.
    const int32_t row = 2;
    TVellTreeNode* node = Grid->NodeAtRow(row);
    ASSERT_TRUE(node->HasChildren());
    ASSERT_TRUE(node->Opened());
    const int32_t rows = Grid->RowCount();
    // A plain Click will do, as no click came before it. The second one on the same spot has to be
    // a SingleClick, or the two would pair into a double click.
    Click(SignPoint(row));
    EXPECT_FALSE(node->Opened());
    const int32_t closed = Grid->RowCount();
    EXPECT_LT(closed, rows);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
    SingleClick(SignPoint(row));
    EXPECT_TRUE(node->Opened());
    EXPECT_GT(Grid->RowCount(), closed);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

// However the pointer came to the sign (moved, put there by a program, or already there when
// the window was mapped, with no motion at all), the first press on it counts.
TEST_F(DemoEndToEnd, TheFirstClickCountsHoweverThePointerCameToTheSign)
{
    const int32_t row = 2;
    TVellTreeNode* node = Grid->NodeAtRow(row);
    ASSERT_TRUE(node->HasChildren());
    const TPoint sign = SignPoint(row);
    const TPoint outside{GetWindowRect(Form->Handle()).Right + 40, sign.Y};
    enum TWay { Moved, Warped, ThereAtMap };
    for (TWay way : {Moved, Warped, ThereAtMap}) {
        SCOPED_TRACE(way == Moved ? "moved" : way == Warped ? "warped" : "there when the window was mapped");
        const bool opened = node->Opened();
        X->MoveTo(outside.X, outside.Y);
        Pump(GetDoubleClickTime() + 20);
        if (way == ThereAtMap) {
            Form->Hide();
            Settle();
            X->MoveTo(sign.X, sign.Y);
            Form->Show();
            ASSERT_TRUE(WaitFor([&] { return ScreenDiffers(Form->Handle()) == 0; }));
        } else if (way == Warped) {
            X->WarpTo(sign.X, sign.Y);
        } else {
            X->MoveTo(sign.X, sign.Y);
        }
        X->Button(1, true);
        X->Button(1, false);
        Settle();
        EXPECT_NE(node->Opened(), opened);
        EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
    }
}

// A marking drag down the marking column over a fully marked tree, fast (one motion), slow
// (row by row) or let go outside the window, leaves the screen as a repaint of the whole grid
// draws it: a folder that lost its last marked child shows that at once.
TEST_F(DemoEndToEnd, AMarkingDragLeavesTheScreenAsAFullRepaint)
{
    const auto markingPoint = [&](int32_t row) {
        const TRect r = Grid->CellBounds(0, row);
        return Grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    };
    ASSERT_EQ(ItemAt(2).Name, "Item No 1");
    ASSERT_EQ(ItemAt(9).Name, "Item No 8");
    const auto shown = [&] {
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(Sdl->ReadScreenPixels(Form->Handle(), pixels, w, h));
        return pixels;
    };
    enum TDrag { Fast, Slow, UpOutside };
    for (TDrag drag : {Fast, Slow, UpOutside}) {
        SCOPED_TRACE(drag == Fast ? "fast" : drag == Slow ? "slow" : "let go outside");
        SingleClick(CellCentre(kStringCol, 1));
        SingleClick(Centre(ButtonCaptioned("Mark Subtree")));  // the root's: everything marked
        ASSERT_TRUE(Grid->NodeAtRow(6)->Marked());
        Pump(GetDoubleClickTime() + 20);
        const TPoint from = markingPoint(2), to = markingPoint(9);
        X->MoveTo(from.X, from.Y);
        X->Button(1, true);
        Settle();
        if (drag == Slow)
            for (int32_t row = 3; row <= 9; ++row) {
                X->MoveTo(markingPoint(row).X, markingPoint(row).Y);
                Settle();
            }
        X->MoveTo(to.X, to.Y);
        if (drag == UpOutside) X->MoveTo(GetWindowRect(Form->Handle()).Left - 30, to.Y);
        X->Button(1, false);
        Settle();
        TVellTreeNode* item5 = Grid->NodeAtRow(6);
        ASSERT_EQ(ItemAt(6).Name, "Item No 5");
        EXPECT_FALSE(item5->Marked());
        EXPECT_FALSE(item5->HasMarked());
        EXPECT_TRUE(Grid->NodeAtRow(10)->Marked());  // Item No 9, below the drag
        EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
        const std::vector<uint32_t> afterDrag = shown();
        Grid->Invalidate();
        Settle();
        EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
        const std::vector<uint32_t> repainted = shown();
        ASSERT_EQ(afterDrag.size(), repainted.size());
        size_t stale = 0;
        for (size_t i = 0; i < afterDrag.size(); ++i) stale += afterDrag[i] != repainted[i];
        EXPECT_EQ(stale, 0u);
    }
}

TEST_F(DemoEndToEnd, ANameAndAStringAreTypedIn)
{
    const int32_t row = FirstLeafRow();
    ASSERT_GT(row, 0);
    Edit(kTreeCol, row);
    Key("Control_L+a");
    Type("Renamed");
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
    Key("Return");
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(ItemAt(row).Name, "Renamed");
    Edit(kStringCol, row);
    Key("Control_L+a");
    Type("Some text");
    Key("Return");
    EXPECT_EQ(ItemAt(row).StringAttr, "Some text");
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
    // The current cell is drawn highlighted: text is what differs from its background.
    const TPoint text = CellCentre(kStringCol, row);
    EXPECT_GT(InkOnScreen(Form->Handle(), TRect{text.X - 30, text.Y - 6, text.X + 30, text.Y + 6}), 20);
}

// Typed text reaches only its own item, whatever sorts the rows under the editor: a click on
// the String header sorts while the editor holds text, and a value confirmed in the sorted
// tree takes the current cell along to the item's new place.
TEST_F(DemoEndToEnd, TypedTextStaysWithItsItemWhileTheRowsAreSorted)
{
    const int32_t row = FirstLeafRow();
    ASSERT_GT(row, 0);
    const int32_t id = ItemAt(row).ItemId();
    Edit(kStringCol, row);
    Key("Control_L+a");
    Type("Typed while sorting");
    SingleClick(CellCentre(kStringCol, 0));
    ASSERT_NE(Form->SortAttr(), TDemoTree::kNoSort);
    Key("Return");
    int32_t holders = 0;
    for (int32_t i = 0; i < Form->Tree->NodeCount(); ++i)
        holders += dynamic_cast<TDemoTreeItem*>(Form->Tree->NodeAt(i)->Item())->StringAttr == "Typed while sorting";
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), id);
    // Confirmed in the sorted tree: the item moves, the current cell with it.
    const int32_t sortedRow = Grid->Row();
    Key("F2");
    ASSERT_TRUE(EditorShown());
    Key("Control_L+a");
    Type("aaa");  // first of its siblings now
    Key("Return");
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), id);
    EXPECT_NE(Grid->Row(), sortedRow);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

// Ctrl+Shift+C puts the header and the cell on the display's clipboard, where another program
// reads them as text and as CSV; Ctrl+C and Ctrl+V copy a value to another leaf; a value the
// column refuses is named in a box and changes nothing.
TEST_F(DemoEndToEnd, CopiedCellsReachOtherProgramsAndPasteIntoCells)
{
    const int32_t row = FirstLeafRow();
    ASSERT_GT(row, 0);
    int32_t other = row + 1;
    while (other < Grid->RowCount() && Grid->NodeAtRow(other)->HasChildren()) ++other;
    ASSERT_LT(other, Grid->RowCount());
    ItemAt(row).NumericAttr = 4321;
    SingleClick(CellCentre(kNumericCol, row));
    Key("Control_L+Shift_L+c");
    Settle();
    TXClipboardReader reader;
    const auto pump = [&] { Pump(5); };
    EXPECT_EQ(reader.Read("text/csv", pump), "Numeric\r\n4321");
    EXPECT_EQ(reader.Read("UTF8_STRING", pump), "Numeric\n4321");
    Key("Control_L+c");
    SingleClick(CellCentre(kNumericCol, other));
    ASSERT_EQ(Grid->Row(), other);
    Key("Control_L+v");
    Settle();
    EXPECT_EQ(ItemAt(other).NumericAttr, 4321);
    EXPECT_FALSE(EditorShown());

    std::string message;
    WhenModal([&](HWND modal) {
        auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(modal));
        if (auto* m = form != nullptr ? dynamic_cast<TControl*>(form->FindComponent("Message")) : nullptr)
            message = m->Caption();
        Key("Return");
    });
    SetClipboardText("12x");
    Key("Control_L+v");
    Settle();
    EXPECT_EQ(message, "Cannot paste \"12x\" into row " + std::to_string(other) + ", column \"Numeric\": not a whole number");
    EXPECT_EQ(ItemAt(other).NumericAttr, 4321);
}

// Letters of other scripts, typed on the keys a layout of their script has, reach the name and
// a String as typed (UTF-8), and the grid draws each of them.
TEST_F(DemoEndToEnd, GreekAndCyrillicAreTypedIn)
{
    struct TCase {
        int32_t Col;
        std::u32string Typed;
        std::string Stored;
    };
    const TCase cases[] = {
        {kTreeCol, U"\u03A9\u03BC\u03AD\u03B3\u03B1", "\u03A9\u03BC\u03AD\u03B3\u03B1"},  // Omega, in Greek
        {kStringCol, U"\u0416\u0451\u043B\u0442\u044B\u0439", "\u0416\u0451\u043B\u0442\u044B\u0439"},  // yellow, in Russian
    };
    const int32_t row = FirstLeafRow();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        Edit(c.Col, row);
        Key("Control_L+a");
        X->TypeCharacters(c.Typed);
        Settle();
        EXPECT_EQ(Ed()->Text(), c.Stored);
        Key("Return");
        EXPECT_EQ(c.Col == kTreeCol ? ItemAt(row).Name : ItemAt(row).StringAttr, c.Stored);
        EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
    }
    // Where the canvas measures each character of the name and the String while painting, the
    // server shows ink, and none after them.
    SingleClick(CellCentre(kNumericCol, row + 1));  // the two cells drawn plain
    struct TDrawn {
        TRect Cell;                // grid coordinates, right of the tree in the tree column
        std::vector<int32_t> Edges;  // each character's left, then the text's right
    };
    std::map<int32_t, TDrawn> drawn;  // by column
    const TTreeGridDrawCellEvent draw = Grid->OnDrawCell;
    Grid->OnDrawCell = [&, draw](TObject* s, int32_t col, int32_t r, int32_t ci, int32_t ri, TRect rect,
                                 TFixSelGridDrawState st, TColor colour, TVellTreeNode* node) {
        if (draw) draw(s, col, r, ci, ri, rect, st, colour, node);
        if (r != row || (col != kTreeCol && col != kStringCol)) return;
        const std::string& text = col == kTreeCol ? ItemAt(row).Name : ItemAt(row).StringAttr;
        TDrawn& d = drawn[col];
        d = TDrawn{rect, {}};
        for (size_t at = 0; at < text.size(); at = Utf8Next(text, at))
            d.Edges.push_back(rect.Left + 2 + Grid->Canvas().TextWidth(text.substr(0, at)));
        d.Edges.push_back(rect.Left + 2 + Grid->Canvas().TextWidth(text));
    };
    Grid->Invalidate();
    Settle();
    Grid->OnDrawCell = draw;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        ASSERT_EQ(drawn.count(c.Col), 1u);
        const TDrawn& d = drawn[c.Col];
        ASSERT_EQ(d.Edges.size(), c.Typed.size() + 1);
        const int32_t right = std::min(d.Cell.Right, Grid->CellBounds(c.Col, row).Right) - 3;  // the cell's paper
        const TPoint from = Grid->ClientToScreen(TPoint{d.Edges.front(), d.Cell.Top + 1});
        const TPoint to = Grid->ClientToScreen(TPoint{right, d.Cell.Bottom - 1});
        const std::vector<int64_t> ink = InkColumns(Form->Handle(), TRect{from.X, from.Y, to.X, to.Y});
        ASSERT_FALSE(ink.empty());
        const auto inkIn = [&](int32_t left, int32_t end) {
            int64_t n = 0;
            for (int32_t x = left; x < end && x < right; ++x) n += ink[size_t(x - d.Edges.front())];
            return n;
        };
        for (size_t i = 0; i + 1 < d.Edges.size(); ++i) {
            EXPECT_GT(d.Edges[i + 1], d.Edges[i]) << "character " << i << " takes no room";
            EXPECT_GT(inkIn(d.Edges[i], d.Edges[i + 1]), 0) << "no ink for character " << i;
        }
        EXPECT_EQ(inkIn(d.Edges.back() + 2, right), 0) << "ink after the text";
    }
}

TEST_F(DemoEndToEnd, ANumericIsSpunWithItsButtons)
{
    const int32_t row = FirstLeafRow();
    // A copy, since the item itself changes when the editor commits.
    const int32_t old = ItemAt(row).NumericAttr;
    Edit(kNumericCol, row);
    TControl* spin = Ed()->ButtonEdit()->SpinControl();
    ASSERT_NE(spin, nullptr);
    // A quarter of the height hits the up button, three quarters the down button. Two clicks up
    // and one down take 7 to 8, 9 and back to 8, so both buttons must work for the result to be
    // old + 1.
    SingleClick(At(spin, spin->Width() / 2, spin->Height() / 4));
    SingleClick(At(spin, spin->Width() / 2, spin->Height() / 4));
    SingleClick(At(spin, spin->Width() / 2, spin->Height() * 3 / 4));
    EXPECT_EQ(Ed()->Text(), std::to_string(old + 1));
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
    Key("Return");
    EXPECT_EQ(ItemAt(row).NumericAttr, old + 1);
}

TEST_F(DemoEndToEnd, ALogicalIsChosenFromItsListByMouseAndByAltDown)
{
    const int32_t row = FirstLeafRow();
    // Sets a known start, so that choosing "No" is a real change.
    ItemAt(row).LogicalAttr = true;
    Edit(kLogicalCol, row);
    TCellComboBox* combo = Ed()->ComboBox();
    ASSERT_NE(combo, nullptr);
    // The button drops the list: a popup on the screen with its two rows.
    SingleClick(At(combo, combo->Width() - 6, combo->Height() / 2));
    ASSERT_TRUE(combo->DroppedDown());
    HWND list = combo->ListWindow();
    // The popup is a top-level window of its own and may reach the screen later than the click is
    // answered, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return ScreenDiffers(list) == 0; }));
    EXPECT_GT(DarkOnScreen(list, GetWindowRect(list)), 20);
    // The list may cover part of the main window, so its rectangle is left out of the comparison.
    EXPECT_EQ(ScreenDiffers(Form->Handle(), {list}), 0);
    // Row 1 is "No". The rectangle is in the list window's coordinates, not the combo box's.
    const TRect no = combo->ListItemRect(1);
    SingleClick(ClientToScreen(list, TPoint{(no.Left + no.Right) / 2, (no.Top + no.Bottom) / 2}));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(Ed()->Text(), "No");
    // Choosing changed the editor alone; Return carries the value into the model.
    Key("Return");
    EXPECT_FALSE(ItemAt(row).LogicalAttr);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);  // nothing left where the list was

    Edit(kLogicalCol, row);
    Key("Alt_L+Down");
    ASSERT_TRUE(Ed()->ComboBox()->DroppedDown());
    // Moves from "No" up to "Yes". The first Return then closes the list with that choice and the
    // second commits the editor.
    Key("Up");
    Key("Return");
    EXPECT_FALSE(Ed()->ComboBox()->DroppedDown());
    Key("Return");
    EXPECT_TRUE(ItemAt(row).LogicalAttr);
}

TEST_F(DemoEndToEnd, ADateAndAColourAreChosenInTheirDialogs)
{
    const int32_t row = FirstLeafRow();
    Edit(kDateCol, row);
    TDateTime picked = 0;
    bool dateShown = false;
    // A failed assertion in here leaves this function but not the test: picked stays 0, which the
    // test asserts on later, and WhenModal closes the dialog.
    WhenModal([&](HWND wnd) {
        auto* dlg = dynamic_cast<TSimpleSetDateDlg*>(TWinControl::FindControl(wnd));
        ASSERT_NE(dlg, nullptr);
        dateShown = ScreenDiffers(wnd) == 0 && DarkOnScreen(wnd, GetWindowRect(wnd)) > 200;
        TMoreCalendar* days = dlg->SetDateExtCalendar->DayGrid();
        const TRect cell = days->CellBounds(3, 3);
        SingleClick(days->ClientToScreen(TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}));
        // Read before OK is clicked, while the dialog and its calendar still exist.
        picked = dlg->SetDateExtCalendar->SelectedDate();
        SingleClick(Centre(dlg->OKBtn));
    });
    TControl* button = Ed()->ButtonEdit()->ButtonGlyphButton();
    SingleClick(At(button, button->Width() / 2, button->Height() / 2));
    EXPECT_TRUE(dateShown);
    ASSERT_NE(picked, 0);
    // The dialog hands its date to the open editor; the model gets it with this Return.
    Key("Return");
    EXPECT_EQ(ItemAt(row).DateAttr, picked);

    Edit(kColourCol, row);
    bool colourShown = false;
    TColor chosen = clNone;
    WhenModal([&](HWND wnd) {
        auto* dlg = dynamic_cast<TSimpleSetColorDlg*>(TWinControl::FindControl(wnd));
        ASSERT_NE(dlg, nullptr);
        colourShown = ScreenDiffers(wnd) == 0;
        const TRect cell = dlg->TextFBColorGrid1->CellRect(9);
        SingleClick(dlg->TextFBColorGrid1->ClientToScreen(TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}));
        // Read while the dialog is still there, to be compared with the model at the end.
        chosen = dlg->TextFBColorGrid1->ForegroundRGB();
        SingleClick(Centre(dlg->OKBtn));
    });
    button = Ed()->ButtonEdit()->ButtonGlyphButton();
    SingleClick(At(button, button->Width() / 2, button->Height() / 2));
    EXPECT_TRUE(colourShown);
    Key("Return");
    EXPECT_EQ(ItemAt(row).ColourAttr, chosen);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

TEST_F(DemoEndToEnd, TheEditorsContextMenuDeletesTheText)
{
    const int32_t row = FirstLeafRow();
    Edit(kStringCol, row);
    // The menu's Delete acts on the selection, so the whole text is selected first.
    Key("Control_L+a");
    bool menuShown = false;
    WhenModal([&](HWND wnd) {
        // A menu is no form and cannot be found by its window as the dialogs are.
        TPopupMenu* menu = TPopupMenu::ActiveMenu();
        ASSERT_NE(menu, nullptr);
        menuShown = ScreenDiffers(wnd) == 0 && DarkOnScreen(wnd, GetWindowRect(wnd)) > 50;
        // Items are matched by caption, with the & that marks the access key. If none matches,
        // nothing is clicked and WhenModal reports the menu as still open.
        for (int32_t i = 0; i < menu->Items()->Count(); ++i)
            if (menu->Items()->Items(i)->Caption() == "&Delete") {
                const TRect r = menu->ItemRect(i);
                Click(ClientToScreen(wnd, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
            }
    });
    SingleClick(At(Ed(), 10, Ed()->Height() / 2), 3);
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(Ed()->Text(), "");
    Key("Return");
    EXPECT_EQ(ItemAt(row).StringAttr, "");
}

// The header's menu on a right click sorts the column; from the keyboard (the menu key) it
// hides a column and shows it again; a click on the header of the names sorts them, and the
// arrow shows on the screen.
TEST_F(DemoEndToEnd, TheHeaderMenuSortsAndHidesColumns)
{
    const auto chooseIn = [&](const std::string& caption, bool* shown) {
        WhenModal([&, caption, shown](HWND wnd) {
            TPopupMenu* menu = TPopupMenu::ActiveMenu();
            ASSERT_NE(menu, nullptr);
            if (shown) *shown = ScreenDiffers(wnd) == 0 && DarkOnScreen(wnd, GetWindowRect(wnd)) > 50;
            for (int32_t i = 0; i < menu->Items()->Count(); ++i)
                if (menu->Items()->Items(i)->Caption() == caption) {
                    const TRect r = menu->ItemRect(i);
                    Click(ClientToScreen(wnd, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
                }
        });
    };
    bool shown = false;
    chooseIn("Sort &descending", &shown);
    SingleClick(CellCentre(kNumericCol, 0), 3);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Grid->SortColumn(), Grid->ColIndex(kNumericCol));
    EXPECT_TRUE(Grid->SortDescending());
    // The arrow stands in the header's right end: dark pixels there on the screen.
    const TRect header = Grid->CellBounds(kNumericCol, 0);
    const TRect arrow{header.Right - 16, header.Top + 2, header.Right - 2, header.Bottom - 2};
    const TPoint a = At(Grid, arrow.Left, arrow.Top), b = At(Grid, arrow.Right, arrow.Bottom);
    EXPECT_GE(DarkOnScreen(Form->Handle(), TRect{a.X, a.Y, b.X, b.Y}), 10);
    // Hide Date through the menu key, then show it again.
    const int32_t width = Grid->ColWidths(kDateCol);
    chooseIn("Date", nullptr);
    Key("Menu");
    EXPECT_EQ(Grid->ColWidths(kDateCol), 0);
    chooseIn("Date", nullptr);
    Key("Menu");
    EXPECT_EQ(Grid->ColWidths(kDateCol), width);
    SingleClick(CellCentre(kTreeCol, 0));
    EXPECT_EQ(Grid->SortColumn(), Grid->TreeColumn());
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

// Ctrl+Shift+F, then a text typed: the rows are the matches and the folders that hold them, and
// the field shows "N of M" in grey at its right end on the screen; Escape brings every row back
// with the current item kept.
TEST_F(DemoEndToEnd, FilterModeShowsTheMatchesWithTheirFoldersAndEscapeShowsAllAgain)
{
    const int32_t allRows = Grid->RowCount();
    SingleClick(CellCentre(kStringCol, Grid->FixedRows()));
    Key("Control_L+Shift_L+f");
    ASSERT_TRUE(Grid->FindFieldShown());
    ASSERT_TRUE(Grid->FindFieldFilters());
    TCustomEdit* field = Grid->FindField();
    // Grey pixels of the field's right part on the screen (the toggle left out): the count.
    const auto greyInStatus = [&] {
        std::vector<uint32_t> shown;
        int32_t w = 0, h = 0;
        if (!Sdl->ReadScreenPixels(Form->Handle(), shown, w, h)) return int64_t{-1};
        const TColor c = ColorToRGB(clGrayText);
        const uint32_t grey = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        const TPoint origin = field->ClientToScreen(TPoint{0, 0});
        const TRect me = GetWindowRect(Form->Handle());
        const int32_t textRight = field->Width() - field->Height();
        int64_t n = 0;
        for (int32_t y = 2; y < field->Height() - 2; ++y)
            for (int32_t x = textRight * 3 / 4; x < textRight - 2; ++x) {
                const int32_t lx = origin.X + x - me.Left, ly = origin.Y + y - me.Top;
                if (lx >= 0 && ly >= 0 && lx < w && ly < h) n += shown[size_t(ly) * size_t(w) + size_t(lx)] == grey;
            }
        return n;
    };
    EXPECT_EQ(greyInStatus(), 0);  // nothing typed, no count
    Type("item no 12");
    const std::string needle = "item no 12";
    const auto matches = [&](int32_t row) {
        std::string name(ItemAt(row).Name.View());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        return name.find(needle) != std::string::npos;
    };
    const int32_t rows = Grid->RowCount() - Grid->FixedRows();
    ASSERT_GT(rows, 1);
    ASSERT_LT(Grid->RowCount(), allRows);
    int32_t matched = 0;
    for (int32_t r = Grid->FixedRows(); r < Grid->RowCount(); ++r) {
        const bool match = matches(r);
        matched += match ? 1 : 0;
        // A row that does not match is a folder whose shown children follow it.
        if (!match) {
            EXPECT_TRUE(r + 1 < Grid->RowCount() && Grid->NodeAtRow(r + 1)->Parent() == Grid->NodeAtRow(r))
                << "row " << r << " neither matches nor holds a match";
        }
    }
    EXPECT_GT(matched, 1);
    // The count leaves out the root's row.
    EXPECT_EQ(Grid->FilterShownCount(), rows - (Grid->ItemIdAtRow(Grid->FixedRows()) == RootItemId ? 1 : 0));
    EXPECT_EQ(Grid->FilterTotalCount(), Form->Tree->NodeCount() - 1);
    EXPECT_TRUE(WaitFor([&] { return greyInStatus() > 20; })) << "no count drawn: " << greyInStatus();
    // A match further down is current when the whole tree comes back.
    Key("Down");
    const int32_t current = Grid->ItemIdAtRow(Grid->Row());
    EXPECT_TRUE(matches(Grid->Row()));
    Key("Escape");
    EXPECT_FALSE(Grid->FindFieldShown());
    EXPECT_EQ(Grid->RowCount(), allRows);
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), current);
    EXPECT_GE(Grid->Row(), Grid->FirstScrollRow());
    EXPECT_LE(Grid->Row(), Grid->LastShownRow());
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

// An item dragged by its name onto another folder moves there, with real pointer moves; a
// drag ended by Escape moves nothing.
TEST_F(DemoEndToEnd, AnItemIsDraggedIntoAnotherFolder)
{
    const int32_t leafRow = FirstLeafRow();
    ASSERT_GT(leafRow, 0);
    TVellTreeNode* leaf = Grid->NodeAtRow(leafRow);
    const int32_t leafId = leaf->Item()->GetId();
    // A folder that is not one of the leaf's ancestors, in view.
    int32_t folderRow = -1;
    for (int32_t r = Grid->FixedRows(); r < Grid->RowCount() && CellInView(kTreeCol, r) && folderRow < 0; ++r) {
        TVellTreeNode* n = Grid->NodeAtRow(r);
        bool ancestor = false;
        for (TVellTreeNode* p = leaf; p != nullptr; p = p->Parent()) ancestor = ancestor || p == n;
        if (n->HasChildren() && !ancestor) folderRow = r;
    }
    ASSERT_GT(folderRow, 0);
    const int32_t folderId = Grid->ItemIdAtRow(folderRow);
    const auto name = [&](int32_t row) {
        const TRect r = Grid->CellBounds(kTreeCol, row);
        return At(Grid, r.Right - 30, (r.Top + r.Bottom) / 2);
    };
    // Escape first: nothing moves.
    X->MoveTo(name(leafRow).X, name(leafRow).Y);
    X->Button(1, true);
    Settle();
    X->MoveTo(name(folderRow).X, name(folderRow).Y + 1);
    Settle();
    X->MoveTo(name(folderRow).X, name(folderRow).Y);
    Settle();
    EXPECT_TRUE(Grid->ItemDragActive());
    Key("Escape");
    X->Button(1, false);
    Settle();
    EXPECT_NE(leaf->Parent()->Item()->GetId(), folderId);
    Pump(600);
    Drag(name(leafRow), name(folderRow));
    EXPECT_FALSE(Grid->ItemDragActive());
    EXPECT_EQ(Form->Tree->FindNode(leafId)->Parent()->Item()->GetId(), folderId);
    EXPECT_EQ(Grid->ItemIdAtRow(Grid->Row()), leafId);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

// A refused value keeps the editor and its text; the button pressed meanwhile does nothing.
TEST_F(DemoEndToEnd, ARefusedValueStopsTheButtonPressedMeanwhile)
{
    const int32_t row = FirstLeafRow();
    const int32_t rows = Grid->RowCount();
    const int32_t old = ItemAt(row).NumericAttr;
    Edit(kNumericCol, row);
    Key("Control_L+a");
    Type("x");
    int boxes = 0;
    // The message box is expected here and answered with Return. A second box would go to
    // Unexpected, so the count can be 0 or 1.
    WhenModal([&](HWND) {
        ++boxes;
        Key("Return");
    });
    // Pressing the button makes the editor try to commit "x", which raises the box. The unchanged
    // row count then shows that the subtree was not removed.
    SingleClick(Centre(ButtonCaptioned("Remove Subtree")));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(Grid->RowCount(), rows);
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(Ed()->Text(), "x");
    EXPECT_EQ(ItemAt(row).NumericAttr, old);
    // Gives up the refused text; the editor could not be left by committing it.
    Key("Escape");
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

TEST_F(DemoEndToEnd, EveryButtonCheckBoxTheMarginBarAndBothSpinEditsWork)
{
    const int32_t row = FirstLeafRow();
    TVellTreeNode* leaf = Grid->NodeAtRow(row);
    const int32_t id = leaf->Item()->GetId();
    // Hiding, adding and moving items shift the rows, so the leaf is found by its id, which stays
    // the same.
    auto select = [&] {
        int32_t at = 1;
        while (at < Grid->RowCount() && Grid->ItemIdAtRow(at) != id) ++at;
        SingleClick(CellCentre(kStringCol, at));
        ASSERT_EQ(Grid->ItemIdAtRow(Grid->Row()), id);
    };
    select();
    SingleClick(Centre(ButtonCaptioned("Hide Item")));
    // The node is looked up anew by id after each click, so no node pointer is kept across a
    // change of the tree.
    EXPECT_TRUE(Form->Tree->FindNode(id)->Hidden());
    SingleClick(Centre(ButtonCaptioned("Unhide Item")));
    EXPECT_FALSE(Form->Tree->FindNode(id)->Hidden());
    SingleClick(Centre(ButtonCaptioned("Mark Subtree")));
    EXPECT_TRUE(Form->Tree->FindNode(id)->Marked());
    SingleClick(Centre(ButtonCaptioned("Unmark Subtree")));
    EXPECT_FALSE(Form->Tree->FindNode(id)->Marked());
    const int32_t rows = Grid->RowCount();
    SingleClick(Centre(ButtonCaptioned("Add Item")));
    EXPECT_EQ(Grid->RowCount(), rows + 1);
    SingleClick(Centre(ButtonCaptioned("Remove Subtree")));  // the new item
    EXPECT_EQ(Grid->RowCount(), rows);
    // Adding and removing an item moved the current row, so the leaf is selected again before it
    // is moved.
    select();
    const int32_t parent = Form->Tree->FindNode(id)->Parent()->Item()->GetId();
    // The leaf's index among its parent's children, or -1 if it is no longer there.
    auto position = [&] {
        TVellTreeNode* p = Form->Tree->FindNode(parent);
        for (int32_t i = 0; i < p->ChildCount(); ++i)
            if (p->ChildAt(i)->Item()->GetId() == id) return i;
        return -1;
    };
    const int32_t at = position();
    // The first child cannot go up, so it is moved down instead: 2 becomes 1, but 0 becomes 1. The
    // leaf needs a sibling for this.
    SingleClick(Centre(ButtonCaptioned(at > 0 ? "Move Item Up" : "Move Item Down")));
    EXPECT_EQ(position(), at > 0 ? at - 1 : at + 1);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);

    // Pairs a check box with the grid property it drives, so the test sees the grid change and not
    // just the tick.
    struct TBox {
        TCheckBox* Box;
        std::function<bool()> State;
    };
    const TBox boxes[] = {
        {Form->CheckBox3, [&] { return Grid->ShowTreeSigns(); }},
        {Form->NewStyleCheckBox, [&] { return Grid->NewStyleSigns(); }},
        {Form->CheckBox1, [&] { return Grid->ShowTreeLines(); }},
    };
    // Clicked twice, so both directions are tested and the grid looks as before for the checks
    // that follow.
    for (const TBox& b : boxes) {
        const bool was = b.State();
        SingleClick(Centre(b.Box));
        EXPECT_EQ(b.State(), !was) << b.Box->Caption();
        SingleClick(Centre(b.Box));
        EXPECT_EQ(b.State(), was) << b.Box->Caption();
    }
    // For these two the tick itself is what is checked, and it is left changed.
    for (TCheckBox* b : {Form->CheckBox2, Form->CheckBox4}) {
        const bool was = b->Checked();
        SingleClick(Centre(b));
        EXPECT_EQ(b->Checked(), !was) << b->Caption();
    }
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);

    const int32_t margin = Grid->TreeLevelMargin();
    TScrollBar* bar = Form->ScrollBar1;
    SingleClick(At(bar, bar->Width() - 5, bar->Height() / 2));  // its right arrow
    EXPECT_GT(Grid->TreeLevelMargin(), margin);

    // Expects a step of 1 and a value that is still below its maximum.
    for (TSpinEdit* spin : {Form->FixedSpinEdit, Form->FixSelSpinEdit}) {
        const int32_t value = spin->Value();
        SingleClick(At(spin, spin->Width() - 6, 4));  // the up button
        EXPECT_EQ(spin->Value(), value + 1) << spin->Name();
    }
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

TEST_F(DemoEndToEnd, AColumnIsSizedAndMovedByItsHeader)
{
    const int32_t width = Grid->ColWidths(kStringCol);
    const TRect header = Grid->CellBounds(kStringCol, 0);
    // Right is the first pixel past the cell, so Right - 1 is the last one of the header, where
    // the border is gripped.
    const TPoint border = Grid->ClientToScreen(TPoint{header.Right - 1, (header.Top + header.Bottom) / 2});
    Drag(border, TPoint{border.X + 30, border.Y});
    EXPECT_EQ(Grid->ColWidths(kStringCol), width + 30);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);

    const std::string caption = Form->CellText(nullptr, kStringCol, 0);
    // Both points are taken after the resize above, which has shifted the columns to the right.
    const TPoint from = CellCentre(kStringCol, 0);
    const TPoint to = CellCentre(kNumericCol + 1, 0);
    // Drops 10 pixels past the centre of the logical column, well beyond the column's own place.
    Drag(from, TPoint{to.X + 10, to.Y});
    // Another column must have moved up into the freed position.
    EXPECT_NE(Form->CellText(nullptr, kStringCol, 0), caption);
    EXPECT_EQ(ScreenDiffers(Form->Handle()), 0);
}

TEST_F(DemoEndToEnd, TheWindowGrowsAtItsFrameNeverBelowItsDesignSizeAndOpensWhereItWasLeft)
{
    const unsigned long window = X->FindWindow("TTreeDrawGrid Demo");
    ASSERT_NE(window, 0u);
    const TRect design = Form->BoundsRect();
    const int32_t gridWidth = Grid->Width(), gridHeight = Grid->Height();
    auto shownAs = [&](int w, int h) {
        return WaitFor([&] {
            int x = 0, y = 0, sw = 0, sh = 0;
            return X->WindowGeometry(window, x, y, sw, sh) && sw == w && sh == h;
        });
    };
    // Grown at its frame: the grid follows, and the screen shows it.
    X->ResizeWindow(window, design.Width() + 150, design.Height() + 80);
    ASSERT_TRUE(WaitFor([&] { return Form->Width() == design.Width() + 150; }));
    EXPECT_EQ(Grid->Width(), gridWidth + 150);
    EXPECT_EQ(Grid->Height(), gridHeight + 80);
    EXPECT_TRUE(WaitFor([&] { return ScreenDiffers(Form->Handle()) == 0; }));
    // Shrunk below its design size: it comes back to it.
    X->ResizeWindow(window, 100, 80);
    EXPECT_TRUE(shownAs(design.Width(), design.Height()));
    EXPECT_TRUE(WaitFor([&] { return Form->BoundsRect().Width() == design.Width(); })) << Form->BoundsRect().Width();

    // Moved and grown, then closed: the next run opens it there, as large.
    const std::string state = "/tmp/tdg_e2e_window_state_" + std::to_string(getpid());
    std::remove(state.c_str());
    DemoStartOptions.StateFile = state;
    Form->SetBounds(210, 160, design.Width() + 60, design.Height() + 40);
    Settle();
    App.reset();
    StartDemo();
    const unsigned long again = X->FindWindow("TTreeDrawGrid Demo");
    ASSERT_NE(again, 0u);
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(WaitFor([&] { return X->WindowGeometry(again, x, y, w, h) && x == 210 && y == 160; }))
        << x << ", " << y;
    EXPECT_EQ(w, design.Width() + 60);
    EXPECT_EQ(h, design.Height() + 40);
    EXPECT_EQ(Grid->Width(), gridWidth + 60);
    App.reset();
    std::remove(state.c_str());
}

// Maximized, closed and started again: it comes back maximized, and restoring it gives the
// normal bounds it had. With a window manager running the manager sizes it (its frame taken
// off); without one the window fills the screen.
TEST_F(DemoEndToEnd, TheWindowComesBackMaximizedAndRestoresToItsNormalBounds)
{
    const TRect design = Form->BoundsRect();
    const std::string state = "/tmp/tdg_e2e_maximized_state_" + std::to_string(getpid());
    std::remove(state.c_str());
    DemoStartOptions.StateFile = state;
    const TRect normal = Bounds(150, 120, design.Width() + 30, design.Height() + 20);
    Form->SetBoundsRect(normal);
    Settle();
    Form->SetWindowState(wsMaximized);
    ASSERT_TRUE(WaitFor([&] { return Form->Width() > normal.Width() + 100; })) << Form->Width();
    const TRect maximized = Form->BoundsRect();
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    App.reset();
    StartDemo();
    const unsigned long window = X->FindWindow("TTreeDrawGrid Demo");
    ASSERT_NE(window, 0u);
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(WaitFor([&] { return X->WindowGeometry(window, x, y, w, h) && w == maximized.Width() && h == maximized.Height(); }))
        << w << " x " << h;
    EXPECT_EQ(Form->WindowState(), wsMaximized);
    EXPECT_EQ(Grid->Width(), 439 + maximized.Width() - design.Width());
    Form->SetWindowState(wsNormal);
    EXPECT_TRUE(WaitFor([&] { return X->WindowGeometry(window, x, y, w, h) && w == normal.Width() && h == normal.Height(); }))
        << w << " x " << h;
    // The place too: a window manager's frame goes around the window, never moves it.
    EXPECT_TRUE(WaitFor([&] { return X->WindowGeometry(window, x, y, w, h) && x == normal.Left && y == normal.Top; }))
        << x << ", " << y;
    EXPECT_EQ(Form->BoundsRect(), normal);
    App.reset();
    std::remove(state.c_str());
}

TEST_F(DemoEndToEnd, AStateThatCannotBeSavedIsToldInABoxOverTheWindowWhenItCloses)
{
    // The state's folder is a file.
    const std::string blocker = "/tmp/tdg_e2e_blocker_" + std::to_string(getpid());
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    DemoStartOptions.StateFile = blocker + "/state";
    DemoStartOptions.TellStateErrorsInBox = true;
    const TRect window = GetWindowRect(Form->Handle());
    std::string told;
    TRect box;
    WhenModal([&](HWND modal) {
        auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(modal));
        ASSERT_NE(form, nullptr);
        if (auto* message = dynamic_cast<TControl*>(form->FindComponent("Message"))) told = message->Caption();
        box = GetWindowRect(modal);
        auto* ok = dynamic_cast<TControl*>(form->FindComponent("OK"));
        ASSERT_NE(ok, nullptr);
        Click(Centre(ok));
    });
    X->RequestClose(X->FindWindow("TTreeDrawGrid Demo"));
    ASSERT_TRUE(WaitFor([&] { return Application->Terminated() || Application->MainForm() == nullptr; }));
    App.reset();  // the window goes: the state is written, and cannot be
    std::remove(blocker.c_str());
    EXPECT_NE(told.find(DemoStartOptions.StateFile), std::string::npos) << told;
    EXPECT_NE(told.find("Not a directory"), std::string::npos) << told;
    EXPECT_EQ((box.Left + box.Right) / 2, (window.Left + window.Right) / 2);
}

TEST_F(DemoEndToEnd, ClosingTheWindowEndsTheProgram)
{
    const unsigned long window = X->FindWindow("TTreeDrawGrid Demo");
    ASSERT_NE(window, 0u);
    // Takes the way of a title bar's close box, through the X server, instead of calling the
    // form's Close.
    X->RequestClose(window);
    // Either sign will do: the application has been told to end, or its main form is already gone.
    EXPECT_TRUE(WaitFor([&] { return Application->Terminated() || Application->MainForm() == nullptr; }));
}
