#include "classlib/file_dialog.h"

#include <cstdio>

#include "classlib/app.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : openFileDialog_(openFileDialog), parent_(parent) {
    if (defaultExt != nullptr) defaultExt_ = defaultExt;
    if (fileName != nullptr) std::snprintf(file_, sizeof file_, "%s", fileName);
    if (filter != nullptr) {
        // The system wants zeros between the parts and two at the end.
        filter_ = filter;
        for (char& c : filter_) {
            if (c == '|') c = '\0';
        }
        filter_ += '\0';
    }
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    HWND owner = parent_ != nullptr ? parent_->m_hWnd : nullptr;
    CWnd* mainWnd = AfxGetMainWnd();
    if (owner == nullptr && mainWnd != nullptr && ::IsWindow(mainWnd->m_hWnd)) owner = mainWnd->m_hWnd;

    m_ofn.hwndOwner = owner;
    m_ofn.hInstance = AfxGetInstanceHandle();
    m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    m_ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
    m_ofn.lpstrFile = file_;
    m_ofn.nMaxFile = kFileSize;

    BOOL chosen = openFileDialog_ ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    if (!chosen) {
        file_[0] = '\0';
        return IDCANCEL;
    }
    return IDOK;
}
