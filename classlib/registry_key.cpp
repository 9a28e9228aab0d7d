#include "classlib/registry_key.h"

#include <cstring>

LONG CRegistryKey::Create(HKEY parent, const char* subKey, REGSAM access) {
    char noClass[] = "";
    return ::RegCreateKeyExA(parent, subKey, 0, noClass, REG_OPTION_NON_VOLATILE, access, nullptr, Receive(),
                             nullptr);
}

LONG CRegistryKey::Open(HKEY parent, const char* subKey, REGSAM access) {
    return ::RegOpenKeyExA(parent, subKey, 0, access, Receive());
}

LONG CRegistryKey::QueryValue(const char* name, void* buffer, DWORD* size, DWORD* type) const {
    return ::RegQueryValueExA(Get(), name, nullptr, type, static_cast<BYTE*>(buffer), size);
}

LONG CRegistryKey::SetStringValue(const char* name, const char* text) {
    return ::RegSetValueExA(Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1));
}
