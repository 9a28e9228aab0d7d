// The protection job: reads a PDF and writes an encrypted copy.
#pragma once

#include <string>

#include "protect/protection_settings.h"

extern const char kPasswordNotEncodableMessage[];
extern const char kSourceNotAFileMessage[];
extern const char kSameFileMessage[];
extern const char kTargetExistsMessage[];

// How a job treats a file at the target.
enum class TargetRule {
    Replace,  // an existing target is replaced
    Keep,     // an existing target is left alone: kTargetExistsMessage
};

// Encrypts `source` into `target` with `userPassword` and the given
// settings. Every text here is UTF-8: the paths, both passwords (the
// permission password in `settings` too) and the message. Returns 1 when the
// target was written; otherwise 0, with the user message in `message`. A
// failed job leaves the target path exactly as it was. A target that was
// missing when the job began is claimed only if it is still free at the
// end (another run may have written it meanwhile): 0 with
// kTargetExistsMessage otherwise, whatever the rule. Jobs on different
// files may run at the same time on different threads and processes.
int RunProtectionJobUtf8(const ProtectionSettings& settings, const std::string& source,
                         const std::string& target, const std::string& userPassword, std::string& message,
                         TargetRule rule = TargetRule::Replace);

// The same job on texts in the ANSI code page, as the dialog holds them; the
// message comes back in that code page too, cut to kMessageSize bytes.
int RunProtectionJob(ProtectionSettings settings, const char* source, const char* target,
                     const char* userPassword, char* message);

// The owner password the job uses: the permission password when there is one;
// otherwise a fresh random one when any restriction is on (the user password
// would grant owner rights and lift the restrictions); otherwise the user password.
std::string ChooseOwnerPassword(const ProtectionSettings& settings, const std::string& userPassword);

// The bytes a UTF-8 password is stored as: UTF-8 cut to 127 bytes (never
// inside a character) for AES 256-bit, PDFDocEncoding for the older
// encryptions. False when the password has a character the encoding cannot hold.
bool EncodePassword(const std::string& utf8Password, bool aes256, std::string& encoded);
