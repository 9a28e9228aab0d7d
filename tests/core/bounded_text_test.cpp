#include "text/bounded_text.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(BoundedText, CopyTextCutsToTheBuffer) {
    char small[6];
    CopyText(small, sizeof small, "abcdefgh");
    EXPECT_STREQ(small, "abcde");
    CopyText(small, sizeof small, "ab");
    EXPECT_STREQ(small, "ab");
}

TEST(BoundedText, FormatCutsTheInsertAndKeepsItsOwnWords) {
    struct Case {
        const char* format;
        std::string insert;
        std::size_t size;
        std::string expected;
    };
    const Case cases[] = {
        {"open [%s] now", "C:\\a.pdf", 100, "open [C:\\a.pdf] now"},
        {"open [%s] now", "C:\\long-name.pdf", 16, "open [C:\\l] now"},
        // Never half of a UTF-8 character: the two-byte letter goes whole.
        {"[%s]", "ab\xC3\xA9", 5, "[ab]"},
        {"[%s]", "ab\xC3\xA9", 7, "[ab\xC3\xA9]"},
        // No room for any of it.
        {"a long text [%s]", "x", 8, "a long "},
        {"no insert here", "x", 100, "no insert here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.insert + " / " + std::to_string(c.size));
        std::vector<char> buffer(c.size + 8, '#');
        FormatWithCutInsert(c.format, c.insert.c_str(), buffer.data(), c.size);
        EXPECT_EQ(std::string(buffer.data()), c.expected);
        EXPECT_EQ(buffer[c.size], '#');  // nothing written past the buffer
    }

    // A check message with a target near the typing limit's far side keeps its advice.
    const char notCreatable[] =
        "Unable to create target PDF file [%s]. \n\nPlease make sure target folder exists and you have "
        "proper permissions.\n\nIf the problem persists try specifying different target file location or try "
        "running this application as Administrator.";
    char text[1000];
    FormatWithCutInsert(notCreatable, std::string(999, 'x').c_str(), text, sizeof text);
    EXPECT_EQ(std::strlen(text), 999u);
    EXPECT_NE(std::strstr(text, "xxx]. \n\nPlease make sure"), nullptr);
    EXPECT_NE(std::strstr(text, "running this application as Administrator."), nullptr);
}

}  // namespace
