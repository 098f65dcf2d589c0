// wnd.cpp - the handle map, subclassing and message dispatch of CWnd.
//
// One window procedure (afxlite::WndProc) serves every attached window: it finds the
// object in the permanent map, remembers the message for Default(), and calls the
// object's WindowProc. After WM_NCDESTROY the object puts the original procedure
// back and leaves the map.
#include "afxlite.h"

#include <map>
#include <memory>

namespace {

// Objects attached to windows (SubclassWindow, Attach).
std::map<HWND, CWnd*>& PermanentMap()
{
    static std::map<HWND, CWnd*> s_map;
    return s_map;
}

// Objects made by FromHandle for windows no object is attached to.
std::map<HWND, std::unique_ptr<CWnd>>& TemporaryMap()
{
    static std::map<HWND, std::unique_ptr<CWnd>> s_map;
    return s_map;
}

// The message being handled, for Default(); saved and restored around each
// dispatch, so nested messages (a SendMessage inside a handler) keep it right.
MSG g_msgCur = {};

}  // namespace

// ---- Message maps -----------------------------------------------------------------

namespace afxlite {

const MsgMapEntry* FindMessageEntry(const MsgMap* pMap, UINT nMessage, UINT nCode, UINT nID)
{
    for (; pMap != NULL; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : NULL) {
        for (const MsgMapEntry* pEntry = pMap->pEntries; pEntry->nMessage != 0; ++pEntry) {
            if (pEntry->nMessage == nMessage && pEntry->nCode == nCode && pEntry->nID == nID) return pEntry;
        }
    }
    return NULL;
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == NULL) return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);

    MSG msgSaved = g_msgCur;
    g_msgCur.hwnd = hWnd;
    g_msgCur.message = nMessage;
    g_msgCur.wParam = wParam;
    g_msgCur.lParam = lParam;
    LRESULT lResult = pWnd->WindowProc(nMessage, wParam, lParam);
    g_msgCur = msgSaved;

    if (nMessage == WM_NCDESTROY && pWnd->m_hWnd == hWnd) {
        pWnd->UnsubclassWindow();
        pWnd->PostNcDestroy();
    }
    return lResult;
}

HWND GetSafeOwner()
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd == NULL || pMainWnd->m_hWnd == NULL) return NULL;
    return ::GetLastActivePopup(pMainWnd->m_hWnd);
}

}  // namespace afxlite

const afxlite::MsgMap* CCmdTarget::GetThisMessageMap()
{
    static const afxlite::MsgMapEntry s_entries[] = { { 0, 0, 0, nullptr } };
    static const afxlite::MsgMap s_map = { NULL, s_entries };
    return &s_map;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode)
{
    const afxlite::MsgMapEntry* pEntry = afxlite::FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (pEntry == NULL) return FALSE;
    pEntry->pfnHandler(this, 0, 0);
    return TRUE;
}

// ---- CWnd: the handle map -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd()
{
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this) UnsubclassWindow();
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) pApp->m_pMainWnd = NULL;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto it = PermanentMap().find(hWnd);
    return it == PermanentMap().end() ? NULL : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (hWnd == NULL) return NULL;
    if (CWnd* pWnd = FromHandlePermanent(hWnd)) return pWnd;

    auto& mapTemp = TemporaryMap();
    auto it = mapTemp.find(hWnd);
    if (it != mapTemp.end()) return it->second.get();

    // Before adding one, drop the objects of windows that have gone.
    for (auto itOld = mapTemp.begin(); itOld != mapTemp.end();) {
        itOld = ::IsWindow(itOld->first) ? std::next(itOld) : mapTemp.erase(itOld);
    }
    std::unique_ptr<CWnd> pTemp(new CWnd);
    pTemp->m_hWnd = hWnd;
    CWnd* pWnd = pTemp.get();
    mapTemp[hWnd] = std::move(pTemp);
    return pWnd;
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (hWnd == NULL || m_hWnd != NULL || FromHandlePermanent(hWnd) != NULL) return FALSE;
    PermanentMap()[hWnd] = this;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL && FromHandlePermanent(hWnd) == this) PermanentMap().erase(hWnd);
    m_hWnd = NULL;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd)) return FALSE;
    m_pfnSuper = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&afxlite::WndProc)));
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    // Only put the old procedure back while ours is the window's: someone who
    // subclassed the window after us would otherwise be cut out.
    if (m_pfnSuper != NULL &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &afxlite::WndProc) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = NULL;
    return Detach();
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID)
{
    HWND hWnd = ::CreateWindowExA(0, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top,
                                  pParentWnd ? pParentWnd->m_hWnd : NULL,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), AfxGetInstanceHandle(), NULL);
    if (hWnd == NULL) return FALSE;
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

// ---- CWnd: wrappers ---------------------------------------------------------------------

void CWnd::GetWindowText(CString& rString) const
{
    int nLength = ::GetWindowTextLengthA(m_hWnd);
    int nGot = ::GetWindowTextA(m_hWnd, rString.GetBuffer(nLength), nLength + 1);
    rString.ReleaseBuffer(nGot > 0 ? nGot : 0);
}

void CWnd::CenterWindow()
{
    RECT rcWnd, rcArea;
    ::GetWindowRect(m_hWnd, &rcWnd);
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hOwner != NULL && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner)) {
        ::GetWindowRect(hOwner, &rcArea);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    }
    int x = rcArea.left + ((rcArea.right - rcArea.left) - (rcWnd.right - rcWnd.left)) / 2;
    int y = rcArea.top + ((rcArea.bottom - rcArea.top) - (rcWnd.bottom - rcWnd.top)) / 2;
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ModifyLong(int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwOld = static_cast<DWORD>(::GetWindowLongA(m_hWnd, nIndex));
    DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
    if (dwNew == dwOld) return FALSE;
    ::SetWindowLongA(m_hWnd, nIndex, static_cast<LONG>(dwNew));
    if (nFlags != 0) {
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    }
    return TRUE;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

// ---- CWnd: dispatch -----------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(nMessage, wParam, lParam, &lResult)) lResult = DefWindowProc(nMessage, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Commands: by id and notification code, through OnCmdMsg (a dialog passes
    // them on to the application).
    if (nMessage == WM_COMMAND) {
        if (!OnCmdMsg(LOWORD(wParam), HIWORD(wParam))) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    UINT nCode = 0, nID = 0;
    if (nMessage == WM_NOTIFY) {
        const NMHDR* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        nCode = pNMHDR->code;
        nID = static_cast<UINT>(pNMHDR->idFrom);
    }
    const afxlite::MsgMapEntry* pEntry = afxlite::FindMessageEntry(GetMessageMap(), nMessage, nCode, nID);
    if (pEntry == NULL) return FALSE;
    *pResult = pEntry->pfnHandler(this, wParam, lParam);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != NULL) return ::CallWindowProcA(m_pfnSuper, m_hWnd, nMessage, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, nMessage, wParam, lParam);
}

LRESULT CWnd::Default()
{
    return DefWindowProc(g_msgCur.message, g_msgCur.wParam, g_msgCur.lParam);
}
