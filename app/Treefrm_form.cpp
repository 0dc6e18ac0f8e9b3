// The main window: its stored form, its creation and destruction handlers and the sample tree.
#include <algorithm>
#include <string>

#include "app/Treefrm.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"

namespace {
// The handlers' errors reach the application's default error display, which is a message box
// once the dialogs unit is linked in; this reference links it into every program with this
// window.
[[gnu::used]] void (*const kLinkMessageDialogs)(const std::string&) = &ShowMessage;
}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner), FBindings(this)
{
    FBindings.Handler("FormCreate", &TForm1::FormCreate)
        .Handler("FormDestroy", &TForm1::FormDestroy)
        .Handler("TreeDrawGrid1DrawCell", &TForm1::TreeDrawGrid1DrawCell)
        .Handler("TreeDrawGrid1GetCellEditable", &TForm1::TreeDrawGrid1GetCellEditable)
        .Handler("TreeDrawGrid1GetEditText", &TForm1::TreeDrawGrid1GetEditText)
        .Handler("TreeDrawGrid1GetEditButtonType", &TForm1::TreeDrawGrid1GetEditButtonType)
        .Handler("TreeDrawGrid1GetEditorEnabled", &TForm1::TreeDrawGrid1GetEditorEnabled)
        .Handler("TreeDrawGrid1SetEditorProperties", &TForm1::TreeDrawGrid1SetEditorProperties)
        .Handler("TreeDrawGrid1EditorStop", &TForm1::TreeDrawGrid1EditorStop)
        .Handler("TreeDrawGrid1EditUpClick", &TForm1::TreeDrawGrid1EditUpClick)
        .Handler("TreeDrawGrid1EditDownClick", &TForm1::TreeDrawGrid1EditDownClick)
        .Handler("TreeDrawGrid1EditButtonClick", &TForm1::TreeDrawGrid1EditButtonClick)
        .Handler("Button1Click", &TForm1::Button1Click)
        .Handler("Button2Click", &TForm1::Button2Click)
        .Handler("Button3Click", &TForm1::Button3Click)
        .Handler("Button4Click", &TForm1::Button4Click)
        .Handler("Button5Click", &TForm1::Button5Click)
        .Handler("Button6Click", &TForm1::Button6Click)
        .Handler("Button7Click", &TForm1::Button7Click)
        .Handler("Button8Click", &TForm1::Button8Click)
        .Handler("ScrollBar1Change", &TForm1::ScrollBar1Change)
        .Handler("CheckBox1Click", &TForm1::CheckBox1Click)
        .Handler("CheckBox2Click", &TForm1::CheckBox2Click)
        .Handler("CheckBox3Click", &TForm1::CheckBox3Click)
        .Handler("CheckBox4Click", &TForm1::CheckBox4Click)
        .Handler("NewStyleCheckBoxClick", &TForm1::NewStyleCheckBoxClick)
        .Handler("FixedSpinEditChange", &TForm1::FixedSpinEditChange)
        .Handler("FixSelSpinEditChange", &TForm1::FixSelSpinEditChange);
    FBindings.Field("TreeDrawGrid1", TreeDrawGrid1)
        .Field("GroupBox4", GroupBox4)
        .Field("Button7", Button7)
        .Field("Button8", Button8)
        .Field("GroupBox2", GroupBox2)
        .Field("Button1", Button1)
        .Field("Button2", Button2)
        .Field("GroupBox1", GroupBox1)
        .Field("Button3", Button3)
        .Field("Button4", Button4)
        .Field("Button5", Button5)
        .Field("Button6", Button6)
        .Field("GroupBox3", GroupBox3)
        .Field("Label1", Label1)
        .Field("ScrollBar1", ScrollBar1)
        .Field("CheckBox3", CheckBox3)
        .Field("NewStyleCheckBox", NewStyleCheckBox)
        .Field("CheckBox2", CheckBox2)
        .Field("CheckBox1", CheckBox1)
        .Field("CheckBox4", CheckBox4)
        .Field("Label2", Label2)
        .Field("Label3", Label3)
        .Field("FixedSpinEdit", FixedSpinEdit)
        .Field("FixSelSpinEdit", FixSelSpinEdit);
    LoadFormFromResource(*this, "TForm1", &FBindings);
}

TForm1::~TForm1()
{
    // Normally FormDestroy has done this already; the grid must not keep a tree that is gone.
    FormDestroy(this);
}

void TForm1::FormCreate(TObject*)
{
    TreeManager = std::make_unique<TDemoTreeManager>();
    Tree = std::make_unique<TDemoTree>(*TreeManager);
    Tree->SetUseArrangedOrder(true);
    TreeDrawGrid1->AttachTree(Tree.get());
    TreeDrawGrid1->SetSortOnHeaderClick(true);
    TreeDrawGrid1->SetItemDragging(true);
    TreeDrawGrid1->SetCellHints(true);
    TreeDrawGrid1->OnCompareNodes = [this](TObject* sender, int32_t col, TVellTreeNode* a, TVellTreeNode* b,
                                           int32_t& result) { TreeDrawGrid1CompareNodes(sender, col, a, b, result); };
    TreeDrawGrid1->OnCheckCellValue = [this](TObject* sender, int32_t col, int32_t row, const std::string& value,
                                             bool& valid, std::string& reason) {
        TreeDrawGrid1CheckCellValue(sender, col, row, value, valid, reason);
    };
    TreeDrawGrid1->OnGetCopyText = [this](TObject* sender, int32_t col, int32_t row, std::string& text) {
        TreeDrawGrid1GetCopyText(sender, col, row, text);
    };
    TreeDrawGrid1->OnGetNodeText = [this](TObject* sender, TVellTreeNode* node, std::string& text) {
        TreeDrawGrid1GetNodeText(sender, node, text);
    };
    if (DemoStartOptions.Lazy)
        BuildLazySampleTree();
    else
        BuildSampleTree();
    if (TreeDrawGrid1->Marking())
        TreeDrawGrid1->SetColWidths(TreeDrawGrid1->MarkingColumn(), TreeDrawGrid1->RowHeights(0));
    ScrollBar1Change(ScrollBar1);
    FDesign = std::make_unique<TDesignLayout>(TDesignLayout{{ClientWidth(), ClientHeight()},
                                                            TreeDrawGrid1->BoundsRect(), GroupBox4->BoundsRect(),
                                                            GroupBox2->BoundsRect(), GroupBox1->BoundsRect(),
                                                            GroupBox3->BoundsRect()});
    SetWindowMinTrackSize(Handle(), TSize{Width(), Height()});
    OnResize = [this](TObject* sender) { FormResize(sender); };
    if (!DemoStartOptions.StateFile.empty()) LoadStateFile(DemoStartOptions.StateFile);
}

void TForm1::FormResize(TObject*)
{
    if (FDesign == nullptr || TreeDrawGrid1 == nullptr) return;
    const int32_t dx = std::max(0, ClientWidth() - FDesign->Client.cx);
    const int32_t dy = std::max(0, ClientHeight() - FDesign->Client.cy);
    auto place = [](TControl* c, const TRect& r, int32_t left, int32_t top, int32_t wider, int32_t taller) {
        c->SetBounds(r.Left + left, r.Top + top, r.Width() + wider, r.Height() + taller);
    };
    place(TreeDrawGrid1, FDesign->Grid, 0, 0, dx, dy);
    place(GroupBox4, FDesign->Hiding, dx, 0, 0, 0);
    place(GroupBox2, FDesign->Marking, dx, 0, 0, 0);
    place(GroupBox1, FDesign->Items, dx, 0, 0, 0);
    place(GroupBox3, FDesign->Layout, 0, dy, dx, 0);
}

void TForm1::FormDestroy(TObject*)
{
    if (ModelReady() && !DemoStartOptions.StateFile.empty()) SaveStateFile(DemoStartOptions.StateFile);
    // The grid lets go first: it may still paint, and it must not reach a destroyed tree.
    if (TreeDrawGrid1 != nullptr && TreeDrawGrid1->AttachedTree() != nullptr) TreeDrawGrid1->AttachTree(nullptr);
    // The tree unregisters from its manager, which must still exist; the manager then
    // destroys the items.
    Tree.reset();
    TreeManager.reset();
    FDesign.reset();
}

void TForm1::BuildSampleTree()
{
    GenerateItems(*TreeManager, DemoStartOptions.Levels, 0, RootItemId);
    // Nodes are in id order, the root first, so these are the samples 1, 4, 7, ..., 1090.
    for (int32_t i = 0; i < Tree->NodeCount(); ++i)
        if (i % 3 == 1) Tree->NodeAt(i)->SetHidden(true);
    TreeDrawGrid1->RefreshTree();
}

void TForm1::BuildLazySampleTree()
{
    // The ids the full tree would use are kept free for the samples still to come.
    ItemCounter = std::max(ItemCounter, SampleSubtreeSize(DemoStartOptions.Levels, 0));
    TreeDrawGrid1->OnBeforeOpenNode = [this](TObject* sender, TVellTreeNode* node) {
        TreeDrawGrid1BeforeOpenNode(sender, node);
    };
    Tree->RootNode()->SetChildrenToLoad(true);
    Tree->RootNode()->OpenNode();
    TreeDrawGrid1->RefreshTree();
}

void TForm1::TreeDrawGrid1BeforeOpenNode(TObject*, TVellTreeNode* Node)
{
    if (!Node->ChildrenToLoad()) return;
    const int32_t level = Node->NodeLevel();
    GenerateChildItems(*TreeManager, DemoStartOptions.Levels, level, Node->Item()->GetId());
    // Each sample as the full tree has it: every third hidden, folders down to the last level.
    // Items added while the folder waited (ids above the samples') stay as they were added.
    const int32_t lastSampleId = SampleSubtreeSize(DemoStartOptions.Levels, 0);
    for (int32_t i = 0; i < Node->ChildCount(); ++i) {
        TVellTreeNode* child = Node->ChildAt(i);
        const int32_t id = child->Item()->GetId();
        if (id > lastSampleId) continue;
        if (id % 3 == 1) child->SetHidden(true);
        if (level < DemoStartOptions.Levels) child->SetChildrenToLoad(true);
    }
    ApplyStateToLoadedChildren(Node);
    // The new children's sums and the ancestors above them; the rest of the tree is unchanged.
    Node->RecalcData();
}
