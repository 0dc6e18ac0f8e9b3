// The main window's remembered state: a file of three sections, the tree's own ("TVellTree":
// open, marked, hidden, arranged order), the window's ("TForm1": the grid's columns, the
// layout controls, the sort, the current cell) and the texts the user gave items
// ("TDemoTexts": id, name and String of each, their bytes as they are). A file without the
// last one, as earlier runs wrote it, is read as one with no texts.
//
// Reading checks the whole file before anything of it is applied, so that a damaged or
// foreign file leaves the window as it would start without one; such a file is moved aside
// to <file>.bad. Writing goes to <file>.tmp, renamed over the file once complete.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/Treefrm.h"
#include "platform/core/Exception.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "tree/SectionStreams.h"

namespace fs = std::filesystem;

TDemoStartOptions DemoStartOptions;

namespace {

constexpr const char* kTreeSection = "TVellTree";
constexpr int32_t kTreeVersion = 2;
constexpr const char* kWindowSection = "TForm1";
constexpr int32_t kWindowVersion = 1;
constexpr const char* kTextsSection = "TDemoTexts";
constexpr int32_t kTextsVersion = 1;
// Lazily loaded children that were open: each round loads one more level.
constexpr int kMaxLoadRounds = 64;

// What the window's section holds, read in full before any of it is applied.
struct TWindowState {
    std::vector<int32_t> ColOrder;   // logical index of every display column
    std::vector<int32_t> ColWidths;  // width of every display column
    int32_t LevelMargin = 0;
    bool TreeLines = false, HiddenShown = false, TreeSigns = false, GridLines = false, NewStyle = false;
    int32_t FixedCols = 0, FixSelCols = 0;
    int32_t SortAttr = TDemoTree::kNoSort;
    bool SortDescending = false;
    int32_t CurrentItem = RootItemId, CurrentCol = 0, FirstRow = 0;
};

struct TItemTexts {
    int32_t Id = 0;
    std::string Name, StringAttr;
};

class EStateError : public Exception {
public:
    using Exception::Exception;
};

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

// The stream must stand exactly at the open section's end.
void ExpectSectionEnd(TSectionReader& sections, const char* name)
{
    if (sections.Stream().Position() != sections.ContentStart() + sections.SectionLength())
        throw EStateError(std::string("the section ") + name + " does not end where its length says");
}

// The tree section's records, without applying them.
void CheckTreeSection(TSectionReader& sections)
{
    const int32_t v = sections.OpenSection(kTreeSection, kTreeVersion);
    if (v < 0) {
        sections.CloseSection(true);
        throw EStateError("it does not begin with the tree's section");
    }
    if (v == 1 || v == 2) {
        TReader& r = *sections.Reader();
        r.ReadListBegin();
        while (!r.EndOfList()) {
            r.ReadInteger();
            for (int k = 0; k < 3; ++k) ReadStrictBoolean(r);
        }
        r.ReadListEnd();
    }
    sections.CloseSection(true);
    if (v == kTreeVersion) ExpectSectionEnd(sections, kTreeSection);
}

}  // namespace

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
        w.WriteInteger(grid.ColWidths(c));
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
    w.WriteListEnd();
    sections.EndSection();
    sections.BeginSection(kTextsSection, kTextsVersion);
    TWriter& t = *sections.Writer();
    t.WriteListBegin();
    for (int32_t id : FEditedTexts) {
        TVellTreeNode* node = Tree->FindNode(id);
        auto* item = node != nullptr ? dynamic_cast<TDemoTreeItem*>(node->Item()) : nullptr;
        if (item == nullptr) continue;  // deleted since
        t.WriteInteger(id);
        t.WriteString(item->Name);
        t.WriteString(item->StringAttr);
    }
    t.WriteListEnd();
    sections.EndSection();
}

void TForm1::SaveStateFile(const std::string& file)
{
    const std::string temp = file + ".tmp";
    try {
        const fs::path dir = fs::path(file).parent_path();
        if (!dir.empty()) fs::create_directories(dir);
        {
            TFileStream stream(temp, fmCreate);
            WriteState(stream);
        }
        fs::rename(temp, file);
    } catch (const std::exception& e) {  // our stream errors and the file system's
        std::error_code ignored;
        fs::remove(temp, ignored);
        std::fprintf(stderr, "tdgdemo: could not write the state file %s: %s\n", file.c_str(), e.what());
    }
}

// ---- reading ------------------------------------------------------------------------------------

namespace {

// Reads the window's section into state, checking every value against what the window takes.
// False when the section has another version (it is then skipped).
bool ReadWindowSection(TSectionReader& sections, const TForm1& form, TWindowState& state)
{
    const int32_t v = sections.OpenSection(kWindowSection, kWindowVersion);
    if (v < 0) {
        sections.CloseSection(false);
        throw EStateError("the window's section is missing");
    }
    if (v != kWindowVersion) {
        sections.CloseSection(false);
        return false;
    }
    const TTreeDrawGrid& grid = *form.TreeDrawGrid1;
    TReader& r = *sections.Reader();
    r.ReadListBegin();
    const int32_t cols = grid.ColCount();
    ReadInRange(r, cols, cols, "the column count");
    std::vector<bool> seen(size_t(cols), false);
    for (int32_t c = 0; c < cols; ++c) {
        const int32_t logical = ReadInRange(r, 0, cols - 1, "a column index");
        if (seen[size_t(logical)]) throw EStateError("column " + std::to_string(logical) + " comes twice");
        seen[size_t(logical)] = true;
        state.ColOrder.push_back(logical);
        state.ColWidths.push_back(ReadInRange(r, 0, 10000, "a column width"));
    }
    state.LevelMargin = ReadInRange(r, form.ScrollBar1->Min(), form.ScrollBar1->Max(), "the level margin");
    state.TreeLines = ReadStrictBoolean(r);
    state.HiddenShown = ReadStrictBoolean(r);
    state.TreeSigns = ReadStrictBoolean(r);
    state.GridLines = ReadStrictBoolean(r);
    state.NewStyle = ReadStrictBoolean(r);
    state.FixedCols = ReadInRange(r, form.FixedSpinEdit->MinValue(), form.FixedSpinEdit->MaxValue(), "the fixed columns");
    state.FixSelCols =
        ReadInRange(r, form.FixSelSpinEdit->MinValue(), form.FixSelSpinEdit->MaxValue(), "the fixed-selectable columns");
    // Past the attributes: by the names.
    state.SortAttr = ReadInRange(r, TDemoTree::kNoSort, grid.AttrsCount(), "the sort column");
    state.SortDescending = ReadStrictBoolean(r);
    // The current item need not exist any more: it is looked up when applied.
    state.CurrentItem = r.ReadInteger();
    state.CurrentCol = ReadInRange(r, 0, cols - 1, "the current column");
    state.FirstRow = ReadInRange(r, 0, MaxTreeItems, "the first row");
    r.ReadListEnd();
    sections.CloseSection(false);
    ExpectSectionEnd(sections, kWindowSection);
    return true;
}

// Reads the texts' section, when one follows, into texts. Any bytes are a text; the items
// need not exist any more (those that do not are left out when applied).
void ReadTextsSection(TSectionReader& sections, std::vector<TItemTexts>& texts)
{
    if (sections.Stream().Position() == sections.Stream().Size()) return;  // written before texts were kept
    const int32_t v = sections.OpenSection(kTextsSection, kTextsVersion);
    if (v < 0) {
        sections.CloseSection(false);
        throw EStateError("something follows the window's section");
    }
    if (v != kTextsVersion) {
        sections.CloseSection(false);
        return;
    }
    TReader& r = *sections.Reader();
    r.ReadListBegin();
    while (!r.EndOfList()) {
        TItemTexts t;
        t.Id = r.ReadInteger();
        t.Name = r.ReadString();
        t.StringAttr = r.ReadString();
        texts.push_back(std::move(t));
    }
    r.ReadListEnd();
    sections.CloseSection(false);
    ExpectSectionEnd(sections, kTextsSection);
}

}  // namespace

void TForm1::ReadState(TStream& stream)
{
    // 1. Check everything.
    TWindowState state;
    std::vector<TItemTexts> texts;
    bool haveWindow = false;
    {
        TSectionReader sections(stream);
        CheckTreeSection(sections);
        haveWindow = ReadWindowSection(sections, *this, state);
        ReadTextsSection(sections, texts);
        if (stream.Position() != stream.Size()) throw EStateError("something follows the texts' section");
    }
    // 2. The tree. Children still to load that the state has open are loaded and the state
    // read again, so that it reaches them too.
    for (int round = 0;; ++round) {
        stream.SetPosition(0);
        TSectionReader sections(stream);
        Tree->ReadTree(sections);
        std::vector<TVellTreeNode*> waiting;
        for (int32_t i = 0; i < Tree->NodeCount(); ++i)
            if (Tree->NodeAt(i)->Opened() && Tree->NodeAt(i)->ChildrenToLoad()) waiting.push_back(Tree->NodeAt(i));
        if (waiting.empty() || round == kMaxLoadRounds) break;
        for (TVellTreeNode* n : waiting) {
            n->SetChildrenToLoad(true);
            n->OpenNode();
        }
    }
    // 3. The texts, before the window's sort orders by them.
    for (const TItemTexts& t : texts) {
        TVellTreeNode* node = Tree->FindNode(t.Id);
        auto* item = node != nullptr ? dynamic_cast<TDemoTreeItem*>(node->Item()) : nullptr;
        if (item == nullptr) continue;
        item->Name = t.Name;
        item->StringAttr = t.StringAttr;
        FEditedTexts.insert(t.Id);
    }
    TreeDrawGrid1->RefreshTree();
    if (!haveWindow) return;
    // 4. The window: the controls through their own events, as a user's change would go.
    TTreeDrawGrid& grid = *TreeDrawGrid1;
    for (int32_t c = 0; c < grid.ColCount(); ++c) {
        int32_t from = c;
        while (from < grid.ColCount() && (grid.ColIndex(from) < 0 ? from : grid.ColIndex(from)) != state.ColOrder[size_t(c)])
            ++from;
        grid.MoveColumn(from, c);
    }
    for (int32_t c = 0; c < grid.ColCount(); ++c) grid.SetColWidths(c, state.ColWidths[size_t(c)]);
    ScrollBar1->SetPosition(state.LevelMargin);
    CheckBox1->SetChecked(state.TreeLines);
    CheckBox2->SetChecked(state.HiddenShown);
    CheckBox3->SetChecked(state.TreeSigns);
    CheckBox4->SetChecked(state.GridLines);
    NewStyleCheckBox->SetChecked(state.NewStyle);
    FixedSpinEdit->SetValue(state.FixedCols);
    FixSelSpinEdit->SetValue(state.FixSelCols);
    if (state.SortAttr != TDemoTree::kNoSort) SortByAttr(state.SortAttr, state.SortDescending);
    grid.SelectItem(state.CurrentItem);
    if (state.CurrentCol >= grid.FixedCols()) grid.SetSelection({state.CurrentCol, grid.Row(), state.CurrentCol, grid.Row()});
    if (state.FirstRow >= grid.FixedRows() && state.FirstRow < grid.RowCount()) grid.SetFirstScrollRow(state.FirstRow);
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
        std::fprintf(stderr, "tdgdemo: could not read the state file %s: %s\n", file.c_str(), e.what());
        return;
    }
    stream.SetPosition(0);
    try {
        ReadState(stream);
    } catch (const std::exception& e) {
        const std::string bad = file + ".bad";
        fs::rename(file, bad, ec);
        std::fprintf(stderr, "tdgdemo: the state file %s is damaged or not ours (%s); %s, starting without it\n",
                     file.c_str(), e.what(),
                     ec ? "it could not be moved aside" : ("kept as " + bad).c_str());
    }
}
