/*
 * Checks how policies are decided from two registry roots, the machine's and the user's, without
 * touching a registry. The tests fill in-memory roots, hand their lookup functions to
 * DecidePolicies and compare the settings that come back, along with the list of values that were
 * not understood. The last tests cover what follows from a decision: raising a stored encryption
 * to the minimum, and turning encryption names into types and back.
 */
#include "protect/policies.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

PolicyValue Text(const char* text) {
    PolicyValue value;
    value.type = PolicyValueType::Text;
    value.text = text;
    return value;
}
PolicyValue Number(uint32_t number) {
    PolicyValue value;
    value.type = PolicyValueType::Number;
    value.number = number;
    return value;
}
// A value of a kind no policy takes (REG_MULTI_SZ, REG_BINARY...).
PolicyValue OtherKind() {
    // Neither text nor number is filled in, so the kind alone must be enough to have the value
    // refused.
    PolicyValue value;
    value.type = PolicyValueType::Other;
    return value;
}

// A registry root holding the given values by name, each of its own kind.
struct Root {
    std::map<std::string, PolicyValue> values;

    // The returned function keeps a pointer to this Root, so the Root must outlive it. A
    // temporary, as in Root().Lookup(), is fine as a call's argument because it lives until the
    // whole expression ends. A missing name gives nullopt, which keeps "not set" apart from a
    // value that is there but unusable.
    PolicyLookup Lookup() const {
        return [this](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
            auto found = values.find(definition.name);
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    }
};

// The expected result for the three policies that always end up with a definite value.
// RegisterContextMenu may stay unset and has a test of its own.
struct Decision {
    EncryptionType minimum;
    bool verb;
    bool web;
};
// The defaults when no root says anything: the lowest minimum, and both switches on.
constexpr Decision kNone = {Rc4_128, true, true};

// The roots are weighed value by value, not as a whole. In "machine over user" the machine's
// aes-128 and OpenWebPages 1 hold against the user's aes-256 and 0, but RegisterShellVerb stands
// only in the user's root, so its 0 still counts and the result is AES 128-bit, false, true.
TEST(DecidePolicies, MachineFirstThenUser) {
    struct Case {
        const char* what;
        Root machine;
        Root user;
        Decision decided;
    };
    const Case cases[] = {
        {"nothing set", {}, {}, kNone},
        {"machine minimum", {{{"MinimumEncryption", Text("aes-128")}}}, {}, {Aes_128, true, true}},
        {"user minimum", {}, {{{"MinimumEncryption", Text("aes-256")}}}, {Aes_256, true, true}},
        {"letter case and blanks", {{{"MinimumEncryption", Text(" AES-256\t")}}}, {}, {Aes_256, true, true}},
        // The machine's value holds even where the user's is stricter.
        {"machine over user",
         {{{"MinimumEncryption", Text("aes-128")}, {"OpenWebPages", Number(1)}}},
         {{{"MinimumEncryption", Text("aes-256")}, {"OpenWebPages", Number(0)}, {"RegisterShellVerb", Number(0)}}},
         {Aes_128, false, true}},
        // RC4 is a minimum of none: the user's value may still set one.
        {"rc4 is no minimum", {{{"MinimumEncryption", Text("rc4-128")}}}, {}, kNone},
        {"rc4 leaves it to the user",
         {{{"MinimumEncryption", Text("RC4-128")}}},
         {{{"MinimumEncryption", Text("aes-128")}}},
         {Aes_128, true, true}},
        {"machine switches off",
         {{{"RegisterShellVerb", Number(0)}, {"OpenWebPages", Number(0)}}},
         {},
         {Rc4_128, false, false}},
        {"any other number is on",
         {{{"RegisterShellVerb", Number(2)}, {"OpenWebPages", Number(0xFFFFFFFFu)}}},
         {},
         kNone},
        {"user switches off",
         {},
         {{{"RegisterShellVerb", Number(0)}, {"OpenWebPages", Number(0)}}},
         {Rc4_128, false, false}},
        // Names are the registry's: another spelling is another value.
        {"other names are not read",
         {{{"MinimumEncryptionType", Text("aes-256")}, {"OpenWebPage", Number(0)}}},
         {},
         kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Policies policies = DecidePolicies(c.machine.Lookup(), c.user.Lookup());
        EXPECT_EQ(policies.minimumEncryption, c.decided.minimum);
        EXPECT_EQ(policies.registerShellVerb, c.decided.verb);
        EXPECT_EQ(policies.openWebPages, c.decided.web);
        // Every value in this table counts as understood, "rc4-128" included, although it sets no
        // minimum.
        EXPECT_TRUE(policies.notUnderstood.empty());
    }
}

// The context menu's package: unset unless a root says, so that the machine
// setting may decide; the machine's value first; not understood, off.
TEST(DecidePolicies, RegisterContextMenuMayStayUnset) {
    struct Case {
        const char* what;
        Root machine;
        Root user;
        std::optional<bool> decided;
        bool understood;
    } cases[] = {
        {"nothing set", {}, {}, std::nullopt, true},
        {"machine on", {{{"RegisterContextMenu", Number(1)}}}, {}, true, true},
        {"user off", {}, {{{"RegisterContextMenu", Number(0)}}}, false, true},
        {"machine over user",
         {{{"RegisterContextMenu", Number(0)}}},
         {{{"RegisterContextMenu", Number(1)}}},
         false,
         true},
        {"a text", {{{"RegisterContextMenu", Text("1")}}}, {{{"RegisterContextMenu", Number(1)}}}, false, false},
        {"another kind", {}, {{{"RegisterContextMenu", OtherKind()}}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Policies policies = DecidePolicies(c.machine.Lookup(), c.user.Lookup());
        EXPECT_EQ(policies.registerContextMenu, c.decided);
        // A null result means there is nothing to report, which covers a value that was never set
        // as well as one that was read properly.
        EXPECT_EQ(NotUnderstoodValue(policies, "RegisterContextMenu") == nullptr, c.understood);
        // The two menu policies are separate: turning the package off leaves the shell verb on.
        EXPECT_TRUE(policies.registerShellVerb);
    }
}

// A value that is there but not understood decides as the policy's
// strictest setting, in whichever root it stands, and is named with its root
// and the kind it was found as. The user's root is then not asked.
TEST(DecidePolicies, ValuesNotUnderstoodCountAsTheStrictest) {
    struct Case {
        const char* what;
        PolicyValue value;
    };
    // An empty or blank text is not the same as no value: it counts as set, and so demands AES
    // 256-bit.
    const Case minimumCases[] = {
        {"a text without the dash", Text("aes256")},
        {"a misspelt name", Text("aes-265")},
        {"an empty text", Text("")},
        {"blanks only", Text("  ")},
        {"two names", Text("aes-128 aes-256")},
        {"a number", Number(2)},
        {"another kind (REG_MULTI_SZ)", OtherKind()},
    };
    // A switch goes by the kind of the value first, so the text "1" turns it off just as the text
    // "0" does.
    const Case switchCases[] = {
        {"a text one", Text("1")},
        {"a text zero", Text("0")},
        {"another kind (REG_QWORD)", OtherKind()},
    };
    // Valid but looser values. If a faulty machine value were skipped instead of deciding, these
    // would show through as AES 128-bit or a switch left on, and the checks below would fail.
    const Root lenientUser = {
        {{"MinimumEncryption", Text("aes-128")}, {"RegisterShellVerb", Number(1)}, {"OpenWebPages", Number(1)}}};
    for (PolicyRoot root : {PolicyRoot::Machine, PolicyRoot::User}) {
        const bool inMachine = root == PolicyRoot::Machine;
        for (const Case& c : minimumCases) {
            SCOPED_TRACE(std::string(c.what) + (inMachine ? " in the machine's root" : " in the user's root"));
            const Root faulty = {{{"MinimumEncryption", c.value}}};
            // In the user's round the machine's root is empty, so the search really reaches the
            // faulty value.
            const Policies policies = inMachine ? DecidePolicies(faulty.Lookup(), lenientUser.Lookup())
                                                : DecidePolicies(Root().Lookup(), faulty.Lookup());
            EXPECT_EQ(policies.minimumEncryption, Aes_256);
            EXPECT_EQ(policies.registerShellVerb, true);
            EXPECT_EQ(policies.openWebPages, true);
            // An assertion that stops the test, since the lines after it read element 0.
            ASSERT_EQ(policies.notUnderstood.size(), 1u);
            EXPECT_STREQ(policies.notUnderstood[0].name, "MinimumEncryption");
            EXPECT_EQ(policies.notUnderstood[0].root, root);
            EXPECT_EQ(policies.notUnderstood[0].found, c.value.type);
            // Compared by address: the result points into this policies object's own list and is
            // valid only as long as that is.
            EXPECT_EQ(NotUnderstoodValue(policies, "MinimumEncryption"), &policies.notUnderstood[0]);
            EXPECT_EQ(NotUnderstoodValue(policies, "OpenWebPages"), nullptr);
        }
        for (const Case& c : switchCases) {
            for (const char* name : {"RegisterShellVerb", "OpenWebPages"}) {
                SCOPED_TRACE(std::string(name) + ", " + c.what + (inMachine ? ", machine" : ", user"));
                const Root faulty = {{{name, c.value}}};
                const Policies policies = inMachine ? DecidePolicies(faulty.Lookup(), lenientUser.Lookup())
                                                    : DecidePolicies(Root().Lookup(), faulty.Lookup());
                const bool verbFaulty = std::string(name) == "RegisterShellVerb";
                // Only the faulty switch goes off: a bad RegisterShellVerb gives false and true, a
                // bad OpenWebPages true and false.
                EXPECT_EQ(policies.registerShellVerb, !verbFaulty);
                EXPECT_EQ(policies.openWebPages, verbFaulty);
                // The machine's root holds no minimum here, so the lenient user's aes-128 applies;
                // in the user's round nobody sets one.
                EXPECT_EQ(policies.minimumEncryption, inMachine ? Aes_128 : Rc4_128);
                ASSERT_EQ(policies.notUnderstood.size(), 1u);
                EXPECT_STREQ(policies.notUnderstood[0].name, name);
                EXPECT_EQ(policies.notUnderstood[0].root, root);
            }
        }
    }
    // Each value is judged by itself: one not understood leaves the others.
    const Root mixed = {
        {{"MinimumEncryption", OtherKind()}, {"OpenWebPages", Number(1)}, {"RegisterShellVerb", Text("yes")}}};
    // With nullptr for the user's lookup, the machine's values decide alone.
    const Policies policies = DecidePolicies(mixed.Lookup(), nullptr);
    EXPECT_EQ(policies.minimumEncryption, Aes_256);
    EXPECT_EQ(policies.registerShellVerb, false);
    EXPECT_EQ(policies.openWebPages, true);
    EXPECT_EQ(policies.notUnderstood.size(), 2u);
}

// Comparing whole maps also catches a name asked for twice or one not listed, so a new policy has
// to be added here.
TEST(DecidePolicies, EveryDefinitionIsAskedForOnce) {
    std::map<std::string, int> asked;
    const PolicyLookup counting = [&asked](const PolicyDefinition& definition) -> std::optional<PolicyValue> {
        ++asked[definition.name];
        return std::nullopt;
    };
    DecidePolicies(counting, nullptr);
    EXPECT_EQ(
        asked,
        (std::map<std::string, int>{
            {"MinimumEncryption", 1}, {"RegisterShellVerb", 1}, {"OpenWebPages", 1}, {"RegisterContextMenu", 1}}));
}

// The minimum only ever raises: RC4 under AES 128-bit becomes AES 128-bit, while AES 256-bit under
// it stays.
TEST(EncryptionAtLeast, Examples) {
    struct Case {
        int32_t stored;
        EncryptionType minimum;
        EncryptionType used;
    };
    const Case cases[] = {
        {Rc4_128, Rc4_128, Rc4_128},
        {Aes_128, Rc4_128, Aes_128},
        {Aes_256, Rc4_128, Aes_256},
        {Rc4_128, Aes_128, Aes_128},
        {Aes_256, Aes_128, Aes_256},
        {Rc4_128, Aes_256, Aes_256},
        {Aes_128, Aes_256, Aes_256},
        // No selection, or a value of no type: the job's AES 128-bit, then the minimum.
        {-1, Rc4_128, Aes_128},
        {7, Aes_128, Aes_128},
        {-1, Aes_256, Aes_256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncryptionAtLeast(c.stored, c.minimum), c.used) << c.stored << " under " << c.minimum;
    }
}

TEST(EncryptionName, RoundTrips) {
    for (EncryptionType type : {Rc4_128, Aes_128, Aes_256}) {
        EXPECT_EQ(ParseEncryptionName(EncryptionName(type)), type);
    }
    // Letter case is ignored but the dash is required, and an unknown name gives nullopt, not a
    // default type.
    EXPECT_EQ(ParseEncryptionName("AES-128"), Aes_128);
    EXPECT_EQ(ParseEncryptionName("aes128"), std::nullopt);
    EXPECT_EQ(ParseEncryptionName(""), std::nullopt);
}

}  // namespace
