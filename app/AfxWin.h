/*
 * Gives the window code one shared vocabulary of integer types, constants and plain records, with
 * no state and almost no logic. A message travels as a number with two integer parameters, which
 * the word helpers pack and unpack. Styles and flags are combined with a bitwise or, while codes
 * and commands are compared whole. Several values repeat between groups, so a constant has meaning
 * only beside the message, control or call it belongs to.
 */
#pragma once

// Types, constants and notification records of the window framework, as the program's
// windows use them. Window handles are Qt widgets.
#include <cstdint>

// A forward declaration is enough because handles are only pointers here, which keeps the Qt
// headers out of this one.
class QWidget;

using BOOL = int;
// BOOL is a plain int, so test it against zero: another nonzero value is true but does not equal
// TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
using BYTE = unsigned char;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HWND = QWidget*;

constexpr unsigned LOWORD(std::uintptr_t v) {
    return static_cast<unsigned>(v & 0xFFFF);
}
constexpr unsigned HIWORD(std::uintptr_t v) {
    return static_cast<unsigned>((v >> 16) & 0xFFFF);
}
// Packs a WM_COMMAND parameter, control or command number low and notification code high. Number
// 0x1234 with EN_CHANGE gives 0x03001234, which LOWORD and HIWORD take apart again. Bits above the
// low sixteen of either argument are dropped.
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}

// Window messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
// The LPARAM carries the address of an NMHDR, which must stay valid while the message is handled.
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
// Base for a window class's private messages, which must stay below WM_APP.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Notification codes carried by WM_COMMAND.
constexpr UINT BN_CLICKED = 0;
// Codes are unique only within one kind of control, so the sender's number is needed to tell what
// a code means.
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT LBN_DBLCLK = 2;

// System commands (WM_SYSCOMMAND); the low four bits are the system's own.
constexpr UINT SC_SIZE = 0xF000;
// Mask the parameter with 0xFFF0 before comparing: 0xF012 then equals SC_MOVE.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// Window styles.
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
// Two bits, one of them WS_BORDER. A test for a caption must find both, since a border alone makes
// the bitwise and nonzero.
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_BORDER = 0x00800000u;
constexpr DWORD WS_VSCROLL = 0x00200000u;
constexpr DWORD WS_HSCROLL = 0x00100000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_THICKFRAME = 0x00040000u;
constexpr DWORD WS_GROUP = 0x00020000u;
constexpr DWORD WS_TABSTOP = 0x00010000u;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The box meanings apply to
// framed windows, the other two to controls.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000u;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_CENTER = 0x0800;

// Control styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD SS_LEFT = 0x0000;
// The alignments are alternative values, not independent bits, so pick one. Left is zero and
// cannot be found with a bitwise and.
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_NOPREFIX = 0x0080;
constexpr DWORD SS_NOTIFY = 0x0100;
constexpr DWORD SS_CENTERIMAGE = 0x0200;
constexpr DWORD SS_SUNKEN = 0x1000;
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD PBS_SMOOTH = 0x01;

// Toolbar and control-bar styles.
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD CBRS_ALIGN_TOP = 0x1000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | 0x0200;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;  // 59392
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
// The last number still belongs to the range, which makes 256 bars; the panes start right after
// it.
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;  // 59647
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags and insert-after handles.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
// The SWP_NO flags each switch off one part of the call, so the matching arguments are ignored.
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;

// Menu flags.
constexpr UINT MF_STRING = 0x0000;
// Zero, so it is simply the absence of MF_BYPOSITION and cannot be tested for by itself.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// Combo box and list box results.
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;
constexpr int LB_ERR = -1;

// Notification header (WM_NOTIFY).
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Tooltip text requests: the toolbar asks its owner for the text of the tool `hdr.idFrom`
// (a command number; 0 for a separator). With TTF_IDISHWND in uFlags, idFrom is a window.
constexpr UINT TTN_FIRST = 0u - 520u;
// Unsigned arithmetic wraps below zero: TTN_FIRST is 0xFFFFFDF8, and the wide request, ten lower,
// is 0xFFFFFDEE.
constexpr UINT TTN_NEEDTEXTA = TTN_FIRST - 0u;
constexpr UINT TTN_NEEDTEXTW = TTN_FIRST - 10u;
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTA;
constexpr UINT TTF_IDISHWND = 0x0001;

// The header must stay the first member, because the handler receives the record's address as that
// of an NMHDR.
struct TOOLTIPTEXTA {
    NMHDR hdr;
    char* lpszText;
    // Room for 79 characters and the NUL. A longer text has to be supplied through lpszText and
    // must outlive the request.
    char szText[80];
    void* hinst;
    UINT uFlags;
    LPARAM lParam;
};

struct TOOLTIPTEXTW {
    NMHDR hdr;
    wchar_t* lpszText;
    wchar_t szText[80];
    void* hinst;
    UINT uFlags;
    LPARAM lParam;
};
