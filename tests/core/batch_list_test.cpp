/*
 * Checks how the text of a batch list becomes the items to protect. ParseCsv splits the text into
 * records and notes the line each one starts on, ResolveListPath completes a relative path with
 * the list's own folder, and ParseBatchList gives finished items or a list of faults. The input is
 * literal text and the tests write no files. Where path rules differ, a flag picks Windows or
 * POSIX rules, so both sets are tested on either system.
 */
#include "cli/batch_list.h"

#include <gtest/gtest.h>

#include "protect/protection_settings.h"

namespace {

// Brackets show where each field begins and ends, so an empty one stays visible: the fields "a"
// and "" give "[a][]", while no fields at all give "". Brackets inside a field are not escaped, so
// the CSV rows below hold none.
std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += "[" + part + "]";
    return text;
}

TEST(ParseCsv, Records) {
    struct Case {
        std::string text;
        std::vector<std::string> records;  // each record's fields joined
        std::vector<int> lines;
    };
    // Some rows differ in one detail only. A line holding just "" is a record with one empty
    // field, whereas a blank line is no record. A quote opens a quoted field only as the field's
    // first character; in ab"c it is plain text. Spaces around a field are kept, and a lone
    // carriage return ends a line.
    const Case cases[] = {
        {"a,b,c\n1,2,3\n", {"[a][b][c]", "[1][2][3]"}, {1, 2}},
        {"a,b\r\n1,2", {"[a][b]", "[1][2]"}, {1, 2}},
        {"a,b\n\n\r\n1,2\n", {"[a][b]", "[1][2]"}, {1, 4}},
        {"a,,\n", {"[a][][]"}, {1}},
        {" spaced , out \n", {"[ spaced ][ out ]"}, {1}},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {"[x,y][say \"hi\"]"}, {1}},
        {"\"two\nlines\",z\nnext,row\n", {"[two\nlines][z]", "[next][row]"}, {1, 3}},
        {"\"\"\n", {"[]"}, {1}},
        {"ab\"c,d\n", {"[ab\"c][d]"}, {1}},
        {"a\rb\r", {"[a]", "[b]"}, {1, 2}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::vector<std::string>> records;
        std::vector<int> lines;
        std::string error;
        // An assertion ends the whole test, so a row that fails to parse also keeps the later rows
        // from running; the error text says why.
        ASSERT_TRUE(ParseCsv(c.text, records, lines, error)) << error;
        std::vector<std::string> joined;
        for (const auto& record : records) joined.push_back(Joined(record));
        EXPECT_EQ(joined, c.records);
        // The two vectors run in parallel: lines[i] belongs to records[i].
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ParseCsv, Faults) {
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"a,b\n\"open,c\nd\n", "line 2: a quoted field is not closed"},
        {"a,b\n\"x\"y,c\n", "line 2: text after the closing quote of a field"},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::string>> records;
        std::vector<int> lines;
        std::string error;
        EXPECT_FALSE(ParseCsv(c.text, records, lines, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ResolveListPath, BothRuleSets) {
    struct Case {
        const char* folder;
        const char* path;
        bool windows;
        const char* resolved;
    };
    // The folder goes in front of the path as text, so ".." stays in the result. A separator is
    // added only where one is needed: "/lists" gets a backslash under Windows rules, but "C:" gets
    // none, because "C:\a.pdf" would be in the drive's root and "C:a.pdf" is in its current
    // folder. Under Windows rules a path with a leading separator stays as it is, too.
    const Case cases[] = {
        {"/lists/", "a.pdf", false, "/lists/a.pdf"},
        {"/lists/", "sub/a.pdf", false, "/lists/sub/a.pdf"},
        {"/lists/", "/abs/a.pdf", false, "/abs/a.pdf"},
        {"", "a.pdf", false, "a.pdf"},
        {"lists/", "../a.pdf", false, "lists/../a.pdf"},
        {"/lists/", "C:\\a.pdf", false, "/lists/C:\\a.pdf"},  // an ordinary name on POSIX
        {"C:\\lists\\", "a.pdf", true, "C:\\lists\\a.pdf"},
        {"C:\\lists\\", "D:\\a.pdf", true, "D:\\a.pdf"},
        {"C:\\lists\\", "d:/a.pdf", true, "d:/a.pdf"},
        {"C:\\lists\\", "\\\\server\\share\\a.pdf", true, "\\\\server\\share\\a.pdf"},
        {"C:\\lists\\", "\\a.pdf", true, "\\a.pdf"},
        {"C:", "a.pdf", true, "C:a.pdf"},
        {"/lists", "a.pdf", true, "/lists\\a.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveListPath(c.folder, c.path, c.windows), c.resolved) << c.folder << " + " << c.path;
    }
    // The folder keeps its final separator or drive colon, so the result can go straight into
    // ResolveListPath: "C:" from "C:staff.csv" gives "C:a.pdf", as in the table above.
    EXPECT_EQ(FolderOfPath("/lists/staff.csv", false), "/lists/");
    EXPECT_EQ(FolderOfPath("staff.csv", false), "");
    EXPECT_EQ(FolderOfPath("C:\\lists\\staff.csv", true), "C:\\lists\\");
    EXPECT_EQ(FolderOfPath("C:staff.csv", true), "C:");
}

TEST(ParseBatchList, ValidLists) {
    const std::string text =
        "\xEF\xBB\xBFsource,target,user_password,permission_password\r\n"
        "in/a.pdf,out/a.pdf,pw-a,\r\n"
        "\"/abs/b, c.pdf\",/out/b.pdf,\"p\"\"w b\",owner-b\r\n"
        "\r\n"
        "M\xC3\xBCller.pdf,\xCE\xA9.pdf,\xE5\xAF\x86,\r\n";
    std::vector<BatchItem> items;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseBatchList(text, "/lists/", Aes_256, items, errors, false)) << Joined(errors);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].source, "/lists/in/a.pdf");
    EXPECT_EQ(items[0].target, "/lists/out/a.pdf");
    EXPECT_EQ(items[0].userPassword.view(), "pw-a");
    EXPECT_EQ(items[0].permissionPassword.view(), "");
    EXPECT_EQ(items[0].line, 2);
    EXPECT_EQ(items[1].source, "/abs/b, c.pdf");
    EXPECT_EQ(items[1].userPassword.view(), "p\"w b");
    EXPECT_EQ(items[1].permissionPassword.view(), "owner-b");
    EXPECT_EQ(items[2].line, 5);
    EXPECT_EQ(items[2].target, "/lists/\xCE\xA9.pdf");

    // The columns by name, in any order; permission_password may be absent.
    ASSERT_TRUE(ParseBatchList("user_password,target,source\npw,t.pdf,s.pdf\n", "", Aes_128, items, errors, false));
    // The vector still held three items from the first list, so a size of 1 shows that a call
    // replaces its contents and does not append.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].source, "s.pdf");
    EXPECT_EQ(items[0].target, "t.pdf");
    EXPECT_EQ(items[0].userPassword.view(), "pw");
}

TEST(ParseBatchList, EveryFaultWithItsLine) {
    struct Case {
        std::string text;
        int encryption;
        std::vector<std::string> errors;
    };
    const std::string header = "source,target,user_password,permission_password\n";
    const Case cases[] = {
        {"", Aes_128, {"the list is empty: it needs the header source,target,user_password"}},
        {header, Aes_128, {"the list names no files"}},
        {"source,target\na,b\n", Aes_128, {"line 1: no column 'user_password'"}},
        {"source,target,user_password,encryption\n",
         Aes_128,
         {"line 1: column 4 has an unknown name (the columns are source, target, user_password and "
          "permission_password)"}},
        // A name in another letter case or with spaces is a slip, and quoted.
        {"Source,target, user_password \n",
         Aes_128,
         {"line 1: unknown column 'Source' (the columns are source, target, user_password and permission_password)",
          "line 1: unknown column ' user_password ' (the columns are source, target, user_password and "
          "permission_password)",
          "line 1: no column 'source'", "line 1: no column 'user_password'"}},
        // A list without its header: its first row holds a password, never quoted.
        {"a.pdf,a-out.pdf,MySecretPw1\n",
         Aes_128,
         {"line 1: not a header line: a list starts with the header source,target,user_password"}},
        {"source,target,MySecretPw1\na.pdf,b.pdf,pw\n",
         Aes_128,
         {"line 1: column 3 has an unknown name (the columns are source, target, user_password and "
          "permission_password)",
          "line 1: no column 'user_password'"}},
        {"source,target,user_password,source\n", Aes_128, {"line 1: column 'source' appears twice"}},
        {header + "a.pdf,b.pdf,pw\n", Aes_128, {"line 2: 3 fields where the header has 4"}},
        {header + "a.pdf,b.pdf,,\n,c.pdf,pw,\n", Aes_128, {"line 2: no user_password", "line 3: no source"}},
        {header + "a.pdf,b.pdf,M\xFCller,\n", Aes_128, {"line 2: the user_password is not UTF-8 text"}},
        {header + "a.pdf,b.pdf,\xCE\xA9,\n",
         Rc4_128,
         {"line 2: the user_password has the character \xE2\x80\x9C\xCE\xA9\xE2\x80\x9D, which some PDF readers "
          "cannot send with RC4 128-bit encryption"}},
        {header + "a.pdf,b.pdf,pw,it\xE2\x80\x99s\n",
         Aes_128,
         {"line 2: the permission_password has the character \xE2\x80\x9C\xE2\x80\x99\xE2\x80\x9D, which some "
          "PDF readers cannot send with AES 128-bit encryption"}},
        {header + "a.pdf,b.pdf,\xEF\xAC\x81ne,\n",
         Aes_256,
         {"line 2: the user_password has the character \xE2\x80\x9C\xEF\xAC\x81\xE2\x80\x9D, which some PDF "
          "readers cannot send with AES 256-bit encryption"}},
        {header + "a.pdf,b.pdf,pw," + std::string(128, 'x') + "\n",
         Aes_256,
         {"line 2: the permission_password is longer than the 127 bytes that some PDF readers can send with "
          "AES 256-bit encryption"}},
        {header + "a.pdf,b.pdf,pw," + std::string(1024, 'x') + "\n",
         Aes_128,
         {"line 2: the permission_password is too long"}},
        {header + "a.pdf,out/b.pdf,pw,\nc.pdf,out/.//./b.pdf,pw,\n", Aes_128, {"line 3: the same target as line 2"}},
        {header + "a.pdf,b.pdf,pw,\n\"c.pdf,d.pdf,pw,\n", Aes_128, {"line 3: a quoted field is not closed"}},
    };
    for (const Case& c : cases) {
        // Cut short, since some rows hold a password of up to 1024 bytes.
        SCOPED_TRACE(c.text.substr(0, 120));
        std::vector<BatchItem> items;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseBatchList(c.text, "/lists/", c.encryption, items, errors, false));
        // Comparing whole vectors checks the order and the number of faults as well as their
        // wording.
        EXPECT_EQ(errors, c.errors);
    }
    // A Latin-1-range password fits the older encryptions.
    std::vector<BatchItem> items;
    std::vector<std::string> errors;
    // The letter ü is U+00FC, within one byte, whereas U+03A9 in the table above is refused with
    // the same encryption.
    EXPECT_TRUE(ParseBatchList(header + "a.pdf,b.pdf,M\xC3\xBCller,\n", "", Rc4_128, items, errors, false));
    // Windows compares targets in one letter case and either separator.
    EXPECT_FALSE(
        ParseBatchList(header + "a.pdf,Out\\B.pdf,pw,\nc.pdf,out/b.PDF,pw,\n", "C:\\", Aes_128, items, errors, true));
    EXPECT_EQ(errors, std::vector<std::string>{"line 3: the same target as line 2"});
    // There ".." takes the name before it away; a POSIX system follows a
    // link first, so only the disk tells (BatchFiles below).
    EXPECT_FALSE(ParseBatchList(header + "a.pdf,out\\x\\..\\b.pdf,pw,\nc.pdf,out/b.PDF,pw,\n", "C:\\", Aes_128, items,
                                errors, true));
    // The vector still held the fault of the call before, so a single entry also shows that each
    // call starts with an empty list of faults.
    EXPECT_EQ(errors, std::vector<std::string>{"line 3: the same target as line 2"});
    // As text, /lists/ln/../b.pdf and /lists/b.pdf count as two targets here, although they are
    // one file when ln is an ordinary folder.
    EXPECT_TRUE(
        ParseBatchList(header + "a.pdf,ln/../b.pdf,pw,\nc.pdf,b.pdf,pw,\n", "/lists/", Aes_128, items, errors, false));
}

}  // namespace
