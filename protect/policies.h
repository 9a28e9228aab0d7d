// The policies an administrator sets for both programs: values under
// Software\Policies\Sealmoor of the machine, else of the user. Values are
// read by name; what they decide is portable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "protect/protection_settings.h"

// The key both registry roots hold the policies under.
extern const char kPolicyKey[];

enum class PolicyValueType {
    Text,    // REG_SZ
    Number,  // REG_DWORD
};

struct PolicyDefinition {
    const char* name;  // the value's name under kPolicyKey
    PolicyValueType type;
};

// Every policy the programs read, and nothing else: the administrative
// template describes exactly these.
extern const PolicyDefinition kPolicyDefinitions[3];
extern const char kMinimumEncryptionPolicy[];
extern const char kRegisterShellVerbPolicy[];
extern const char kOpenWebPagesPolicy[];

// One value as a registry root holds it, of the definition's type.
struct PolicyValue {
    std::string text;
    uint32_t number = 0;
};

// Looks a policy up by its definition in one root: nothing when the root
// does not hold it with the definition's type.
using PolicyLookup = std::function<std::optional<PolicyValue>(const PolicyDefinition&)>;

// What the policies decide; the defaults are what holds without any.
struct Policies {
    // The weakest encryption allowed: Rc4_128 allows every one.
    EncryptionType minimumEncryption = Rc4_128;
    // False: the program neither registers its context-menu verb nor keeps it.
    bool registerShellVerb = true;
    // False: no web page is opened, no link to one shown, nothing offered.
    bool openWebPages = true;
};

// Decides each policy by the machine's value, and by the user's where the
// machine holds none it understands. MinimumEncryption takes "aes-128" or
// "aes-256" (any letter case, blanks around ignored); the numbers take 0
// for off and anything else for on. A value of another kind, or a text
// that names no minimum, counts as not set.
Policies DecidePolicies(const PolicyLookup& machine, const PolicyLookup& user);

// The policies in force now, read from the registry; without one (other
// systems than Windows) the defaults.
Policies ReadPolicies();

// The encryption names of the command line and the MinimumEncryption
// policy: "rc4-128", "aes-128", "aes-256".
const char* EncryptionName(EncryptionType type);
std::optional<EncryptionType> ParseEncryptionName(std::string_view name);

// The encryption a job uses for the stored `encryptionType` (a value outside
// the types counts as Aes_128, as the job takes it) under `minimum`.
EncryptionType EncryptionAtLeast(int32_t encryptionType, EncryptionType minimum);
