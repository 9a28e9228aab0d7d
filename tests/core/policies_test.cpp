/*
 * Checks how policy values from two registry roots become one set of decisions, and how the
 * minimum encryption then acts on a stored choice. Maps stand in for the registry: Root::Lookup
 * turns them into the lookup function DecidePolicies asks, machine first and user second. The
 * remaining tests cover EncryptionAtLeast, which raises a choice to the minimum, and the names by
 * which a policy text gives an encryption type.
 */
#include "protect/policies.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A registry root holding the given values: a text for a Text policy, a
// number for a Number one. A value of the other kind is not found, as a
// typed registry read does not find it.
struct Root {
    std::map<std::string, std::string> texts;
    std::map<std::string, uint32_t> numbers;

    // The returned function keeps a pointer to this Root and reads its maps at each call, so the
    // Root has to outlive it. The rows do: they stay in `cases` while DecidePolicies runs.
    PolicyLookup Lookup() const {
        return [this](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
            PolicyValue value;
            // The definition's type picks the map. OpenWebPages stored as the text "0" is thus
            // looked for among the numbers, not found, and leaves the policy at its default.
            if (definition.type == PolicyValueType::Text) {
                auto found = texts.find(definition.name);
                if (found == texts.end()) return std::nullopt;
                value.text = found->second;
            } else {
                auto found = numbers.find(definition.name);
                if (found == numbers.end()) return std::nullopt;
                value.number = found->second;
            }
            return value;
        };
    }
};

// Each policy is decided by itself. In "machine over user" the machine sets the minimum and
// OpenWebPages, so the user's values for these are ignored, but the user's RegisterShellVerb of 0
// counts because the machine has none.
TEST(DecidePolicies, MachineFirstThenUser) {
    struct Case {
        const char* what;
        Root machine;
        Root user;
        EncryptionType minimum;
        bool verb;
        bool web;
    };
    // Each root is written as its texts, then its numbers; `{}` is a root with no values. The last
    // three entries are the expected minimum, verb and web pages.
    const Case cases[] = {
        {"nothing set", {}, {}, Rc4_128, true, true},
        {"machine minimum", {{{"MinimumEncryption", "aes-128"}}, {}}, {}, Aes_128, true, true},
        {"user minimum", {}, {{{"MinimumEncryption", "aes-256"}}, {}}, Aes_256, true, true},
        {"letter case and blanks", {{{"MinimumEncryption", " AES-256\t"}}, {}}, {}, Aes_256, true, true},
        // The machine's value holds even where the user's is stricter.
        {"machine over user",
         {{{"MinimumEncryption", "aes-128"}}, {{"OpenWebPages", 1}}},
         {{{"MinimumEncryption", "aes-256"}}, {{"OpenWebPages", 0}, {"RegisterShellVerb", 0}}},
         Aes_128, false, true},
        // A value the programs do not understand is as good as none.
        {"rc4 is no minimum", {{{"MinimumEncryption", "rc4-128"}}, {}}, {}, Rc4_128, true, true},
        {"unknown text falls to the user",
         {{{"MinimumEncryption", "strong"}}, {}},
         {{{"MinimumEncryption", "aes-256"}}, {}},
         Aes_256, true, true},
        {"empty text", {{{"MinimumEncryption", ""}}, {}}, {}, Rc4_128, true, true},
        {"number of the wrong kind", {{{"OpenWebPages", "0"}, {"RegisterShellVerb", "0"}}, {}}, {}, Rc4_128, true,
         true},
        {"machine switches off", {{}, {{"RegisterShellVerb", 0}, {"OpenWebPages", 0}}}, {}, Rc4_128, false, false},
        {"any other number is on", {{}, {{"RegisterShellVerb", 2}, {"OpenWebPages", 0xFFFFFFFFu}}}, {}, Rc4_128, true,
         true},
        {"user switches off", {}, {{}, {{"RegisterShellVerb", 0}, {"OpenWebPages", 0}}}, Rc4_128, false, false},
        // Names are the registry's: another spelling is another value.
        {"other names are not read", {{{"MinimumEncryptionType", "aes-256"}}, {{"OpenWebPage", 0}}}, {}, Rc4_128, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Policies policies = DecidePolicies(c.machine.Lookup(), c.user.Lookup());
        EXPECT_EQ(policies.minimumEncryption, c.minimum);
        EXPECT_EQ(policies.registerShellVerb, c.verb);
        EXPECT_EQ(policies.openWebPages, c.web);
    }
}

TEST(DecidePolicies, EveryDefinitionIsAskedForOnce) {
    std::map<std::string, int> asked;
    const PolicyLookup counting = [&asked](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
        ++asked[definition.name];
        return std::nullopt;
    };
    // The null lookup stands for a root that cannot be asked; DecidePolicies has to manage without
    // calling it.
    DecidePolicies(counting, nullptr);
    // Comparing the whole map catches a policy left out, asked twice or newly added.
    EXPECT_EQ(asked, (std::map<std::string, int>{{"MinimumEncryption", 1}, {"RegisterShellVerb", 1},
                                                  {"OpenWebPages", 1}}));
}

// `stored` is a plain number so that rows can hold values of no type. Taking the larger of the two
// would not do: 7 under Aes_128 has to give Aes_128, and -1 under Rc4_128 gives Aes_128, not the
// minimum.
TEST(EncryptionAtLeast, Examples) {
    struct Case {
        int32_t stored;
        EncryptionType minimum;
        EncryptionType used;
    };
    const Case cases[] = {
        {Rc4_128, Rc4_128, Rc4_128}, {Aes_128, Rc4_128, Aes_128}, {Aes_256, Rc4_128, Aes_256},
        {Rc4_128, Aes_128, Aes_128}, {Aes_256, Aes_128, Aes_256}, {Rc4_128, Aes_256, Aes_256},
        {Aes_128, Aes_256, Aes_256},
        // No selection, or a value of no type: the job's AES 128-bit, then the minimum.
        {-1, Rc4_128, Aes_128},      {7, Aes_128, Aes_128},       {-1, Aes_256, Aes_256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncryptionAtLeast(c.stored, c.minimum), c.used) << c.stored << " under " << c.minimum;
    }
}

TEST(EncryptionName, RoundTrips) {
    for (EncryptionType type : {Rc4_128, Aes_128, Aes_256}) {
        // The parser returns an optional, which equals `type` only if it holds a value, so an
        // unrecognised name fails too.
        EXPECT_EQ(ParseEncryptionName(EncryptionName(type)), type);
    }
    // Letter case is ignored, but the hyphen is required.
    EXPECT_EQ(ParseEncryptionName("AES-128"), Aes_128);
    EXPECT_EQ(ParseEncryptionName("aes128"), std::nullopt);
    EXPECT_EQ(ParseEncryptionName(""), std::nullopt);
}

}  // namespace
