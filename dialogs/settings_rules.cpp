/*
 * Decides whether the choice made in Settings can be saved, and which encryption types the list
 * offers and selects. SaveSettingsChoice cuts, trims and checks the password in a local Secret,
 * and writes to the record only after the last check has passed. The two list functions rely on
 * the EncryptionType values growing from Rc4_128 to Aes_256.
 */
#include "dialogs/settings_rules.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "text/ascii.h"
#include "text/bounded_text.h"
#include "text/utf8.h"

void TrimSpaces(char* text) {
    if (text == nullptr) return;
    const std::size_t length = std::strlen(text);
    if (length > kTrimSpacesLimit) return;
    const std::string_view kept = TrimAsciiSpace(std::string_view(text, length));
    // `kept` points into `text` itself, so source and target can overlap and memcpy would not do.
    // For "  ab " two bytes move from offset 2 to the front, and the terminator lands at index 2.
    std::memmove(text, kept.data(), kept.size());
    text[kept.size()] = '\0';
}

SettingsRefusal SaveSettingsChoice(const SettingsChoice& choice, ProtectionSettings& settings,
                                   PasswordProblem* problem) {
    // The field is read as into a request's text: at most 999 bytes, cut at
    // a character's end.
    Secret password;
    if (choice.usePermissionPassword != 0) {
        if (choice.permissionField != nullptr) {
            const std::size_t length = std::strlen(choice.permissionField);
            password.Assign(std::string_view(choice.permissionField,
                                             Utf8PrefixLength(choice.permissionField, length, kRequestTextSize - 1)));
        }
        // Trimming follows the cut, so leading blanks count toward the 999 bytes.
        password.Assign(TrimAsciiSpace(password.view()));
        if (password.empty()) return SettingsRefusal::NoPermissionPassword;
        // Counts characters, not bytes: eight letters of two bytes each are 16 bytes but count as
        // 8.
        if (Utf8CharacterCount(password.view()) > kPermissionPasswordLimit) {
            return SettingsRefusal::PermissionPasswordTooLong;
        }
        PasswordProblem found = CheckPasswordForReaders(password.view(), choice.encryptionType);
        if (found) {
            if (problem != nullptr) *problem = std::move(found);
            return SettingsRefusal::PermissionPasswordNotEncodable;
        }
    }
    static_assert(kRequestTextSize <= kPermissionPasswordSize, "the record holds every password read");
    // With the box unticked `password` is still empty, so this move also clears a password stored
    // earlier.
    settings.permissionPassword = std::move(password);
    settings.preventPrinting = choice.preventPrinting;
    settings.preventCopying = choice.preventCopying;
    settings.preventEditing = choice.preventEditing;
    settings.usePermissionPassword = choice.usePermissionPassword;
    settings.encryptionType = choice.encryptionType;
    return SettingsRefusal::None;
}

std::vector<EncryptionType> OfferedEncryptionTypes(EncryptionType minimum) {
    std::vector<EncryptionType> types;
    for (EncryptionType type : {Rc4_128, Aes_128, Aes_256}) {
        if (type >= minimum) types.push_back(type);
    }
    return types;
}

int32_t ShownEncryptionType(int32_t encryptionType, EncryptionType minimum) {
    // Values outside the enumeration are sorted out first; otherwise a negative one would pass as
    // weaker than the minimum and show as a real type.
    if (encryptionType < Rc4_128 || encryptionType > Aes_256) return -1;
    return encryptionType < minimum ? minimum : encryptionType;
}
