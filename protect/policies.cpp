/*
 * Settles the program's policies from two lookups supplied by the caller, and translates
 * encryption types to and from their names. DecidePolicies goes through the definition table and
 * asks the machine lookup, then the user one, until a value can be used; otherwise a default
 * stands. One name table serves both directions of the translation, so policy text and printed
 * names agree.
 */
#include "protect/policies.h"

#include "text/ascii.h"

const char kPolicyKey[] = "Software\\Policies\\Sealmoor";
const char kMinimumEncryptionPolicy[] = "MinimumEncryption";
const char kRegisterShellVerbPolicy[] = "RegisterShellVerb";
const char kOpenWebPagesPolicy[] = "OpenWebPages";

// DecidePolicies picks its branch by these names; an entry added here without a branch there has
// no effect.
const PolicyDefinition kPolicyDefinitions[3] = {
    {kMinimumEncryptionPolicy, PolicyValueType::Text},
    {kRegisterShellVerbPolicy, PolicyValueType::Number},
    {kOpenWebPagesPolicy, PolicyValueType::Number},
};

namespace {

struct EncryptionNaming {
    EncryptionType type;
    const char* name;
};
const EncryptionNaming kEncryptionNames[] = {
    {Rc4_128, "rc4-128"},
    {Aes_128, "aes-128"},
    {Aes_256, "aes-256"},
};

std::optional<EncryptionType> MinimumOf(const PolicyValue& value) {
    std::optional<EncryptionType> type = ParseEncryptionName(TrimAsciiSpace(value.text));
    // RC4 is no minimum: the policy names one of the AES types.
    if (!type || *type == Rc4_128) return std::nullopt;
    return type;
}

// The first root that holds `definition` in a form `understood` takes.
template <typename T, typename Understand>
std::optional<T> Decided(const PolicyLookup& machine, const PolicyLookup& user, const PolicyDefinition& definition,
                         Understand understood) {
    // The machine comes first, so its usable value wins. An unusable one doesn't block the user's:
    // machine "rc4-128" and user "AES-256" give Aes_256.
    for (const PolicyLookup* root : {&machine, &user}) {
        if (!*root) continue;
        const std::optional<PolicyValue> value = (*root)(definition);
        if (!value) continue;
        const std::optional<T> decision = understood(*value);
        // Tests whether there is a decision, not what it is: a machine value of 0 yields false and
        // still ends the search.
        if (decision) return decision;
    }
    return std::nullopt;
}

}  // namespace

Policies DecidePolicies(const PolicyLookup& machine, const PolicyLookup& user) {
    Policies policies;
    const auto onOff = [](const PolicyValue& value) { return std::optional<bool>(value.number != 0); };
    for (const PolicyDefinition& definition : kPolicyDefinitions) {
        // As a string_view, the name is compared by its characters, not by its address.
        const std::string_view name = definition.name;
        if (name == kMinimumEncryptionPolicy) {
            policies.minimumEncryption =
                Decided<EncryptionType>(machine, user, definition, MinimumOf).value_or(Rc4_128);
        } else if (name == kRegisterShellVerbPolicy) {
            policies.registerShellVerb = Decided<bool>(machine, user, definition, onOff).value_or(true);
        } else if (name == kOpenWebPagesPolicy) {
            policies.openWebPages = Decided<bool>(machine, user, definition, onOff).value_or(true);
        }
    }
    return policies;
}

const char* EncryptionName(EncryptionType type) {
    for (const EncryptionNaming& naming : kEncryptionNames) {
        if (naming.type == type) return naming.name;
    }
    return "aes-128";
}

std::optional<EncryptionType> ParseEncryptionName(std::string_view name) {
    for (const EncryptionNaming& naming : kEncryptionNames) {
        if (EqualIgnoringAsciiCase(name, naming.name)) return naming.type;
    }
    return std::nullopt;
}

// Numbers other than Rc4_128 and Aes_256 count as Aes_128 before the minimum applies. The
// comparison relies on the enum's values rising with strength.
EncryptionType EncryptionAtLeast(int32_t encryptionType, EncryptionType minimum) {
    const EncryptionType chosen = encryptionType == Rc4_128 || encryptionType == Aes_256
                                      ? static_cast<EncryptionType>(encryptionType)
                                      : Aes_128;
    return chosen < minimum ? minimum : chosen;
}
