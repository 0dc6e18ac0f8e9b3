/*
 * Turns style bits into native window flags, names those flags for messages, and rejects flag and
 * size combinations by exception before a window is created.
 */
#include "platform/windows/NativeWindow.h"

#include <bit>

#include "platform/windows/Windows.h"

uint32_t NativeWindowFlags(uint32_t style, uint32_t exStyle)
{
    uint32_t flags = 0;
    if (exStyle & WS_EX_TOPMOST) flags |= nwTopMost;
    if (style & WS_THICKFRAME) flags |= nwResizable;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set: WS_BORDER alone
    // (0x00800000) still counts as borderless.
    if ((style & WS_CAPTION) != WS_CAPTION) {
        flags |= nwBorderless;
        if ((style & WS_POPUP) && (exStyle & WS_EX_TOOLWINDOW)) flags |= nwPopupMenu | nwTopMost | nwSkipTaskbar;
    } else if (exStyle & WS_EX_TOOLWINDOW) {
        flags |= nwUtility | nwSkipTaskbar;
    }
    return flags;
}

std::string NativeWindowFlagNames(uint32_t flags)
{
    // Table order, not bit order, decides the order of the names; bits without an entry are
    // skipped.
    static const std::pair<uint32_t, const char*> names[] = {
        {nwBorderless, "borderless"}, {nwResizable, "resizable"}, {nwTopMost, "top-most"},
        {nwSkipTaskbar, "no task bar entry"}, {nwUtility, "utility"}, {nwPopupMenu, "popup menu"},
        {nwTooltip, "tooltip"}};
    std::string out;
    for (auto [flag, name] : names)
        if (flags & flag) out += (out.empty() ? "" : ", ") + std::string(name);
    return out.empty() ? "normal" : out;
}

void CheckNativeWindow(uint32_t flags, const TRect& bounds)
{
    // Kinds are single bits, so utility with popup menu (0x30) counts 2 and raises, while no kind
    // passes.
    if (std::popcount(flags & nwKinds) > 1)
        throw EWindowError("A native window has one kind, not " + NativeWindowFlagNames(flags & nwKinds));
    // A side of exactly 16384 passes.
    if (bounds.Width() > MaxNativeWindowSide || bounds.Height() > MaxNativeWindowSide)
        throw EWindowError("A native window is at most " + std::to_string(MaxNativeWindowSide) + " pixels on a side, not " +
                           std::to_string(bounds.Width()) + " x " + std::to_string(bounds.Height()));
}
