/*
 * Turns the argument list into CliOptions, or into a one-line reason why it is no valid call.
 * ParseCliOptions walks the arguments once, looks each up in kOptionRules and lets the matching
 * row change the options; what is no option is gathered as a path. CheckCall runs last, because
 * whether paths are wanted depends on options that may come after them. On failure the options may
 * be partly filled in, so a caller should use them only after true.
 */
#include "cli/cli_options.h"

#include <cstdint>
#include <optional>

#include "protect/policies.h"
#include "protect/protect_job.h"
#include "text/ascii.h"

// This text is not built from kOptionRules, so a row added or changed there has to be brought in
// here by hand.
const char kCliUsage[] =
    "usage: sealmoor-cli [options] SOURCE TARGET                 one file\n"
    "       sealmoor-cli [options] SOURCE_FOLDER TARGET_FOLDER   every PDF beneath a folder\n"
    "       sealmoor-cli [options] --list FILE                   the files of a CSV list\n"
    "       sealmoor-cli --version\n"
    "options: [--encryption rc4-128|aes-128|aes-256] [--no-print] [--no-copy] [--no-edit]\n"
    "         [--user-password-file FILE] [--permission-password-file FILE]\n"
    "         [--invalidate-signatures] [--jobs N] [--overwrite] [--quiet]\n"
    "Password files hold one line of UTF-8 text, or UTF-16 with its byte order mark;\n"
    "'-' reads it from standard input. Without --user-password-file the user\n"
    "password is asked for twice on the terminal.\n"
    "A folder is copied file by file into the same places under TARGET_FOLDER.\n"
    "A list is UTF-8 CSV with the header source,target,user_password and\n"
    "optionally permission_password; relative paths start at the list's folder.\n"
    "Existing targets are left alone unless --overwrite is given; a target that\n"
    "is a device, a pipe or a socket is refused. A batch runs --jobs files at\n"
    "once (default: one per processor) and ends with a summary.\n"
    "A digitally signed source is refused: a protected copy shows its signatures\n"
    "as invalid. --invalidate-signatures protects it anyway.\n"
    "A PDF/A source is protected with a warning: PDF/A does not allow encryption,\n"
    "so the copy no longer claims PDF/A. A damaged source that loses pages when\n"
    "read is refused; one repaired whole is protected with a warning.\n"
    "An administrator's MinimumEncryption policy refuses weaker encryptions and\n"
    "raises the default to its minimum.\n"
    "Exit status: 0 all done, 1 a file failed or the run was stopped, 2 usage error.\n";

namespace {

// An option of the table: a flag that switches something on, or an option
// that takes the next argument as its value.
struct OptionRule {
    // Compared with the whole argument, so "--jobs=4" matches no row and is refused as unknown;
    // the value has to be an argument of its own.
    const char* name;
    // Exactly one of the two functions is set in a row. The parser tests this one first and
    // otherwise calls take without a check for null.
    void (*set)(CliOptions& options);
    // Stores the value, or says in `error` why it cannot be used.
    bool (*take)(CliOptions& options, const std::string& value, const Policies& policies, std::string& error);
};

// The field is a template argument, so each restriction yields a plain function that fits the set
// pointer of the table. These fields are int32_t and hold 1 for on, which is why SetFlag cannot
// serve them.
template <int32_t ProtectionSettings::*restriction>
void SetRestriction(CliOptions& options) {
    options.settings.*restriction = 1;
}

template <bool CliOptions::*flag>
void SetFlag(CliOptions& options) {
    options.*flag = true;
}

// Keeps the name without opening the file. An empty value looks the same as an option that was not
// given, and when an option is repeated the last value wins.
template <std::string CliOptions::*file>
bool TakeFile(CliOptions& options, const std::string& value, const Policies&, std::string&) {
    options.*file = value;
    return true;
}

// Why the minimum is what it is, when the policy's value was not understood.
std::string NotUnderstoodReason(const PolicyNotUnderstood& value) {
    // Starts with a colon because it is appended to the finished sentence of TakeEncryption.
    return std::string(": its value under ") +
           (value.root == PolicyRoot::Machine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\") + kPolicyKey +
           " was not understood (" +
           (value.found == PolicyValueType::Text ? "a text that names no minimum" : "not a REG_SZ text") +
           "), so it counts as the strictest";
}

bool TakeEncryption(CliOptions& options, const std::string& name, const Policies& policies, std::string& error) {
    const EncryptionType minimum = policies.minimumEncryption;
    // Only the lower-case spelling is accepted: "AES-256" differs from its lowered form and so
    // becomes an unknown encryption before the name is even parsed.
    const std::optional<EncryptionType> type = name == AsciiLowered(name) ? ParseEncryptionName(name) : std::nullopt;
    if (!type) {
        error = "unknown encryption '" + name + "'";
        return false;
    }
    // Relies on the values of EncryptionType rising with strength. Equal to the minimum is
    // allowed.
    if (*type < minimum) {
        error = std::string("--encryption ") + name + " is weaker than " + EncryptionName(minimum) +
                ", the minimum that the administrator's MinimumEncryption policy sets";
        if (const PolicyNotUnderstood* value = NotUnderstoodValue(policies, kMinimumEncryptionPolicy)) {
            error += NotUnderstoodReason(*value);
        }
        return false;
    }
    options.settings.encryptionType = *type;
    return true;
}

bool TakeJobs(CliOptions& options, const std::string& count, const Policies&, std::string& error) {
    // The length is checked before std::stoi runs, so the number always fits an int and the call
    // cannot throw.
    const bool digits = !count.empty() && count.size() <= 3 &&
                        count.find_first_not_of("0123456789") == std::string::npos;
    // Anything malformed becomes 0 and falls into the range check below together with a real zero:
    // "1000", "4x" and "0" are all refused, while "007" gives 7. The 0 that means one per
    // processor can thus only come from leaving the option out.
    options.jobs = digits ? std::stoi(count) : 0;
    if (options.jobs < 1) {
        error = "--jobs takes a number from 1 to 999, not '" + count + "'";
        return false;
    }
    return true;
}

// Each row fills either set or take and leaves the other null. A new option needs a row here and
// no change to the parsing loop.
const OptionRule kOptionRules[] = {
    {"--no-print", SetRestriction<&ProtectionSettings::preventPrinting>, nullptr},
    {"--no-copy", SetRestriction<&ProtectionSettings::preventCopying>, nullptr},
    {"--no-edit", SetRestriction<&ProtectionSettings::preventEditing>, nullptr},
    {"--encryption", nullptr, TakeEncryption},
    {"--user-password-file", nullptr, TakeFile<&CliOptions::userPasswordFile>},
    {"--permission-password-file", nullptr, TakeFile<&CliOptions::permissionPasswordFile>},
    {"--list", nullptr, TakeFile<&CliOptions::listFile>},
    {"--jobs", nullptr, TakeJobs},
    {"--quiet", SetFlag<&CliOptions::quiet>, nullptr},
    {"--overwrite", SetFlag<&CliOptions::overwrite>, nullptr},
    {"--invalidate-signatures", SetFlag<&CliOptions::invalidateSignatures>, nullptr},
};

// The result points into the static table, so it stays valid; nullptr means that the argument is
// no known option.
const OptionRule* FindOption(const std::string& arg) {
    for (const OptionRule& rule : kOptionRules) {
        if (arg == rule.name) return &rule;
    }
    return nullptr;
}

// The checks of the options together and of the paths, once all are read.
bool CheckCall(const std::vector<std::string>& paths, CliOptions& options, std::string& error) {
    // Standard input can be read for one password only. This comes before the split into forms, so
    // it holds for a list as well.
    if (options.userPasswordFile == "-" && options.permissionPasswordFile == "-") {
        error = "only one password can come from standard input";
        return false;
    }
    // A list brings its own paths and user passwords, so both are refused beside it. A permission
    // password file stays allowed, and serves the rows that name none.
    if (!options.listFile.empty()) {
        if (!paths.empty()) {
            error = "--list takes no SOURCE or TARGET";
            return false;
        }
        if (!options.userPasswordFile.empty()) {
            error = "--list takes the user passwords from the list, not --user-password-file";
            return false;
        }
        return true;
    }
    // Whether the two are files or folders is not decided here; only their number is checked.
    if (paths.size() != 2) {
        error = "expected SOURCE and TARGET";
        return false;
    }
    options.source = paths[0];
    options.target = paths[1];
    return true;
}

}  // namespace

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error,
                     const Policies& policies) {
    std::vector<std::string> paths;
    options.minimumEncryption = policies.minimumEncryption;
    // Raising the default before the loop covers a call without --encryption. TakeEncryption
    // refuses anything below the minimum, so the setting keeps to it either way.
    options.settings.encryptionType = EncryptionAtLeast(options.settings.encryptionType, policies.minimumEncryption);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Everything behind "--" is a path, even a name such as "--quiet" or "-a.pdf"; the
            // "--" itself is left out.
            paths.insert(paths.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        }
        const OptionRule* rule = FindOption(arg);
        if (rule == nullptr) {
            // A lone "-" is a name.
            if (arg.size() > 1 && arg[0] == '-') {
                error = "unknown option '" + arg + "'";
                return false;
            }
            paths.push_back(arg);
        } else if (rule->set != nullptr) {
            rule->set(options);
        } else if (i + 1 >= args.size()) {
            // Checked before the index moves on, so that args[++i] below stays inside the list.
            error = arg + " needs a value";
            return false;
        } else if (!rule->take(options, args[++i], policies, error)) {
            // The next argument is taken as the value whatever it looks like: "--jobs --quiet"
            // hands "--quiet" to TakeJobs, which refuses it, and the loop does not see it as an
            // option. The reason is already in error.
            return false;
        }
    }
    return CheckCall(paths, options, error);
}
