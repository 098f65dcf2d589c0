// lite_wnd.h - message maps, window objects and the handle map.
//
//   afxlite::MsgMapEntry, afxlite::MsgMap
//               one entry per handled message; a map names its base's map, which
//               is searched after it (BEGIN_MESSAGE_MAP ... END_MESSAGE_MAP)
//   CCmdTarget  the root of every class with a message map: command routing
//   CWnd        a window object over one HWND: the handle map, subclassing,
//               message dispatch through the map with the original window
//               procedure behind it (Default), and thin wrappers of the API
//   CPaintDC    BeginPaint/EndPaint around a paint handler
//
// A window object is attached to its window by SubclassWindow (or Create, which
// subclasses the window it creates); from then on the window's messages reach
// WindowProc, which looks them up in the object's message map and hands everything
// unhandled to the window's original procedure. The object lets go of the window
// when the window is destroyed (WM_NCDESTROY) or the object is destroyed, whichever
// comes first; it never destroys a window on its own.
//
// Handles that no object is attached to get temporary CWnd objects from FromHandle
// (and GetDlgItem, GetParent): one per handle, reused, kept until the window has
// gone. Do not keep such a pointer beyond the message at hand.
//
// Tests: framework/tests/wnd_test.cpp (routing, handle map).
#pragma once

#include <windows.h>

#include "lite_string.h"

class CCmdTarget;
class CWnd;
class CDataExchange;

namespace afxlite {

// Calls one handler of a map entry with the message's parameters; the result is the
// message's result.
typedef LRESULT (*MsgHandler)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

struct MsgMapEntry {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY or the window message; 0 ends the map
    UINT nCode;     // notification code for WM_COMMAND and WM_NOTIFY, else 0
    UINT nID;       // control or command id for WM_COMMAND and WM_NOTIFY, else 0
    MsgHandler pfnHandler;
};

struct MsgMap {
    const MsgMap* (*pfnGetBaseMap)();  // NULL for the root
    const MsgMapEntry* pEntries;
};

// The first entry for (message, code, id) in pMap or behind it in its bases, or NULL.
const MsgMapEntry* FindMessageEntry(const MsgMap* pMap, UINT nMessage, UINT nCode, UINT nID);

// The window procedure of every attached window.
LRESULT CALLBACK WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);

// The owner for a modal window opened without a parent: the last active popup of the
// application's main window, else NULL.
HWND GetSafeOwner();

// Handler thunks: each casts the target back to the class whose map names the handler
// and cracks the message's parameters for the handler's signature.
template <class T, auto pmf>
LRESULT Call_v_v(CCmdTarget* p, WPARAM, LPARAM) { (static_cast<T*>(p)->*pmf)(); return 0; }
template <class T, auto pmf>
LRESULT Call_v_u_l(CCmdTarget* p, WPARAM w, LPARAM l) { (static_cast<T*>(p)->*pmf)(static_cast<UINT>(w), l); return 0; }
template <class T, auto pmf>
LRESULT Call_key(CCmdTarget* p, WPARAM w, LPARAM l)
{
    // Repeat count in the low word of lParam, the key flags in its high word.
    (static_cast<T*>(p)->*pmf)(static_cast<UINT>(w), LOWORD(l), HIWORD(l));
    return 0;
}
template <class T, auto pmf>
LRESULT Call_result(CCmdTarget* p, WPARAM, LPARAM) { return (LRESULT)(static_cast<T*>(p)->*pmf)(); }
template <class T, auto pmf>
LRESULT Call_notify(CCmdTarget* p, WPARAM, LPARAM l)
{
    LRESULT lResult = 0;
    (static_cast<T*>(p)->*pmf)(reinterpret_cast<NMHDR*>(l), &lResult);
    return lResult;
}

}  // namespace afxlite

// ---- Message map macros -------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const afxlite::MsgMap* GetThisMessageMap();         \
    const afxlite::MsgMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
    const afxlite::MsgMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const afxlite::MsgMap* theClass::GetThisMessageMap()                             \
    {                                                                                \
        typedef theClass ThisClass;                                                  \
        typedef baseClass TheBaseClass;                                              \
        static const afxlite::MsgMapEntry s_entries[] = {

#define END_MESSAGE_MAP()                                                            \
            { 0, 0, 0, nullptr } };                                                  \
        static_assert(sizeof(ThisClass) > 0, "message map of a complete class");     \
        static const afxlite::MsgMap s_map = { &TheBaseClass::GetThisMessageMap, s_entries }; \
        return &s_map;                                                               \
    }

// Commands and control notifications: void memberFxn().
#define ON_COMMAND(id, memberFxn) \
    { WM_COMMAND, 0, static_cast<UINT>(id), &afxlite::Call_v_v<ThisClass, &ThisClass::memberFxn> },
#define ON_CONTROL(code, id, memberFxn) \
    { WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), &afxlite::Call_v_v<ThisClass, &ThisClass::memberFxn> },
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// WM_NOTIFY: void memberFxn(NMHDR* pNMHDR, LRESULT* pResult).
#define ON_NOTIFY(code, id, memberFxn) \
    { WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), &afxlite::Call_notify<ThisClass, &ThisClass::memberFxn> },
// Window messages with their usual handler names and signatures.
#define ON_WM_SYSCOMMAND() { WM_SYSCOMMAND, 0, 0, &afxlite::Call_v_u_l<ThisClass, &ThisClass::OnSysCommand> },
#define ON_WM_PAINT() { WM_PAINT, 0, 0, &afxlite::Call_v_v<ThisClass, &ThisClass::OnPaint> },
#define ON_WM_QUERYDRAGICON() { WM_QUERYDRAGICON, 0, 0, &afxlite::Call_result<ThisClass, &ThisClass::OnQueryDragIcon> },
#define ON_WM_CHAR() { WM_CHAR, 0, 0, &afxlite::Call_key<ThisClass, &ThisClass::OnChar> },
#define ON_WM_KEYDOWN() { WM_KEYDOWN, 0, 0, &afxlite::Call_key<ThisClass, &ThisClass::OnKeyDown> },
#define ON_WM_GETDLGCODE() { WM_GETDLGCODE, 0, 0, &afxlite::Call_result<ThisClass, &ThisClass::OnGetDlgCode> },

// ---- CCmdTarget -----------------------------------------------------------------

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    virtual const afxlite::MsgMap* GetMessageMap() const { return GetThisMessageMap(); }

    // Runs the handler of command nID with notification nCode from this object's
    // map; FALSE when the map has none.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const afxlite::MsgMap* GetThisMessageMap();
};

// ---- CWnd ---------------------------------------------------------------------------

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = NULL;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The handle map.
    static CWnd* FromHandle(HWND hWnd);           // attached object, else a temporary one
    static CWnd* FromHandlePermanent(HWND hWnd);  // attached object, else NULL
    BOOL Attach(HWND hWnd);                       // maps without subclassing
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);               // maps and routes the messages here
    HWND UnsubclassWindow();

    // Creates a child window and subclasses it; rect in the parent's client
    // coordinates.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID);
    BOOL DestroyWindow() { return ::DestroyWindow(m_hWnd); }

    LRESULT SendMessage(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessageA(m_hWnd, nMessage, wParam, lParam); }
    BOOL PostMessage(UINT nMessage, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::PostMessageA(m_hWnd, nMessage, wParam, lParam); }

    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

    void SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
    int GetWindowText(LPSTR lpszString, int nMaxCount) const { return ::GetWindowTextA(m_hWnd, lpszString, nMaxCount); }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2); }
    // pWndInsertAfter NULL stands for HWND_TOP.
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, nFlags);
    }
    // Centres the window over its owner, or over the screen's work area.
    void CenterWindow();
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }

    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    // nFlags, when not 0, go to SetWindowPos (with SWP_NOSIZE | SWP_NOMOVE |
    // SWP_NOZORDER | SWP_NOACTIVATE), for instance SWP_FRAMECHANGED.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyLong(GWL_STYLE, dwRemove, dwAdd, nFlags); }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0) { return ModifyLong(GWL_EXSTYLE, dwRemove, dwAdd, nFlags); }

    // Fonts as plain handles; the window does not own its font.
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw); }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    HMENU GetSystemMenu(BOOL bRevert) const { return ::GetSystemMenu(m_hWnd, bRevert); }

    // Data exchange between the controls and the members: TRUE reads the controls
    // into the members, FALSE puts the members into the controls. FALSE when a
    // control of the exchange was missing.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Message dispatch. WindowProc looks the message up (OnWndMsg) and hands it
    // to DefWindowProc when no entry handles it.
    virtual LRESULT WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam);
    // The original processing of the message being handled.
    LRESULT Default();

    // Default handlers that message maps name: each runs Default().
    void OnPaint() { Default(); }
    void OnSysCommand(UINT, LPARAM) { Default(); }
    void OnChar(UINT, UINT, UINT) { Default(); }
    void OnKeyDown(UINT, UINT, UINT) { Default(); }
    UINT OnGetDlgCode() { return static_cast<UINT>(Default()); }

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    // Called after the window has gone and the object has let go of it.
    virtual void PostNcDestroy() {}

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT CALLBACK afxlite::WndProc(HWND, UINT, WPARAM, LPARAM);
    BOOL ModifyLong(int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    WNDPROC m_pfnSuper = NULL;  // the window's procedure before SubclassWindow
};

// ---- CPaintDC -----------------------------------------------------------------------

class CPaintDC {
public:
    explicit CPaintDC(CWnd* pWnd) : m_hWndPaint(pWnd->m_hWnd) { m_hDC = ::BeginPaint(m_hWndPaint, &m_ps); }
    ~CPaintDC() { ::EndPaint(m_hWndPaint, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

    HDC m_hDC;
    PAINTSTRUCT m_ps;

private:
    HWND m_hWndPaint;
};
