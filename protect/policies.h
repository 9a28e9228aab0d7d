// The policies an administrator sets for both programs: values under
// Software\Policies\Sealmoor of the machine, else of the user. Values are
// read by name; what they decide is portable, and the registry half is
// policies_win.cpp. They live beside the job, which keeps to the minimum
// encryption itself and reads them when its caller passes none, and whose
// encryption types they decide on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protect/protection_settings.h"

// The key both registry roots hold the policies under.
extern const char kPolicyKey[];

// The kind of a registry value: the two kinds the policies take, and every
// other one.
enum class PolicyValueType {
    Text,    // REG_SZ
    Number,  // REG_DWORD
    Other,   // REG_MULTI_SZ, REG_EXPAND_SZ, REG_BINARY, REG_QWORD..., or a value that cannot be read
};

struct PolicyDefinition {
    const char* name;      // the value's name under kPolicyKey
    PolicyValueType type;  // Text or Number: the kind it is read as
};

// Every policy the programs read, and nothing else: the administrative
// template describes exactly these.
extern const PolicyDefinition kPolicyDefinitions[4];
extern const char kMinimumEncryptionPolicy[];
extern const char kRegisterShellVerbPolicy[];
extern const char kOpenWebPagesPolicy[];
extern const char kRegisterContextMenuPolicy[];

// One value as a registry root holds it: its kind, and its text or its
// number where it is of one of the policies' kinds.
struct PolicyValue {
    PolicyValueType type = PolicyValueType::Text;
    std::string text;
    uint32_t number = 0;
};

// Looks a policy up by its definition in one root: nothing when the root
// holds no value of that name, whatever its kind otherwise.
using PolicyLookup = std::function<std::optional<PolicyValue>(const PolicyDefinition&)>;

enum class PolicyRoot { Machine, User };

// A value that is there but that the programs do not understand.
struct PolicyNotUnderstood {
    const char* name;  // the policy's value name
    PolicyRoot root;
    // The kind the root holds it as: another than the definition's, or the
    // definition's with a text that names nothing the policy takes.
    PolicyValueType found;
};

// What the policies decide; the defaults are what holds without any.
struct Policies {
    // The weakest encryption allowed: Rc4_128 allows every one.
    EncryptionType minimumEncryption = Rc4_128;
    // False: the program neither registers its context-menu verb nor keeps it.
    bool registerShellVerb = true;
    // False: no web page is opened, no link to one shown, nothing offered.
    bool openWebPages = true;
    // Set: whether a start registers the context-menu handler's package for
    // its user on Windows 11; unset: the machine setting RegisterContextMenu
    // (the MSI's REGISTERCONTEXTMENU) decides.
    std::optional<bool> registerContextMenu;
    // The values that decided as their strictest setting because they were
    // not understood, for a message that says why.
    std::vector<PolicyNotUnderstood> notUnderstood;
};

// Decides each policy by the machine's value, and by the user's where the
// machine holds none. MinimumEncryption takes "aes-128" or "aes-256" (any
// letter case, blanks around ignored); "rc4-128" names no minimum, as good
// as none. The numbers take 0 for off and anything else for on. A value that
// is there but not understood (of another kind, such as REG_MULTI_SZ, or a
// text such as "aes256") counts as the policy's strictest setting:
// MinimumEncryption AES 256-bit, the numbers off (RegisterContextMenu set
// to off).
Policies DecidePolicies(const PolicyLookup& machine, const PolicyLookup& user);

// The policies in force now, read from the registry; without one (other
// systems than Windows) the defaults. The one reader of the policies: each
// decision takes what one call answered.
Policies ReadPolicies();

// The value of `name` that was not understood, or null.
const PolicyNotUnderstood* NotUnderstoodValue(const Policies& policies, std::string_view name);

// The encryption names of the command line and the MinimumEncryption
// policy: "rc4-128", "aes-128", "aes-256".
const char* EncryptionName(EncryptionType type);
std::optional<EncryptionType> ParseEncryptionName(std::string_view name);

// The encryption a job uses for the stored `encryptionType` (a value outside
// the types counts as Aes_128, as the job takes it) under `minimum`.
EncryptionType EncryptionAtLeast(int32_t encryptionType, EncryptionType minimum);
