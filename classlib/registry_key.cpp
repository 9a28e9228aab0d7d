#include "classlib/registry_key.h"

#include <cstring>

CRegistryKey& CRegistryKey::operator=(CRegistryKey&& other) noexcept {
    if (this != &other) {
        Close();
        key = other.key;
        other.key = nullptr;
    }
    return *this;
}

LONG CRegistryKey::Create(HKEY parent, const char* subKey, REGSAM access) {
    Close();
    char noClass[] = "";
    return ::RegCreateKeyExA(parent, subKey, 0, noClass, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                             nullptr);
}

LONG CRegistryKey::Open(HKEY parent, const char* subKey, REGSAM access) {
    Close();
    return ::RegOpenKeyExA(parent, subKey, 0, access, &key);
}

LONG CRegistryKey::QueryValue(const char* name, void* buffer, DWORD* size, DWORD* type) const {
    return ::RegQueryValueExA(key, name, nullptr, type, static_cast<BYTE*>(buffer), size);
}

LONG CRegistryKey::SetStringValue(const char* name, const char* text) {
    return ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1));
}

LONG CRegistryKey::EnumKey(DWORD index, std::string& name) const {
    // Key names are at most 255 characters.
    char buffer[256];
    DWORD size = sizeof buffer;
    const LONG result = ::RegEnumKeyExA(key, index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) name.assign(buffer, size);
    return result;
}

bool CRegistryKey::IsEmpty() const {
    DWORD subKeys = 0;
    DWORD values = 0;
    return ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys == 0 && values == 0;
}

void CRegistryKey::Close() {
    if (key != nullptr) {
        ::RegCloseKey(key);
        key = nullptr;
    }
}
