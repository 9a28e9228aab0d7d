#include "classlib/file_dialog.h"

#include <cstdio>

#include "classlib/app.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parentWnd)
    : openDialog(openFileDialog), parent(parentWnd) {
    if (defaultExt != nullptr) defaultExtension = defaultExt;
    if (fileName != nullptr) std::snprintf(chosenPath, sizeof chosenPath, "%s", fileName);
    if (filter != nullptr) {
        // The system wants zeros between the parts and two at the end.
        filterPairs = filter;
        for (char& c : filterPairs) {
            if (c == '|') c = '\0';
        }
        filterPairs += '\0';
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
    CWnd* mainWnd = AfxGetMainWnd();
    if (owner == nullptr && mainWnd != nullptr && ::IsWindow(mainWnd->m_hWnd)) owner = mainWnd->m_hWnd;

    m_ofn.hwndOwner = owner;
    m_ofn.hInstance = AfxGetInstanceHandle();
    m_ofn.lpstrFilter = filterPairs.empty() ? nullptr : filterPairs.c_str();
    m_ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    m_ofn.lpstrFile = chosenPath;
    m_ofn.nMaxFile = kFileSize;

    BOOL chosen = openDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    if (!chosen) {
        chosenPath[0] = '\0';
        return IDCANCEL;
    }
    return IDOK;
}
