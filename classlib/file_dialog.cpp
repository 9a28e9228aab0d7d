/*
 * Shows the system's open or save dialog and keeps the chosen path as UTF-8. The constructor
 * converts the texts to UTF-16, and DoModal points `m_ofn` at them just before the call, so flags
 * and other fields of `m_ofn` may be changed in between.
 */
#include "classlib/file_dialog.h"

#include "classlib/app.h"
#include "text/wide_text_win.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parentWnd)
    : openDialog(openFileDialog), parent(parentWnd), fileBuffer(kFileSize, L'\0') {
    if (defaultExt != nullptr) defaultExtension = WideFromUtf8(defaultExt);
    if (fileName != nullptr) {
        const std::wstring name = WideFromUtf8(fileName);
        fileBuffer.replace(0, name.size() < kFileSize ? name.size() : kFileSize - 1, name);
        fileBuffer.resize(kFileSize, L'\0');
    }
    if (filter != nullptr) {
        // The system wants zeros between the parts and two at the end.
        filterPairs = WideFromUtf8(filter);
        for (wchar_t& c : filterPairs) {
            if (c == L'|') c = L'\0';
        }
        // With this zero a filter that ends in a single bar is closed by two zeros as well.
        filterPairs += L'\0';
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
    // The system reads the proposed name from this buffer and writes the chosen path over it.
    m_ofn.lpstrFile = &fileBuffer[0];
    m_ofn.nMaxFile = kFileSize;

    const BOOL chosen = openDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // Cleared before the answer is looked at, so a cancelled dialog does not leave the path of an
    // earlier one.
    chosenPath.clear();
    if (!chosen) return IDCANCEL;
    chosenPath = Utf8FromWide(fileBuffer.c_str());
    return IDOK;
}
