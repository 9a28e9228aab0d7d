// The protection job: reads a PDF and writes an encrypted copy.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "protect/job_outcome.h"
#include "protect/protection_settings.h"
#include "text/secret.h"

class QPDF;
class QPDFWriter;

// How a job treats a file at the target.
enum class TargetRule {
    Replace,  // an existing target is replaced
    Keep,     // an existing target is left alone: TargetExists
};

// What the caller allows for a source whose signatures the copy would break.
struct JobOptions {
    // Protect a signed source without asking.
    bool invalidateSignatures = false;
    // Otherwise asked, on the job's thread, before anything is written: true
    // goes on. Without it a signed source is refused.
    std::function<bool()> askSigned;
    // What becomes of a file at the target.
    TargetRule existingTarget = TargetRule::Replace;
    // The weakest encryption the job may write (the administrator's
    // MinimumEncryption, as the caller's snapshot of the policies has it): a
    // weaker one in the settings is raised to it. Without it the job reads
    // the policies in force itself, so no caller can leave them out.
    std::optional<EncryptionType> minimumEncryption;
    // Tests of the copy's check only: changes the writer the job has set up
    // (or the document) before it writes, to make a copy that is not as asked.
    std::function<void(QPDF& source, QPDFWriter& writer)> adjustWriterForTests;
};

// What the job found on its way, beside its result.
struct JobReport {
    // The source claimed PDF/A; the copy, which PDF/A forbids to encrypt,
    // no longer claims it.
    bool wasPdfA = false;
    // The source's metadata names PDF/A but could not be read: the copy may
    // still claim it.
    bool mayStillClaimPdfA = false;
    // The library's warnings on a damaged source that it repaired as it read
    // it (and on anything else it met while writing), and the first of them.
    std::size_t warnings = 0;
    std::string firstWarning;
};

// Encrypts `source` into `target` with `userPassword` and the given
// settings. Every text here is UTF-8: the paths, both passwords (the
// permission password in `settings` too) and the result's details. The
// result is Protected when the target was written; any other kind leaves the
// target path exactly as it was. A target that was missing when the job
// began is claimed only if it is still free at the end (another run may have
// written it meanwhile): TargetExists otherwise, whatever `options` say.
// Jobs on different files may run at the same time on different threads and
// processes. A signed source is refused unless `options` allow it; what else
// the job found goes into `report` when one is given.
JobResult RunProtectionJobUtf8(const ProtectionSettings& settings, const std::string& source, const std::string& target,
                               const Secret& userPassword, const JobOptions& options = JobOptions(),
                               JobReport* report = nullptr);

// The owner password the job uses: the permission password when there is one;
// otherwise a fresh random one when any restriction is on (the user password
// would grant owner rights and lift the restrictions); otherwise the user password.
Secret ChooseOwnerPassword(const ProtectionSettings& settings, const Secret& userPassword);

// The bytes a UTF-8 password is stored as: its UTF-8 for AES 256-bit, its
// Latin-1 bytes (the same as PDFDocEncoding's) for the older encryptions.
// False for a password that protect/password_rules.h refuses with that
// encryption: it is never cut or changed to fit.
bool EncodePassword(const Secret& utf8Password, bool aes256, Secret& encoded);
