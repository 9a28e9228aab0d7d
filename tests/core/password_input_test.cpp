#include "cli/password_input.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// UTF-16 bytes of `text` (ASCII and a few code units given as numbers), with
// the byte order mark first.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(DecodePasswordText, Forms) {
    struct Case {
        std::string bytes;
        const char* password;  // nullptr: refused
    };
    const Case cases[] = {
        {"secret", "secret"},
        {"secret\n", "secret"},
        {"secret\r\n", "secret"},
        {"secret\rnext", "secret"},
        {"first\nsecond\n", "first"},
        {"  spaced out \n", "  spaced out "},
        {"", ""},
        {"\n", ""},
        {"M\xC3\xBCller\n", "M\xC3\xBCller"},
        {"\xEF\xBB\xBFM\xC3\xBCller\r\n", "M\xC3\xBCller"},
        {"\xEF\xBB\xBF", ""},
        {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
        {"\xF0\x9F\x94\x92\xE5\xAF\x86", "\xF0\x9F\x94\x92\xE5\xAF\x86"},
        // Latin-1 bytes, as an old editor saves: not UTF-8, and not guessed at.
        {"M\xFCller\n", nullptr},
        {"\xC3\n", nullptr},
        {"\xC0\xAF", nullptr},          // overlong "/"
        {"\xED\xA0\x80", nullptr},      // a surrogate
        {"\xF4\x90\x80\x80", nullptr},  // above U+10FFFF
        {std::string("a\0b", 3), nullptr},
        // UTF-16 without a byte order mark is not recognised; its NULs refuse it.
        {std::string("p\0w\0", 4), nullptr},
        {Utf16(u"secret\r\n", false), "secret"},
        {Utf16(u"secret\n", true), "secret"},
        {Utf16(u"M\u00FCller", false), "M\xC3\xBCller"},
        {Utf16(u"\u03A9\u5BC6\n", true), "\xCE\xA9\xE5\xAF\x86"},
        {Utf16(u"\U0001F512\r\n", false), "\xF0\x9F\x94\x92"},
        {Utf16(u"\U0001F512", true), "\xF0\x9F\x94\x92"},
        {Utf16(u"first\nsecond", false), "first"},
        {Utf16(u"", false), ""},
        {Utf16(u"ab", false) + "c", nullptr},  // half a code unit
        {Utf16(u"a\xD83D", false), nullptr},   // high surrogate at the end
        {Utf16(u"a\xD83D"
               u"b",
               true),
         nullptr},                           // high surrogate without its low one
        {Utf16(u"\xDD12", false), nullptr},  // low surrogate alone
        {Utf16(std::u16string(u"a\0b", 3), false), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        Secret password("untouched");
        std::string error;
        const bool ok = DecodePasswordText(Secret(c.bytes), password, error);
        if (c.password == nullptr) {
            EXPECT_FALSE(ok) << "gave " << password.c_str();
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(password.view(), "");
        } else {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(password.view(), c.password);
        }
    }
}

// The stream is read up to the first line end and no further, so a pipe
// that stays open after the line is no wait; an endless one is cut off.
TEST(ReadPasswordStream, StopsAtTheFirstLineEnd) {
    struct Case {
        std::string bytes;
        const char* password;
        std::string rest;
    };
    const Case cases[] = {
        {"secret\nnext\n", "secret", "next\n"},
        {"secret\r\nnext", "secret", "\nnext"},
        {"secret", "secret", ""},
        {Utf16(u"pw\r\nnext", false), "pw", Utf16(u"\nnext", false).substr(2)},
        {Utf16(u"\u0A0D\n!", true), "\xE0\xA8\x8D", Utf16(u"!", true).substr(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        std::FILE* stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), stream);
        std::rewind(stream);
        // Read as the program reads password files: through a wiped buffer of its own.
        WipedStreamBuffer buffer(stream);
        Secret password;
        std::string error;
        EXPECT_TRUE(ReadPasswordStream(stream, password, error)) << error;
        EXPECT_EQ(password.view(), c.password);
        std::string rest;
        for (int ch; (ch = std::fgetc(stream)) != EOF;) rest.push_back(static_cast<char>(ch));
        EXPECT_EQ(rest, c.rest);
        std::fclose(stream);
    }
}

TEST(ReadPasswordStream, EndlessLineIsRefused) {
    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    const std::string zeros(100 * 1024, '\0');
    std::fwrite(zeros.data(), 1, zeros.size(), stream);
    std::rewind(stream);
    Secret password;
    std::string error;
    EXPECT_FALSE(ReadPasswordStream(stream, password, error));
    EXPECT_NE(error.find("64 KiB"), std::string::npos) << error;
    EXPECT_LT(std::ftell(stream), 100 * 1024);
    std::fclose(stream);
}

}  // namespace
