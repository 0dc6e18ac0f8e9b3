#pragma once
// What a cell's text writes, for sorting: read once, parsed once. Numbers compare as numbers,
// dates (the locale's short form) by value, "#RRGGBB" colours by hue (greys first) and then
// lightness, when both texts are of that kind; any other pair in natural order over folded
// text. A text may be of more than one kind (with '.' between a date's fields "3.5" is also
// the 3rd of May): each pair compares by the first kind in that list that both share.
//
// TCellSortKeys keeps the keys of one folder's children while the grid sorts them, so that a
// sort reads each child's text once instead of twice per comparison.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TVellTreeNode;

// What a text parses as, besides being text.
struct TCellSortValue {
    double Number = 0;
    double Hue = 0;  // -1 for a grey
    double Lightness = 0;
    double Date = 0;
    bool IsNumber = false;
    bool IsColour = false;
    bool IsDate = false;
};

TCellSortValue ParseCellSortValue(const std::string& text);
// Negative, zero or positive as text a (parsed as va) sorts before, with or after text b.
int32_t CompareCellSortValues(const TCellSortValue& va, std::string_view a, const TCellSortValue& vb, std::string_view b);

struct TCellSortKey {
    std::string Text;
    TCellSortValue Value;
};

// The keys of the children of one folder at a time, by node: asking for a child of another
// folder starts over with that folder's. The references Of gives stay valid until then, or
// Clear.
class TCellSortKeys {
public:
    // node's key; when it has none yet, a new one with no text that the caller fills (added true).
    TCellSortKey& Of(const TVellTreeNode* node, bool& added);
    // Lets go of every key and its memory.
    void Clear();

private:
    void StartFolder(const TVellTreeNode* folder);
    void Resize(size_t atLeast);
    // node's slot, or the empty one where it goes.
    size_t SlotOf(const TVellTreeNode* node) const;

    const TVellTreeNode* FFolder = nullptr;
    // Open addressing over a power of two at least twice the folder's children.
    std::vector<const TVellTreeNode*> FNodes;
    std::vector<uint32_t> FKeyIndex;
    std::deque<TCellSortKey> FKeys;  // a key stays where it is as more come
    size_t FUsed = 0;                 // the first ones are this folder's
    uint32_t FShift = 64;
};
