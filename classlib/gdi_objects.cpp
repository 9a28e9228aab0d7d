#include "classlib/gdi_objects.h"

#include "classlib/app.h"

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height) {
    DeleteObject();
    m_hObject = ::CreateCompatibleBitmap(dc, width, height);
    return m_hObject != nullptr;
}

BOOL CBitmap::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return TRUE;
}

CMemoryDC::~CMemoryDC() {
    RestoreSelections();
    if (m_hDC != nullptr) ::DeleteDC(m_hDC);
    m_hDC = nullptr;
}

BOOL CIcon::Load(UINT id) {
    Destroy();
    // Size 0 x 0 without LR_DEFAULTSIZE: the size the icon was drawn at.
    m_hIcon = static_cast<HICON>(
        ::LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    if (m_hIcon == nullptr) return FALSE;
    ICONINFO info{};
    if (::GetIconInfo(m_hIcon, &info)) {
        BITMAP bitmap{};
        HBITMAP measured = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
        if (::GetObjectA(measured, sizeof bitmap, &bitmap) != 0) {
            width_ = bitmap.bmWidth;
            // A mask without colour holds the AND and XOR halves one above the other.
            height_ = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
        }
        if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    }
    return TRUE;
}

void CIcon::Destroy() {
    if (m_hIcon != nullptr) ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    width_ = 0;
    height_ = 0;
}
