#include "cli/cli_options.h"

const char kCliUsage[] =
    "usage: sealmoor-cli [--encryption rc4-128|aes-128|aes-256] [--no-print] [--no-copy] [--no-edit]\n"
    "                    [--user-password-file FILE] [--permission-password-file FILE] SOURCE TARGET\n"
    "       sealmoor-cli --version\n"
    "Password files hold one line of UTF-8 text, or UTF-16 with its byte order mark;\n"
    "'-' reads it from standard input. Without --user-password-file the user\n"
    "password is asked for twice on the terminal.\n";

bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error) {
    std::vector<std::string> paths;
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
            if (name == "rc4-128") {
                options.settings.encryptionType = Rc4_128;
            } else if (name == "aes-128") {
                options.settings.encryptionType = Aes_128;
            } else if (name == "aes-256") {
                options.settings.encryptionType = Aes_256;
            } else {
                error = "unknown encryption '" + name + "'";
                return false;
            }
        } else if (arg == "--user-password-file") {
            if (!value(options.userPasswordFile)) return false;
        } else if (arg == "--permission-password-file") {
            if (!value(options.permissionPasswordFile)) return false;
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
    if (paths.size() != 2) {
        error = "expected SOURCE and TARGET";
        return false;
    }
    options.source = paths[0];
    options.target = paths[1];
    return true;
}
