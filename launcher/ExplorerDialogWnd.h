// ExplorerDialogWnd.h: CExplorerDialogWnd, the window object of the folder picker's
// picker window (the Explorer-style dialog that the platform's file dialog creates).
//
// The picker subclasses that window with it, so that the "Open" button reaches
// OnOpen; NavigateTo moves the picker to a path through the dialog's hidden
// file-name box and OK button. The path box (CFolderPathEdit) calls NavigateTo too.
// The texts of the picker's messages live here as well, one place for both users.
#pragma once

#include "afxlite.h"

// Controls that the picker adds to the picker window.
#define IDC_FOLDER_PATH 181   // the path box
#define IDC_FOLDER_OPEN 182   // the "Open" button

// Messages of the "Open" button and of Enter in the path box. A message is the
// tested path, then one of the sentences; the creation failures stand alone.
namespace PickerText {
extern const char szNotValidFolder[];     // "\nThis is not a valid folder."
extern const char szDriveInvalid[];       // "\nThe drive is invalid."
extern const char szFileNotDirectory[];   // "\nThis is a file not a directory."
extern const char szAskCreate[];          // "\nThis folder does not exist.\n\nDo you want to create it?"
extern const char szCreateRemovable[];
extern const char szCreateRemote[];
extern const char szCreateCdrom[];
extern const char szCreateOtherOpen[];    // the generic failure as the "Open" button words it
extern const char szCreateOtherBox[];     // the generic failure as Enter in the path box words it
}

// The root "X:\" made of the first character of strPath (a backslash when empty).
CString PickerRootOf(const CString& strPath);

// Creates strPath (given without its trailing backslash) with every missing level.
// On failure the message chosen by the drive type of its root is shown, with
// pszOther for the types that have no message of their own; returns success.
BOOL PickerCreateFolder(const CString& strPath, const char* pszOther);

class CExplorerDialogWnd : public CWnd {
public:
    ~CExplorerDialogWnd() override;

    // Moves the picker to strPath as if typed into its file-name box and OK pressed.
    void NavigateTo(const CString& strPath);

protected:
    void OnOpen();
    DECLARE_MESSAGE_MAP()
};
