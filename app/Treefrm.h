#pragma once
// The main window's unit: the id counter shared by the sample generator and "Add Item", the
// generator of the sample items, and the main window TForm1.
//
// Where things live:
//   Treefrm_samples.cpp   ItemCounter, NextItemId, GenerateItems
//   Treefrm_form.cpp      the window: loading its stored form, creation and destruction, the
//                         sample tree
//   Treefrm_cells.cpp     the texts of the cells and the grid's draw-cell handler
//   Treefrm_handlers.cpp  the buttons and layout controls beside the grid
//   Treefrm_editing.cpp   in-place editing of the grid's cells
//   Treefrm_state.cpp     the state file: read at creation, written at destruction
//   Treefrm_state_apply.cpp  applying a read state to the items, the tree and the window
//
// The window is loaded from the form resource "TForm1"; the stored values of the controls
// reach the handlers by name. Its OnCreate (FormCreate) builds the model and the samples, its
// OnDestroy (FormDestroy) takes them down again, tree before manager.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DemoTree.h"
#include "platform/controls/Forms.h"
#include "platform/components/Streaming.h"
#include "treegrid/TreeGrd.h"

class TButton;
class TCheckBox;
class TGroupBox;
class TLabel;
class TScrollBar;
class TSpinEdit;

// 0 at program start; changed only by NextItemId, never reset, so ids are never reused.
extern int32_t ItemCounter;

int32_t NextItemId();

// Three new items below parentId, each with its own three below it, down to maxLevel; ids in
// depth-first pre-order. Every registered tree of the manager gets a node for each at once; the
// folders' sums are up to date when it returns (one bulk update of the manager).
// GenerateItems(manager, 5, 0, RootItemId) makes the demo's 1092 samples.
void GenerateItems(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId);
// How many items GenerateItems makes below one parent at level (1092 for level 0 of 5).
int32_t SampleSubtreeSize(int32_t maxLevel, int32_t level);
// Only the three children GenerateItems would make below parentId at level, with the same ids
// (so that a saved state finds them), leaving ItemCounter alone.
void GenerateChildItems(TVellTreeManager& treeManager, int32_t maxLevel, int32_t level, int32_t parentId);

// How the next main window starts. The program sets it before it creates the window; tests
// that leave it alone never read or write a state file.
struct TDemoStartOptions {
    // Only the root's children at first; the samples below an item are added when it first opens.
    bool Lazy = false;
    // The maxLevel of the sample tree, 0 to MaxSampleLevels: 5 gives the 1092 samples.
    int32_t Levels = 5;
    // Read when the window is created, written when it is destroyed; empty: neither.
    std::string StateFile;
    // A state file that cannot be written is also told in a message box (a desktop user sees
    // no standard error); off where nobody could answer the box.
    bool TellStateErrorsInBox = false;
};
extern TDemoStartOptions DemoStartOptions;

// $XDG_STATE_HOME/tdgdemo/state, or ~/.local/state/tdgdemo/state when that is unset; empty
// when neither gives an absolute path.
std::string DefaultStateFile();

// The deepest sample tree the demo builds (797,160 samples).
constexpr int32_t MaxSampleLevels = 11;

class TForm1 : public TForm {
public:
    // Loads the stored form; OnCreate runs afterwards (TCustomForm::Create, CreateForm).
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;
    std::string ClassName() const override { return "TForm1"; }

    // -- controls, assigned from the stored form --
    TTreeDrawGrid* TreeDrawGrid1 = nullptr;
    TGroupBox* GroupBox4 = nullptr;  // "Hiding:"
    TButton* Button7 = nullptr;
    TButton* Button8 = nullptr;
    TGroupBox* GroupBox2 = nullptr;  // "Marking:"
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TGroupBox* GroupBox1 = nullptr;  // "Items Management:"
    TButton* Button3 = nullptr;
    TButton* Button4 = nullptr;
    TButton* Button5 = nullptr;
    TButton* Button6 = nullptr;
    TGroupBox* GroupBox3 = nullptr;  // "Tree Layout:"
    TLabel* Label1 = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TCheckBox* CheckBox3 = nullptr;
    TCheckBox* NewStyleCheckBox = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TCheckBox* CheckBox4 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TSpinEdit* FixedSpinEdit = nullptr;
    TSpinEdit* FixSelSpinEdit = nullptr;

    // -- the model, from FormCreate to FormDestroy; the tree is declared last so that it
    // always goes before its manager --
    std::unique_ptr<TDemoTreeManager> TreeManager;
    std::unique_ptr<TDemoTree> Tree;

    // -- creation --
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    // Samples, sums, every third node hidden, then the grid follows the tree.
    void BuildSampleTree();
    // With DemoStartOptions.Lazy: the root's three samples, each waiting for its children.
    void BuildLazySampleTree();
    // Adds the samples below a node that waits for them (OnBeforeOpenNode in lazy mode).
    void TreeDrawGrid1BeforeOpenNode(TObject* Sender, TVellTreeNode* Node);

    // -- the window's size --
    // The grid grows with the window, the button column keeps to the right edge and the
    // layout controls to the bottom; the window is never smaller than its design size.
    void FormResize(TObject* Sender);

    // -- remembered state (Treefrm_state.cpp) --
    // The tree's, the window's, the items' and the kept flags' sections to a stream.
    void WriteState(TStream& stream);
    // Checks each section on its own and applies those that are sound; returns one line for
    // each section that was damaged or foreign (and skipped).
    std::vector<std::string> ReadState(TStream& stream);
    // Replaces file as a whole (StateFile.h). A failure is reported on standard error and, with
    // DemoStartOptions.TellStateErrorsInBox, in a message box naming the file and the reason.
    void SaveStateFile(const std::string& file);
    // A missing file is no error. Each damaged or foreign section is reported in one line on
    // standard error and skipped; the others apply, and the file is kept as <file>.bad.
    void LoadStateFile(const std::string& file);
    // Lazy tree: what the state holds for the children just added below node (items removed,
    // edited or added by the user, the flags of nodes this run did not have when it started).
    void ApplyStateToLoadedChildren(TVellTreeNode* node);

    // What the state keeps of an item the user edited or added.
    struct TSavedItem {
        int32_t Id = 0;
        bool Added = false;     // made by Add Item; ParentId is then where it goes
        bool TextsOnly = false;  // from a file that kept only names and Strings
        int32_t ParentId = 0;
        std::string Name, StringAttr;
        int32_t NumericAttr = 0;
        bool LogicalAttr = true;
        double DateAttr = 0;
        uint32_t ColourAttr = 0xFFFFFF;
    };
    // A node's saved flags.
    struct TSavedFlags {
        int32_t Id = 0;
        bool Opened = false, Marked = false, Hidden = false;
        bool Applied = false;  // given to a node since
    };

    // -- cell content --
    // The text of a display cell; node is the row's node (none for the header row).
    std::string CellText(TVellTreeNode* node, int32_t col, int32_t row) const;
    // What copying puts on the clipboard: the cell texts, the colour as #RRGGBB.
    void TreeDrawGrid1GetCopyText(TObject* Sender, int32_t ACol, int32_t ARow, std::string& Text);
    // What find and typing compare: the item's name.
    void TreeDrawGrid1GetNodeText(TObject* Sender, TVellTreeNode* VellTreeNode, std::string& Text);
    void TreeDrawGrid1DrawCell(TObject* Sender, int32_t ACol, int32_t ARow, int32_t AColIndex, int32_t ARowIndex,
                               TRect ARect, TFixSelGridDrawState AState, TColor ItemColor,
                               TVellTreeNode* VellTreeNode);

    // -- in-place editing of the grid's cells (display coordinates) --
    // The marking column is never edited, a folder's Numeric neither (with an error box).
    void TreeDrawGrid1GetCellEditable(TObject* Sender, int32_t ACol, int32_t ARow, bool& Editable);
    // Pasted values are checked as the column's editor would check them.
    void TreeDrawGrid1CheckCellValue(TObject* Sender, int32_t ACol, int32_t ARow, const std::string& Value, bool& Valid,
                                     std::string& Reason);
    void TreeDrawGrid1GetEditText(TObject* Sender, int32_t ACol, int32_t ARow, std::string& Value);
    void TreeDrawGrid1GetEditButtonType(TObject* Sender, int32_t ACol, int32_t ARow, TEditButtonType& ButtonType);
    void TreeDrawGrid1GetEditorEnabled(TObject* Sender, int32_t ACol, int32_t ARow, bool& Enabled);
    void TreeDrawGrid1SetEditorProperties(TObject* Sender, int32_t ACol, int32_t ARow,
                                          TCellInplaceEdit*& InplaceEditor);
    // Stores a confirmed value in the row's item, then sums and grid follow; a value that does
    // not convert is shown in an error box and refused.
    void TreeDrawGrid1EditorStop(TObject* Sender, int32_t ACol, int32_t ARow, const std::string& Value,
                                 bool Confirmed, bool& Valid);
    // The spin buttons and the ellipsis (Set Date, Set Colour) change only the editor.
    void TreeDrawGrid1EditUpClick(TObject* Sender, int32_t Col, int32_t Row);
    void TreeDrawGrid1EditDownClick(TObject* Sender, int32_t Col, int32_t Row);
    void TreeDrawGrid1EditButtonClick(TObject* Sender, int32_t Col, int32_t Row);

    // -- sorting: the grid's own (a header click cycles ascending, descending, arranged order;
    // Shift+click a second key; the header's menu); the demo compares the values --
    void TreeDrawGrid1CompareNodes(TObject* Sender, int32_t ALogicalCol, TVellTreeNode* A, TVellTreeNode* B,
                                   int32_t& Result);
    // The attribute the grid sorts by (TDemoTree::kNoSort for none), AttrsCount for the names.
    int32_t SortAttr() const;
    // Sorts by an attribute, the names (AttrsCount) or nothing (kNoSort).
    void SortByAttr(int32_t attr, bool descending);

    // -- buttons: they act on the grid's current row --
    void Button1Click(TObject* Sender);  // Mark Subtree
    void Button2Click(TObject* Sender);  // Unmark Subtree
    void Button3Click(TObject* Sender);  // Add Item
    void Button4Click(TObject* Sender);  // Remove Subtree
    void Button5Click(TObject* Sender);  // Move Item Up
    void Button6Click(TObject* Sender);  // Move Item Down
    void Button7Click(TObject* Sender);  // Hide Item
    void Button8Click(TObject* Sender);  // Unhide Item

    // -- tree layout --
    void ScrollBar1Change(TObject* Sender);      // Tree Level Margin
    void CheckBox1Click(TObject* Sender);        // Show Tree Lines
    void CheckBox2Click(TObject* Sender);        // Show Hidden Items
    void CheckBox3Click(TObject* Sender);        // Show Tree Signs
    void CheckBox4Click(TObject* Sender);        // Show Grid Lines
    void NewStyleCheckBoxClick(TObject* Sender);  // New style tree signs
    void FixedSpinEditChange(TObject* Sender);   // Fixed Columns
    void FixSelSpinEditChange(TObject* Sender);  // Fix. Sel. Columns

private:
    // The stored values of the check boxes and spin edits raise their events while the form
    // loads, before the model and the control fields exist: those changes are not the user's.
    bool ModelReady() const { return Tree != nullptr && TreeDrawGrid1 != nullptr; }

    // The state's parts that need the window's private lists (Treefrm_state.cpp).
    void ApplySavedItems(int32_t counter, const std::vector<int32_t>& removed, std::vector<TSavedItem>& items);
    bool AttachSavedItem(const TSavedItem& saved);
    void ApplySavedTree(const std::vector<TSavedFlags>& flags);
    void WriteItemsSection(TWriter& w) const;
    void ReportStateProblem(const std::string& line, bool inBox) const;

    TFormBindings<TForm1> FBindings;
    // The client size and the bounds of the parts that follow it, as designed (and scaled).
    struct TDesignLayout {
        TSize Client;
        TRect Grid, Hiding, Marking, Items, Layout;
    };
    std::unique_ptr<TDesignLayout> FDesign;
    // The items whose values the user has edited, and those the user added: the state keeps
    // their values.
    std::set<int32_t> FEditedItems;
    std::set<int32_t> FAddedItems;
    // Generated items the user removed: a later run removes them again.
    std::set<int32_t> FRemovedItems;
    // Saved items this run has not made (yet): a lazy folder not loaded, another --levels. Kept
    // as they were and written back, so that no run drops what it does not have.
    std::map<int32_t, TSavedItem> FPendingItems;
    // The saved flags of nodes this run did not have when it read the state, by id; given to
    // a lazy folder's children when they come, the others written back.
    std::vector<TSavedFlags> FKeptFlags;
};
