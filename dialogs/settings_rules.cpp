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
    std::memmove(text, kept.data(), kept.size());
    text[kept.size()] = '\0';
}

SettingsRefusal SaveSettingsChoice(const SettingsChoice& choice, ProtectionSettings& settings,
                                   PasswordProblem* problem) {
    // The field is read into the record's size: at most 999 bytes, cut at a
    // character's end.
    char password[kRequestTextSize] = {};
    if (choice.usePermissionPassword != 0) {
        if (choice.permissionField != nullptr) {
            const std::size_t length = std::strlen(choice.permissionField);
            std::memcpy(password, choice.permissionField,
                        Utf8PrefixLength(choice.permissionField, length, sizeof password - 1));
        }
        TrimSpaces(password);
        if (password[0] == '\0') return SettingsRefusal::NoPermissionPassword;
        if (Utf8CharacterCount(password) > kPermissionPasswordLimit) return SettingsRefusal::PermissionPasswordTooLong;
        PasswordProblem found = CheckPasswordForReaders(password, choice.encryptionType);
        if (found) {
            if (problem != nullptr) *problem = std::move(found);
            return SettingsRefusal::PermissionPasswordNotEncodable;
        }
    }
    static_assert(sizeof password <= sizeof settings.permissionPassword, "the record holds every password read");
    std::memset(settings.permissionPassword, 0, sizeof settings.permissionPassword);
    std::memcpy(settings.permissionPassword, password, std::strlen(password));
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
    if (encryptionType < Rc4_128 || encryptionType > Aes_256) return -1;
    return encryptionType < minimum ? minimum : encryptionType;
}
