#include "dialogs/settings_rules.h"

#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

void TrimSpaces(char* text) {
    if (text == nullptr) return;
    const std::size_t length = std::strlen(text);
    if (length > kTrimSpacesLimit) return;
    std::size_t end = length;
    while (end > 0 && IsSpace(text[end - 1])) --end;
    std::size_t start = 0;
    while (start < end && IsSpace(text[start])) ++start;
    std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
}

SettingsRefusal SaveSettingsChoice(const SettingsChoice& choice, ProtectionSettings& settings) {
    // The field is read as the dialog reads it: at most 999 characters.
    char password[kRequestTextSize] = {};
    if (choice.usePermissionPassword != 0) {
        if (choice.permissionField != nullptr) std::strncpy(password, choice.permissionField, sizeof password - 1);
        TrimSpaces(password);
        if (password[0] == '\0') return SettingsRefusal::NoPermissionPassword;
        if (std::strlen(password) > kPermissionPasswordLimit) return SettingsRefusal::PermissionPasswordTooLong;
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
