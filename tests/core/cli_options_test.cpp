/*
 * Runs tables of argument lists through ParseCliOptions and compares what comes back: the filled
 * CliOptions when a list is accepted, the error text when it is refused. Each table row starts
 * with a new CliOptions and an empty error, so nothing carries over from the row before. Policies
 * are an optional fourth argument: the tests about a minimum encryption fill a Policies object by
 * hand, and the other calls leave it out. The messages are part of what is tested, so a change of
 * wording in the parser has to be made here too.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include "protect/policies.h"

namespace {

// Options may stand before, between or after the two names, and "--" ends them, which is how
// "-in.pdf" can be a name. Each row gives out.pdf as its second name, because the last check in
// the loop expects that target for all rows.
TEST(CliOptions, ValidCalls) {
    struct Case {
        std::vector<std::string> args;
        // The three switches are 0 or 1, as the settings hold them, and encryption is an
        // EncryptionType kept as an int. A row without --encryption expects the default, Aes_128.
        int print, copy, edit, encryption;
        // Empty when the option is not given. A "-" is handed on as it stands; the parser does not
        // turn it into anything else.
        const char* userFile;
        const char* permissionFile;
    };
    const Case cases[] = {
        {{"in.pdf", "out.pdf"}, 0, 0, 0, Aes_128, "", ""},
        {{"--encryption", "rc4-128", "in.pdf", "out.pdf"}, 0, 0, 0, Rc4_128, "", ""},
        {{"in.pdf", "--encryption", "aes-256", "out.pdf", "--no-edit"}, 0, 0, 1, Aes_256, "", ""},
        {{"--no-print", "--no-copy", "--no-edit", "--user-password-file", "-", "in.pdf", "out.pdf"},
         1,
         1,
         1,
         Aes_128,
         "-",
         ""},
        {{"--permission-password-file", "p.txt", "--user-password-file", "u.txt", "--", "-in.pdf", "out.pdf"},
         0,
         0,
         0,
         Aes_128,
         "u.txt",
         "p.txt"},
        // A lone "-" is a name, and the last of a repeated option counts.
        {{"--encryption", "rc4-128", "-", "--encryption", "aes-256", "out.pdf"}, 0, 0, 0, Aes_256, "", ""},
    };
    for (const Case& c : cases) {
        CliOptions options;
        std::string error;
        // An ASSERT leaves the whole test at the first refused row, since the comparisons below
        // mean nothing after a refusal.
        ASSERT_TRUE(ParseCliOptions(c.args, options, error)) << error;
        EXPECT_EQ(options.settings.preventPrinting, c.print);
        EXPECT_EQ(options.settings.preventCopying, c.copy);
        EXPECT_EQ(options.settings.preventEditing, c.edit);
        EXPECT_EQ(options.settings.encryptionType, c.encryption);
        EXPECT_EQ(options.userPasswordFile, c.userFile);
        EXPECT_EQ(options.permissionPasswordFile, c.permissionFile);
        EXPECT_EQ(options.target, "out.pdf");
    }
}

TEST(CliOptions, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The start that the --jobs messages share. Each row adds the refused value in quotes, so "0"
    // expects "--jobs takes a number from 1 to 999, not '0'".
    const std::string jobs = "--jobs takes a number from 1 to 999, not ";
    // An option that takes a value takes the next argument even if it begins with a dash: "-1"
    // after --jobs is refused as a number, not as an unknown option. Encryption names are matched
    // by case, so "AES-128" is unknown.
    const Case cases[] = {
        {{}, "expected SOURCE and TARGET"},
        {{"in.pdf"}, "expected SOURCE and TARGET"},
        {{"in.pdf", "out.pdf", "extra.pdf"}, "expected SOURCE and TARGET"},
        {{"--encryption", "aes-192", "in.pdf", "out.pdf"}, "unknown encryption 'aes-192'"},
        {{"--encryption", "AES-128", "in.pdf", "out.pdf"}, "unknown encryption 'AES-128'"},
        {{"in.pdf", "out.pdf", "--encryption"}, "--encryption needs a value"},
        {{"--password", "secret", "in.pdf", "out.pdf"}, "unknown option '--password'"},
        {{"-x", "in.pdf", "out.pdf"}, "unknown option '-x'"},
        {{"--user-password-file", "-", "--permission-password-file", "-", "in.pdf", "out.pdf"},
         "only one password can come from standard input"},
        {{"--jobs", "0", "in", "out"}, jobs + "'0'"},
        {{"--jobs", "two", "in", "out"}, jobs + "'two'"},
        {{"--jobs", "-1", "in", "out"}, jobs + "'-1'"},
        {{"--jobs", "1000", "in", "out"}, jobs + "'1000'"},
        {{"--jobs"}, "--jobs needs a value"},
        {{"--user-password-file"}, "--user-password-file needs a value"},
        {{"--permission-password-file"}, "--permission-password-file needs a value"},
        {{"--list", "files.csv", "in", "out"}, "--list takes no SOURCE or TARGET"},
        {{"--list", "files.csv", "--user-password-file", "pw.txt"},
         "--list takes the user passwords from the list, not --user-password-file"},
        {{"--list"}, "--list needs a value"},
    };
    for (const Case& c : cases) {
        // Names the arguments in a failure below, because the rows carry no title of their own.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        CliOptions options;
        std::string error;
        EXPECT_FALSE(ParseCliOptions(c.args, options, error));
        EXPECT_EQ(error, c.error);
    }
    // This refusal needs a policy, so it stands outside the table, whose calls pass none. The
    // policy has no entry in notUnderstood, and the message therefore ends after "policy sets".
    CliOptions options;
    std::string error;
    Policies policies;
    policies.minimumEncryption = Aes_128;
    EXPECT_FALSE(ParseCliOptions({"--encryption", "rc4-128", "in.pdf", "out.pdf"}, options, error, policies));
    EXPECT_EQ(error, std::string("--encryption rc4-128 is weaker than ") + EncryptionName(Aes_128) +
                         ", the minimum that the administrator's MinimumEncryption policy sets");
}

TEST(CliOptions, BatchOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* list;
        // 0 stands for no --jobs given; the option itself accepts 1 to 999, so the two cannot be
        // confused.
        int jobs;
        bool quiet, overwrite, invalidateSignatures;
    };
    // With --list the rows give no names and are accepted, and the permission password file may go
    // with it, unlike the user password file. "007" is read as decimal 7.
    const Case cases[] = {
        {{"in", "out"}, "", 0, false, false, false},
        {{"--jobs", "3", "--quiet", "in", "out"}, "", 3, true, false, false},
        {{"--overwrite", "--list", "files.csv", "--jobs", "1"}, "files.csv", 1, false, true, false},
        {{"--list", "files.csv", "--permission-password-file", "p.txt", "--jobs", "999"},
         "files.csv",
         999,
         false,
         false,
         false},
        {{"--invalidate-signatures", "--jobs", "007", "in", "out"}, "", 7, false, false, true},
    };
    for (const Case& c : cases) {
        CliOptions options;
        std::string error;
        ASSERT_TRUE(ParseCliOptions(c.args, options, error)) << ::testing::PrintToString(c.args) << error;
        EXPECT_EQ(options.listFile, c.list);
        EXPECT_EQ(options.jobs, c.jobs);
        EXPECT_EQ(options.quiet, c.quiet);
        EXPECT_EQ(options.overwrite, c.overwrite);
        EXPECT_EQ(options.invalidateSignatures, c.invalidateSignatures);
    }
}

}  // namespace

namespace {

// The MinimumEncryption policy: weaker choices refused with its name, the
// default raised to it.
TEST(CliOptions, MinimumEncryption) {
    struct Case {
        const char* encryption;  // nullptr: no --encryption
        EncryptionType minimum;
        int used;  // -1: refused
    };
    // A minimum below the default does not lower it: no choice under Rc4_128 still gives Aes_128,
    // while under Aes_256 it gives Aes_256. A choice equal to the minimum is accepted.
    const Case cases[] = {
        {nullptr, Rc4_128, Aes_128},   {nullptr, Aes_128, Aes_128}, {nullptr, Aes_256, Aes_256},
        {"rc4-128", Rc4_128, Rc4_128}, {"rc4-128", Aes_128, -1},    {"rc4-128", Aes_256, -1},
        {"aes-128", Aes_128, Aes_128}, {"aes-128", Aes_256, -1},    {"aes-256", Aes_256, Aes_256},
        {"aes-256", Aes_128, Aes_256},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"in.pdf", "out.pdf"};
        // Put in front of the names; both strings are inserted as separate arguments. Without a
        // choice the list holds just the two names, and the default applies.
        if (c.encryption != nullptr) args.insert(args.begin(), {"--encryption", c.encryption});
        SCOPED_TRACE(::testing::PrintToString(args) + " under " + EncryptionName(c.minimum));
        CliOptions options;
        std::string error;
        Policies policies;
        policies.minimumEncryption = c.minimum;
        const bool parsed = ParseCliOptions(args, options, error, policies);
        // The refusal has to name the policy and the minimum it sets. It must not say "not
        // understood", which is kept for policies with an entry in notUnderstood.
        if (c.used < 0) {
            EXPECT_FALSE(parsed);
            EXPECT_NE(error.find("MinimumEncryption"), std::string::npos) << error;
            EXPECT_NE(error.find(EncryptionName(c.minimum)), std::string::npos) << error;
            EXPECT_EQ(error.find("not understood"), std::string::npos) << error;
        } else {
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(options.settings.encryptionType, c.used);
            // The jobs are given the minimum too, and keep to it themselves.
            EXPECT_EQ(options.minimumEncryption, c.minimum);
        }
    }
}

// A MinimumEncryption value that was not understood: the refusal says which
// value, where, and that it was not understood.
TEST(CliOptions, MinimumEncryptionNotUnderstood) {
    struct Case {
        PolicyRoot root;
        PolicyValueType found;
        const char* where;
        const char* why;
    };
    const Case cases[] = {
        {PolicyRoot::Machine, PolicyValueType::Other, "HKEY_LOCAL_MACHINE\\Software\\Policies\\Sealmoor",
         "not a REG_SZ text"},
        {PolicyRoot::User, PolicyValueType::Text, "HKEY_CURRENT_USER\\Software\\Policies\\Sealmoor",
         "a text that names no minimum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Policies policies;
        // Set by hand to the strictest type, which is what a value that was not understood counts
        // as. The entry added next does not change the minimum; it is there for the wording of the
        // refusal.
        policies.minimumEncryption = Aes_256;
        policies.notUnderstood.push_back({kMinimumEncryptionPolicy, c.root, c.found});
        CliOptions options;
        std::string error;
        EXPECT_FALSE(ParseCliOptions({"--encryption", "aes-128", "in.pdf", "out.pdf"}, options, error, policies));
        EXPECT_EQ(error,
                  std::string("--encryption aes-128 is weaker than aes-256, the minimum that the administrator's "
                              "MinimumEncryption policy sets: its value under ") +
                      c.where + " was not understood (" + c.why + "), so it counts as the strictest");
        // Without a choice of its own the run takes the strictest, silently.
        CliOptions raised;
        // The same policies object as in the refused call, with a new CliOptions, so the
        // encryption checked next cannot come from that call.
        ASSERT_TRUE(ParseCliOptions({"in.pdf", "out.pdf"}, raised, error, policies)) << error;
        EXPECT_EQ(raised.settings.encryptionType, Aes_256);
    }
}

}  // namespace
