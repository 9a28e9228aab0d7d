#include "cli/batch_plan.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "protect/protection_settings.h"
#include "tests/support/pdf_fixtures.h"

namespace {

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
        ASSERT_TRUE(ParseCsv(c.text, records, lines, error)) << error;
        std::vector<std::string> joined;
        for (const auto& record : records) joined.push_back(Joined(record));
        EXPECT_EQ(joined, c.records);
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
    EXPECT_EQ(items[0].userPassword, "pw-a");
    EXPECT_EQ(items[0].permissionPassword, "");
    EXPECT_EQ(items[0].line, 2);
    EXPECT_EQ(items[1].source, "/abs/b, c.pdf");
    EXPECT_EQ(items[1].userPassword, "p\"w b");
    EXPECT_EQ(items[1].permissionPassword, "owner-b");
    EXPECT_EQ(items[2].line, 5);
    EXPECT_EQ(items[2].target, "/lists/\xCE\xA9.pdf");

    // The columns by name, in any order; permission_password may be absent.
    ASSERT_TRUE(ParseBatchList("user_password,target,source\npw,t.pdf,s.pdf\n", "", Aes_128, items, errors, false));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].source, "s.pdf");
    EXPECT_EQ(items[0].target, "t.pdf");
    EXPECT_EQ(items[0].userPassword, "pw");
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
        {"source,target,user_password,encryption\n", Aes_128,
         {"line 1: unknown column 'encryption' (the columns are source, target, user_password and "
          "permission_password)"}},
        {"source,target,user_password,source\n", Aes_128, {"line 1: column 'source' appears twice"}},
        {header + "a.pdf,b.pdf,pw\n", Aes_128, {"line 2: 3 fields where the header has 4"}},
        {header + "a.pdf,b.pdf,,\n,c.pdf,pw,\n", Aes_128, {"line 2: no user_password", "line 3: no source"}},
        {header + "a.pdf,b.pdf,M\xFCller,\n", Aes_128, {"line 2: the user_password is not UTF-8 text"}},
        {header + "a.pdf,b.pdf,\xCE\xA9,\n", Rc4_128,
         {"line 2: the user_password has the character \xE2\x80\x9C\xCE\xA9\xE2\x80\x9D, which some PDF readers "
          "cannot send with RC4 128-bit encryption"}},
        {header + "a.pdf,b.pdf,pw,it\xE2\x80\x99s\n", Aes_128,
         {"line 2: the permission_password has the character \xE2\x80\x9C\xE2\x80\x99\xE2\x80\x9D, which some "
          "PDF readers cannot send with AES 128-bit encryption"}},
        {header + "a.pdf,b.pdf,\xEF\xAC\x81ne,\n", Aes_256,
         {"line 2: the user_password has the character \xE2\x80\x9C\xEF\xAC\x81\xE2\x80\x9D, which some PDF "
          "readers cannot send with AES 256-bit encryption"}},
        {header + "a.pdf,b.pdf,pw," + std::string(128, 'x') + "\n", Aes_256,
         {"line 2: the permission_password is longer than the 127 bytes that some PDF readers can send with "
          "AES 256-bit encryption"}},
        {header + "a.pdf,b.pdf,pw," + std::string(1024, 'x') + "\n", Aes_128,
         {"line 2: the permission_password is too long"}},
        {header + "a.pdf,out/b.pdf,pw,\nc.pdf,out/.//./b.pdf,pw,\n", Aes_128, {"line 3: the same target as line 2"}},
        {header + "a.pdf,b.pdf,pw,\n\"c.pdf,d.pdf,pw,\n", Aes_128, {"line 3: a quoted field is not closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        std::vector<BatchItem> items;
        std::vector<std::string> errors;
        EXPECT_FALSE(ParseBatchList(c.text, "/lists/", c.encryption, items, errors, false));
        EXPECT_EQ(errors, c.errors);
    }
    // A Latin-1-range password fits the older encryptions.
    std::vector<BatchItem> items;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseBatchList(header + "a.pdf,b.pdf,M\xC3\xBCller,\n", "", Rc4_128, items, errors, false));
    // Windows compares targets in one letter case and either separator.
    EXPECT_FALSE(ParseBatchList(header + "a.pdf,Out\\B.pdf,pw,\nc.pdf,out/b.PDF,pw,\n", "C:\\", Aes_128, items, errors,
                                true));
    EXPECT_EQ(errors, std::vector<std::string>{"line 3: the same target as line 2"});
    // There ".." takes the name before it away; a POSIX system follows a
    // link first, so only the disk tells (BatchFiles below).
    EXPECT_FALSE(ParseBatchList(header + "a.pdf,out\\x\\..\\b.pdf,pw,\nc.pdf,out/b.PDF,pw,\n", "C:\\", Aes_128, items,
                                errors, true));
    EXPECT_EQ(errors, std::vector<std::string>{"line 3: the same target as line 2"});
    EXPECT_TRUE(ParseBatchList(header + "a.pdf,ln/../b.pdf,pw,\nc.pdf,b.pdf,pw,\n", "/lists/", Aes_128, items, errors,
                               false));
}

TEST(FoldersNest, Examples) {
    struct Case {
        const char* first;
        const char* second;
        bool windows;
        bool nest;
    };
    const Case cases[] = {
        {"/data/in", "/data/out", false, false},
        {"/data/in", "/data/in/out", false, true},
        {"/data/in/out", "/data/in", false, true},
        {"/data/in", "/data/in", false, true},
        {"/data/in", "/data/inbox", false, false},
        {"/data/in/", "/data/in/x", false, true},
        {"/", "/data", false, true},
        {"/data/In", "/data/in/x", false, false},
        {"C:\\Data\\In", "c:/data/in/x", true, true},
        {"C:\\Data\\In", "C:\\Data\\Inbox", true, false},
        {"C:\\", "D:\\x", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FoldersNest(c.first, c.second, c.windows), c.nest) << c.first << " / " << c.second;
    }
}

TEST(IsPdfName, Examples) {
    EXPECT_TRUE(IsPdfName("a.pdf"));
    EXPECT_TRUE(IsPdfName("Report.PDF"));
    EXPECT_TRUE(IsPdfName(".pdf"));
    EXPECT_FALSE(IsPdfName("a.pdf.txt"));
    EXPECT_FALSE(IsPdfName("pdf"));
    EXPECT_FALSE(IsPdfName("a.pd"));
}

TEST(IsFolderForm, Examples) {
    struct Case {
        bool sourceIsFolder, targetExists, targetIsFolder;
        const char* target;
        bool folderForm;
    };
    const Case cases[] = {
        {true, true, true, "out", true},
        {true, true, true, "out.pdf", true},  // an existing folder, whatever its name
        {true, false, false, "out", true},
        {true, false, false, "out.PDF", false},
        {true, true, false, "existing.pdf", false},
        {true, true, false, "notes", false},
        {false, true, true, "out", false},
        {false, false, false, "out", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsFolderForm(c.sourceIsFolder, c.targetExists, c.targetIsFolder, c.target), c.folderForm)
            << c.sourceIsFolder << c.targetExists << c.targetIsFolder << " " << c.target;
    }
}

TEST(BatchReport, CountsStatusAndLines) {
    using O = Outcome;
    struct Case {
        std::vector<O> outcomes;
        bool stopped;
        int status;
        const char* summary;
    };
    const Case cases[] = {
        {{O::Protected, O::Protected}, false, 0, "Protected 2 of 2 files, in 1.5 s."},
        {{O::Protected, O::Skipped}, false, 0, "Protected 1 of 2 files, 1 skipped (target exists), in 1.5 s."},
        {{O::Protected, O::Failed, O::Skipped}, false, 1,
         "Protected 1 of 3 files, 1 skipped (target exists), 1 failed, in 1.5 s."},
        {{O::Protected, O::NotStarted, O::NotStarted}, true, 1, "Stopped: protected 1 of 3 files, 2 not started, in 1.5 s."},
        {{}, false, 0, "Protected 0 of 0 files, in 1.5 s."},
        {{O::Protected}, false, 0, "Protected 1 of 1 file, in 1.5 s."},
    };
    for (const Case& c : cases) {
        std::vector<BatchResult> results;
        for (O o : c.outcomes) results.push_back({o, {}, {}});
        const BatchCounts counts = CountOutcomes(results);
        EXPECT_EQ(BatchExitStatus(counts), c.status) << c.summary;
        EXPECT_EQ(SummaryLine(counts, 1.5, c.stopped), c.summary);
    }
}

TEST(BatchReport, WarningsOfProtectedFiles) {
    JobReport plain, pdfA, repaired, both, unreadable;
    pdfA.wasPdfA = true;
    unreadable.mayStillClaimPdfA = true;
    repaired.warnings = 3;
    repaired.firstWarning = "EOF while reading token";
    both = repaired;
    both.wasPdfA = true;
    both.warnings = 1;
    const std::string pdfANote =
        "The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A.";
    EXPECT_EQ(JobWarnings(plain), std::vector<std::string>{});
    EXPECT_EQ(JobWarnings(pdfA), std::vector<std::string>{pdfANote});
    EXPECT_EQ(JobWarnings(unreadable),
              std::vector<std::string>{"The source's metadata names PDF/A but could not be read, so the protected "
                                       "copy may still claim PDF/A, which does not allow encryption."});
    EXPECT_EQ(JobWarnings(repaired), std::vector<std::string>{
                                         "The source PDF file is damaged and was repaired as it was read (3 problems, "
                                         "the first: EOF while reading token). Check the protected copy."});
    EXPECT_EQ(JobWarnings(both),
              (std::vector<std::string>{pdfANote, "The source PDF file is damaged and was repaired as it was read "
                                                  "(1 problem, the first: EOF while reading token). Check the "
                                                  "protected copy."}));

    // Counted among the protected files only: a failed file's report says nothing.
    std::vector<BatchResult> results = {{Outcome::Protected, {}, repaired},
                                        {Outcome::Protected, {}, both},
                                        {Outcome::Protected, {}, pdfA},
                                        {Outcome::Protected, {}, plain},
                                        {Outcome::Protected, {}, unreadable},
                                        {Outcome::Failed, Failure(JobOutcome::LibraryError, "x.pdf", "x"), both}};
    EXPECT_EQ(SummaryLine(CountOutcomes(results), 2.0, false),
              "Protected 5 of 6 files (2 repaired from a damaged source, 2 no longer PDF/A, 1 may still claim "
              "PDF/A), 1 failed, in 2.0 s.");
    results.resize(1);
    EXPECT_EQ(SummaryLine(CountOutcomes(results), 2.0, false),
              "Protected 1 of 1 file (1 repaired from a damaged source), in 2.0 s.");
}

TEST(BatchReport, ProgressLine) {
    EXPECT_EQ(ProgressLine(0, 300, 0, 96000000, 0.1), "0/300 files  0.0 of 96.0 MB");
    EXPECT_EQ(ProgressLine(12, 300, 4000000, 96000000, 2.0), "12/300 files  4.0 of 96.0 MB  2.0 MB/s  0:46 left");
    EXPECT_EQ(ProgressLine(1, 1, 5000000, 5000000, 3600.0), "1/1 file  5.0 of 5.0 MB  0.0 MB/s  0:00 left");
    EXPECT_EQ(ProgressLine(1, 100, 1000000, 400000000, 10.0), "1/100 files  1.0 of 400.0 MB  0.1 MB/s  66:30 left");
    EXPECT_EQ(ProgressLine(3, 4, 1500, 2000, 1.5), "3/4 files  1.5 of 2.0 kB  1.0 kB/s  0:01 left");
}

}  // namespace

namespace {

// The checks on the disk, on real files: each row of the table is a list
// whose paths start at the current folder, in which it runs.
class BatchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        for (const char* name : {"a.pdf", "b.pdf", "x.pdf", "list.csv", "\xC3\x84.pdf"}) {
            fixtures::WriteBytes(folder / name, name);
        }
        std::filesystem::create_directory(folder / "dir.pdf");
        std::filesystem::create_directory(folder / "out");
        std::filesystem::create_hard_link(folder / "a.pdf", folder / "a-link.pdf");
        std::filesystem::create_hard_link(folder / "x.pdf", folder / "x-link.pdf");
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    // The list's faults, from the text and then from the disk.
    std::vector<std::string> Faults(const std::string& rows) {
        std::vector<BatchItem> items;
        std::vector<std::string> errors;
        if (ParseBatchList("source,target,user_password\n" + rows, "", Aes_256, items, errors)) {
            CheckBatchFiles(items, "list.csv", errors);
        }
        return errors;
    }

    fixtures::TempFolder folder;
    std::filesystem::path previous;
};

TEST_F(BatchFiles, TargetsCheckedByWhatTheyName) {
    const std::string absolute = folder.path().u8string() + "/";
    struct Case {
        std::string rows;
        std::vector<std::string> errors;
        bool onlyWhereCaseIsIgnored = false;  // elsewhere the list is fine
    };
    const Case cases[] = {
        {"a.pdf,out/y.pdf,pw\nb.pdf,\" out/y.pdf\",pw\n", {}},
        {"a.pdf,out/x.pdf,one\nb.pdf," + absolute + "out/x.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,x.pdf,one\nb.pdf,x-link.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,out/\xC3\x84.pdf,one\nb.pdf,out/\xC3\xA4.pdf,two\n", {"line 3: the same target as line 2"}, true},
        {"\xC3\x84.pdf,out/z.pdf,one\nb.pdf,\xC3\xA4.pdf,two\n", {"line 3: the target is the source of line 2"},
         true},
        {"a.pdf,b.pdf,one\nb.pdf,out/b.pdf,two\n", {"line 2: the target is the source of line 3"}},
        {"a.pdf,b.pdf,one\nb.pdf,a.pdf,two\n",
         {"line 2: the target is the source of line 3", "line 3: the target is the source of line 2"}},
        {"a.pdf,list.csv,pw\n", {"line 2: the target is the list itself"}},
        {"a.pdf,dir.pdf,pw\n", {"line 2: the target is a folder"}},
        {"a.pdf,out/../a.pdf,pw\nb.pdf,a-link.pdf,pw\n",
         {"line 2: the target is the source itself", "line 3: the target is the source of line 2"}},
        {"a.pdf,out/" + std::string(300, 'n') + ".pdf,pw\n",
         {"line 2: the target path is longer than the system allows"}},
        {"a.pdf, out/y.pdf,pw\nb.pdf,out/z.pdf,pw \n",
         {"line 2: the target has spaces at its start or end; put it in double quotes to keep them",
          "line 3: the user_password has spaces at its start or end; put it in double quotes to keep them"}},
        {"a.pdf,\"out/y\n.pdf\",pw\nb.pdf,out/z.pdf,\"p\r\nw\"\nb.pdf,out/t\tab.pdf,pw\n",
         {"line 2: the target holds a control character such as a line break",
          "line 4: the user_password holds a control character such as a line break",
          "line 6: the target holds a control character such as a line break"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const bool expected = !c.onlyWhereCaseIsIgnored || kWindowsPaths;
        EXPECT_EQ(Faults(c.rows), expected ? c.errors : std::vector<std::string>{});
    }
    // Nothing was written or made on the way.
    EXPECT_EQ(fixtures::ListFolder(folder / "out"), "");
}

// A missing target is known by the folder the system finds for it: a link
// is followed before the ".." after it, so ln/.. is other/ when ln links to
// other/sub. Where that folder is missing too, by the nearest one above.
TEST_F(BatchFiles, MissingTargetsThroughALinkAndDotDot) {
    if (kWindowsPaths) GTEST_SKIP() << "Windows takes \"..\" from the text first";
    std::filesystem::create_directories(folder / "other" / "sub");
    std::filesystem::create_directory_symlink("other/sub", folder / "ln");
    std::filesystem::create_symlink("other/z.pdf", folder / "dangling.pdf");
    struct Case {
        std::string rows;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"a.pdf,other/x.pdf,one\nb.pdf,ln/../x.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,ln/../new/deeper/x.pdf,one\nb.pdf,other/new/deeper/x.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,ln/../new/../x.pdf,one\nb.pdf,other/x.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,ln/x.pdf,one\nb.pdf,other/sub/x.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,dangling.pdf,one\nb.pdf,other/z.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,ln/../y.pdf,one\nb.pdf,y.pdf,two\n", {}},
        {"a.pdf,ln/../a.pdf,one\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(Faults(c.rows), c.errors);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "other" / "x.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "other" / "new"));
}

}  // namespace
