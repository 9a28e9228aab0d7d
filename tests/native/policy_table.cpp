// The programs' table of policies, for the administrative template's test:
//   policy_table                 one line per policy: NAME text|number
//   policy_table NAME VALUE      what VALUE, set by the machine, decides for
//                                that policy: an encryption name, "none",
//                                "on", "off" or "unset"
#include <cstdio>
#include <cstdlib>
#include <string>

#include "protect/policies.h"

int main(int argc, char** argv) {
    if (argc == 1) {
        for (const PolicyDefinition& definition : kPolicyDefinitions) {
            std::printf("%s %s\n", definition.name, definition.type == PolicyValueType::Text ? "text" : "number");
        }
        return 0;
    }
    if (argc != 3) return 2;
    const std::string name = argv[1];
    const PolicyLookup machine = [&](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
        if (name != definition.name) return std::nullopt;
        PolicyValue value;
        value.type = definition.type;
        value.text = argv[2];
        value.number = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
        return value;
    };
    const Policies policies = DecidePolicies(machine, nullptr);
    if (name == kMinimumEncryptionPolicy) {
        std::puts(policies.minimumEncryption == Rc4_128 ? "none" : EncryptionName(policies.minimumEncryption));
    } else if (name == kRegisterShellVerbPolicy) {
        std::puts(policies.registerShellVerb ? "on" : "off");
    } else if (name == kOpenWebPagesPolicy) {
        std::puts(policies.openWebPages ? "on" : "off");
    } else if (name == kRegisterContextMenuPolicy) {
        std::puts(!policies.registerContextMenu ? "unset" : *policies.registerContextMenu ? "on" : "off");
    } else {
        return 2;
    }
    return 0;
}
