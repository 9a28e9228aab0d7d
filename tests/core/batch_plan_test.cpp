/*
 * Checks the decisions made before a batch starts: whether two folders overlap, whether a command
 * means whole folders, and whether a list's targets would collide with each other, with a source
 * or with the list. The first two are judged from their arguments alone. The list checks run on
 * real files in a temporary folder that is made the current one, because links and existing
 * folders cannot be seen in the text. There a list passes ParseBatchList first, and only then
 * CheckBatchFiles.
 */
#include "cli/batch_plan.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "cli/batch_list.h"
#include "protect/protection_settings.h"
#include "tests/support/pdf_fixtures.h"

namespace {

TEST(FoldersNest, Examples) {
    struct Case {
        const char* first;
        const char* second;
        bool windows;
        bool nest;
    };
    // Folders are compared by whole names, so /data/in does not contain /data/inbox although the
    // text begins alike. The order of the two does not matter, and a folder nests with itself.
    // Windows rules ignore letter case and treat both separators as one; under POSIX rules In and
    // in are different folders.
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

TEST(IsFolderForm, Examples) {
    struct Case {
        bool sourceIsFolder, targetExists, targetIsFolder;
        const char* target;
        bool folderForm;
    };
    // A source that is not a folder settles it: false. Otherwise an existing target decides by
    // what it is, so a folder called out.pdf gives true and a plain file called notes gives false.
    // The name counts only for a missing target: out.PDF is taken for a file, in any letter case,
    // and out for a folder.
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

}  // namespace

namespace {

// The checks on the disk, on real files: each row of the table is a list
// whose paths start at the current folder, in which it runs.
class BatchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the change, since TearDown has to go back to it.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        for (const char* name : {"a.pdf", "b.pdf", "x.pdf", "list.csv", "\xC3\x84.pdf"}) {
            // Each file holds just its own name as text, so the checks cannot depend on PDF
            // content.
            fixtures::WriteBytes(folder / name, name);
        }
        std::filesystem::create_directory(folder / "dir.pdf");
        std::filesystem::create_directory(folder / "out");
        // A hard link is a second name for the same file. Comparing paths cannot show that, so the
        // rows with these names pass only if the file itself is identified.
        std::filesystem::create_hard_link(folder / "a.pdf", folder / "a-link.pdf");
        std::filesystem::create_hard_link(folder / "x.pdf", folder / "x-link.pdf");
    }
    // This runs before the members are destroyed, so the process has left the temporary folder by
    // then; Windows does not delete a folder that is a process's current one.
    void TearDown() override { std::filesystem::current_path(previous); }

    // The list's faults, from the text and then from the disk.
    std::vector<std::string> Faults(const std::string& rows) {
        std::vector<BatchItem> items;
        std::vector<std::string> errors;
        // A fault in the text ends the check here, so the result never mixes faults of both kinds.
        // With an empty list folder the relative paths stay as written and start at the current
        // folder.
        if (ParseBatchList("source,target,user_password\n" + rows, "", Aes_256, items, errors)) {
            // The list's own name is passed so that a row aiming at list.csv can be refused.
            CheckBatchFiles(items, "list.csv", errors);
        }
        return errors;
    }

    fixtures::TempFolder folder;
    std::filesystem::path previous;
};

TEST_F(BatchFiles, TargetsCheckedByWhatTheyName) {
    // Gives a full path to the same place as the relative names, so that one target can be written
    // both ways.
    const std::string absolute = folder.path().u8string() + "/";
    struct Case {
        std::string rows;
        std::vector<std::string> errors;
        bool onlyUnderWindowsRules = false;  // elsewhere the list is fine (letter case, backslashes)
    };
    const Case cases[] = {
        {"a.pdf,out/y.pdf,pw\nb.pdf,\" out/y.pdf\",pw\n", {}},
        {"a.pdf,out/x.pdf,one\nb.pdf," + absolute + "out/x.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,x.pdf,one\nb.pdf,x-link.pdf,two\n", {"line 3: the same target as line 2"}},
        {"a.pdf,out/\xC3\x84.pdf,one\nb.pdf,out/\xC3\xA4.pdf,two\n", {"line 3: the same target as line 2"}, true},
        {"\xC3\x84.pdf,out/z.pdf,one\nb.pdf,\xC3\xA4.pdf,two\n", {"line 3: the target is the source of line 2"}, true},
        {"a.pdf,b.pdf,one\nb.pdf,out/b.pdf,two\n", {"line 2: the target is the source of line 3"}},
        {"a.pdf,b.pdf,one\nb.pdf,a.pdf,two\n",
         {"line 2: the target is the source of line 3", "line 3: the target is the source of line 2"}},
        {"a.pdf,list.csv,pw\n", {"line 2: the target is the list itself"}},
        {"a.pdf,dir.pdf,pw\n", {"line 2: the target is a folder"}},
        // A name ending in a separator is a folder's, whether it exists or not.
        {"a.pdf,new1/report.pdf/,pw\nb.pdf,dir.pdf/,pw\n",
         {"line 2: the target ends in a separator, as a folder's name does",
          "line 3: the target ends in a separator, as a folder's name does"}},
        {"a.pdf,new1\\report.pdf\\,pw\n", {"line 2: the target ends in a separator, as a folder's name does"}, true},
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
        // Under POSIX rules these rows still run and must give no fault at all.
        const bool expected = !c.onlyUnderWindowsRules || kWindowsPaths;
        EXPECT_EQ(Faults(c.rows), expected ? c.errors : std::vector<std::string>{});
    }
    // Nothing was written or made on the way.
    EXPECT_EQ(fixtures::ListFolder(folder / "out"), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "new1"));
}

TEST(EndsInSeparator, Examples) {
    // A backslash separates only under Windows rules; on POSIX it is an ordinary character in a
    // name. An empty path has no last character and gives false.
    const struct {
        const char* path;
        bool windowsRules;
        bool ends;
    } cases[] = {
        {"report.pdf/", false, true},       {"report.pdf/", true, true},
        {R"(out\report.pdf\)", true, true}, {R"(out\report.pdf\)", false, false},
        {"out/report.pdf", false, false},   {"/", false, true},
        {"report.pdf", true, false},        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EndsInSeparator(c.path, c.windowsRules), c.ends) << c.path << (c.windowsRules ? " (Windows)" : "");
    }
}

// A missing target is known by the folder the system finds for it: a link
// is followed before the ".." after it, so ln/.. is other/ when ln links to
// other/sub. Where that folder is missing too, by the nearest one above.
TEST_F(BatchFiles, MissingTargetsThroughALinkAndDotDot) {
    if (kWindowsPaths) GTEST_SKIP() << "Windows takes \"..\" from the text first";
    std::filesystem::create_directories(folder / "other" / "sub");
    // The link's text is relative to the folder holding the link, so ln leads to other/sub.
    std::filesystem::create_directory_symlink("other/sub", folder / "ln");
    // other/z.pdf does not exist, yet writing through this link would create it, so both names
    // must count as one target.
    std::filesystem::create_symlink("other/z.pdf", folder / "dangling.pdf");
    struct Case {
        std::string rows;
        std::vector<std::string> errors;
    };
    // In the first row ln leads to other/sub and ".." from there to other, so ln/../x.pdf is
    // other/x.pdf. For the same reason ln/../y.pdf and y.pdf are two files, and ln/../a.pdf is not
    // the source a.pdf; taking ".." from the text would report both wrongly.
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
    // Missing targets have to be compared without creating them or their folders.
    EXPECT_FALSE(std::filesystem::exists(folder / "other" / "x.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder / "other" / "new"));
}

}  // namespace
