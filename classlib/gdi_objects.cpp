#include "classlib/gdi_objects.h"

#include "classlib/app.h"

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height) {
    DeleteObject();
    handle = ::CreateCompatibleBitmap(dc, width, height);
    return handle != nullptr;
}

BOOL CBitmap::Load(UINT id) {
    DeleteObject();
    handle = static_cast<HBITMAP>(::LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
    return handle != nullptr;
}

SIZE CBitmap::Size() const {
    BITMAP bitmap{};
    if (handle == nullptr || ::GetObjectA(handle, sizeof bitmap, &bitmap) == 0) return SIZE{0, 0};
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

BOOL CBitmap::DeleteObject() {
    if (handle == nullptr) return FALSE;
    ::DeleteObject(handle);
    handle = nullptr;
    return TRUE;
}

CMemoryDC::~CMemoryDC() {
    RestoreSelections();
    if (m_hDC != nullptr) ::DeleteDC(m_hDC);
    m_hDC = nullptr;
}

namespace {

// The layout of an icon group resource (RT_GROUP_ICON): a header and one
// entry per image, packed.
#pragma pack(push, 2)
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconGroupEntry {
    BYTE width;  // 0 for 256
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

}  // namespace

std::vector<int> CIcon::DrawnSizes(UINT id) {
    std::vector<int> sizes;
    HINSTANCE instance = AfxGetInstanceHandle();
    HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
    if (found == nullptr) return sizes;
    HGLOBAL loaded = ::LoadResource(instance, found);
    const auto* bytes = static_cast<const BYTE*>(loaded != nullptr ? ::LockResource(loaded) : nullptr);
    const DWORD length = ::SizeofResource(instance, found);
    if (bytes == nullptr || length < sizeof(IconGroupHeader)) return sizes;
    const auto* header = reinterpret_cast<const IconGroupHeader*>(bytes);
    const auto* entries = reinterpret_cast<const IconGroupEntry*>(bytes + sizeof(IconGroupHeader));
    const size_t count = (length - sizeof(IconGroupHeader)) / sizeof(IconGroupEntry);
    for (size_t i = 0; i < header->count && i < count; ++i) {
        sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
    }
    return sizes;
}

BOOL CIcon::Load(UINT id, int size) {
    Destroy();
    // Size 0 x 0 without LR_DEFAULTSIZE: the first size the icon was drawn at.
    handle = static_cast<HICON>(
        ::LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (handle == nullptr) return FALSE;
    ICONINFO info{};
    if (::GetIconInfo(handle, &info)) {
        BITMAP bitmap{};
        HBITMAP measured = info.hbmColor != nullptr ? info.hbmColor : info.hbmMask;
        if (::GetObjectA(measured, sizeof bitmap, &bitmap) != 0) {
            width = bitmap.bmWidth;
            // A mask without colour holds the AND and XOR halves one above the other.
            height = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
        }
        if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    }
    return TRUE;
}

void CIcon::Destroy() {
    if (handle != nullptr) ::DestroyIcon(handle);
    handle = nullptr;
    width = 0;
    height = 0;
}
