// PandrelLaunch.cpp - the launch button: checks the fields of the selected page and
// the two paths, builds kestrav's command line and starts kestrav from this
// program's folder through the shell. The dialog stays open and unchanged.
#include "PandrelDlg.h"

#include <shellapi.h>

#include "QuotedValue.h"

namespace {

// The messages of an empty field.
const char kNoScriptFile[] = "Error: No Script File found.";
const char kNoFindExpression[] = "Error: No Find Expression defined.";
const char kNoReplaceText[] = "Error: No Replace Text defined.";
const char kNoBaseFolder[] = "Error: No Base Folder selected.";
const char kNoUndoFile[] = "Error: No Undo Batch File defined.";

}  // namespace

void CPandrelDlg::OnLaunch()
{
    CString strText;

    // 1. The page decides which fields count.
    m_nMode = static_cast<int>(m_tabMode.SendMessage(TCM_GETCURSEL));

    // 2. The rules: a script file, or a find expression and a replace text. A field
    //    is empty only when it holds no character at all.
    if (m_nMode == 0) {
        GetDlgItem(IDC_SCRIPT_FILE)->GetWindowText(strText);
        if (strText.IsEmpty()) {
            AfxMessageBox(kNoScriptFile, MB_OK);
            return;
        }
        m_strScript = strText;
    } else {
        GetDlgItem(IDC_FIND_EXPRESSION)->GetWindowText(strText);
        if (strText.IsEmpty()) {
            AfxMessageBox(kNoFindExpression, MB_OK);
            return;
        }
        m_strFind = strText;
        GetDlgItem(IDC_REPLACE_TEXT)->GetWindowText(strText);
        if (strText.IsEmpty()) {
            AfxMessageBox(kNoReplaceText, MB_OK);
            return;
        }
        m_strReplace = strText;
    }

    // 3. The base folder.
    GetDlgItem(IDC_BASE_FOLDER)->GetWindowText(strText);
    if (strText.IsEmpty()) {
        AfxMessageBox(kNoBaseFolder, MB_OK);
        return;
    }
    m_strBase = strText;

    // 4. The undo batch file, always asked for.
    GetDlgItem(IDC_UNDO_FILE)->GetWindowText(strText);
    if (strText.IsEmpty()) {
        AfxMessageBox(kNoUndoFile, MB_OK);
        return;
    }
    m_strUndo = strText;

    // 5. kestrav beside this program.
    CString strProgram = "\"" + g_strProgramFolder + "kestrav.exe\"";

    // 6. The parameters: the rules, the two paths, the pause, then the switches of
    //    the ticked boxes in kestrav's order (/A before /X).
    CString strParams;
    if (m_nMode == 0) {
        strParams += QuotedValue(m_strScript);
    } else {
        strParams += " /E:" + QuotedValue(m_strFind);
        strParams += " /T:" + QuotedValue(m_strReplace);
    }
    strParams += " /B:" + QuotedValue(m_strBase);
    strParams += " /U:" + QuotedValue(m_strUndo);
    strParams += " /P";

    static const struct {
        CButton CPandrelDlg::*pCheck;
        const char* pszSwitch;
    } s_switches[] = {
        { &CPandrelDlg::m_chkRenameFiles, " /F" },
        { &CPandrelDlg::m_chkRenameFolders, " /D" },
        { &CPandrelDlg::m_chkSuppressOutput, " /Q" },
        { &CPandrelDlg::m_chkSuppressPrompts, " /Y" },
        { &CPandrelDlg::m_chkRecurse, " /R" },
        { &CPandrelDlg::m_chkSystemFolders, " /S" },
        { &CPandrelDlg::m_chkArchiveOnly, " /A" },
        { &CPandrelDlg::m_chkDeleteOnMatch, " /X" },
    };
    for (const auto& sw : s_switches) {
        if ((this->*sw.pCheck).SendMessage(BM_GETCHECK) != 0) strParams += sw.pszSwitch;
    }

    // 7. Start it in a console of its own; whether that worked is the shell's to say.
    ::ShellExecuteA(NULL, "open", strProgram, strParams, NULL, SW_SHOWNORMAL);

    // 8. Every field stays as it was, for the next launch.
}
