// The strict conversions between UTF-8 and the system's wide text: a path
// or a password either arrives exactly or is refused, never altered.
#include "text/wide_text_win.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(WideText, StrictConversionsRefuseWhatTheyCannotKeep) {
    struct Case {
        std::string utf8;
        bool valid;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", true, L""},
        {"report.pdf", true, L"report.pdf"},
        {"M\xC3\xBCller \xCE\xA9", true, L"M\u00FCller \u03A9"},
        {"\xF0\x9F\x94\x92", true, L"\U0001F512"},  // beyond the first plane: a surrogate pair
        {"M\xFCller", false, L""},                  // Latin-1, not UTF-8
        {"\xE5\xAF", false, L""},                   // cut inside a character
        {"\xC0\xAF", false, L""},                   // an overlong form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::wstring wide = L"stale";
        EXPECT_EQ(WideFromUtf8Strict(c.utf8, wide), c.valid);
        if (!c.valid) continue;
        EXPECT_EQ(wide, c.wide);
        std::string back;
        EXPECT_TRUE(Utf8FromWideStrict(wide, back));
        EXPECT_EQ(back, c.utf8);
    }
    std::string utf8;
    EXPECT_FALSE(Utf8FromWideStrict(std::wstring(L"a") + wchar_t(0xD800) + L"b", utf8));
}

}  // namespace
