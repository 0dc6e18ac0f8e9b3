// The demo monkey: what it does to the main window (Step and its kinds of event), how it answers
// modal loops, and the recount of the tree after every event.
#include "tests/app/DemoMonkey.h"

#include <sstream>
#include <vector>

#include "grid/CellInplaceEdit.h"
#include "platform/controls/Forms.h"
#include "platform/windows/Windows.h"

namespace {

// Messages a user may meet; any other box tells of a fault.
bool IsUserError(const std::string& m)
{
    // The size test must come first: with a message shorter than the tail, the unsigned
    // subtraction would wrap and compare would throw std::out_of_range.
    const auto ends = [&](const std::string& tail) {
        return m.size() >= tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Fixed messages must match whole. Conversion errors quote the user's text, so only the
    // opening quote and the tail are compared: "'12a' is not a valid integer value" passes
    // whatever stands between the quotes. An empty message matches nothing.
    return m == "This parameter may be edited for a leaf item only" || m == "Unable to remove the root node" ||
           m == "The item is on first position within its level" ||
           m == "The item is on last position within its level" || m == "You cannot hide the Root folder" ||
           (!m.empty() && m.front() == '\'' && (ends("' is not a valid integer value") || ends("' is not a valid date"))) ||
           m.rfind("Cannot paste ", 0) == 0;  // a refused paste names what it refused
}

// The cast is unchecked, so every item in the tree must be a TDemoTreeItem.
int64_t NumericOf(const TVellTreeNode& n) { return static_cast<const TDemoTreeItem*>(n.Item())->NumericAttr; }

// Takes null, so the failure messages can name a missing node as "none".
std::string Id(const TVellTreeNode* n) { return n == nullptr ? "none" : std::to_string(n->Item()->GetId()); }

// The visible order as the open and shown states give it, from the root down.
void ExpectedVisible(TVellTreeNode* n, std::vector<TVellTreeNode*>& out)
{
    // Pre-order: a node goes in before its children, which makes its index in out the expected
    // visible index. Whether n itself is shown is for the caller to test; the root goes in
    // untested.
    out.push_back(n);
    // A closed node stands for its whole subtree. The test also stops at a ShownChildCount of -1,
    // which the recount accepts without comparing it.
    if (!n->Opened() || n->ShownChildCount() <= 0) return;
    for (int32_t i = 0; i < n->ChildCount(); ++i)
        if (n->ChildAt(i)->IsShown()) ExpectedVisible(n->ChildAt(i), out);
}

// Folder sums over every node reachable from the root.
std::string CheckSums(const TVellTreeNode* n)
{
    // A leaf's number is input, not a result, so there is nothing to compare.
    if (!n->HasChildren()) return {};
    // Summed in 64 bits: two children at 2147483647 give 4294967294, which an int32_t could not
    // hold.
    int64_t sum = 0;
    for (int32_t i = 0; i < n->ChildCount(); ++i) {
        sum += NumericOf(*n->ChildAt(i));
        // Children are checked before the node's own sum, so the message names the lowest folder
        // that is wrong and not an ancestor that merely inherits the error. The recursion needs a
        // tree without cycles, which RecountDemoTree has established by then.
        if (std::string e = CheckSums(n->ChildAt(i)); !e.empty()) return e;
    }
    if (sum != NumericOf(*n))
        return "node " + Id(n) + ": Numeric " + std::to_string(NumericOf(*n)) + ", its children sum to " +
               std::to_string(sum);
    return {};
}

// Gathers the visible descendants of parent with an area, depth first, without parent itself. A
// hidden or empty container is skipped together with all it holds, since nothing in it could be
// hit.
void CollectControls(TWinControl* parent, std::vector<TControl*>& out)
{
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible() || c->Width() <= 0 || c->Height() <= 0) continue;
        out.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c)) CollectControls(w, out);
    }
}

// Cell input, good and bad. 2147483647 and -2147483648 are the limits of int32_t and 2147483648 is
// one past them; \xc3\xa9 is a two-byte UTF-8 character. Entries are picked by index, so adding or
// reordering any changes what a given seed replays.
const char* const kFragments[] = {"7", "-3", "x", "12a", "2147483647", "2147483648", "-2147483648", "0",
                                  "Yes", "No", "1.2.2021", "31.12.1999", "99.99.x", "New name", "\xc3\xa9t\xc3\xa9",
                                  "  ", "$1F", "0x10", "\b\b", "abc def"};
// Picked by index like the fragments, so the order belongs to what a seed replays. Letters and
// digits are their own virtual key codes.
const uint16_t kKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_TAB,
                          VK_RETURN, VK_ESCAPE, VK_F2, VK_F4, VK_INSERT, VK_DELETE, VK_BACK, VK_SPACE,
                          VK_ADD, VK_SUBTRACT, VK_MULTIPLY, 'A', 'N', 'Y', '5'};

}  // namespace

// The order of the checks matters: links and cycles come first because CheckSums and
// ExpectedVisible recurse through the children and would not end on a cycle. The grid comes last,
// compared with a visible order already proved against the tree. The first fault found is
// returned.
std::string RecountDemoTree(TForm1& form)
{
    TVellTree& tree = *form.Tree;
    TTreeDrawGrid& grid = *form.TreeDrawGrid1;
    TVellTreeManager& manager = *form.TreeManager;
    if (tree.NodeCount() != manager.ItemCount())
        return std::to_string(tree.NodeCount()) + " nodes for " + std::to_string(manager.ItemCount()) + " items";
    for (int32_t k = 0; k < tree.NodeCount(); ++k) {
        TVellTreeNode* n = tree.NodeAt(k);
        // Compares the pointers, not the ids: a second item with the same id would be caught here.
        if (manager.FindItem(n->Item()->GetId()) != n->Item()) return "node " + Id(n) + " has not its own item";
        // Asks the parent for the child's position and reads that position back, so both
        // directions of the link must agree. Nodes without a parent are passed over.
        if (TVellTreeNode* p = n->Parent(); p != nullptr && p->ChildAt(p->PositionOfChild(n)) != n)
            return "node " + Id(n) + " is not among the children of its parent " + Id(p);
    }
    TVellTreeNode* root = tree.RootNode();
    if (root == nullptr) return "no root node";
    // The counts of the tree the root reaches (a removed item's children leave it, detached,
    // and nothing keeps their counts any more).
    std::vector<TVellTreeNode*> reached{root};
    // Breadth first over a list that grows while it is read, hence the index: push_back may move
    // the storage and would invalidate an iterator.
    for (size_t k = 0; k < reached.size(); ++k) {
        TVellTreeNode* n = reached[k];
        int32_t shown = 0, marked = 0;
        for (int32_t i = 0; i < n->ChildCount(); ++i) {
            TVellTreeNode* c = n->ChildAt(i);
            if (c == nullptr || c->Parent() != n) return "child " + std::to_string(i) + " of " + Id(n) + " links elsewhere";
            // A tree reaches each node once, so a list longer than NodeCount has met some node
            // twice. Without this stop a cycle would feed the loop forever.
            if (reached.size() > size_t(tree.NodeCount())) return "the children of " + Id(n) + " lead round in a cycle";
            reached.push_back(c);
            shown += c->IsShown() ? 1 : 0;
            // The child's mark plus its own count of marks below: a marked child with MarkedCount
            // 2 adds 3. The child's count is taken on trust here and checked when its turn in the
            // list comes.
            marked += (c->Marked() ? 1 : 0) + c->MarkedCount();
        }
        if (n->ShownChildCount() != -1 && n->ShownChildCount() != shown)
            return "node " + Id(n) + ": ShownChildCount " + std::to_string(n->ShownChildCount()) + ", shown children " +
                   std::to_string(shown);
        if (n->MarkedCount() != marked)
            return "node " + Id(n) + ": MarkedCount " + std::to_string(n->MarkedCount()) + ", marked below " +
                   std::to_string(marked);
        // ShownDescendantCount is not checked: hiding a node while hidden items are concealed
        // lowers its ancestors' count by one only, by design, until the next whole recount.
    }
    if (std::string e = CheckSums(root); !e.empty()) return e;
    std::vector<TVellTreeNode*> visible;
    ExpectedVisible(root, visible);
    const int32_t count = tree.VisibleCount();
    if (count != int32_t(visible.size()))
        return "VisibleCount " + std::to_string(count) + ", the open and shown states give " +
               std::to_string(visible.size());
    // Visible node i belongs at row i + FixedRows: with one fixed row and 5 visible nodes RowCount
    // must be 6.
    if (grid.RowCount() != count + grid.FixedRows())
        return "RowCount " + std::to_string(grid.RowCount()) + " for " + std::to_string(count) + " visible nodes";
    for (int32_t i = 0; i < count; ++i) {
        // The tree's answer and the grid's are compared separately with the expected node, so the
        // message tells which of the two is out of step.
        if (tree.VisibleNode(i) != visible[size_t(i)])
            return "visible node " + std::to_string(i) + " is " + Id(tree.VisibleNode(i)) + ", expected " +
                   Id(visible[size_t(i)]);
        if (grid.NodeAtRow(i + grid.FixedRows()) != visible[size_t(i)])
            return "row " + std::to_string(i + grid.FixedRows()) + " shows " +
                   Id(grid.NodeAtRow(i + grid.FixedRows())) + ", expected " + Id(visible[size_t(i)]);
    }
    if (TCellInplaceEdit* editor = grid.InplaceEditor();
        editor != nullptr && IsWindowVisible(editor->Handle()) && grid.NodeAtRow(grid.RowIndex(grid.Row())) == nullptr)
        return "the editor is open on row " + std::to_string(grid.Row()) + ", which shows no node";
    if (grid.Row() < 0 || grid.Row() >= grid.RowCount() || grid.Col() >= grid.ColCount())
        return "current cell " + std::to_string(grid.Col()) + ", " + std::to_string(grid.Row()) + " outside the grid";
    return {};
}

// ---- the run ------------------------------------------------------------------------------------

TDemoMonkey::TDemoMonkey(uint32_t seed) : FRandom(seed)
{
    // The counter is global and outlives a run. Set back before the form is created, it gives new
    // items the same ids each time, which replaying a seed depends on.
    ItemCounter = 0;
    TApplication::SetErrorDisplay(nullptr);
    FApp = std::make_unique<TApplication>(nullptr);
    FApp->CreateForm(FForm);
    FForm->Show();
    // Set before the pending messages run, so a modal window opened by them is answered too.
    FDriver.OnModal([this](HWND modal) { AnswerModal(modal); });
    FDriver.RunUntilIdle();
}

TDemoMonkey::~TDemoMonkey()
{
    // The handler holds this, so it goes before the application is taken down; a window opened
    // during shutdown then no longer reaches AnswerModal.
    FDriver.OnModal(nullptr);
    FApp.reset();
}

// Callers note an action before doing it, so the one that fails is the last in the report. Actions
// inside modal windows carry the number of the event that opened them. Only the latest 40 are
// kept.
void TDemoMonkey::Note(const std::string& action)
{
    FLast.push_back(std::to_string(FEvents) + ": " + action);
    if (FLast.size() > 40) FLast.pop_front();
}

// The parameter is a total, not an increment, because FEvents lives on between calls: Run(100)
// followed by Run(250) plays 150 more events.
std::string TDemoMonkey::Run(int32_t events)
{
    std::string failure;
    for (; FEvents < events && failure.empty(); ++FEvents) {
        try {
            Step();
        } catch (const Exception& e) {
            failure = "an error escaped to the test: " + e.Message();
        }
        // An escaped error takes precedence, then what AnswerModal stored, then the recount, which
        // runs only when the event itself went well.
        if (failure.empty()) failure = FFailure;
        if (failure.empty()) failure = RecountDemoTree(*FForm);
    }
    if (failure.empty()) return {};
    std::ostringstream report;
    // The loop has already counted the failing event: a failure in event 12 leaves FEvents at 13,
    // and 12 is the number Note wrote beside its actions.
    report << "after event " << FEvents - 1 << ": " << failure << "\nlast actions:";
    for (const std::string& a : FLast) report << "\n  " << a;
    return report.str();
}

TPoint TDemoMonkey::RandomPointIn(const TControl* c)
{
    // Offsets run from 0 to the size less one. Braces are evaluated left to right, so X is always
    // drawn before Y.
    return c->ClientToScreen(TPoint{Random(std::max(1, c->Width())), Random(std::max(1, c->Height()))});
}

TKeyModifier TDemoMonkey::RandomModifiers()
{
    if (!Chance(15)) return kmNone;
    const TKeyModifier choice[] = {kmShift, kmCtrl, kmAlt, kmShift | kmCtrl};
    return choice[Random(4)];
}

// One draw from 0 to 99 against rising limits; each share is the gap to the limit before. A 45 is
// not below 40 but below 52, so it drags: 12 events in 100. The remaining 4 in 100 only let time
// pass.
void TDemoMonkey::Step()
{
    const int32_t kind = Random(100);
    if (kind < 18) ClickSomeControl();
    else if (kind < 40) ClickGrid();
    else if (kind < 52) DragOverGrid();
    else if (kind < 58) TurnWheel();
    else if (kind < 78) PressKey();
    else if (kind < 88) TypeSomething();
    else if (kind < 96) UseEditor();
    else {
        const int32_t ms = Random(800);
        Note("wait " + std::to_string(ms) + " ms");
        FDriver.Advance(uint64_t(ms));
    }
}

// The list is gathered anew for each event, as the one before may have shown, hidden or resized
// controls. It needs at least one visible control to pick from.
void TDemoMonkey::ClickSomeControl()
{
    std::vector<TControl*> controls;
    CollectControls(FForm, controls);
    TControl* c = controls[size_t(Random(int32_t(controls.size())))];
    const TPoint p = RandomPointIn(c);
    const TKeyModifier mods = RandomModifiers();
    Note("click " + c->Name() + " (" + c->ClassName() + ") at " + std::to_string(p.X) + "," + std::to_string(p.Y) +
         " mods " + std::to_string(unsigned(mods)));
    FDriver.Click(p, Chance(8) ? TMouseButton::Right : TMouseButton::Left, mods);
}

void TDemoMonkey::ClickGrid()
{
    TTreeDrawGrid* grid = FForm->TreeDrawGrid1;
    // Mostly the marking and tree columns, where the tree's own clicks are.
    TPoint client{Random(grid->Width()), Random(grid->Height())};
    // The other 60 % still fall anywhere: in a grid 700 wide, 40 % plus 60 % of 140/700 puts 52 %
    // of the clicks at X below 140. The min keeps the point inside a narrower grid.
    if (Chance(40)) client.X = Random(std::min(grid->Width(), 140));
    const TPoint p = grid->ClientToScreen(client);
    const TKeyModifier mods = RandomModifiers();
    const bool twice = Chance(12);
    Note(std::string(twice ? "double-click" : "click") + " grid at " + std::to_string(client.X) + "," +
         std::to_string(client.Y) + " mods " + std::to_string(unsigned(mods)));
    if (twice) FDriver.DoubleClick(p, TMouseButton::Left, mods);
    else FDriver.Click(p, Chance(6) ? TMouseButton::Right : TMouseButton::Left, mods);
}

void TDemoMonkey::DragOverGrid()
{
    TTreeDrawGrid* grid = FForm->TreeDrawGrid1;
    const int32_t header = grid->RowHeights(0);
    // The header row (sizing and moving columns) or the rows (marking, selecting).
    const bool onHeader = Chance(40);
    // With a header of 20 and a height of 300, Y falls in 0 to 19 for the header and 20 to 299 for
    // the rows.
    TPoint from{Random(grid->Width()), onHeader ? Random(std::max(1, header)) : header + Random(grid->Height() - header)};
    if (!onHeader && Chance(50)) from.X = Random(20);
    Note(std::string("drag on the ") + (onHeader ? "header" : "rows") + " from " + std::to_string(from.X) + "," +
         std::to_string(from.Y));
    FDriver.MouseMove(grid->ClientToScreen(from));
    FDriver.MouseDown(grid->ClientToScreen(from));
    TPoint at = from;
    // One to five moves; the count is drawn once, at the start.
    for (int32_t n = 1 + Random(5); n > 0; --n) {
        // Along the header X wanders by up to 80 either way and may pass the edges by 20, while Y
        // stays put. Over the rows each move jumps anywhere, up to 20 beyond the sides and 30
        // beyond top and bottom, so the drag also leaves the grid with the button down.
        if (onHeader) at.X = std::clamp(at.X + Random(161) - 80, -20, grid->Width() + 20);
        else at = TPoint{Random(grid->Width() + 40) - 20, Random(grid->Height() + 60) - 30};
        FDriver.MouseMove(grid->ClientToScreen(at));
        if (Chance(30)) FDriver.Advance(uint64_t(Random(200)));
    }
    // Released where the last move ended, even outside the grid, so no event starts with the
    // button still held.
    FDriver.MouseUp(grid->ClientToScreen(at));
}

void TDemoMonkey::TurnWheel()
{
    std::vector<TControl*> controls;
    CollectControls(FForm, controls);
    const TControl* c = Chance(60) ? FForm->TreeDrawGrid1 : controls[size_t(Random(int32_t(controls.size())))];
    // Whole notches of 120 from -2 to 2, at times with half a notch more: -120 becomes -60. Zero
    // can come up as well.
    const int32_t delta = (Random(5) - 2) * 120 + (Chance(10) ? 60 : 0);
    Note("wheel " + std::to_string(delta) + " over " + c->Name());
    FDriver.Wheel(RandomPointIn(c), delta, Chance(20) ? kmCtrl : kmNone);
}

void TDemoMonkey::PressKey()
{
    const uint16_t key = kKeys[Random(int32_t(std::size(kKeys)))];
    TKeyModifier mods = RandomModifiers();
    if (key == VK_DOWN && Chance(10)) mods = kmAlt;  // drops a list down
    if (key == VK_SPACE && Chance(30)) mods = kmCtrl;  // marks in the grid
    Note("key " + std::to_string(key) + " mods " + std::to_string(unsigned(mods)));
    FDriver.KeyPress(key, mods);
}

void TDemoMonkey::TypeSomething()
{
    std::string text = kFragments[Random(int32_t(std::size(kFragments)))];
    if (Chance(25)) text += "\r";
    Note("type \"" + text + "\"");
    FDriver.TypeText(text);
}

// Works over two events: with no editor on screen it tries to open one, and a later event that
// finds it open clicks inside it.
void TDemoMonkey::UseEditor()
{
    TTreeDrawGrid* grid = FForm->TreeDrawGrid1;
    TCellInplaceEdit* editor = grid->InplaceEditor();
    if (editor == nullptr || !IsWindowVisible(editor->Handle())) {
        // A cell of the current row picked at random (when it is on screen), then F2.
        const int32_t col = Random(grid->ColCount());
        const TRect cell = grid->CellBounds(col, grid->Row());
        Note("F2 on column " + std::to_string(col));
        if (cell.Right > cell.Left && cell.Bottom > cell.Top)
            FDriver.Click(grid->ClientToScreen(TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2}));
        // Pressed even when the cell was off screen and not clicked; F2 then acts on whatever cell
        // is current.
        FDriver.KeyPress(VK_F2);
        return;
    }
    // Its text, spin and ellipsis buttons, list and menu: a point inside it, mostly to the right.
    TPoint client{Random(editor->Width()), Random(editor->Height())};
    // The last 20 pixels, where the buttons are: 80 to 99 in an editor 100 wide. The max holds X
    // at 0 in one narrower than that.
    if (Chance(60)) client.X = std::max(0, editor->Width() - 1 - Random(20));
    Note("click the editor at " + std::to_string(client.X) + "," + std::to_string(client.Y));
    FDriver.Click(editor->ClientToScreen(client), Chance(15) ? TMouseButton::Right : TMouseButton::Left);
}

// Runs inside the modal loop, and its own clicks and keys may open a further window, which enters
// it again one level deeper. It judges the message, plays a few actions, then closes the window.
// Faults go to FFailure instead of being thrown, and Run reads them once Step has returned.
void TDemoMonkey::AnswerModal(HWND modal)
{
    ++FModals;
    ++FModalDepth;
    // Lowers the depth on every way out, the early returns and exceptions included.
    struct TDepth {
        int32_t& Depth;
        ~TDepth() { --Depth; }
    } depth{FModalDepth};
    auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(modal));
    if (form != nullptr)
        if (auto* message = dynamic_cast<TControl*>(form->FindComponent("Message"))) {
            Note("box \"" + message->Caption() + "\"");
            if (!IsUserError(message->Caption()) && FFailure.empty())
                FFailure = "an error box that no user should see: \"" + message->Caption() + "\"";
        }
    // The user lets go of the modifiers held for the action that opened the window.
    for (uint16_t vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
        if (GetAsyncKeyState(vk) < 0) FDriver.KeyUp(vk);
    // A modal result counts as closed, since the window may stay up until its loop sees it. The
    // window is tested first, so form is not read once its window is gone.
    const auto closed = [&] {
        return !IsWindow(modal) || !IsWindowVisible(modal) || (form != nullptr && form->ModalResult() != mrNone);
    };
    // A few actions inside the modal window (none when boxes are nested deep).
    const TRect r = GetWindowRect(modal);
    // Up to three actions. From the third level down there are none, which keeps boxes that open
    // boxes from nesting without end.
    for (int32_t n = FModalDepth > 2 ? 0 : Random(4); n > 0 && !closed(); --n) {
        if (Chance(60)) {
            const TPoint p{r.Left + Random(std::max(1, r.Width())), r.Top + Random(std::max(1, r.Height()))};
            Note("click in the modal window at " + std::to_string(p.X) + "," + std::to_string(p.Y));
            FDriver.Click(p);
        } else {
            const uint16_t key = kKeys[Random(int32_t(std::size(kKeys)))];
            // Enter and Escape are kept for the closing step below; drawing one here still uses up
            // an action.
            if (key == VK_ESCAPE || key == VK_RETURN) continue;
            Note("key " + std::to_string(key) + " in the modal window");
            FDriver.KeyPress(key);
        }
    }
    if (closed()) return;
    // Confirmed or cancelled: Enter takes the default answer, Escape must always close.
    const bool enter = Chance(40);
    Note(enter ? "Enter in the modal window" : "Escape in the modal window");
    FDriver.KeyPress(enter ? VK_RETURN : VK_ESCAPE);
    // Enter may be refused or go to a control that keeps it, so Escape follows if the window is
    // still there.
    if (!closed() && enter) FDriver.KeyPress(VK_ESCAPE);
    if (closed()) return;
    if (FFailure.empty()) {
        TWinControl* focus = TWinControl::FindControl(GetFocus());
        FFailure = "a modal window that Escape does not close: \"" + GetWindowText(modal) + "\" (the focus in " +
                   (focus != nullptr ? focus->Name() + " " + focus->ClassName() : std::string("no control")) +
                   ", focus window " + std::to_string(uintptr_t(GetFocus())) + ", active " +
                   std::to_string(uintptr_t(GetActiveWindow())) + ", modal " + std::to_string(uintptr_t(modal)) +
                   ", depth " + std::to_string(FModalDepth) + ", enabled " + std::to_string(IsWindowEnabled(modal)) + ")";
    }
    // The fault is recorded; the result is forced so that the modal loop can end and Run can
    // report.
    if (form != nullptr) form->SetModalResult(mrCancel);
}
