// files_test.cpp - CFileFind's look-ahead protocol, and CFileDialog's hook calls
// (OnInitDone, OnFolderChange, OnFileNameOK) with the dialog window behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "afxlite.h"

namespace {

// A fresh folder under the temporary folder with a few entries.
std::string MakeTree()
{
    char szTemp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, szTemp);
    std::string strRoot = std::string(szTemp) + "afxlite_files_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(strRoot.c_str(), NULL);
    CreateDirectoryA((strRoot + "\\ab_dir").c_str(), NULL);
    for (const char* pszFile : { "\\ab1.txt", "\\xyz.txt" }) {
        HANDLE h = CreateFileA((strRoot + pszFile).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        CloseHandle(h);
    }
    return strRoot;
}

}  // namespace

TEST(FileFind, EnumeratesWithALookAheadOfOne)
{
    std::string strRoot = MakeTree();
    CFileFind ff;
    std::vector<std::string> vecNames, vecDirs;
    BOOL bMore = ff.FindFile((strRoot + "\\ab*").c_str());
    EXPECT_TRUE(bMore);
    EXPECT_EQ(ff.GetFileName(), "");  // nothing current before the first FindNextFile
    int nFalse = 0;
    while (bMore) {
        bMore = ff.FindNextFile();
        if (!bMore) ++nFalse;
        vecNames.push_back(std::string(ff.GetFileName()));
        if (ff.MatchesMask(FILE_ATTRIBUTE_DIRECTORY)) vecDirs.push_back(std::string(ff.GetFileName()));
    }
    std::sort(vecNames.begin(), vecNames.end());
    EXPECT_EQ(vecNames, (std::vector<std::string>{ "ab1.txt", "ab_dir" }));
    EXPECT_EQ(vecDirs, (std::vector<std::string>{ "ab_dir" }));
    EXPECT_EQ(nFalse, 1);  // FALSE came with the last entry, which is current then

    EXPECT_FALSE(ff.FindFile((strRoot + "\\nothing*").c_str()));
    EXPECT_FALSE(ff.FindNextFile());

    // The dots are listed and are directories.
    std::vector<std::string> vecDots;
    bMore = ff.FindFile((strRoot + "\\.*").c_str());
    while (bMore) {
        bMore = ff.FindNextFile();
        if (ff.MatchesMask(FILE_ATTRIBUTE_DIRECTORY)) vecDots.push_back(std::string(ff.GetFileName()));
    }
    std::sort(vecDots.begin(), vecDots.end());
    EXPECT_EQ(vecDots, (std::vector<std::string>{ ".", ".." }));
}

namespace {

// Records the hook's calls and works the dialog from them.
class CProbeDialog : public CFileDialog {
public:
    CProbeDialog(LPCSTR pszFolder)
        : CFileDialog(TRUE, NULL, NULL, OFN_HIDEREADONLY, "Text (*.txt)|*.txt|All Files (*.*)|*.*||")
    {
        m_ofn.lpstrInitialDir = pszFolder;
    }

    std::vector<std::string> m_vecCalls;
    std::string m_strParentClass;
    int m_nRefusals = 1;  // how many names OnFileNameOK refuses before it accepts
    HWND m_hParent = NULL;
    bool m_bLabelHidden = false;

protected:
    void OnInitDone() override
    {
        m_hParent = GetParent()->m_hWnd;
        char szClass[64] = "";
        GetClassNameA(m_hParent, szClass, sizeof(szClass));
        m_strParentClass = szClass;
        m_vecCalls.push_back("init");
        HideControl(1090);  // stc3, the file-name label
        m_bLabelHidden = !::IsWindowVisible(::GetDlgItem(m_hParent, 1090));
    }
    void OnFolderChange() override
    {
        m_vecCalls.push_back("folder " + std::string(GetFolderPath()));
        if (m_vecCalls.size() == 2) {
            // Type a name into the file-name box and press OK, as the user would.
            // With the full structure size the box is the combo box cmb13, with the
            // older size the edit box edt1.
            HWND hName = ::GetDlgItem(m_hParent, 1152);
            if (hName == NULL) hName = ::GetDlgItem(m_hParent, 1148);
            ::SetWindowTextA(hName, "ab1.txt");
            ::PostMessageA(::GetDlgItem(m_hParent, IDOK), BM_CLICK, 0, 0);
        }
    }
    BOOL OnFileNameOK() override
    {
        m_vecCalls.push_back("name " + std::string(GetPathName()));
        if (m_nRefusals-- > 0) {
            ::PostMessageA(::GetDlgItem(m_hParent, IDOK), BM_CLICK, 0, 0);
            return TRUE;
        }
        return FALSE;
    }
};

}  // namespace

TEST(FileDialog, HookCallsAndRefusalKeepTheDialogOpen)
{
    std::string strRoot = MakeTree();
    CProbeDialog dlg(strRoot.c_str());
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_EXPLORER);
    EXPECT_TRUE(dlg.m_ofn.Flags & OFN_ENABLEHOOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strParentClass, "#32770");
    EXPECT_TRUE(dlg.m_bLabelHidden);
    std::string strFile = strRoot + "\\ab1.txt";
    EXPECT_EQ(dlg.m_vecCalls, (std::vector<std::string>{ "init", "folder " + strRoot, "name " + strFile, "name " + strFile }));
    EXPECT_EQ(std::string(dlg.GetPathName()), strFile);
    EXPECT_EQ(dlg.GetFileName(), "ab1.txt");
    EXPECT_EQ(dlg.m_hWnd, (HWND)NULL);
}
