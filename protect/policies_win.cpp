#include <windows.h>

#include <string>
#include <vector>

#include "handles/system_handles_win.h"
#include "protect/policies.h"
#include "text/wide_text_win.h"

namespace {

// Longer texts than this are no policy's: read as a text that names nothing.
constexpr DWORD kLongestPolicyText = 4096;

// The value `name` of the open key `key` as it is there: nothing when there
// is no such value; of kind Other when it cannot be read or is of a kind the
// policies do not take.
std::optional<PolicyValue> ReadValue(HKEY key, const std::wstring& name) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    const LONG found = ::RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (found == ERROR_FILE_NOT_FOUND) return std::nullopt;
    PolicyValue value;
    value.type = PolicyValueType::Other;
    if (found != ERROR_SUCCESS) return value;
    if (type == REG_DWORD && size == sizeof(DWORD)) {
        DWORD number = 0;
        if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return value;
        value.type = PolicyValueType::Number;
        value.number = number;
        return value;
    }
    if (type != REG_SZ) return value;
    value.type = PolicyValueType::Text;
    if (size > kLongestPolicyText) return value;
    // Room for a terminating zero that the stored text may lack.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (::RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        value.type = PolicyValueType::Other;
        return value;
    }
    std::wstring wide(text.data(), size / sizeof(wchar_t));
    while (!wide.empty() && wide.back() == L'\0') wide.pop_back();
    // A text that is not valid UTF-16, or has a zero inside, names nothing.
    if (wide.find(L'\0') != std::wstring::npos || !Utf8FromWideStrict(wide, value.text)) value.text.clear();
    return value;
}

// Reads a definition's value under kPolicyKey of `root`, whatever its kind.
// A key that is there but cannot be opened counts as holding every value,
// unreadable.
PolicyLookup RootLookup(HKEY root) {
    return [root](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
        RegistryKeyHandle key;
        const LONG opened = ::RegOpenKeyExW(root, WideFromUtf8(kPolicyKey).c_str(), 0, KEY_QUERY_VALUE, key.Receive());
        if (opened == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (opened != ERROR_SUCCESS) {
            PolicyValue unreadable;
            unreadable.type = PolicyValueType::Other;
            return unreadable;
        }
        return ReadValue(key.Get(), WideFromUtf8(definition.name));
    };
}

}  // namespace

Policies ReadPolicies() { return DecidePolicies(RootLookup(HKEY_LOCAL_MACHINE), RootLookup(HKEY_CURRENT_USER)); }
