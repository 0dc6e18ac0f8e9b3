#pragma once
// Window messages: the record every window procedure receives and the numbers it is keyed on.
// WM_* are the window system's own messages, CN_* the notifications sent to a window before a
// key or character message is dispatched to it (CN_BASE + the message), CM_* the component
// layer's notifications (numbered by platform/controls inside the reserved CM range).
#include <cstdint>

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct TMessage {
    uint32_t Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// Packing of two signed 16-bit values (client or screen coordinates, sizes) into an LPARAM,
// low word first, as mouse, size and move messages carry them.
constexpr LPARAM MakeLParam(int32_t lo, int32_t hi) {
    return LPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16));
}
constexpr uint16_t LoWord(uintptr_t v) { return uint16_t(v); }
constexpr uint16_t HiWord(uintptr_t v) { return uint16_t(v >> 16); }
// Signed coordinates out of a packed LPARAM (negative when the point lies left of or above).
constexpr int32_t LParamX(LPARAM lp) { return int16_t(uint16_t(uintptr_t(lp))); }
constexpr int32_t LParamY(LPARAM lp) { return int16_t(uint16_t(uintptr_t(lp) >> 16)); }
constexpr WPARAM MakeWParam(uint32_t lo, uint32_t hi) { return WPARAM((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)); }

// ---- window messages ------------------------------------------------------------------------
// Unless noted, WParam and LParam are 0. "Client point" = MakeLParam(x, y) in client pixels.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;          // sent by CreateWindow after the record exists
constexpr uint32_t WM_DESTROY = 0x0002;         // parent first, then its children
constexpr uint32_t WM_MOVE = 0x0003;            // LParam: client origin in parent client coords
constexpr uint32_t WM_SIZE = 0x0005;            // WParam SIZE_*, LParam: client width, height
constexpr uint32_t WM_ACTIVATE = 0x0006;        // WParam WA_*, LParam: the other window (HWND)
constexpr uint32_t WM_SETFOCUS = 0x0007;        // WParam: the window that lost the focus, or 0
constexpr uint32_t WM_KILLFOCUS = 0x0008;       // WParam: the window that gets the focus, or 0
constexpr uint32_t WM_ENABLE = 0x000A;          // WParam: 1 enabled, 0 disabled
constexpr uint32_t WM_SETTEXT = 0x000C;         // LParam: const char* (UTF-8)
constexpr uint32_t WM_GETTEXT = 0x000D;         // WParam: buffer size, LParam: char*; Result: length
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_PAINT = 0x000F;           // synthesised for a non-empty update region
constexpr uint32_t WM_CLOSE = 0x0010;           // a close request; the default destroys the window
constexpr uint32_t WM_QUIT = 0x0012;            // WParam: exit code; ends GetMessage
constexpr uint32_t WM_ERASEBKGND = 0x0014;      // from BeginPaint when the erase flag is set;
                                                // WParam: TCanvas* of the paint; Result 1 = erased
constexpr uint32_t WM_SHOWWINDOW = 0x0018;      // WParam: 1 shown, 0 hidden
constexpr uint32_t WM_CANCELMODE = 0x001F;      // stop any mouse mode (a modal loop starts)
constexpr uint32_t WM_SETCURSOR = 0x0020;       // WParam: window under the mouse, LParam: hit code
                                                // (low word) and mouse message (high word);
                                                // Result 1 = cursor set, stop
constexpr uint32_t WM_MOUSEACTIVATE = 0x0021;      // Result MA_*: whether a press activates
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;  // after SetWindowPos changed anything
constexpr uint32_t WM_NCDESTROY = 0x0082;       // the last message; children before parent
constexpr uint32_t WM_NCHITTEST = 0x0084;       // LParam: screen point; Result: HT* code
constexpr uint32_t WM_NCPAINT = 0x0085;         // paint the border; the default draws it
constexpr uint32_t WM_GETDLGCODE = 0x0087;      // WParam: the key (VK_*) or 0; Result: DLGC_*
constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;     // WParam: hit code, LParam: screen point
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_NCLBUTTONUP = 0x00A2;
constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr uint32_t WM_NCRBUTTONDOWN = 0x00A4;
constexpr uint32_t WM_NCRBUTTONUP = 0x00A5;
constexpr uint32_t WM_NCMBUTTONDOWN = 0x00A7;
constexpr uint32_t WM_NCMBUTTONUP = 0x00A8;

constexpr uint32_t WM_KEYFIRST = 0x0100;
constexpr uint32_t WM_KEYDOWN = 0x0100;         // WParam: VK_*, LParam: KF_* flags and repeat count
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;            // WParam: the character's Unicode code point
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;      // a key down while Alt is held, and F10
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;         // a character typed while Alt is held
constexpr uint32_t WM_KEYLAST = 0x0108;
// The input method's text being composed changed (CompositionText(); empty: the composition
// ended, committed as WM_CHAR or cancelled). WParam: the composition's cursor, a byte offset.
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;

constexpr uint32_t WM_COMMAND = 0x0111;         // WParam: id (low), code (high); LParam: HWND
constexpr uint32_t WM_TIMER = 0x0113;           // WParam: timer id
constexpr uint32_t WM_HSCROLL = 0x0114;         // WParam: SB_* (low), position (high); LParam: bar HWND
constexpr uint32_t WM_VSCROLL = 0x0115;

constexpr uint32_t WM_MOUSEFIRST = 0x0200;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;       // WParam: MK_* flags, LParam: client point
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;   // only for windows of class style CS_DBLCLKS
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;      // WParam: MK_* (low), signed delta (high, 120 a notch);
                                                // LParam: SCREEN point. Unhandled (Result 0) it
                                                // goes on to the parent.
constexpr uint32_t WM_MOUSELAST = 0x020A;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;  // to the window losing capture; LParam: new holder

constexpr uint32_t WM_USER = 0x0400;            // private messages of a window class

// ---- component and pre-dispatch ranges ------------------------------------------------------
constexpr uint32_t CM_BASE = 0xB000;            // CM_BASE .. CM_LAST: numbered by platform/controls
constexpr uint32_t CN_BASE = 0xBC00;            // CN_BASE + a WM_* number: its notification
constexpr uint32_t CM_LAST = CN_BASE - 1;
constexpr uint32_t CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr uint32_t CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr uint32_t CN_CHAR = CN_BASE + WM_CHAR;
constexpr uint32_t CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr uint32_t CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
constexpr uint32_t CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr uint32_t CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr uint32_t CN_VSCROLL = CN_BASE + WM_VSCROLL;

// ---- parameter values -----------------------------------------------------------------------
// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_ACTIVATE
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_MOUSEACTIVATE answers. A popup that keeps the keyboard with its owner (a drop-down list, a
// menu) answers MA_NOACTIVATE.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_NOACTIVATE = 3;

// WM_GETDLGCODE answers: which keys the window wants instead of the dialog navigation.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_NCHITTEST answers
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;           // look at the window below instead
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTSIZE = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;

// Mouse message key flags (WParam of mouse messages, low word of WM_MOUSEWHEEL's).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

constexpr int32_t WHEEL_DELTA = 120;

// Key message LParam: repeat count in the low word, these flags in the high word.
constexpr LPARAM KF_ALTDOWN = 0x2000'0000;      // Alt held (WM_SYS* messages)
constexpr LPARAM KF_REPEAT = 0x4000'0000;       // the key was already down
constexpr LPARAM KF_UP = LPARAM(0x8000'0000);   // key up

// Scroll codes of WM_HSCROLL / WM_VSCROLL and of scroll bar notifications.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;
// Scroll bar kinds
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// ---- virtual keys ---------------------------------------------------------------------------
// Letters are 'A'..'Z' and digits '0'..'9' (their upper-case ASCII codes).
constexpr uint16_t VK_LBUTTON = 0x01;
constexpr uint16_t VK_RBUTTON = 0x02;
constexpr uint16_t VK_CANCEL = 0x03;
constexpr uint16_t VK_MBUTTON = 0x04;
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_CLEAR = 0x0C;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_CONTROL = 0x11;
constexpr uint16_t VK_MENU = 0x12;              // Alt
constexpr uint16_t VK_PAUSE = 0x13;
constexpr uint16_t VK_CAPITAL = 0x14;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;             // Page Up
constexpr uint16_t VK_NEXT = 0x22;              // Page Down
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_SELECT = 0x29;
constexpr uint16_t VK_PRINT = 0x2A;
constexpr uint16_t VK_SNAPSHOT = 0x2C;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_HELP = 0x2F;
constexpr uint16_t VK_LWIN = 0x5B;
constexpr uint16_t VK_RWIN = 0x5C;
constexpr uint16_t VK_APPS = 0x5D;
constexpr uint16_t VK_NUMPAD0 = 0x60;
constexpr uint16_t VK_NUMPAD1 = 0x61;
constexpr uint16_t VK_NUMPAD2 = 0x62;
constexpr uint16_t VK_NUMPAD3 = 0x63;
constexpr uint16_t VK_NUMPAD4 = 0x64;
constexpr uint16_t VK_NUMPAD5 = 0x65;
constexpr uint16_t VK_NUMPAD6 = 0x66;
constexpr uint16_t VK_NUMPAD7 = 0x67;
constexpr uint16_t VK_NUMPAD8 = 0x68;
constexpr uint16_t VK_NUMPAD9 = 0x69;
constexpr uint16_t VK_MULTIPLY = 0x6A;
constexpr uint16_t VK_ADD = 0x6B;
constexpr uint16_t VK_SEPARATOR = 0x6C;
constexpr uint16_t VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E;
constexpr uint16_t VK_DIVIDE = 0x6F;
constexpr uint16_t VK_F1 = 0x70;
constexpr uint16_t VK_F2 = 0x71;
constexpr uint16_t VK_F3 = 0x72;
constexpr uint16_t VK_F4 = 0x73;
constexpr uint16_t VK_F5 = 0x74;
constexpr uint16_t VK_F6 = 0x75;
constexpr uint16_t VK_F7 = 0x76;
constexpr uint16_t VK_F8 = 0x77;
constexpr uint16_t VK_F9 = 0x78;
constexpr uint16_t VK_F10 = 0x79;
constexpr uint16_t VK_F11 = 0x7A;
constexpr uint16_t VK_F12 = 0x7B;
constexpr uint16_t VK_NUMLOCK = 0x90;
constexpr uint16_t VK_SCROLL = 0x91;
constexpr uint16_t VK_LSHIFT = 0xA0;
constexpr uint16_t VK_RSHIFT = 0xA1;
constexpr uint16_t VK_LCONTROL = 0xA2;
constexpr uint16_t VK_RCONTROL = 0xA3;
constexpr uint16_t VK_LMENU = 0xA4;
constexpr uint16_t VK_RMENU = 0xA5;
constexpr uint16_t VK_OEM_1 = 0xBA;             // ;:
constexpr uint16_t VK_OEM_PLUS = 0xBB;
constexpr uint16_t VK_OEM_COMMA = 0xBC;
constexpr uint16_t VK_OEM_MINUS = 0xBD;
constexpr uint16_t VK_OEM_PERIOD = 0xBE;
constexpr uint16_t VK_OEM_2 = 0xBF;             // /?
constexpr uint16_t VK_OEM_3 = 0xC0;             // `~
constexpr uint16_t VK_OEM_4 = 0xDB;             // [{
constexpr uint16_t VK_OEM_5 = 0xDC;             // \|
constexpr uint16_t VK_OEM_6 = 0xDD;             // ]}
constexpr uint16_t VK_OEM_7 = 0xDE;             // '"
