// The protection job: reads a PDF and writes an encrypted copy.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "protect/job_outcome.h"
#include "protect/protection_settings.h"

class QPDF;
class QPDFWriter;

// A password that some readers cannot send as typed: the character ("%s"
// in quotation marks) and the encryption's name ("%s").
extern const char kPasswordNotEncodableMessage[];
// One longer than the encryption takes: the bytes it takes, its name.
extern const char kPasswordTooLongMessage[];
extern const char kSourceNotAFileMessage[];
extern const char kSameFileMessage[];
extern const char kTargetExistsMessage[];
// A target that is a device, a pipe or a socket, or on Windows has a
// device's name: refused whatever the caller allows, before anything is
// opened. `%s` stands for the target's path.
extern const char kTargetNotRegularFileMessage[];
// kTargetNotRegularFileMessage naming `target`.
std::string TargetNotRegularFileMessage(const std::string& target);

// How a job treats a file at the target.
enum class TargetRule {
    Replace,  // an existing target is replaced
    Keep,     // an existing target is left alone: TargetExists
};

// A signed source that the caller did not allow to be protected.
extern const char kSignedSourceMessage[];
// The question asked before a signed source is protected.
extern const char kSignedSourceQuestion[];
// Said after a PDF/A source was protected.
extern const char kPdfANoLongerMessage[];
// Said after a source was protected whose metadata names PDF/A in a form
// that could not be read, so that its claim could not be removed.
extern const char kPdfAMayStillClaimMessage[];

// What the caller allows for a source whose signatures the copy would break.
struct JobOptions {
    // Protect a signed source without asking.
    bool invalidateSignatures = false;
    // Otherwise asked, on the job's thread, before anything is written: true
    // goes on. Without it a signed source is refused.
    std::function<bool()> askSigned;
    // What becomes of a file at the target.
    TargetRule existingTarget = TargetRule::Replace;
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
JobResult RunProtectionJobUtf8(const ProtectionSettings& settings, const std::string& source,
                               const std::string& target, const std::string& userPassword,
                               const JobOptions& options = JobOptions(), JobReport* report = nullptr);

// The owner password the job uses: the permission password when there is one;
// otherwise a fresh random one when any restriction is on (the user password
// would grant owner rights and lift the restrictions); otherwise the user password.
std::string ChooseOwnerPassword(const ProtectionSettings& settings, const std::string& userPassword);

// The bytes a UTF-8 password is stored as: its UTF-8 for AES 256-bit, its
// Latin-1 bytes (the same as PDFDocEncoding's) for the older encryptions.
// False for a password that protect/password_rules.h refuses with that
// encryption: it is never cut or changed to fit.
bool EncodePassword(const std::string& utf8Password, bool aes256, std::string& encoded);
