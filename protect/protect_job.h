// The protection job: reads a PDF and writes an encrypted copy.
#pragma once

#include <string>

#include "protect/protection_settings.h"

extern const char kPasswordNotEncodableMessage[];

// Encrypts `source` into `target` (texts in the ANSI code page) with
// `userPassword` and the given settings. Returns 1 when the target was
// written; otherwise 0, with the user message in `message` (kMessageSize
// bytes). A failed job leaves the target path exactly as it was.
int RunProtectionJob(ProtectionSettings settings, const char* source, const char* target,
                     const char* userPassword, char* message);

// The owner password the job uses: the permission password when there is one;
// otherwise a fresh random one when any restriction is on (the user password
// would grant owner rights and lift the restrictions); otherwise the user password.
std::string ChooseOwnerPassword(const ProtectionSettings& settings, const char* userPassword);

// The bytes a password is stored as: UTF-8 cut to 127 bytes for AES 256-bit,
// PDFDocEncoding for the older encryptions. False when the password has a
// character the encoding cannot hold.
bool EncodePassword(const char* ansiPassword, bool aes256, std::string& encoded);
