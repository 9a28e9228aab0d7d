#include "dialogs/settings_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Trimmed(std::string text) {
    TrimSpaces(&text[0]);
    return text.c_str();
}

TEST(TrimSpaces, Examples) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"secret", "secret"},
        {"  secret  ", "secret"},
        {"\t\n\v\f\r secret \r\n\t\v\f", "secret"},
        {"two words", "two words"},
        {" inner\tspace kept ", "inner\tspace kept"},
        {"", ""},
        {" ", ""},
        {" \t\r\n\v\f ", ""},
        {"x", "x"},
        {" x", "x"},
        {"x ", "x"},
        // Other control characters and non-ASCII bytes are not white space.
        {"\x01pw\x01", "\x01pw\x01"},
        {"\xA0pw\xA0", "\xA0pw\xA0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Trimmed(c.input), c.expected) << "[" << c.input << "]";
}

TEST(TrimSpaces, LeavesOverlongTextsAlone) {
    const std::string atLimit = " " + std::string(kTrimSpacesLimit - 2, 'a') + " ";
    EXPECT_EQ(Trimmed(atLimit), std::string(kTrimSpacesLimit - 2, 'a'));
    const std::string overLimit = " " + std::string(kTrimSpacesLimit - 1, 'a') + " ";
    EXPECT_EQ(Trimmed(overLimit), overLimit);
}

ProtectionSettings Stored() {
    ProtectionSettings settings = DefaultProtectionSettings();
    settings.preventCopying = 1;
    settings.usePermissionPassword = 1;
    std::strcpy(settings.permissionPassword, "old");
    return settings;
}

TEST(SaveSettingsChoice, StoresWhatTheDialogShows) {
    struct Case {
        const char* name;
        SettingsChoice choice;
        const char* storedPassword;
    };
    const Case cases[] = {
        {"all off", {0, 0, 0, 0, 1, ""}, ""},
        {"print", {1, 0, 0, 0, 1, ""}, ""},
        {"copy", {0, 1, 0, 0, 1, ""}, ""},
        {"edit", {0, 0, 1, 0, 1, ""}, ""},
        {"rc4", {0, 0, 0, 0, Rc4_128, ""}, ""},
        {"aes 256", {1, 1, 1, 0, Aes_256, ""}, ""},
        {"no selection", {0, 0, 0, 0, -1, ""}, ""},
        {"password", {0, 0, 0, 1, 1, "perm"}, "perm"},
        {"password trimmed", {0, 0, 0, 1, 1, " \tperm pw \r\n"}, "perm pw"},
        {"8 bytes after trimming", {0, 0, 0, 1, 2, "  12345678  "}, "12345678"},
        // Unticked: the password is withdrawn, whatever the field holds.
        {"box off, field filled", {0, 0, 0, 0, 1, "ignored"}, ""},
        {"box off, field too long", {0, 0, 0, 0, 1, "123456789"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProtectionSettings settings = Stored();
        ASSERT_EQ(SaveSettingsChoice(c.choice, settings), SettingsRefusal::None);
        EXPECT_EQ(settings.preventPrinting, c.choice.preventPrinting);
        EXPECT_EQ(settings.preventCopying, c.choice.preventCopying);
        EXPECT_EQ(settings.preventEditing, c.choice.preventEditing);
        EXPECT_EQ(settings.usePermissionPassword, c.choice.usePermissionPassword);
        EXPECT_EQ(settings.encryptionType, c.choice.encryptionType);
        EXPECT_STREQ(settings.permissionPassword, c.storedPassword);
        // Nothing of the old password is left behind the new one.
        for (std::size_t i = std::strlen(c.storedPassword); i < sizeof settings.permissionPassword; ++i) {
            ASSERT_EQ(settings.permissionPassword[i], '\0') << i;
        }
    }
}

TEST(SaveSettingsChoice, RefusalsStoreNothing) {
    struct Case {
        const char* field;
        SettingsRefusal refusal;
    };
    const Case cases[] = {
        {"", SettingsRefusal::NoPermissionPassword},
        {nullptr, SettingsRefusal::NoPermissionPassword},
        {"   ", SettingsRefusal::NoPermissionPassword},
        {"\t\r\n", SettingsRefusal::NoPermissionPassword},
        {"123456789", SettingsRefusal::PermissionPasswordTooLong},
        {" 123456789 ", SettingsRefusal::PermissionPasswordTooLong},
        {"1234 5678", SettingsRefusal::PermissionPasswordTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field != nullptr ? c.field : "(null)");
        const ProtectionSettings before = Stored();
        ProtectionSettings settings = before;
        const SettingsChoice choice{1, 1, 1, 1, Aes_256, c.field};
        EXPECT_EQ(SaveSettingsChoice(choice, settings), c.refusal);
        EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0) << "the record changed";
    }
}

// The field is read as the dialog reads it, 999 characters at most: a long
// blank run before the password hides the password.
TEST(SaveSettingsChoice, ReadsAtMost999Characters) {
    ProtectionSettings settings = Stored();
    const std::string field = std::string(999, ' ') + "pw";
    const SettingsChoice choice{0, 0, 0, 1, 1, field.c_str()};
    EXPECT_EQ(SaveSettingsChoice(choice, settings), SettingsRefusal::NoPermissionPassword);
}

// The encryption list under the MinimumEncryption policy: what it offers,
// and what it shows for each stored value.
TEST(EncryptionList, UnderAMinimum) {
    struct Case {
        EncryptionType minimum;
        std::vector<EncryptionType> offered;
        int32_t shownFor[5];  // for the stored -1, 0, 1, 2, 3
    };
    const Case cases[] = {
        {Rc4_128, {Rc4_128, Aes_128, Aes_256}, {-1, Rc4_128, Aes_128, Aes_256, -1}},
        {Aes_128, {Aes_128, Aes_256}, {-1, Aes_128, Aes_128, Aes_256, -1}},
        {Aes_256, {Aes_256}, {-1, Aes_256, Aes_256, Aes_256, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        EXPECT_EQ(OfferedEncryptionTypes(c.minimum), c.offered);
        for (int32_t stored = -1; stored <= 3; ++stored) {
            EXPECT_EQ(ShownEncryptionType(stored, c.minimum), c.shownFor[stored + 1]) << "stored " << stored;
        }
    }
}

}  // namespace
