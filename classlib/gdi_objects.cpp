#include "classlib/gdi_objects.h"

#include "classlib/app.h"

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height) {
    Reset(::CreateCompatibleBitmap(dc, width, height));
    return IsValid();
}

BOOL CBitmap::Load(UINT id) {
    Reset(static_cast<HBITMAP>(::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    return IsValid();
}

SIZE CBitmap::Size() const {
    BITMAP bitmap{};
    if (!IsValid() || ::GetObjectW(Get(), sizeof bitmap, &bitmap) == 0) return SIZE{0, 0};
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

BOOL CBitmap::DeleteObject() {
    const BOOL held = IsValid();
    Reset();
    return held;
}

CMemoryDC::CMemoryDC(HDC compatibleWith) : owned(::CreateCompatibleDC(compatibleWith)) { m_hDC = owned.Get(); }

// The selections are put back before the device context is deleted.
CMemoryDC::~CMemoryDC() {
    RestoreSelections();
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
    HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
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
    icon.Reset(static_cast<HICON>(
        ::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
    if (!icon.IsValid()) return FALSE;
    ICONINFO info{};
    if (::GetIconInfo(icon.Get(), &info)) {
        // Copies made for the caller, deleted here.
        const GdiObject<HBITMAP> colour(info.hbmColor);
        const GdiObject<HBITMAP> mask(info.hbmMask);
        BITMAP bitmap{};
        HBITMAP measured = colour.IsValid() ? colour.Get() : mask.Get();
        if (::GetObjectW(measured, sizeof bitmap, &bitmap) != 0) {
            width = bitmap.bmWidth;
            // A mask without colour holds the AND and XOR halves one above the other.
            height = colour.IsValid() ? bitmap.bmHeight : bitmap.bmHeight / 2;
        }
    }
    return TRUE;
}

void CIcon::Destroy() {
    icon.Reset();
    width = 0;
    height = 0;
}
