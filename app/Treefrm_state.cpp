// The main window's remembered state: a file of independent sections.
//   "TVellTree"  the tree's own: open, marked, hidden, the arranged orders
//   "TForm1"     the window: the grid's columns (widths at 96 pixels per inch since version 2;
//                version 1 held screen pixels of a scale-1 run), the layout controls, the sort,
//                the current cell; since version 2 the window's place and size
//   "TDemoItems" what the user did to the items: the id counter, the generated items removed,
//                every edited or added item with all its values
//   "TDemoKept"  the saved flags of nodes the writing run did not have (a lazy folder never
//                opened, another --levels), so that no run drops what it does not hold
// Files of earlier versions end after "TForm1" or hold "TDemoTexts" (names and Strings only).
//
// Reading checks each section on its own (Parse*), reports a damaged or foreign one in a line
// naming it and skips it, and then applies the sound ones (Treefrm_state_apply.cpp) in the order
// they depend on each other: items, tree, window. Writing replaces the file as a whole.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/StateFile.h"
#include "app/Treefrm.h"
#include "app/Treefrm_state.h"
#include "platform/core/Exception.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "tree/SectionStreams.h"

namespace fs = std::filesystem;

TDemoStartOptions DemoStartOptions;

namespace {

constexpr const char* kWindowSection = "TForm1";
constexpr int32_t kWindowVersion = 3;
constexpr const char* kTextsSection = "TDemoTexts";  // read only
constexpr const char* kItemsSection = "TDemoItems";
constexpr int32_t kItemsVersion = 1;
constexpr const char* kKeptSection = "TDemoKept";
constexpr int32_t kKeptVersion = 1;
constexpr int32_t kMaxColumnWidth = 10000;
// The kinds of records of the items' section.
constexpr int32_t kEditedItem = 0, kAddedItem = 1, kTextsOnlyItem = 2;

bool ReadStrictBoolean(TReader& r)
{
    const TValueType t = r.NextValue();
    if (t != vaTrue && t != vaFalse) throw EStateError("a flag is not true or false");
    return r.ReadBoolean();
}

int32_t ReadInRange(TReader& r, int32_t lo, int32_t hi, const char* what)
{
    const int32_t v = r.ReadInteger();
    if (v < lo || v > hi)
        throw EStateError(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " +
                          std::to_string(hi));
    return v;
}

// (id, Opened, Marked, Hidden) records until the end of the list.
void ReadFlagRecords(TReader& r, std::vector<TForm1::TSavedFlags>& flags)
{
    r.ReadListBegin();
    while (!r.EndOfList()) {
        TForm1::TSavedFlags f;
        f.Id = r.ReadInteger();
        f.Opened = ReadStrictBoolean(r);
        f.Marked = ReadStrictBoolean(r);
        f.Hidden = ReadStrictBoolean(r);
        flags.push_back(f);
    }
    r.ReadListEnd();
}

}  // namespace

void WriteFlagRecord(TWriter& w, const TForm1::TSavedFlags& f)
{
    w.WriteInteger(f.Id);
    w.WriteBoolean(f.Opened);
    w.WriteBoolean(f.Marked);
    w.WriteBoolean(f.Hidden);
}

namespace {

void ParseWindow(TReader& r, int32_t version, const TForm1& form, TSavedWindow& state)
{
    const TTreeDrawGrid& grid = *form.TreeDrawGrid1;
    r.ReadListBegin();
    const int32_t cols = grid.ColCount();
    ReadInRange(r, cols, cols, "the column count");
    std::vector<bool> seen(size_t(cols), false);
    for (int32_t c = 0; c < cols; ++c) {
        const int32_t logical = ReadInRange(r, 0, cols - 1, "a column index");
        if (seen[size_t(logical)]) throw EStateError("column " + std::to_string(logical) + " comes twice");
        seen[size_t(logical)] = true;
        state.ColOrder.push_back(logical);
        state.ColWidths.push_back(ReadInRange(r, 0, kMaxColumnWidth, "a column width"));
    }
    state.LevelMargin = ReadInRange(r, form.ScrollBar1->Min(), form.ScrollBar1->Max(), "the level margin");
    state.TreeLines = ReadStrictBoolean(r);
    state.HiddenShown = ReadStrictBoolean(r);
    state.TreeSigns = ReadStrictBoolean(r);
    state.GridLines = ReadStrictBoolean(r);
    state.NewStyle = ReadStrictBoolean(r);
    state.FixedCols =
        ReadInRange(r, form.FixedSpinEdit->MinValue(), form.FixedSpinEdit->MaxValue(), "the fixed columns");
    state.FixSelCols =
        ReadInRange(r, form.FixSelSpinEdit->MinValue(), form.FixSelSpinEdit->MaxValue(), "the fixed-selectable columns");
    // Past the attributes: by the names.
    state.SortAttr = ReadInRange(r, TDemoTree::kNoSort, grid.AttrsCount(), "the sort column");
    state.SortDescending = ReadStrictBoolean(r);
    // The current item need not exist any more: it is looked up when applied.
    state.CurrentItem = r.ReadInteger();
    state.CurrentCol = ReadInRange(r, 0, cols - 1, "the current column");
    state.FirstRow = ReadInRange(r, 0, MaxTreeItems, "the first row");
    if (version >= 2) {
        constexpr int32_t kFar = 1 << 20;
        state.HasBounds = true;
        state.Bounds.Left = ReadInRange(r, -kFar, kFar, "the window's left");
        state.Bounds.Top = ReadInRange(r, -kFar, kFar, "the window's top");
        state.Bounds.Right = state.Bounds.Left + ReadInRange(r, 1, kFar, "the window's width");
        state.Bounds.Bottom = state.Bounds.Top + ReadInRange(r, 1, kFar, "the window's height");
        state.Maximized = ReadStrictBoolean(r);
    }
    if (version >= 3) {
        state.SecondarySortAttr = ReadInRange(r, TDemoTree::kNoSort, grid.AttrsCount(), "the second sort column");
        state.SecondarySortDescending = ReadStrictBoolean(r);
        const int32_t hidden = ReadInRange(r, 0, cols, "the hidden column count");
        for (int32_t i = 0; i < hidden; ++i) {
            const int32_t logical = ReadInRange(r, 0, cols - 1, "a hidden column");
            if (logical == grid.TreeColumn() || (grid.Marking() && logical == grid.MarkingColumn()))
                throw EStateError("column " + std::to_string(logical) + " cannot be hidden");
            for (const auto& h : state.HiddenColumns)
                if (h.first == logical) throw EStateError("hidden column " + std::to_string(logical) + " comes twice");
            state.HiddenColumns.emplace_back(logical, ReadInRange(r, 0, kMaxColumnWidth, "a hidden column's width"));
        }
    }
    r.ReadListEnd();
}

void ParseSavedItem(TReader& r, TForm1::TSavedItem& item)
{
    item.Id = r.ReadInteger();
    // What the record holds: an edited item's values, an added item's, or (from a file that kept
    // no more) an edited item's name and String only.
    const int32_t kind = ReadInRange(r, kEditedItem, kTextsOnlyItem, "an item's kind");
    item.Added = kind == kAddedItem;
    item.TextsOnly = kind == kTextsOnlyItem;
    item.ParentId = r.ReadInteger();
    item.Name = r.ReadString();
    item.StringAttr = r.ReadString();
    item.NumericAttr = r.ReadInteger();
    item.LogicalAttr = ReadStrictBoolean(r);
    item.DateAttr = r.ReadDouble();
    item.ColourAttr = uint32_t(ReadInRange(r, 0, 0xFFFFFF, "a colour"));
}

void ParseItems(TReader& r, TSavedState& state)
{
    r.ReadListBegin();
    state.ItemCounter = ReadInRange(r, 0, INT32_MAX, "the id counter");
    r.ReadListBegin();
    while (!r.EndOfList()) state.Removed.push_back(r.ReadInteger());
    r.ReadListEnd();
    r.ReadListBegin();
    while (!r.EndOfList()) {
        TForm1::TSavedItem item;
        ParseSavedItem(r, item);
        if (item.Added && item.Id == RootItemId) throw EStateError("the root is listed as an added item");
        state.Items.push_back(std::move(item));
    }
    r.ReadListEnd();
    r.ReadListEnd();
}

// Names and Strings of edited items, as version 1 files kept them.
void ParseTexts(TReader& r, TSavedState& state)
{
    r.ReadListBegin();
    while (!r.EndOfList()) {
        TForm1::TSavedItem item;
        item.TextsOnly = true;
        item.Id = r.ReadInteger();
        item.Name = r.ReadString();
        item.StringAttr = r.ReadString();
        state.Items.push_back(std::move(item));
    }
    r.ReadListEnd();
}

// A section's head, read without knowing its name beforehand.
struct THead {
    std::string Name;
    int32_t Version = 0;
    int64_t ContentStart = 0, End = 0;
};

THead ReadHead(TStream& stream)
{
    THead h;
    const int64_t size = stream.Size();
    TReader r(stream);
    h.Name = r.ReadString();
    h.Version = r.ReadInteger();
    int32_t length = 0;
    r.ReadRaw(&length, 4);
    h.ContentStart = r.Position();
    h.End = h.ContentStart + length;
    if (length < 0 || h.End > size)
        throw EStateError("its length " + std::to_string(length) + " runs past the end of the file");
    return h;
}

// Each section the file may hold: the versions this program reads, how its content is read (into
// a state of its own) and how that joins what the other sections gave.
struct TSectionKind {
    const char* Name;
    int32_t Oldest, Newest;
    void (*Parse)(TReader& r, int32_t version, const TForm1& form, TSavedState& part);
    void (*Join)(TSavedState& part, int32_t version, TSavedState& state);
};

void ParseFlags(TReader& r, int32_t, const TForm1&, TSavedState& part) { ReadFlagRecords(r, part.Flags); }
void ParseWindowSection(TReader& r, int32_t v, const TForm1& form, TSavedState& part) { ParseWindow(r, v, form, part.Window); }
void ParseItemsSection(TReader& r, int32_t, const TForm1&, TSavedState& part) { ParseItems(r, part); }
void ParseTextsSection(TReader& r, int32_t, const TForm1&, TSavedState& part) { ParseTexts(r, part); }

// The tree's records come before the kept ones, whatever the order of the sections.
void JoinTree(TSavedState& part, int32_t version, TSavedState& state)
{
    state.HaveTree = true;
    state.TreeVersion = version;
    state.Flags.insert(state.Flags.begin(), part.Flags.begin(), part.Flags.end());
}
void JoinKept(TSavedState& part, int32_t, TSavedState& state)
{
    state.Flags.insert(state.Flags.end(), part.Flags.begin(), part.Flags.end());
}
void JoinWindow(TSavedState& part, int32_t, TSavedState& state)
{
    state.HaveWindow = true;
    state.Window = std::move(part.Window);
}
void JoinItems(TSavedState& part, int32_t, TSavedState& state)
{
    state.ItemCounter = std::max(state.ItemCounter, part.ItemCounter);
    state.Removed.insert(state.Removed.end(), part.Removed.begin(), part.Removed.end());
    for (TForm1::TSavedItem& item : part.Items) state.Items.push_back(std::move(item));
}

const TSectionKind kSections[] = {
    {kTreeSection, 1, kTreeVersion, ParseFlags, JoinTree},
    {kWindowSection, 1, kWindowVersion, ParseWindowSection, JoinWindow},
    {kTextsSection, 1, 1, ParseTextsSection, JoinItems},
    {kItemsSection, kItemsVersion, kItemsVersion, ParseItemsSection, JoinItems},
    {kKeptSection, kKeptVersion, kKeptVersion, ParseFlags, JoinKept},
};

// One section's content, checked in full before it joins the state; the reason it was skipped.
std::string ParseSection(TStream& stream, const THead& head, const TForm1& form, TSavedState& state)
{
    const TSectionKind* kind = nullptr;
    for (const TSectionKind& k : kSections)
        if (head.Name == k.Name) kind = &k;
    if (kind == nullptr) return "is not one this program knows";
    if (head.Version < kind->Oldest || head.Version > kind->Newest)
        return "has version " + std::to_string(head.Version) + ", which this program does not read";
    TSavedState part;
    try {
        stream.SetPosition(head.ContentStart);
        TReader r(stream);
        kind->Parse(r, head.Version, form, part);
        if (r.Position() != head.End) throw EStateError("it does not end where its length says");
    } catch (const std::exception& e) {
        return std::string("is damaged (") + e.what() + ")";
    }
    kind->Join(part, head.Version, state);
    return {};
}

}  // namespace

std::vector<std::string> ParseState(TStream& stream, const TForm1& form, TSavedState& state)
{
    std::vector<std::string> problems;
    if (stream.Size() == 0) problems.push_back("the file is empty");
    std::vector<std::string> seen;
    while (stream.Position() < stream.Size()) {
        const int64_t at = stream.Position();
        THead head;
        try {
            head = ReadHead(stream);
        } catch (const std::exception& e) {
            problems.push_back("the bytes from offset " + std::to_string(at) + " are no section (" + e.what() +
                               "); the rest of the file is skipped");
            break;
        }
        std::string why = std::find(seen.begin(), seen.end(), head.Name) != seen.end()
                              ? "comes a second time"
                              : ParseSection(stream, head, form, state);
        seen.push_back(head.Name);
        if (!why.empty()) problems.push_back("the section " + head.Name + " " + why + "; skipped");
        stream.SetPosition(head.End);
    }
    return problems;
}

std::string DefaultStateFile()
{
    // Relative values are to be ignored, as if unset.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/tdgdemo/state";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/tdgdemo/state";
    return {};
}

// ---- writing ------------------------------------------------------------------------------------

void TForm1::WriteState(TStream& stream)
{
    TSectionWriter sections(stream);
    Tree->WriteTree(sections);

    sections.BeginSection(kWindowSection, kWindowVersion);
    TWriter& w = *sections.Writer();
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    w.WriteListBegin();
    w.WriteInteger(grid.ColCount());
    for (int32_t c = 0; c < grid.ColCount(); ++c) {
        w.WriteInteger(grid.ColIndex(c) < 0 ? c : grid.ColIndex(c));
        w.WriteInteger(std::min(SizeToFile(grid.ColWidths(c)), kMaxColumnWidth));
    }
    w.WriteInteger(ScrollBar1->Position());
    for (TCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, NewStyleCheckBox}) w.WriteBoolean(box->Checked());
    w.WriteInteger(FixedSpinEdit->Value());
    w.WriteInteger(FixSelSpinEdit->Value());
    w.WriteInteger(SortAttr());
    w.WriteBoolean(grid.SortDescending());
    w.WriteInteger(grid.ItemIdAtRow(grid.Row()));
    w.WriteInteger(grid.Col());
    w.WriteInteger(grid.FirstScrollRow());
    const TRect bounds = RestoredBounds();
    w.WriteInteger(SizeToFile(bounds.Left));
    w.WriteInteger(SizeToFile(bounds.Top));
    w.WriteInteger(std::max(1, SizeToFile(bounds.Width())));
    w.WriteInteger(std::max(1, SizeToFile(bounds.Height())));
    w.WriteBoolean(WindowState() == wsMaximized);
    w.WriteInteger(SecondarySortAttr());
    w.WriteBoolean(grid.SecondarySortDescending());
    std::vector<int32_t> hidden;
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        if (grid.ColIndex(c) >= 0 && !grid.ColumnShown(grid.ColIndex(c))) hidden.push_back(grid.ColIndex(c));
    w.WriteInteger(int32_t(hidden.size()));
    for (int32_t logical : hidden) {
        w.WriteInteger(logical);
        w.WriteInteger(std::min(SizeToFile(grid.ShownColumnWidth(logical)), kMaxColumnWidth));
    }
    w.WriteListEnd();
    sections.EndSection();

    sections.BeginSection(kItemsSection, kItemsVersion);
    WriteItemsSection(*sections.Writer());
    sections.EndSection();

    sections.BeginSection(kKeptSection, kKeptVersion);
    TWriter& k = *sections.Writer();
    k.WriteListBegin();
    for (const TSavedFlags& f : FKeptFlags) {
        if (f.Applied || Tree->FindNode(f.Id) != nullptr) continue;
        WriteFlagRecord(k, f);
    }
    k.WriteListEnd();
    sections.EndSection();
}

void TForm1::WriteItemsSection(TWriter& w) const
{
    auto write = [&w](const TSavedItem& s) {
        w.WriteInteger(s.Id);
        w.WriteInteger(s.Added ? kAddedItem : s.TextsOnly ? kTextsOnlyItem : kEditedItem);
        w.WriteInteger(s.ParentId);
        w.WriteString(s.Name);
        w.WriteString(s.StringAttr);
        w.WriteInteger(s.NumericAttr);
        w.WriteBoolean(s.LogicalAttr);
        w.WriteDouble(s.DateAttr);
        w.WriteInteger(int32_t(s.ColourAttr & 0xFFFFFF));
    };
    w.WriteListBegin();
    w.WriteInteger(ItemCounter);
    w.WriteListBegin();
    for (int32_t id : FRemovedItems) w.WriteInteger(id);
    w.WriteListEnd();
    w.WriteListBegin();
    // The pending items of earlier runs and the edited and added items of this one, in id order.
    std::map<int32_t, TSavedItem> items = FPendingItems;
    std::set<int32_t> ids = FEditedItems;
    ids.insert(FAddedItems.begin(), FAddedItems.end());
    for (int32_t id : ids) {
        TVellTreeNode* node = Tree->FindNode(id);
        auto* item = node != nullptr ? dynamic_cast<TDemoTreeItem*>(node->Item()) : nullptr;
        if (item == nullptr) continue;
        TSavedItem& s = items[id];
        s.Id = id;
        s.Added = FAddedItems.count(id) != 0;
        s.TextsOnly = false;
        s.ParentId = item->ParentId;
        s.Name = item->Name;
        s.StringAttr = item->StringAttr;
        s.NumericAttr = int32_t(std::clamp<int64_t>(item->NumericAttr, INT32_MIN, INT32_MAX));
        s.LogicalAttr = item->LogicalAttr;
        s.DateAttr = item->DateAttr;
        s.ColourAttr = item->ColourAttr;
    }
    for (const auto& [id, s] : items) write(s);
    w.WriteListEnd();
    w.WriteListEnd();
}

void TForm1::ReportStateProblem(const std::string& line, bool inBox) const
{
    std::fprintf(stderr, "tdgdemo: %s\n", line.c_str());
    if (!inBox || !DemoStartOptions.TellStateErrorsInBox || Application == nullptr || !WindowSystemRunning()) return;
    try {
        MessageDlg("What you changed in this window could not be remembered: " + line + ".", mtError,
                   MsgDlgButtons({mbOK}));
    } catch (const std::exception& e) {
        // Standard error has it already.
    }
}

void TForm1::SaveStateFile(const std::string& file)
{
    try {
        TMemoryStream stream;
        WriteState(stream);
        RemoveStaleTemporaries(file);
        ReplaceFileAtomically(file, stream.Memory(), size_t(stream.Size()));
    } catch (const std::exception& e) {  // our stream errors and the file system's
        ReportStateProblem(std::string("could not write the state file ") + file + ": " + e.what(), true);
    }
}

// ---- reading ------------------------------------------------------------------------------------

std::vector<std::string> TForm1::ReadState(TStream& stream)
{
    TSavedState state;
    stream.SetPosition(0);
    std::vector<std::string> problems = ParseState(stream, *this, state);
    ApplySavedItems(state.ItemCounter, state.Removed, state.Items);
    if (state.HaveTree || !state.Flags.empty()) {
        try {
            if (state.TreeVersion == 1) {
                // The old one-list format moves nodes as it reads; it is read as it always was.
                stream.SetPosition(0);
                TSectionReader sections(stream);
                Tree->ReadTree(sections);
            } else {
                ApplySavedTree(state.Flags);
            }
        } catch (const std::exception& e) {
            problems.push_back(std::string("the section ") + kTreeSection + " could not be applied (" + e.what() + ")");
        }
    }
    Tree->RecalcAll();
    TreeDrawGrid1->RefreshTree();
    if (state.HaveWindow) ApplyWindowState(*this, state.Window);
    return problems;
}

void TForm1::LoadStateFile(const std::string& file)
{
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    TMemoryStream stream;
    try {
        TFileStream in(file, fmOpenRead);
        stream.CopyFrom(in, 0);
    } catch (const std::exception& e) {
        ReportStateProblem(std::string("could not read the state file ") + file + ": " + e.what(), false);
        return;
    }
    const std::vector<std::string> problems = ReadState(stream);
    if (problems.empty()) return;
    // Nothing the user had is lost: the file as it was stays beside the one this run writes.
    const std::string bad = file + ".bad";
    std::string kept = "kept as " + bad;
    try {
        ReplaceFileAtomically(bad, stream.Memory(), size_t(stream.Size()));
    } catch (const std::exception& e) {
        kept = std::string("it could not be kept (") + e.what() + ")";
    }
    for (const std::string& p : problems) ReportStateProblem("the state file " + file + ": " + p + "; " + kept, false);
}
