#include "treegrid/CellSortKey.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "platform/core/DateTime.h"
#include "platform/core/Utf8.h"
#include "tree/Velltree.h"

namespace {
int32_t Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// A decimal number and nothing else ("-12", "3.5", "+7"); sets value.
bool ParseNumber(const std::string& text, double& value)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

// "#RRGGBB": hue (0 to 360, greys -1 so that they come first), then lightness.
bool ParseColour(const std::string& text, double& hue, double& lightness)
{
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    if (end != text.c_str() + 7) return false;
    const double r = double((rgb >> 16) & 0xFF) / 255, g = double((rgb >> 8) & 0xFF) / 255, b = double(rgb & 0xFF) / 255;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    lightness = (hi + lo) / 2;
    if (d == 0) {
        hue = -1;
    } else if (hi == r) {
        hue = 60 * std::fmod((g - b) / d + 6, 6);
    } else if (hi == g) {
        hue = 60 * ((b - r) / d + 2);
    } else {
        hue = 60 * ((r - g) / d + 4);
    }
    return true;
}

// A date starts with a digit; texts that only look like one compare as text.
bool ParseDate(const std::string& text, double& date)
{
    TDateTime d;
    if (text.empty() || text[0] < '0' || text[0] > '9' || !TryStrToDate(text, d)) return false;
    date = double(d);
    return true;
}
}  // namespace

TCellSortValue ParseCellSortValue(const std::string& text)
{
    TCellSortValue v;
    v.IsNumber = ParseNumber(text, v.Number);
    v.IsColour = ParseColour(text, v.Hue, v.Lightness);
    v.IsDate = ParseDate(text, v.Date);
    return v;
}

int32_t CompareCellSortValues(const TCellSortValue& va, std::string_view a, const TCellSortValue& vb, std::string_view b)
{
    if (va.IsNumber && vb.IsNumber) return Sign(va.Number - vb.Number);
    if (va.IsColour && vb.IsColour) return va.Hue != vb.Hue ? Sign(va.Hue - vb.Hue) : Sign(va.Lightness - vb.Lightness);
    if (va.IsDate && vb.IsDate) return Sign(va.Date - vb.Date);
    return Utf8CompareNatural(a, b);
}

// ---- the keys of one folder's children ----------------------------------------------------------

TCellSortKey& TCellSortKeys::Of(const TVellTreeNode* node, bool& added)
{
    if (node->Parent() != FFolder || FNodes.empty()) StartFolder(node->Parent());
    size_t slot = SlotOf(node);
    added = FNodes[slot] != node;
    if (!added) return FKeys[FKeyIndex[slot]];
    // At most half full, so that a probe ends soon.
    if (2 * (FUsed + 1) > FNodes.size()) {
        Resize(2 * (FUsed + 1));
        slot = SlotOf(node);
    }
    FNodes[slot] = node;
    FKeyIndex[slot] = static_cast<uint32_t>(FUsed);
    // The keys of the folders before are used again, their texts' memory with them.
    if (FUsed == FKeys.size()) FKeys.emplace_back();
    TCellSortKey& key = FKeys[FUsed++];
    key.Text.clear();
    return key;
}

void TCellSortKeys::Clear()
{
    FFolder = nullptr;
    FNodes = {};
    FKeyIndex = {};
    FKeys = {};
    FUsed = 0;
}

void TCellSortKeys::StartFolder(const TVellTreeNode* folder)
{
    FFolder = folder;
    FUsed = 0;
    std::fill(FNodes.begin(), FNodes.end(), nullptr);
    // Room for every child at once; a table left large by a bigger folder is made small again,
    // so that the next folder does not clear more than it uses.
    const size_t children = folder != nullptr ? static_cast<size_t>(folder->ChildCount()) : 0;
    const size_t wanted = std::bit_ceil(std::max<size_t>(2 * children, 16));
    if (FNodes.size() != wanted) Resize(wanted);
}

void TCellSortKeys::Resize(size_t atLeast)
{
    const size_t size = std::bit_ceil(std::max<size_t>(atLeast, 16));
    std::vector<const TVellTreeNode*> nodes = std::move(FNodes);
    std::vector<uint32_t> index = std::move(FKeyIndex);
    FNodes.assign(size, nullptr);
    FKeyIndex.assign(size, 0);
    FShift = 64 - static_cast<uint32_t>(std::countr_zero(size));
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i] == nullptr) continue;
        const size_t slot = SlotOf(nodes[i]);
        FNodes[slot] = nodes[i];
        FKeyIndex[slot] = index[i];
    }
}

size_t TCellSortKeys::SlotOf(const TVellTreeNode* node) const
{
    const size_t mask = FNodes.size() - 1;
    size_t slot = static_cast<size_t>((uint64_t(reinterpret_cast<uintptr_t>(node)) * 0x9E3779B97F4A7C15ull) >> FShift);
    while (FNodes[slot] != nullptr && FNodes[slot] != node) slot = (slot + 1) & mask;
    return slot;
}
