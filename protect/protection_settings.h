// The protection settings record and the encryption types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protect/text_limits.h"
#include "text/secret.h"

// Item indexes of the Settings dialog's encryption list.
enum EncryptionType : int32_t {
    Rc4_128 = 0,
    Aes_128 = 1,
    Aes_256 = 2,
};

// Flags hold the check state read from the Settings dialog: 0 is off, any
// other value is on. The record holds a secret: it moves, and is copied
// only through CopySettings.
struct ProtectionSettings {
    int32_t preventPrinting;
    int32_t preventCopying;
    int32_t preventEditing;
    int32_t usePermissionPassword;  // box state only; the job goes by permissionPassword
    int32_t encryptionType;         // an EncryptionType; other values count as Aes_128
    Secret permissionPassword;      // UTF-8; empty: none
};

// The defaults every run starts with.
ProtectionSettings DefaultProtectionSettings();
// A second record with the same values, its own copy of the password.
ProtectionSettings CopySettings(const ProtectionSettings& settings);
