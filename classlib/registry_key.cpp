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

void CRegistryKey::Close() {
    if (key != nullptr) {
        ::RegCloseKey(key);
        key = nullptr;
    }
}
