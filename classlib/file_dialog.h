// The system's open and save file dialogs.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "classlib/cstring.h"
#include "classlib/wnd.h"
#include "text/wide_text_win.h"

class CFileDialog {
public:
    // `filter` lists name|pattern pairs and ends with "||", as in
    // "PDF File (*.pdf)|*.pdf||". Without a parent the dialog is owned by the
    // application's main window. The dialog is always of the new (Explorer)
    // style. Texts are UTF-8.
    explicit CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                         CWnd* parentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, else IDCANCEL.
    INT_PTR DoModal();
    // The whole path chosen, in UTF-8: never cut, so the caller checks
    // whether it fits where it goes.
    CString GetPathName() const { return CString(chosenPath); }

    OPENFILENAMEW m_ofn{};

private:
    static constexpr DWORD kFileSize = kLongestPathUnits;

    BOOL openDialog;
    CWnd* parent;
    std::wstring defaultExtension;
    std::wstring filterPairs;  // the pairs separated by zeros
    std::wstring fileBuffer;   // kFileSize characters, for the system to fill
    std::string chosenPath;
};
