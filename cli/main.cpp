// sealmoor-cli: protects one PDF, a folder of them or the files of a list
// from the command line with the same job as the dialog. Passwords never
// come from the arguments, which other users can read in the process list.
// Every text inside is UTF-8.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <qpdf/QPDF.hh>

#include "cli/batch_command.h"
#include "cli/batch_plan.h"
#include "cli/cli_options.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/outcome_text.h"
#include "cli/password_input.h"
#include "protect/policies.h"
#include "protect/program_heap.h"
#include "protect/protect_job.h"
#include "protect/system_libraries.h"
#include "protect/system_path.h"
#include "res/version.h"
#include "text/bounded_text.h"

namespace {

// A call that is not a valid one: what is wrong, then how to call.
int Usage(const std::string& error) {
    WriteText(stderr, CliErrorLine(error));
    std::fputs(kCliUsage, stderr);
    return kExitUsageError;
}

// A valid call whose input cannot be used: what is wrong, nothing more.
int InputError(const std::string& error) {
    WriteText(stderr, CliErrorLine(error));
    return kExitUsageError;
}

bool AsksForHelp(const std::string& arg) {
#ifdef _WIN32
    // The form every Windows program takes.
    if (arg == "/?") return true;
#endif
    return arg == "--help" || arg == "-h";
}

// Reads the password from `file` ("-" is standard input).
// Stdio reads through a wiped buffer of ours, not one it frees unwiped.
bool ReadPasswordFile(const std::string& file, Secret& password, std::string& error) {
    if (file == "-") {
        ReadStandardInputUnbuffered();
        return ReadPasswordStream(stdin, password, error);
    }
    std::FILE* stream = OpenForReading(file, error);
    if (stream == nullptr) return false;
    bool ok;
    {
        WipedStreamBuffer buffer(stream);
        ok = ReadPasswordStream(stream, password, error);
        std::fclose(stream);
    }
    return ok;
}

// Asks twice: a typing error would otherwise lock the document for good.
bool PromptNewPassword(Secret& password, std::string& error) {
    Secret repeated;
    if (!PromptPassword("User password: ", password) || !PromptPassword("Repeat the user password: ", repeated)) {
        error = "no user password was read from the terminal";
        return false;
    }
    if (password != repeated) {
        error = "the two user passwords typed differ";
        return false;
    }
    return true;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    KeepProgramHeap();
#ifdef _WIN32
    LoadLibrariesFromSystem32Only();
#endif
    std::vector<std::string> args = ProgramArguments(argc, argv);
    if (args.size() == 1 && AsksForHelp(args[0])) {
        std::fputs(kCliUsage, stdout);
        return kExitAllDone;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("sealmoor-cli %s (QPDF %s)\n", SEALMOOR_VERSION_TEXT, QPDF::QPDFVersion().c_str());
        return kExitAllDone;
    }
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(args, options, error, ReadPolicies())) return Usage(error);

    Secret userPassword;
    if (!options.listFile.empty()) {
        // Each row of the list has its own user password.
    } else if (!options.userPasswordFile.empty()) {
        if (!ReadPasswordFile(options.userPasswordFile, userPassword, error)) {
            return InputError("cannot read the user password from " + options.userPasswordFile + ": " + error);
        }
    } else if (StdinIsTerminal()) {
        if (!PromptNewPassword(userPassword, error)) return InputError(error);
    } else {
        return Usage("no user password: give --user-password-file or run on a terminal");
    }
    if (userPassword.empty() && options.listFile.empty()) return InputError("the user password is empty");

    if (!options.permissionPasswordFile.empty()) {
        Secret permission;
        if (!ReadPasswordFile(options.permissionPasswordFile, permission, error)) {
            return InputError("cannot read the permission password from " + options.permissionPasswordFile + ": " +
                              error);
        }
        if (permission.size() >= kPermissionPasswordSize) {
            return InputError("the permission password is too long");
        }
        options.settings.permissionPassword = std::move(permission);
        options.settings.usePermissionPassword = permission.empty() ? 0 : 1;
    }

    if (!options.listFile.empty()) return RunListBatch(options);
    std::error_code ignored;
    // The target is looked at once: another run may make it a folder at any
    // moment, and two looks could see it missing and then not a folder.
    const std::filesystem::file_status target = std::filesystem::status(
        std::filesystem::u8path(SystemPath(options.target)), ignored);
    if (IsFolderForm(std::filesystem::is_directory(std::filesystem::u8path(SystemPath(options.source)), ignored),
                     std::filesystem::exists(target), std::filesystem::is_directory(target), options.target)) {
        return RunFolderBatch(options, userPassword);
    }

    RemoveTempFilesOnInterrupt();
    JobOptions jobOptions;
    jobOptions.minimumEncryption = options.minimumEncryption;
    jobOptions.invalidateSignatures = options.invalidateSignatures;
    jobOptions.existingTarget = options.overwrite ? TargetRule::Replace : TargetRule::Keep;
    JobReport report;
    const JobResult result = RunProtectionJobUtf8(options.settings, options.source, options.target, userPassword,
                                                  jobOptions, &report);
    if (!result.Protected()) {
        WriteText(stderr, CliErrorLine(CliFailureText(result)));
        return CliExitStatus(result.kind);
    }
    for (const std::string& warning : JobWarnings(report)) {
        WriteText(stderr, CliWarningLine(options.source + ": " + warning));
    }
    return kExitAllDone;
}
