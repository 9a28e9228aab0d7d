// More owners of GDI handles: a bitmap, a memory device context and an icon.
#pragma once

#include <windows.h>

#include "classlib/gdi.h"

// A bitmap that the object creates and deletes.
class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap() { DeleteObject(); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    BOOL CreateCompatibleBitmap(HDC dc, int width, int height);
    BOOL DeleteObject();
    operator HBITMAP() const { return m_hObject; }

private:
    HBITMAP m_hObject = nullptr;
};

// A memory device context compatible with another one, deleted at the end
// after the objects selected into it have been put back.
class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(HDC compatibleWith) : CDC(::CreateCompatibleDC(compatibleWith)) {}
    ~CMemoryDC() override;
};

// An icon of the program's resources at the size it was drawn at.
class CIcon {
public:
    CIcon() = default;
    ~CIcon() { Destroy(); }
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    // Loads icon `id`; FALSE, with no icon, when there is none.
    BOOL Load(UINT id);
    void Destroy();
    operator HICON() const { return m_hIcon; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HICON m_hIcon = nullptr;
    int width_ = 0;
    int height_ = 0;
};
