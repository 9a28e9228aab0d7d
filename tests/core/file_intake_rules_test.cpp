#include "app/file_intake_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// nullptr where the rule gives nothing.
struct Case {
    std::string input;
    const char* expected;
};

void ExpectResult(const Case& c, const std::optional<std::string>& result) {
    if (c.expected == nullptr) {
        EXPECT_FALSE(result.has_value()) << "input [" << c.input << "] gave [" << result.value_or("") << "]";
    } else {
        ASSERT_TRUE(result.has_value()) << "input [" << c.input << "]";
        EXPECT_EQ(*result, c.expected) << "input [" << c.input << "]";
    }
}

TEST(ProposeTargetPath, Examples) {
    const Case cases[] = {
        {R"(C:\Docs\report.pdf)", R"(C:\Docs\report_protected.pdf)"},
        {R"(C:\Docs\report.final.PDF)", R"(C:\Docs\report.final_protected.pdf)"},
        {R"(C:\Docs\scan.tiff)", R"(C:\Docs\scan_protected.pdf)"},
        {R"(C:\My.Docs\report)", R"(C:\My_protected.pdf)"},
        {R"(C:\Docs\report)", nullptr},
        {"", nullptr},
        {R"(C:\Docs\report.)", R"(C:\Docs\report_protected.pdf)"},
    };
    for (const Case& c : cases) ExpectResult(c, ProposeTargetPath(c.input));
}

TEST(ProposeTargetPath, OnlyWhatFitsThePathBuffer) {
    // The dot at 505 gives 505 + 14 = 519 characters, the most a buffer holds.
    const std::string longest = "C:\\" + std::string(502, 'a') + ".pdf";
    std::optional<std::string> target = ProposeTargetPath(longest);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->size(), kIntakePathSize - 1);

    EXPECT_FALSE(ProposeTargetPath("C:\\" + std::string(503, 'a') + ".pdf").has_value());
    // Only the part up to the dot counts.
    EXPECT_TRUE(ProposeTargetPath("C:\\a.pdf" + std::string(600, 'b')).has_value());
}

TEST(ProposeTargetPath, CountsBytesOfUtf8) {
    // 168 Japanese characters of 3 bytes: the source's 3 + 504 + 4 bytes fit,
    // the proposal's 3 + 504 + 14 = 521 do not.
    std::string name;
    for (int i = 0; i < 168; ++i) name += "\xE6\x96\x87";
    EXPECT_FALSE(ProposeTargetPath("C:\\" + name + ".pdf").has_value());
    name.resize(name.size() - 3);
    std::optional<std::string> target = ProposeTargetPath("C:\\" + name + ".pdf");
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->size(), 3 + name.size() + 14);
}

TEST(PathFits, WholeWithItsZeroOrNot) {
    std::string greek;
    for (int i = 0; i < 259; ++i) greek += "\xCE\xA9";  // 259 characters, 518 bytes
    EXPECT_TRUE(PathFits(greek, kIntakePathSize));
    EXPECT_TRUE(PathFits(greek + "a", kIntakePathSize));
    // 260 characters, fewer than MAX_PATH, but 520 bytes: no room for the zero.
    EXPECT_FALSE(PathFits(greek + "\xCE\xA9", kIntakePathSize));
    EXPECT_TRUE(PathFits("", 1));
    EXPECT_FALSE(PathFits("a", 1));
}

TEST(PathTooLongMessage, NamesTheFieldAndThePath) {
    const std::string source = PathTooLongMessage(PathField::Source, "C:\\\xCE\xA9.pdf");
    EXPECT_EQ(source,
              "The path of the Source PDF file is too long:\n\nC:\\\xCE\xA9.pdf\n\n"
              "Please choose a file with a shorter path or name.");
    EXPECT_NE(PathTooLongMessage(PathField::Target, "x").find("Target PDF file"), std::string::npos);
}

TEST(ExtractCommandLineFile, Cases) {
    const Case cases[] = {
        // Quoted program and quoted path with blanks: lower-cased, unquoted.
        {R"("C:\Tools\app.exe" "D:\My Files\Report.PDF")", R"(d:\my files\report.pdf)"},
        // Without quotes the rest of the line is still one path.
        {R"(C:\Tools\app.exe D:\My Files\Report.pdf)", R"(d:\my files\report.pdf)"},
        {R"(C:\TOOLS\APP.EXE   D:\X.PDF  )", R"(d:\x.pdf)"},
        {R"("C:\Program Files\My Tools\app.exe" "D:\a b.pdf")", R"(d:\a b.pdf)"},
        // The program alone, with and without blanks after it.
        {R"("C:\Tools\app.exe")", nullptr},
        {R"(C:\Tools\app.exe)", nullptr},
        {R"("C:\Tools\app.exe"   )", nullptr},
        {"\"C:\\Tools\\app.exe\" \t \r\n", nullptr},
        // Started by a name without ".exe": nothing is taken, whatever follows.
        {R"(app D:\report.pdf)", nullptr},
        {R"("C:\Tools\app" "D:\report.pdf")", nullptr},
        // Quote characters go wherever they are, apostrophes in names that
        // are not there too.
        {R"(app.exe "D:\Bob's Files\Jo's report.pdf")", R"(d:\bobs files\jos report.pdf)"},
        {R"(app.exe " 'D:\x.pdf' ")", R"(d:\x.pdf)"},
        {R"(app.exe "" '')", ""},
        // A tab does not end the program's name; around the path it is trimmed.
        {"app.exe\tD:\\x.pdf", nullptr},
        {"\"C:\\Tools\\app.exe\"\t\"D:\\x.pdf\"", nullptr},
        {"app.exe \t\"D:\\x y.pdf\"\t", R"(d:\x y.pdf)"},
        // Only the first ".exe" counts.
        {R"(app.exe D:\setup.exe)", R"(d:\setup.exe)"},
        // The verb's removal is a switch, not a file; a path ending in it is a file.
        {R"("C:\Tools\app.exe" /RemoveShellVerb)", nullptr},
        {R"(app.exe "/removeshellverb" )", nullptr},
        {R"(app.exe D:\removeshellverb)", R"(d:\removeshellverb)"},
        {R"(app.exe /RemoveShellVerb D:\x.pdf)", R"(/removeshellverb d:\x.pdf)"},
        // So are the context menu package's two.
        {R"("C:\Tools\app.exe" /RegisterContextMenu)", nullptr},
        {R"(app.exe "/removecontextmenu")", nullptr},
        // UTF-8: only A to Z are lowered; Greek, accented and Japanese letters stay.
        {"C:\\Tools\\app.exe \"D:\\\xCE\x88\xCE\xB3\xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xB1\\\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.PDF\"",
         "d:\\\xCE\x88\xCE\xB3\xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xB1\\\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.pdf"},
        {"app.exe D:\\\xC3\x89T\xC3\x89\\\xE5\xAF\x86\xE7\xA0\x81.Pdf",
         "d:\\\xC3\x89t\xC3\x89\\\xE5\xAF\x86\xE7\xA0\x81.pdf"},
    };
    const auto nothingExists = [](const std::string&) { return false; };
    for (const Case& c : cases) ExpectResult(c, ExtractCommandLineFile(c.input, nothingExists));
}

TEST(ExtractCommandLineFile, AnExistingNameKeepsItsApostrophes) {
    // The files on the disk, as the lower-cased command line names them.
    const std::set<std::string> files = {R"(d:\bob's files\jo's report.pdf)", R"(d:\o'neil.pdf)", R"(d:\x.pdf)",
                                         R"(d:\'quoted'.pdf)"};
    std::vector<std::string> asked;
    const auto exists = [&](const std::string& path) {
        asked.push_back(path);
        return files.count(path) > 0;
    };
    const Case cases[] = {
        // Quoted, as the shell verb passes it, and unquoted.
        {R"("C:\Tools\app.exe" "D:\Bob's Files\Jo's Report.PDF")", R"(d:\bob's files\jo's report.pdf)"},
        {R"(C:\Tools\app.exe D:\O'Neil.pdf)", R"(d:\o'neil.pdf)"},
        {R"(app.exe "D:\'Quoted'.pdf")", R"(d:\'quoted'.pdf)"},
        // Missing as written: every quote goes, as before.
        {R"(app.exe "D:\O'Neil's.pdf")", R"(d:\oneils.pdf)"},
        {R"(app.exe 'D:\x.pdf')", R"(d:\x.pdf)"},
        // Only the double quotes around the whole argument are taken off.
        {R"(app.exe ""D:\O'Neil.pdf"")", R"(d:\oneil.pdf)"},
    };
    for (const Case& c : cases) ExpectResult(c, ExtractCommandLineFile(c.input, exists));
    // Nothing is looked up for a command line without a file.
    asked.clear();
    EXPECT_FALSE(ExtractCommandLineFile(R"("C:\Tools\app.exe"   )", exists).has_value());
    EXPECT_TRUE(asked.empty());
}

TEST(IsRemoveShellVerbRequest, Cases) {
    const struct {
        const char* commandLine;
        bool removal;
    } cases[] = {
        {R"("C:\Program Files\Sealmoor\Sealmoor.exe" /RemoveShellVerb)", true},
        {R"(Sealmoor.exe /REMOVESHELLVERB  )", true},
        {R"(Sealmoor.exe "/RemoveShellVerb")", true},
        {R"(Sealmoor.exe)", false},
        {R"(Sealmoor.exe /RemoveShellVerbs)", false},
        {R"(Sealmoor.exe -RemoveShellVerb)", false},
        {R"(Sealmoor.exe D:\report.pdf)", false},
        // Without ".exe" nothing after the program is read.
        {R"(Sealmoor /RemoveShellVerb)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsRemoveShellVerbRequest(c.commandLine), c.removal) << c.commandLine;
}

TEST(ContextMenuRequests, EachSwitchAndNoOther) {
    const struct {
        const char* commandLine;
        bool registers, removes;
    } cases[] = {
        {R"("C:\Program Files\Sealmoor\Sealmoor.exe" /RegisterContextMenu)", true, false},
        {R"(Sealmoor.exe "/REMOVECONTEXTMENU" )", false, true},
        {R"(Sealmoor.exe /RemoveShellVerb)", false, false},
        {R"(Sealmoor.exe /RegisterContextMenu D:\x.pdf)", false, false},
        {R"(Sealmoor.exe D:\registercontextmenu)", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRegisterContextMenuRequest(c.commandLine), c.registers) << c.commandLine;
        EXPECT_EQ(IsRemoveContextMenuRequest(c.commandLine), c.removes) << c.commandLine;
        EXPECT_FALSE(c.registers && IsRemoveShellVerbRequest(c.commandLine));
    }
}

}  // namespace
