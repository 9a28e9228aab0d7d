// What the Settings dialog's Save does with what the dialog shows: the
// permission password's trimming and limits, and the record it stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "protect/password_rules.h"
#include "protect/protection_settings.h"

// Removes leading and trailing blanks, tabs, line feeds, vertical tabs, form
// feeds and carriage returns in place; white space alone becomes empty.
// Texts longer than kTrimSpacesLimit characters are left as they are.
void TrimSpaces(char* text);
constexpr std::size_t kTrimSpacesLimit = 10000;

// The state of the dialog's controls at the moment of saving.
struct SettingsChoice {
    int32_t preventPrinting;  // check states, 0 or 1
    int32_t preventCopying;
    int32_t preventEditing;
    int32_t usePermissionPassword;
    int32_t encryptionType;       // the selected item's type, -1 for none
    const char* permissionField;  // the password field's text as typed, UTF-8 (a secret's)
};

enum class SettingsRefusal {
    None,
    NoPermissionPassword,  // box ticked, field empty or blank
    PermissionPasswordTooLong,
    PermissionPasswordNotEncodable,  // some readers cannot send it with the chosen encryption
};

// Applies `choice` to `settings` when it can be saved; a refused choice
// leaves `settings` untouched. An unticked box withdraws the permission
// password, so that the job falls back to the user password as owner
// password. The permission password is checked against the encryption
// chosen with it; what is wrong with it goes into `problem` when given.
SettingsRefusal SaveSettingsChoice(const SettingsChoice& choice, ProtectionSettings& settings,
                                   PasswordProblem* problem = nullptr);

// The encryption list's items, in their order: the types at or above
// `minimum` (the MinimumEncryption policy). Each item carries its type, so
// that the stored value keeps naming a type whatever the list leaves out.
std::vector<EncryptionType> OfferedEncryptionTypes(EncryptionType minimum);

// The type the list shows selected for the stored `encryptionType`: the
// minimum for a weaker type, none (-1) for a value that names no type.
int32_t ShownEncryptionType(int32_t encryptionType, EncryptionType minimum);
