/*
 * Reads and writes registry keys through the wide system functions, while callers pass and receive
 * UTF-8. Create or Open fills the handle that the other methods use. Names are converted for the
 * length of one call, and text values on their way in and out. Failures come back as system error
 * codes, except in IsEmpty, which folds them into false.
 */
#include "classlib/registry_key.h"

#include <cstring>
#include <vector>

#include "text/wide_text_win.h"

namespace {

// A name for the wide functions: nullptr stays nullptr (the default value).
struct WideName {
    explicit WideName(const char* name)
        : text(name != nullptr ? WideFromUtf8(name) : std::wstring()), given(name != nullptr) {}
    // The pointer lives only as long as this object; a temporary passed straight into a call lasts
    // until that call returns.
    const wchar_t* get() const { return given ? text.c_str() : nullptr; }
    std::wstring text;
    bool given;
};

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

LONG CRegistryKey::Create(HKEY parent, const char* subKey, REGSAM access) {
    wchar_t noClass[] = L"";
    return ::RegCreateKeyExW(parent, WideName(subKey).get(), 0, noClass, REG_OPTION_NON_VOLATILE, access, nullptr,
                             Receive(), nullptr);
}

LONG CRegistryKey::Open(HKEY parent, const char* subKey, REGSAM access) {
    return ::RegOpenKeyExW(parent, WideName(subKey).get(), 0, access, Receive());
}

LONG CRegistryKey::QueryValue(const char* name, void* buffer, DWORD* size, DWORD* type) const {
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    const WideName wideName(name);
    DWORD valueType = REG_NONE;
    DWORD bytes = 0;
    LONG result = ::RegQueryValueExW(Get(), wideName.get(), nullptr, &valueType, nullptr, &bytes);
    std::vector<BYTE> value;
    // The value may grow between the two calls.
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        // The spare character keeps the buffer from being empty: for a value of 0 bytes a null
        // data pointer would only ask for the size again. On ERROR_MORE_DATA `bytes` holds the new
        // need for the next round.
        value.resize(bytes + sizeof(wchar_t));
        bytes = static_cast<DWORD>(value.size());
        result = ::RegQueryValueExW(Get(), wideName.get(), nullptr, &valueType, value.data(), &bytes);
        if (result == ERROR_SUCCESS) break;
    }
    if (result != ERROR_SUCCESS) return result;
    if (type != nullptr) *type = valueType;
    value.resize(bytes);
    if (IsText(valueType)) {
        // Stored wide, handed over as UTF-8 with its zeros: the text's own,
        // one added where the value lacks it.
        std::wstring wide(reinterpret_cast<const wchar_t*>(value.data()), bytes / sizeof(wchar_t));
        if (wide.empty() || wide.back() != L'\0') wide.push_back(L'\0');
        // The size changes here: "é" with its zero is 4 bytes in the registry and 3 in UTF-8.
        const std::string utf8 = Utf8FromWide(wide);
        value.assign(utf8.begin(), utf8.end());
    }
    // Taken before `*size` is overwritten with the need, so a caller told ERROR_MORE_DATA can
    // allocate that much and ask again.
    const DWORD room = *size;
    *size = static_cast<DWORD>(value.size());
    if (buffer == nullptr) return ERROR_SUCCESS;
    if (value.size() > room) return ERROR_MORE_DATA;
    std::memcpy(buffer, value.data(), value.size());
    return ERROR_SUCCESS;
}

LONG CRegistryKey::SetStringValue(const char* name, const char* text) {
    const std::wstring wide = WideFromUtf8(text != nullptr ? text : "");
    // The size counts bytes and includes the zero: "abc" gives (3 + 1) * 2 = 8.
    return ::RegSetValueExW(Get(), WideName(name).get(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                            static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

LONG CRegistryKey::EnumKey(DWORD index, std::string& name) const {
    // Key names are at most 255 characters.
    wchar_t buffer[256];
    // In characters with the zero on the way in, without it on the way out; `name` is left alone
    // on failure.
    DWORD size = 256;
    const LONG result = ::RegEnumKeyExW(Get(), index, buffer, &size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_SUCCESS) name = Utf8FromWide(std::wstring(buffer, size));
    return result;
}

// A key that cannot be queried counts as not empty.
bool CRegistryKey::IsEmpty() const {
    DWORD subKeys = 0;
    DWORD values = 0;
    return ::RegQueryInfoKeyW(Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys == 0 && values == 0;
}
