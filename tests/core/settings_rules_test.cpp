/*
 * Checks the rules that trim a password field, save the choices of a settings dialog into a
 * ProtectionSettings record, and narrow the encryption list to a minimum. The save tests start
 * from a record that already holds a password, so both a missed overwrite and an unwanted write
 * show up. A successful save is compared with the choice field by field. A refused one is compared
 * with a copy of the record taken before the call, because a refusal must leave the record as it
 * was.
 */
#include "dialogs/settings_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// TrimSpaces works on the characters in place and cannot change the size of the std::string around
// them. Going back through c_str() rebuilds the string up to the first zero, so the result has the
// trimmed length. An empty string works too, since &text[0] is then its terminating zero.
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
    // The brackets make leading and trailing blanks of the input visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(Trimmed(c.input), c.expected) << "[" << c.input << "]";
}

TEST(TrimSpaces, LeavesOverlongTextsAlone) {
    // One blank, limit - 2 letters and one blank make exactly kTrimSpacesLimit characters, which
    // is still trimmed. The next text has one letter more, limit + 1 in all, and must come back
    // with both blanks in place.
    const std::string atLimit = " " + std::string(kTrimSpacesLimit - 2, 'a') + " ";
    EXPECT_EQ(Trimmed(atLimit), std::string(kTrimSpacesLimit - 2, 'a'));
    const std::string overLimit = " " + std::string(kTrimSpacesLimit - 1, 'a') + " ";
    EXPECT_EQ(Trimmed(overLimit), overLimit);
}

// Compares these six fields and no others. A field added to the record has to be added here as
// well, or the refusal tests would not notice a change to it.
bool SameSettings(const ProtectionSettings& a, const ProtectionSettings& b) {
    return a.preventPrinting == b.preventPrinting && a.preventCopying == b.preventCopying &&
           a.preventEditing == b.preventEditing && a.usePermissionPassword == b.usePermissionPassword &&
           a.encryptionType == b.encryptionType && a.permissionPassword == b.permissionPassword;
}

// The starting record for the save tests. Its password "old" is there to be replaced or withdrawn:
// a save that forgot the password would leave "old" behind and fail the comparison.
ProtectionSettings Stored() {
    ProtectionSettings settings = DefaultProtectionSettings();
    settings.preventCopying = 1;
    settings.usePermissionPassword = 1;
    settings.permissionPassword.Assign("old");
    return settings;
}

TEST(SaveSettingsChoice, StoresWhatTheDialogShows) {
    struct Case {
        const char* name;
        SettingsChoice choice;
        const char* storedPassword;
    };
    // The stored password is expected trimmed, and empty whenever the box is off, although the
    // record began with "old". The length limit applies after trimming: "  12345678  " is 12
    // characters in the field but 8 once trimmed, so it is accepted. With the box off even 9
    // characters are no reason to refuse. The encryption value is stored as given, including the
    // -1 of a list without a selection.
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
        // ASSERT rather than EXPECT: a refusal stores nothing, so the field comparisons below
        // would only add noise.
        ASSERT_EQ(SaveSettingsChoice(c.choice, settings), SettingsRefusal::None);
        EXPECT_EQ(settings.preventPrinting, c.choice.preventPrinting);
        EXPECT_EQ(settings.preventCopying, c.choice.preventCopying);
        EXPECT_EQ(settings.preventEditing, c.choice.preventEditing);
        EXPECT_EQ(settings.usePermissionPassword, c.choice.usePermissionPassword);
        EXPECT_EQ(settings.encryptionType, c.choice.encryptionType);
        EXPECT_EQ(settings.permissionPassword.view(), c.storedPassword);
    }
}

TEST(SaveSettingsChoice, RefusalsStoreNothing) {
    struct Case {
        const char* field;
        SettingsRefusal refusal;
    };
    // A null field counts as an empty one, and so does a field of nothing but white space. Blanks
    // around a password do not count towards its length, but one inside does: "1234 5678" is 9
    // characters and therefore too long.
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
        ProtectionSettings settings = CopySettings(before);
        // Sets all four flags and an encryption type besides the bad password, so that a save
        // which wrote the other fields before checking the password could be caught by the
        // comparison below.
        const SettingsChoice choice{1, 1, 1, 1, Aes_256, c.field};
        EXPECT_EQ(SaveSettingsChoice(choice, settings), c.refusal);
        EXPECT_TRUE(SameSettings(settings, before)) << "the record changed";
    }
}

// The permission password opens the copy in every reader with the
// encryption chosen beside it, or it is refused naming its character; a
// refusal stores nothing, the encryption included.
TEST(SaveSettingsChoice, PermissionPasswordEveryReaderSends) {
    struct Case {
        const char* field;
        int32_t encryption;
        const char* refused;  // the character named; nullptr when saved
    };
    // The same text can be refused with one encryption and saved with another, as the first three
    // rows show. Where several characters are refused, the first is the one named. Some literals
    // are split in two because a hex escape takes in every hex digit that follows: without the
    // split, the "5" or "b" would become part of the escape before it.
    const Case cases[] = {
        {"it\xE2\x80\x99s", Rc4_128, "\xE2\x80\x99"},
        {"it\xE2\x80\x99s", Aes_128, "\xE2\x80\x99"},
        {"it\xE2\x80\x99s", Aes_256, nullptr},
        {"\xE2\x82\xAC"
         "5",
         -1, "\xE2\x82\xAC"},
        {"M\xC3\xBCller", Rc4_128, nullptr},
        {"\xEF\xAC\x81ne", Aes_256, "\xEF\xAC\x81"},
        {"\xEF\xBC\xA1\xEF\xBC\xA2", Aes_256, "\xEF\xBC\xA1"},
        {"a\xC2\xA0"
         "b",
         Aes_256, "\xC2\xA0"},
        {"\xCE\xB1\xCE\xB2", Aes_128, "\xCE\xB1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.field << " with " << c.encryption);
        const ProtectionSettings before = Stored();
        ProtectionSettings settings = CopySettings(before);
        const SettingsChoice choice{0, 0, 0, 1, c.encryption, c.field};
        // Made anew for each case, so that a character named in an earlier round cannot satisfy a
        // later one.
        PasswordProblem problem;
        const SettingsRefusal refusal = SaveSettingsChoice(choice, settings, &problem);
        if (c.refused == nullptr) {
            EXPECT_EQ(refusal, SettingsRefusal::None);
            EXPECT_EQ(settings.permissionPassword.view(), c.field);
            continue;
        }
        EXPECT_EQ(refusal, SettingsRefusal::PermissionPasswordNotEncodable);
        EXPECT_EQ(problem.character, c.refused);
        EXPECT_TRUE(SameSettings(settings, before)) << "the record changed";
    }
}

// The field is read into the record's 999 bytes: a long blank run before
// the password hides the password, and a character the cut would split is
// left out whole rather than stored as a stray byte.
TEST(SaveSettingsChoice, ReadsAtMost999Bytes) {
    // The first field is 1001 bytes: the cut at 999 leaves only blanks, which trim to nothing. The
    // second is 1000 bytes, 998 blanks and a two-byte character of which just one byte would fit.
    // That character is dropped, so again only blanks remain. Had the stray byte been kept, the
    // password would not be empty and the refusal would differ.
    for (const std::string& field : {std::string(999, ' ') + "pw", std::string(998, ' ') + "\xC3\xA9"}) {
        SCOPED_TRACE(field.size());
        ProtectionSettings settings = Stored();
        const SettingsChoice choice{0, 0, 0, 1, 1, field.c_str()};
        EXPECT_EQ(SaveSettingsChoice(choice, settings), SettingsRefusal::NoPermissionPassword);
    }
}

// The 8-character limit counts characters, whatever bytes each takes in
// UTF-8; an accepted password is stored whole.
TEST(SaveSettingsChoice, LimitCountsCharacters) {
    struct Case {
        const char* name;
        const char* field;
        SettingsRefusal refusal;
    };
    // Each limit is tried from both sides, 8 characters accepted and 9 refused. The plane 2 row
    // tells characters from UTF-16 units: its 8 characters are 16 units, so a count of units would
    // refuse it.
    const Case cases[] = {
        {"5 accented letters, 10 bytes", "\xC3\xA9\xC3\xA8\xC3\xA0\xC3\xA7\xC3\xBC", SettingsRefusal::None},
        {"8 Greek letters, 16 bytes", "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8",
         SettingsRefusal::None},
        {"9 Greek letters", "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4\xCE\xB5\xCE\xB6\xCE\xB7\xCE\xB8\xCE\xB9",
         SettingsRefusal::PermissionPasswordTooLong},
        // \u65E5\u672C\u8A9E\u306E\u30D1\u30B9\u30EF\u30FC: 8 characters, 24 bytes.
        {"8 Japanese characters, 24 bytes",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x91\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC",
         SettingsRefusal::None},
        {"9 Japanese characters",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x91\xE3\x82\xB9\xE3\x83\xAF\xE3\x83\xBC"
         "\xE3\x83\x89",
         SettingsRefusal::PermissionPasswordTooLong},
        // Outside the Basic Multilingual Plane: 4 bytes (2 UTF-16 units) each.
        {"8 ideographs of plane 2, 32 bytes",
         "\xF0\xA0\x80\x80\xF0\xA0\x80\x81\xF0\xA0\x80\x82\xF0\xA0\x80\x83"
         "\xF0\xA0\x80\x84\xF0\xA0\x80\x85\xF0\xA0\x80\x86\xF0\xA0\x80\x87",
         SettingsRefusal::None},
        {"8 letters between blanks", " \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 ",
         SettingsRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProtectionSettings before = Stored();
        ProtectionSettings settings = CopySettings(before);
        // Aes_256 is needed here: the Greek letters that open two of these rows are refused with
        // Aes_128 in the test above, which would hide the result of the length rule.
        const SettingsChoice choice{0, 0, 0, 1, Aes_256, c.field};
        ASSERT_EQ(SaveSettingsChoice(choice, settings), c.refusal);
        if (c.refusal != SettingsRefusal::None) {
            EXPECT_TRUE(SameSettings(settings, before)) << "the record changed";
            continue;
        }
        const std::string trimmed = Trimmed(c.field);
        EXPECT_EQ(settings.permissionPassword.view(), trimmed);
    }
}

// The encryption list under the MinimumEncryption policy: what it offers,
// and what it shows for each stored value.
TEST(EncryptionList, UnderAMinimum) {
    struct Case {
        EncryptionType minimum;
        std::vector<EncryptionType> offered;
        // A stored type below the minimum is shown as the minimum: with Aes_128 required, a stored
        // 0 shows Aes_128. The values -1 and 3 show as -1, no selection, under each minimum.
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
            // The stored values begin at -1, so adding 1 turns them into the array indexes 0 to 4.
            EXPECT_EQ(ShownEncryptionType(stored, c.minimum), c.shownFor[stored + 1]) << "stored " << stored;
        }
    }
}

}  // namespace
