#pragma once
// What the main window's state file holds, read in full and checked before any of it is
// applied (Treefrm_state.cpp reads it, Treefrm_state_apply.cpp applies it).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/Treefrm.h"
#include "platform/core/Exception.h"
#include "platform/graphics/Types.h"
#include "platform/windows/Windows.h"

class TWriter;

class EStateError : public Exception {
public:
    using Exception::Exception;
};

// The tree's own section, as the tree writes and reads it.
constexpr const char* kTreeSection = "TVellTree";
constexpr int32_t kTreeVersion = 2;

// The window's section. Widths and bounds are at 96 pixels per inch.
struct TSavedWindow {
    std::vector<int32_t> ColOrder;   // logical index of every display column
    std::vector<int32_t> ColWidths;  // width of every display column
    int32_t LevelMargin = 0;
    bool TreeLines = false, HiddenShown = false, TreeSigns = false, GridLines = false, NewStyle = false;
    int32_t FixedCols = 0, FixSelCols = 0;
    int32_t SortAttr = TDemoTree::kNoSort;
    bool SortDescending = false;
    int32_t CurrentItem = RootItemId, CurrentCol = 0, FirstRow = 0;
    bool HasBounds = false;  // files before version 2 do not know the window's place
    TRect Bounds;
    bool Maximized = false;
    // Version 3 on: the second sort key, and each hidden column (logical index) with the width
    // it gets back when shown.
    int32_t SecondarySortAttr = TDemoTree::kNoSort;
    bool SecondarySortDescending = false;
    std::vector<std::pair<int32_t, int32_t>> HiddenColumns;
};

struct TSavedState {
    bool HaveTree = false;
    int32_t TreeVersion = 0;
    // The tree's records in file order, then the kept ones.
    std::vector<TForm1::TSavedFlags> Flags;
    bool HaveWindow = false;
    TSavedWindow Window;
    int32_t ItemCounter = 0;
    std::vector<int32_t> Removed;
    std::vector<TForm1::TSavedItem> Items;
};

// Sizes are kept at 96 pixels per inch in the file and at the screen's in the window.
inline int32_t SizeToFile(int32_t screenPixels) { return MulDiv(screenPixels, 96, ScreenPixelsPerInch()); }
inline int32_t SizeFromFile(int32_t filePixels) { return MulDiv(filePixels, ScreenPixelsPerInch(), 96); }

// One (id, Opened, Marked, Hidden) record, as ReadFlagRecords reads them back.
void WriteFlagRecord(TWriter& w, const TForm1::TSavedFlags& f);
// Reads each section of stream on its own into state; one line for each that was damaged or
// foreign and skipped.
std::vector<std::string> ParseState(TStream& stream, const TForm1& form, TSavedState& state);
// Sets the window's controls as the user left them, through their own events.
void ApplyWindowState(TForm1& form, const TSavedWindow& state);
