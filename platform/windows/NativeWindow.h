#pragma once
// What a top-level window becomes on the display. The window system maps a window's styles to
// one native window kind with its decorations and stacking (NativeWindowFlags), and every
// backend checks those flags with the same rule before it creates anything
// (CheckNativeWindow), so that the headless backend refuses exactly what a display refuses and
// a headless test meets the same error a user would.
#include <cstdint>
#include <string>

#include "platform/graphics/Types.h"

// Flags of a native window. A display window has at most one kind: nwUtility, nwPopupMenu and
// nwTooltip exclude each other.
enum TNativeWindowFlag : uint32_t {
    nwBorderless = 0x01,   // no title bar, no frame
    nwResizable = 0x02,    // the user may drag its frame
    nwTopMost = 0x04,      // above every window that is not top-most
    nwSkipTaskbar = 0x08,  // no task bar entry
    nwUtility = 0x10,      // kind: a tool window with a small caption
    nwPopupMenu = 0x20,    // kind: a list or menu dropped down from a window
    nwTooltip = 0x40,      // kind: a tip
};
constexpr uint32_t nwKinds = nwUtility | nwPopupMenu | nwTooltip;

// The longest side a display creates a window with.
constexpr int32_t MaxNativeWindowSide = 16384;

// The native window for a top-level window of these WS_* and WS_EX_* styles. A window without
// a caption is borderless; a floating tool window without one (WS_POPUP with
// WS_EX_TOOLWINDOW: a dropped-down list, a popup menu) is one borderless, top-most popup without
// a task bar entry; a captioned tool window is a utility window.
uint32_t NativeWindowFlags(uint32_t style, uint32_t exStyle);

// Names the flags for messages and test output ("borderless, popup menu").
std::string NativeWindowFlagNames(uint32_t flags);

// Raises EWindowError for a window no display creates: more than one kind, or a side longer
// than MaxNativeWindowSide. bounds are the framebuffer's screen rectangle.
void CheckNativeWindow(uint32_t flags, const TRect& bounds);
