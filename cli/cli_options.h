// The command line of sealmoor-cli.
#pragma once

#include <string>
#include <vector>

#include "protect/policies.h"
#include "protect/protection_settings.h"

struct CliOptions {
    ProtectionSettings settings = DefaultProtectionSettings();
    std::string userPasswordFile;        // empty: prompt; "-": standard input
    std::string permissionPasswordFile;  // empty: none
    // SOURCE and TARGET: two files, or two folders for a batch.
    std::string source;
    std::string target;
    std::string listFile;  // a batch from a CSV list instead of SOURCE and TARGET
    int jobs = 0;          // files at once in a batch; 0: one per processor
    bool quiet = false;    // no progress line and no summary, only failures
    bool overwrite = false;
    bool invalidateSignatures = false;  // protect signed sources, breaking their signatures
    // The administrator's minimum, from the parser's policies: every job is
    // given it and keeps to it.
    EncryptionType minimumEncryption = Rc4_128;
};

extern const char kCliUsage[];

// Parses the arguments after the program name. Returns false with a reason
// in `error` when they are not a valid call, or when --encryption names one
// weaker than the minimum of `policies` (the MinimumEncryption policy; the
// reason says so when its value was not understood); without --encryption
// the default, raised to the minimum.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error,
                     const Policies& policies = Policies());
