#include "text/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Each form of a character at the edges of its length, and the ways a byte
// sequence fails to be one.
TEST(IsUtf8, StrictForms) {
    struct Case {
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xC2\x80", true},           // U+0080, the first of two bytes
        {"\xE0\xA0\x80", true},       // U+0800, the first of three
        {"\xF0\x90\x80\x80", true},   // U+10000, the first of four
        {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last
        {"\xCE\xB1\xCE\xB2", true},   // Greek
        {"\xC0\xAF", false},          // "/" overlong
        {"\xE0\x9F\xBF", false},      // U+07FF overlong in three bytes
        {"\xED\xA0\x80", false},      // a surrogate, U+D800
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\xCE", false},              // cut short at the end
        {"\xCE"
         "A",
         false},                          // a continuation that is none
        {"\x80", false},                  // a continuation without a lead
        {"\xF8\x88\x80\x80\x80", false},  // a five-byte lead
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
    }
}

// A limit in characters holds for every script, whatever its bytes.
TEST(Utf8CharacterCount, CountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t characters;
    };
    const Case cases[] = {
        {"", 0},
        {"password", 8},
        {"\xC3\xA9\xC3\xA8\xC3\xA0\xC3\xA7\xC3\xBC", 5},  // five accented Latin letters, 10 bytes
        {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", 5},  // Greek
        {"\xE5\xAF\x86\xE7\xA0\x81", 2},                  // Japanese, 3 bytes each
        {"\xF0\x9F\x94\x92pw", 3},                        // four bytes and ASCII
        {"\xCE", 1},                                      // cut short: still one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Utf8CharacterCount(c.text), c.characters);
    }
}

}  // namespace
