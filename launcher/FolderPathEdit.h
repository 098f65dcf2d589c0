// FolderPathEdit.h: CFolderPathEdit, the path box of the folder picker.
//
// The box lies over the picker's hidden file-name box. It moves the picker to the
// typed folder as soon as the text names one, completes the name of the only
// sub-folder that begins with the typed characters, handles Enter itself (test,
// offer to create, move; the picker stays open) and hands Tab to "Open". It acts
// on the picker only through its parent's CExplorerDialogWnd::NavigateTo.
#pragma once

#include "afxlite.h"

class CFolderPathEdit : public CEdit {
public:
    ~CFolderPathEdit() override;

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    void Follow(const CString& strPath);
    BOOL FollowRule(const CString& T);
    void Complete(const CString& T, int nSelStart, int nSelEnd);
    void OnEnter();
};
