// More owners of GDI handles: a bitmap, a memory device context and an icon.
#pragma once

#include <windows.h>

#include <vector>

#include "classlib/gdi.h"

// A bitmap that the object creates and deletes.
class CBitmap : public GdiObject<HBITMAP> {
public:
    BOOL CreateCompatibleBitmap(HDC dc, int width, int height);
    // Bitmap `id` of the program's resources; FALSE, with none, when there is none.
    BOOL Load(UINT id);
    // FALSE when there was no bitmap.
    BOOL DeleteObject();
    // The bitmap's size in pixels; 0 x 0 without one.
    SIZE Size() const;
    operator HBITMAP() const { return Get(); }
};

// A memory device context compatible with another one, deleted at the end
// after the objects selected into it have been put back.
class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(HDC compatibleWith);
    ~CMemoryDC() override;

private:
    MemoryDc owned;
};

// An icon of the program's resources, at one of the sizes it was drawn at.
class CIcon {
public:
    CIcon() = default;
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    // Loads icon `id` at `size` x `size` pixels (one of its drawn sizes, or
    // the system scales the nearest), or at its first size when `size` is 0;
    // FALSE, with no icon, when there is none.
    BOOL Load(UINT id, int size = 0);
    // The widths icon `id` of the program's resources is drawn at, in the
    // order it lists them; empty when there is no such icon.
    static std::vector<int> DrawnSizes(UINT id);
    void Destroy();
    operator HICON() const { return icon.Get(); }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    IconHandle icon;
    int width = 0;
    int height = 0;
};
