#include <windows.h>

#include <string>

#include "protect/policies.h"
#include "text/wide_text_win.h"

namespace {

// Reads `definition` under kPolicyKey of `root`, of its own type only.
PolicyLookup RootLookup(HKEY root) {
    return [root](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
        const std::wstring key = WideFromUtf8(kPolicyKey);
        const std::wstring name = WideFromUtf8(definition.name);
        PolicyValue value;
        if (definition.type == PolicyValueType::Number) {
            DWORD number = 0;
            DWORD size = sizeof number;
            if (::RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &number, &size) !=
                ERROR_SUCCESS)
                return std::nullopt;
            value.number = number;
            return value;
        }
        // The texts these policies take are short; a longer one is no policy's.
        wchar_t text[64] = L"";
        DWORD size = sizeof text;
        if (::RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
            return std::nullopt;
        // A text that is not valid UTF-16 names no minimum either.
        if (!Utf8FromWideStrict(text, value.text)) return std::nullopt;
        return value;
    };
}

}  // namespace

Policies ReadPolicies() { return DecidePolicies(RootLookup(HKEY_LOCAL_MACHINE), RootLookup(HKEY_CURRENT_USER)); }
