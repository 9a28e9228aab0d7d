#include "protect/policies.h"

#include "text/ascii.h"

const char kPolicyKey[] = "Software\\Policies\\Sealmoor";
const char kMinimumEncryptionPolicy[] = "MinimumEncryption";
const char kRegisterShellVerbPolicy[] = "RegisterShellVerb";
const char kOpenWebPagesPolicy[] = "OpenWebPages";
const char kRegisterContextMenuPolicy[] = "RegisterContextMenu";

const PolicyDefinition kPolicyDefinitions[4] = {
    {kMinimumEncryptionPolicy, PolicyValueType::Text},
    {kRegisterShellVerbPolicy, PolicyValueType::Number},
    {kOpenWebPagesPolicy, PolicyValueType::Number},
    {kRegisterContextMenuPolicy, PolicyValueType::Number},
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

// What one value says for its policy.
template <typename T>
struct Reading {
    enum { Decides, NamesNone, NotUnderstood } state;
    T decision{};
};

Reading<EncryptionType> ReadMinimum(const PolicyValue& value) {
    if (value.type != PolicyValueType::Text) return {Reading<EncryptionType>::NotUnderstood};
    const std::optional<EncryptionType> type = ParseEncryptionName(TrimAsciiSpace(value.text));
    if (!type) return {Reading<EncryptionType>::NotUnderstood};
    // RC4 is no minimum: as good as no value, so the user's may still set one.
    if (*type == Rc4_128) return {Reading<EncryptionType>::NamesNone};
    return {Reading<EncryptionType>::Decides, *type};
}

Reading<bool> ReadOnOff(const PolicyValue& value) {
    if (value.type != PolicyValueType::Number) return {Reading<bool>::NotUnderstood};
    return {Reading<bool>::Decides, value.number != 0};
}

// The same for a policy that may also be left unset.
Reading<std::optional<bool>> ReadSetOnOff(const PolicyValue& value) {
    if (value.type != PolicyValueType::Number) return {Reading<std::optional<bool>>::NotUnderstood};
    return {Reading<std::optional<bool>>::Decides, value.number != 0};
}

// The first root that holds `definition` decides: by what it says, or by
// `strictest` when it is not understood (noted in `policies`). A value that
// names no setting leaves it to the next root; `unset` where none decides.
template <typename T>
T Decided(const PolicyLookup& machine, const PolicyLookup& user, const PolicyDefinition& definition,
          Reading<T> (*read)(const PolicyValue&), T unset, T strictest, Policies& policies) {
    const struct {
        const PolicyLookup* lookup;
        PolicyRoot root;
    } roots[] = {{&machine, PolicyRoot::Machine}, {&user, PolicyRoot::User}};
    for (const auto& root : roots) {
        if (!*root.lookup) continue;
        const std::optional<PolicyValue> value = (*root.lookup)(definition);
        if (!value) continue;
        const Reading<T> reading = read(*value);
        switch (reading.state) {
            case Reading<T>::Decides:
                return reading.decision;
            case Reading<T>::NotUnderstood:
                policies.notUnderstood.push_back({definition.name, root.root, value->type});
                return strictest;
            case Reading<T>::NamesNone:
                break;
        }
    }
    return unset;
}

}  // namespace

Policies DecidePolicies(const PolicyLookup& machine, const PolicyLookup& user) {
    Policies policies;
    for (const PolicyDefinition& definition : kPolicyDefinitions) {
        const std::string_view name = definition.name;
        if (name == kMinimumEncryptionPolicy) {
            policies.minimumEncryption = Decided(machine, user, definition, ReadMinimum, Rc4_128, Aes_256, policies);
        } else if (name == kRegisterShellVerbPolicy) {
            policies.registerShellVerb = Decided(machine, user, definition, ReadOnOff, true, false, policies);
        } else if (name == kOpenWebPagesPolicy) {
            policies.openWebPages = Decided(machine, user, definition, ReadOnOff, true, false, policies);
        } else if (name == kRegisterContextMenuPolicy) {
            policies.registerContextMenu = Decided(machine, user, definition, ReadSetOnOff, std::optional<bool>(),
                                                   std::optional<bool>(false), policies);
        }
    }
    return policies;
}

const PolicyNotUnderstood* NotUnderstoodValue(const Policies& policies, std::string_view name) {
    for (const PolicyNotUnderstood& value : policies.notUnderstood) {
        if (name == value.name) return &value;
    }
    return nullptr;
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
