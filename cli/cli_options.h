// The command line of sealmoor-cli.
#pragma once

#include <string>
#include <vector>

#include "protect/protection_settings.h"

struct CliOptions {
    ProtectionSettings settings = DefaultProtectionSettings();
    std::string userPasswordFile;        // empty: prompt; "-": standard input
    std::string permissionPasswordFile;  // empty: none
    std::string source;
    std::string target;
};

extern const char kCliUsage[];

// Parses the arguments after the program name. Returns false with a reason
// in `error` when they are not a valid call.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error);
