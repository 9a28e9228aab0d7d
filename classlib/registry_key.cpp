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

LONG CRegistryKey::EnumKey(DWORD index, std::string& name) const {
    // Key names are at most 255 characters.
    char buffer[256];
    DWORD size = sizeof buffer;
    const LONG result = ::RegEnumKeyExA(Get(), index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) name.assign(buffer, size);
    return result;
}

bool CRegistryKey::IsEmpty() const {
    DWORD subKeys = 0;
    DWORD values = 0;
    return ::RegQueryInfoKeyA(Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys == 0 && values == 0;
}
