// The system's open and save file dialogs.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "classlib/cstring.h"
#include "classlib/wnd.h"

class CFileDialog {
public:
    // `filter` lists name|pattern pairs and ends with "||", as in
    // "PDF File (*.pdf)|*.pdf||". Without a parent the dialog is owned by the
    // application's main window. The dialog is always of the new (Explorer) style.
    explicit CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                         CWnd* parentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, else IDCANCEL (a path longer than the
    // buffer counts as cancelled).
    INT_PTR DoModal();
    // The full path chosen.
    CString GetPathName() const { return CString(chosenPath); }

    OPENFILENAMEA m_ofn{};

private:
    static constexpr DWORD kFileSize = 520;

    BOOL openDialog;
    CWnd* parent;
    std::string defaultExtension;
    std::string filterPairs;  // the pairs separated by zeros
    char chosenPath[kFileSize] = "";
};
