// The class of the context-menu handler that Windows 11 shows in its first
// menu: fixed for good, since packages and registrations name it.
#pragma once

#include <windows.h>

inline constexpr CLSID kVerbCommandClsid = {
    0x98103b7d, 0x4510, 0x4036, {0xab, 0xd5, 0x91, 0xae, 0xb3, 0xf2, 0xc3, 0xb5}};
// The same, as registrations and package manifests spell it.
inline constexpr wchar_t kVerbCommandClsidText[] = L"{98103B7D-4510-4036-ABD5-91AEB3F2C3B5}";
