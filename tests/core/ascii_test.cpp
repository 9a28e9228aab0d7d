#include "text/ascii.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Bytes outside ASCII (UTF-8 "Ä" is C3 84) never change and never match a letter.
TEST(Ascii, LetterCaseTouchesOnlyAToZ) {
    struct Case {
        std::string text;
        std::string lowered;
    };
    const Case cases[] = {
        {"C:\\Docs\\Report.PDF", "c:\\docs\\report.pdf"},
        {"@[`{", "@[`{"},  // the neighbours of A, Z, a and z
        {"\xC3\x84"
         "BC",
         "\xC3\x84"
         "bc"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AsciiLowered(c.text), c.lowered);
        std::string inPlace = c.text;
        LowerAsciiInPlace(inPlace.data());
        EXPECT_EQ(inPlace, c.lowered);
        EXPECT_TRUE(EqualIgnoringAsciiCase(c.text, c.lowered));
    }
}

TEST(Ascii, EqualIgnoringCase) {
    struct Case {
        const char* first;
        const char* second;
        bool equal;
    };
    const Case cases[] = {
        {"a.PDF", "A.pdf", true},
        {"a.pdf", "a.pdf ", false},
        {"\xC3\x84.pdf", "\xC3\xA4.pdf", false},  // Ä and ä: not ASCII, not folded
        {"[", "{", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_EQ(EqualIgnoringAsciiCase(c.first, c.second), c.equal);
    }
}

TEST(Ascii, TrimRemovesTheSixBlanksAtTheEndsOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {" \t\n\v\f\rx y\r\n", "x y"},
        {"   ", ""},
        {"", ""},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // a no-break space is not an ASCII blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(TrimAsciiSpace(c.text)), c.trimmed);
    }
}

}  // namespace
