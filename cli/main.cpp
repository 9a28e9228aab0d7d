// sealmoor-cli: protects one PDF from the command line with the same job as
// the dialog. Passwords never come from the arguments, which other users
// can read in the process list.
#include <cstdio>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>

#include "cli/cli_options.h"
#include "cli/password_input.h"
#include "protect/failure_message.h"
#include "protect/protect_job.h"
#include "res/version.h"

namespace {

int Usage(const std::string& error) {
    std::fprintf(stderr, "sealmoor-cli: %s\n%s", error.c_str(), kCliUsage);
    return 2;
}

// Reads the password from `file` ("-" is standard input).
bool ReadPasswordFile(const std::string& file, std::string& password) {
    if (file == "-") return ReadPasswordLine(stdin, password);
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) return false;
    ReadPasswordLine(stream, password);
    std::fclose(stream);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kCliUsage, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("sealmoor-cli %s (QPDF %s)\n", SEALMOOR_VERSION_TEXT, QPDF::QPDFVersion().c_str());
        return 0;
    }
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(args, options, error)) return Usage(error);

    std::string userPassword;
    if (!options.userPasswordFile.empty()) {
        if (!ReadPasswordFile(options.userPasswordFile, userPassword)) {
            return Usage("cannot read the user password from " + options.userPasswordFile);
        }
    } else if (StdinIsTerminal()) {
        PromptPassword("User password: ", userPassword);
    } else {
        return Usage("no user password: give --user-password-file or run on a terminal");
    }
    if (userPassword.empty()) return Usage("the user password is empty");

    if (!options.permissionPasswordFile.empty()) {
        std::string permission;
        if (!ReadPasswordFile(options.permissionPasswordFile, permission)) {
            return Usage("cannot read the permission password from " + options.permissionPasswordFile);
        }
        if (permission.size() >= sizeof options.settings.permissionPassword) {
            return Usage("the permission password is too long");
        }
        CopyText(options.settings.permissionPassword, sizeof options.settings.permissionPassword,
                 permission.c_str());
        options.settings.usePermissionPassword = permission.empty() ? 0 : 1;
    }
    if (options.source.size() >= kRequestTextSize || options.target.size() >= kRequestTextSize ||
        userPassword.size() >= kRequestTextSize) {
        return Usage("a path or password is too long");
    }

    char message[kMessageSize] = "";
    if (!RunProtectionJob(options.settings, options.source.c_str(), options.target.c_str(),
                          userPassword.c_str(), message)) {
        std::fprintf(stderr, "%s\n", message);
        return 1;
    }
    return 0;
}
