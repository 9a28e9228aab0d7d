#include <windows.h>

#include "protect/policies.h"

namespace {

// Reads `definition` under kPolicyKey of `root`, of its own type only.
PolicyLookup RootLookup(HKEY root) {
    return [root](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
        PolicyValue value;
        if (definition.type == PolicyValueType::Number) {
            DWORD number = 0;
            DWORD size = sizeof number;
            if (::RegGetValueA(root, kPolicyKey, definition.name, RRF_RT_REG_DWORD, nullptr, &number, &size) !=
                ERROR_SUCCESS)
                return std::nullopt;
            value.number = number;
            return value;
        }
        // The texts these policies take are short; a longer one is no policy's.
        char text[64] = "";
        DWORD size = sizeof text;
        if (::RegGetValueA(root, kPolicyKey, definition.name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
            return std::nullopt;
        value.text = text;
        return value;
    };
}

}  // namespace

Policies ReadPolicies() { return DecidePolicies(RootLookup(HKEY_LOCAL_MACHINE), RootLookup(HKEY_CURRENT_USER)); }
