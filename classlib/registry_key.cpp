#include "classlib/registry_key.h"

#include <cstring>

CRegistryKey& CRegistryKey::operator=(CRegistryKey&& other) noexcept {
    if (this != &other) {
        Close();
        m_hKey = other.m_hKey;
        other.m_hKey = nullptr;
    }
    return *this;
}

LONG CRegistryKey::Create(HKEY parent, const char* subKey, REGSAM access) {
    Close();
    char noClass[] = "";
    return ::RegCreateKeyExA(parent, subKey, 0, noClass, REG_OPTION_NON_VOLATILE, access, nullptr, &m_hKey,
                             nullptr);
}

LONG CRegistryKey::Open(HKEY parent, const char* subKey, REGSAM access) {
    Close();
    return ::RegOpenKeyExA(parent, subKey, 0, access, &m_hKey);
}

LONG CRegistryKey::QueryValue(const char* name, void* buffer, DWORD* size, DWORD* type) const {
    return ::RegQueryValueExA(m_hKey, name, nullptr, type, static_cast<BYTE*>(buffer), size);
}

LONG CRegistryKey::SetStringValue(const char* name, const char* text) {
    return ::RegSetValueExA(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1));
}

void CRegistryKey::Close() {
    if (m_hKey != nullptr) {
        ::RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
}
