// The command line of sealmoor-cli.
#pragma once

#include <string>
#include <vector>

#include "protect/job_outcome.h"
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

// Every error line starts with the program's name: "sealmoor-cli: TEXT\n".
std::string CliErrorLine(const std::string& text);

// A failed job as the command line tells it: the path it is about, then
// what happened, with the system's reason where it gave one. A refused
// signed source names the option that allows it.
std::string CliFailureText(const JobResult& result);

// The exit status of the one-file form after a job: 0 protected, 1 not.
int CliExitStatus(JobOutcome kind);

// Parses the arguments after the program name. Returns false with a reason
// in `error` when they are not a valid call, or when --encryption names one
// weaker than the minimum of `policies` (the MinimumEncryption policy; the
// reason says so when its value was not understood); without --encryption
// the default, raised to the minimum.
bool ParseCliOptions(const std::vector<std::string>& args, CliOptions& options, std::string& error,
                     const Policies& policies = Policies());
