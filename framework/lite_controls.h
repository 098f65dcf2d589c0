// lite_controls.h - window objects for the standard controls.
//
//   CEdit     an edit box: selection
//   CButton   a push button or check box
//   CStatic   a label
//   CTabCtrl  a tab control ("SysTabControl32"): items and selection
//
// Each is a CWnd with a few inline wrappers of the control's messages; Create (edit
// boxes and buttons) makes the control as a child of pParentWnd and subclasses it. Their message maps are
// CWnd's, so a derived class's map sits in front of the control's own procedure.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "lite_wnd.h"

class CEdit : public CWnd {
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("EDIT", NULL, dwStyle, rect, pParentWnd, nID);
    }
    // Start and end of the selection (the caret is at its end); the DWORD form has
    // the start in its low word and the end in its high word.
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    void GetSel(int& nStartChar, int& nEndChar) const
    {
        DWORD dwStart = 0, dwEnd = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart), reinterpret_cast<LPARAM>(&dwEnd));
        nStartChar = static_cast<int>(dwStart);
        nEndChar = static_cast<int>(dwEnd);
    }
    // nEndChar -1 selects to the end; bNoScroll FALSE scrolls the caret into view.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE)
    {
        SendMessage(EM_SETSEL, nStartChar, nEndChar);
        if (!bNoScroll) SendMessage(EM_SCROLLCARET);
    }
};

class CButton : public CWnd {
public:
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
    }
};

class CStatic : public CWnd {
};

class CTabCtrl : public CWnd {
public:
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    // Selects without notifying the parent; returns the previous selection.
    int SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, nItem)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
    // A text-only item (TCIF_TEXT) at nItem; returns its index, or -1.
    LONG InsertItem(int nItem, LPCSTR lpszItem)
    {
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(lpszItem);
        return static_cast<LONG>(SendMessage(TCM_INSERTITEMA, nItem, reinterpret_cast<LPARAM>(&item)));
    }
};
