#include "cli/cli_options.h"

#include "protect/protect_job.h"
#include "text/ascii.h"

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

// Why the minimum is what it is, when the policy's value was not understood.
std::string NotUnderstoodReason(const PolicyNotUnderstood& value) {
    return std::string(": its value under ") +
           (value.root == PolicyRoot::Machine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\") + kPolicyKey +
           " was not understood (" +
           (value.found == PolicyValueType::Text ? "a text that names no minimum" : "not a REG_SZ text") +
           "), so it counts as the strictest";
}

}  // namespace

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error,
                     const Policies& policies) {
    std::vector<std::string> paths;
    const EncryptionType minimum = policies.minimumEncryption;
    options.minimumEncryption = minimum;
    options.settings.encryptionType = EncryptionAtLeast(options.settings.encryptionType, minimum);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (arg == "--no-print") {
            options.settings.preventPrinting = 1;
        } else if (arg == "--no-copy") {
            options.settings.preventCopying = 1;
        } else if (arg == "--no-edit") {
            options.settings.preventEditing = 1;
        } else if (arg == "--encryption") {
            std::string name;
            if (!value(name)) return false;
            const std::optional<EncryptionType> type = name == AsciiLowered(name) ? ParseEncryptionName(name)
                                                                                  : std::nullopt;
            if (!type) {
                error = "unknown encryption '" + name + "'";
                return false;
            }
            if (*type < minimum) {
                error = std::string("--encryption ") + name + " is weaker than " + EncryptionName(minimum) +
                        ", the minimum that the administrator's MinimumEncryption policy sets";
                if (const PolicyNotUnderstood* value = NotUnderstoodValue(policies, kMinimumEncryptionPolicy)) {
                    error += NotUnderstoodReason(*value);
                }
                return false;
            }
            options.settings.encryptionType = *type;
        } else if (arg == "--user-password-file") {
            if (!value(options.userPasswordFile)) return false;
        } else if (arg == "--permission-password-file") {
            if (!value(options.permissionPasswordFile)) return false;
        } else if (arg == "--list") {
            if (!value(options.listFile)) return false;
        } else if (arg == "--jobs") {
            std::string count;
            if (!value(count)) return false;
            const bool digits = !count.empty() && count.size() <= 3 &&
                                count.find_first_not_of("0123456789") == std::string::npos;
            options.jobs = digits ? std::stoi(count) : 0;
            if (options.jobs < 1) {
                error = "--jobs takes a number from 1 to 999, not '" + count + "'";
                return false;
            }
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--overwrite") {
            options.overwrite = true;
        } else if (arg == "--invalidate-signatures") {
            options.invalidateSignatures = true;
        } else if (arg == "--") {
            paths.insert(paths.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return false;
        } else {
            paths.push_back(arg);
        }
    }
    if (options.userPasswordFile == "-" && options.permissionPasswordFile == "-") {
        error = "only one password can come from standard input";
        return false;
    }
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
    if (paths.size() != 2) {
        error = "expected SOURCE and TARGET";
        return false;
    }
    options.source = paths[0];
    options.target = paths[1];
    return true;
}

std::string CliErrorLine(const std::string& text) { return "sealmoor-cli: " + text + "\n"; }

namespace {

// A sentence of the system's words: "Permission denied" or "Access is denied.".
std::string Sentence(const std::string& text) {
    if (text.empty() || text.back() == '.') return text;
    return text + ".";
}

}  // namespace

std::string CliFailureText(const JobResult& result) {
    std::string text;
    switch (result.kind) {
        case JobOutcome::SourceMissing:
            text = "The source PDF file is not found.";
            break;
        case JobOutcome::SourceUnreadable:
            text = "The source cannot be read: " + Sentence(result.detail);
            break;
        case JobOutcome::SourceNotPdf:
            text = "The source is not a PDF file.";
            break;
        case JobOutcome::TargetFolderMissing:
            text = "The target's folder does not exist.";
            break;
        case JobOutcome::TargetNotWritable:
            text = "The target cannot be created or replaced" +
                   (result.detail.empty() ? std::string(".") : ": " + Sentence(result.detail));
            break;
        case JobOutcome::WriteFailed:
            text = "Writing the protected copy failed: " + Sentence(result.detail) + " The target was left as it was.";
            break;
        case JobOutcome::SignedRefused:
            text = DialogMessage(result) + " Give --invalidate-signatures to protect it anyway.";
            break;
        case JobOutcome::TargetExists:
            text = DialogMessage(result) + " Give --overwrite to replace it.";
            break;
        case JobOutcome::TargetNotRegularFile:
            text = "The target is not a regular file but a device, a pipe or a socket.";
            break;
        case JobOutcome::LibraryError:
            // The library's words mostly name the file themselves.
            if (result.detail.compare(0, result.path.size(), result.path) == 0) return Sentence(result.detail);
            text = Sentence(result.detail);
            break;
        default:
            text = DialogMessage(result);
            break;
    }
    const std::string error = "Error: ";
    if (text.compare(0, error.size(), error) == 0) text.erase(0, error.size());
    return result.path.empty() ? text : result.path + ": " + text;
}

int CliExitStatus(JobOutcome kind) { return kind == JobOutcome::Protected ? 0 : 1; }
