// The tree's saved state: the "TVellTree" section. Version 2 (written) lists, family by family
// depth-first, every node reachable from the root as (id, Opened, Marked, Hidden), children of
// a family in the arranged order; reading it restores the flags and every arranged order.
// Version 1 (read only) is the same records in one list, applied by moving each node after its
// nearest preceding sibling.
//
// Reading opens what the state has open the way any opening does: each node is announced
// before it opens (so folders that load their children on opening come back loaded), parents
// before children, and no node stays open below a closed one. In version 2 the nodes of a
// family open when the family is complete, before the next family (their children's) is read.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "tree/SectionStreams.h"
#include "tree/Velltree.h"
#include "tree/Velltree_walk.h"

namespace {
const char* const kSectionName = "TVellTree";
constexpr int32_t kSectionVersion = 2;
constexpr int32_t kRecordsPerMessageCheck = 102;

TProcessMessagesHook& Hook()
{
    static TProcessMessagesHook hook;
    return hook;
}

TVellTreeNode* ArrangedChild(const TVellTreeNode* node, int32_t i)
{
    return node->ArrangedChildren()[static_cast<size_t>(i)];
}

void WriteRecord(TWriter& writer, const TVellTreeNode* node)
{
    writer.WriteInteger(node->Item()->GetId());
    node->SaveState(writer);
}

void SkipState(TReader& reader)
{
    reader.ReadBoolean();
    reader.ReadBoolean();
    reader.ReadBoolean();
}

}  // namespace

void SetProcessMessagesHook(TProcessMessagesHook hook)
{
    Hook() = std::move(hook);
}

void ProcessPendingMessages()
{
    if (Hook()) Hook()();
}

void TVellTree::WriteTree(TSectionWriter& writer)
{
    writer.BeginSection(kSectionName, kSectionVersion);
    TWriter& w = *writer.Writer();
    w.WriteListBegin();
    if (TVellTreeNode* root = RootNode()) {
        auto writeFamily = [&w](const TVellTreeNode* parent) {
            for (int32_t i = 0; i < parent->ChildCount(); ++i) WriteRecord(w, ArrangedChild(parent, i));
        };
        struct Frame {
            const TVellTreeNode* Node;
            int32_t Next;
        };
        WriteRecord(w, root);
        writeFamily(root);
        std::vector<Frame> stack{{root, 0}};
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.Next >= top.Node->ChildCount()) {
                stack.pop_back();
                continue;
            }
            const TVellTreeNode* child = ArrangedChild(top.Node, top.Next++);
            writeFamily(child);
            stack.push_back({child, 0});
        }
    }
    w.WriteListEnd();
    writer.EndSection();
}

void TVellTree::ReadTree(TSectionReader& reader)
{
    const int32_t version = reader.OpenSection(kSectionName, kSectionVersion);
    std::exception_ptr refusal;
    if (version == 1 || version == 2) {
        try {
            if (version == 2)
                ReadVersion2(*reader.Reader(), refusal);
            else
                ReadVersion1(*reader.Reader(), refusal);
        } catch (...) {
            // The flags read so far stay; the counts are brought in line with them so that the
            // tree remains consistent. The section stays open.
            CloseBelowClosed();
            ResetVisible();
            UpdateShownAll();
            throw;
        }
    }
    reader.CloseSection(true);
    if (refusal) std::rethrow_exception(refusal);
}

void TVellTree::ReadRecordState(TVellTreeNode* node, TReader& reader, std::vector<TVellTreeNode*>& toOpen)
{
    const bool opened = reader.ReadBoolean();
    node->FMarked = reader.ReadBoolean();
    node->FHidden = reader.ReadBoolean();
    if (!opened)
        node->FOpened = false;
    else if (!node->FOpened)
        toOpen.push_back(node);
    // Opened and Hidden decide visibility; the list must not outlive them, also while a long
    // read lets the window repaint.
    ResetVisible();
}

void TVellTree::OpenReadNodes(std::vector<TVellTreeNode*>& toOpen, std::exception_ptr& refusal)
{
    for (TVellTreeNode* n : toOpen) {
        // Below a node that stays closed nothing opens.
        if (n->FOpened || (!n->IsRoot() && n->Parent() != nullptr && !n->Parent()->FOpened)) continue;
        try {
            NodeOpening(n);
        } catch (...) {
            if (!refusal) refusal = std::current_exception();
            continue;
        }
        n->FChildrenToLoad = false;
        n->FOpened = true;
    }
    toOpen.clear();
    ResetVisible();
}

void TVellTree::CloseBelowClosed()
{
    FNodes.ForEach([this](uint32_t key) {
        TVellTreeNode* top = NodeOfKey(key);
        if (top->Parent() != nullptr) return;
        detail::WalkPreOrder(top, detail::TWalkChildren::All, [](TVellTreeNode* n) {
            if (n->FOpened) return true;
            detail::WalkPreOrder(n, detail::TWalkChildren::All, [](TVellTreeNode* below) {
                below->FOpened = false;
                return true;
            });
            return false;
        });
    });
}

void TVellTree::ReadVersion1(TReader& reader, std::exception_ptr& refusal)
{
    reader.ReadListBegin();
    TVellTreeNode* prev = nullptr;
    std::vector<TVellTreeNode*> toOpen;
    while (!reader.EndOfList()) {
        const int32_t id = reader.ReadInteger();
        TVellTreeNode* node = FindNode(id);
        // A node missing may be one that opening the nodes read so far loads.
        if (node == nullptr && !toOpen.empty()) {
            OpenReadNodes(toOpen, refusal);
            node = FindNode(id);
        }
        if (node == nullptr) {
            SkipState(reader);
            continue;
        }
        ReadRecordState(node, reader, toOpen);
        TVellTreeNode* sibling = FindAncestorWithParentId(prev, node->Item()->GetParentId());
        if (sibling != nullptr) TVellTreeNode::MoveNode(node, sibling);
        prev = node;
    }
    reader.ReadListEnd();
    OpenReadNodes(toOpen, refusal);
    CloseBelowClosed();
    ResetVisible();
    UpdateShownAll();
}

void TVellTree::ReadVersion2(TReader& reader, std::exception_ptr& refusal)
{
    std::vector<int32_t> readIds;
    TVellTreeNode* curParent = nullptr;
    std::vector<TVellTreeNode*> newArranged;  // the family's children, in the order read
    bool inFamily = false;
    // For curParent's children by id: met in the current family yet?
    std::vector<char> met;
    TVellTreeNode* prev = nullptr;
    int32_t counter = 0;
    std::vector<TVellTreeNode*> toOpen;  // the family's nodes to open
    uint64_t stamp = FStructureStamp;

    // Opens the family's nodes read so far; false when there were none.
    auto openPending = [&]() {
        if (toOpen.empty()) return false;
        const int32_t before = curParent != nullptr ? curParent->ChildCount() : 0;
        OpenReadNodes(toOpen, refusal);
        stamp = FStructureStamp;  // what the handlers added is no change behind the read's back
        // A handler that added to the family's parent moved its children's places by id.
        if (curParent != nullptr && curParent->ChildCount() != before) {
            met.assign(static_cast<size_t>(curParent->ChildCount()), 0);
            for (const TVellTreeNode* n : newArranged) met[static_cast<size_t>(curParent->ChildIndexById(n->NodeId()))] = 1;
        }
        return true;
    };
    // The family's children in the order read, then those it did not list, in ascending id;
    // then the family's nodes open, which may load the children the next families list.
    auto finishFamily = [&]() {
        if (!inFamily) return;
        if (curParent != nullptr) {
            const TVellTreeNodeSpan byId = curParent->ChildrenById();
            for (size_t j = 0; j < byId.size(); ++j)
                if (!met[j]) newArranged.push_back(byId[j]);
            curParent->TakeArranged(newArranged);
        }
        newArranged.clear();
        inFamily = false;
        openPending();
    };

    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const int32_t id = reader.ReadInteger();
        TVellTreeNode* node = FindNode(id);
        // A node missing may be one that opening the family's nodes loads (the next family's
        // first record, read before the family is known to be complete).
        if (node == nullptr && openPending()) node = FindNode(id);
        if (node != nullptr) {
            readIds.push_back(node->Item()->GetId());
            const int32_t parentId = node->Item()->GetParentId();
            if (prev == nullptr || prev->Item()->GetParentId() != parentId) {
                finishFamily();
                curParent = FindNode(parentId);
                newArranged.clear();
                inFamily = true;
                met.assign(curParent != nullptr ? static_cast<size_t>(curParent->ChildCount()) : 0, 0);
            }
            ReadRecordState(node, reader, toOpen);
            // Only a linked child, once, gets a key: the new order stays a permutation of the
            // children whatever the stream says.
            if (curParent != nullptr && node->Parent() == curParent) {
                const int32_t j = curParent->ChildIndexById(node->Item()->GetId());
                if (j >= 0 && !met[static_cast<size_t>(j)]) {
                    met[static_cast<size_t>(j)] = 1;
                    newArranged.push_back(node);
                }
            }
            prev = node;
        } else {
            SkipState(reader);
        }
        if (++counter == kRecordsPerMessageCheck) {
            counter = 0;
            ProcessPendingMessages();
            if (FStructureStamp != stamp) throw EReadError("Tree nodes changed while the tree was being read");
        }
    }
    reader.ReadListEnd();
    finishFamily();

    // Items the section does not know take the mark of their parent, in id order (so a new
    // item below a new marked item is marked too).
    std::sort(readIds.begin(), readIds.end());
    for (int32_t i = 0; i < FManager->ItemCount(); ++i) {
        const TVellTreeItem* item = FManager->ItemAt(i);
        const int32_t id = item->GetId();
        if (std::binary_search(readIds.begin(), readIds.end(), id)) continue;
        const TVellTreeNode* parent = FindNode(item->GetParentId());
        if (parent == nullptr || !parent->Marked()) continue;
        if (TVellTreeNode* own = FindNode(id)) own->SetMarked(true);
    }
    CloseBelowClosed();
    ResetVisible();
    UpdateShownAll();
}
