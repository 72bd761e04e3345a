#pragma once
// The common list view "SysListView32", in report view: rows of one text per column under an
// optional header (LVS_NOCOLUMNHEADER leaves it out). Rows are items the control holds
// (LVM_INSERTITEMW, LVM_SETITEMTEXTW) or, with LVS_OWNERDATA, only a count (LVM_SETITEMCOUNT) whose
// texts the parent gives on request (WM_NOTIFY LVN_GETDISPINFOW, item.pszText pointing to a buffer
// of item.cchTextMax characters, or replaced by a pointer to the parent's own text). A text of
// LPSTR_TEXTCALLBACKW is asked for the same way.
//
// Every row has a selected and a focused state (LVIS_SELECTED, LVIS_FOCUSED); at most one row is
// focused. LVM_SETITEMSTATE on row -1 applies to every row. Each real change of a row's state, by
// code or by the user, sends LVN_ITEMCHANGED (NMLISTVIEW, uChanged LVIF_STATE) to the parent; a
// request that changes nothing sends nothing. A click selects the row under it and focuses it
// (Ctrl toggles it, Shift extends from the row last chosen, unless LVS_SINGLESEL); a click below the
// rows clears the selection. The right button focuses and selects the row under it before the
// context menu is asked for. The arrow, Page, Home and End keys move the focus and selection,
// Space selects the focused row and Ctrl+A selects every row. Rows scroll vertically (WS_VSCROLL
// is added while they do not fit); columns wider than the client area are cut, never scrolled.
// With LVS_SHOWSELALWAYS the selection stays shown (in the button face colour) while the control
// has no focus; LVS_EX_FULLROWSELECT highlights the whole row rather than the first column's text.

#include "platform/user/records.h"

inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;

inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;

// LVM_GETNEXTITEM flags: LVNI_ALL takes the next row, the others the next row with that state.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEM = 0x000E;

inline constexpr int LVIR_BOUNDS = 0;

inline constexpr UINT LVM_GETITEMCOUNT = 0x1004;
inline constexpr UINT LVM_DELETEITEM = 0x1008;
inline constexpr UINT LVM_DELETEALLITEMS = 0x1009;
inline constexpr UINT LVM_GETNEXTITEM = 0x100C;
inline constexpr UINT LVM_GETITEMRECT = 0x100E; // lParam RECT*, its left the LVIR_ code
inline constexpr UINT LVM_HITTEST = 0x1012;     // lParam LVHITTESTINFO*; answers the row or -1
inline constexpr UINT LVM_ENSUREVISIBLE = 0x1013;
inline constexpr UINT LVM_GETCOLUMNWIDTH = 0x101D;
inline constexpr UINT LVM_SETCOLUMNWIDTH = 0x101E;
inline constexpr UINT LVM_GETTOPINDEX = 0x1027;
inline constexpr UINT LVM_GETCOUNTPERPAGE = 0x1028;
inline constexpr UINT LVM_SETITEMSTATE = 0x102B; // wParam the row (-1: every row), lParam LVITEMW*
inline constexpr UINT LVM_GETITEMSTATE = 0x102C; // wParam the row, lParam the state mask
inline constexpr UINT LVM_SETITEMCOUNT = 0x102F;
inline constexpr UINT LVM_GETSELECTEDCOUNT = 0x1032;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036; // wParam the mask (0: all), lParam the bits
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037;
inline constexpr UINT LVM_INSERTITEMW = 0x104D;
inline constexpr UINT LVM_INSERTCOLUMNW = 0x1061;
inline constexpr UINT LVM_GETITEMTEXTW = 0x1073;
inline constexpr UINT LVM_SETITEMTEXTW = 0x1074;

inline constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
inline constexpr UINT LVN_GETDISPINFOW = static_cast<UINT>(-177);
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RCLICK = static_cast<UINT>(-5);

inline LPWSTR const LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(static_cast<INT_PTR>(-1));

struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};

inline constexpr const char16_t* WC_LISTVIEWW = u"SysListView32";

namespace user {
class ClassRegistry;
// Called when a desktop starts.
void RegisterListViewClass(ClassRegistry& classes);
} // namespace user
