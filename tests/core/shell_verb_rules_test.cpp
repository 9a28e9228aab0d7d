#include "desktop/shell_verb_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellVerbCommand, QuotesProgramAndFile) {
    EXPECT_EQ(ShellVerbCommand(R"(C:\Program Files\Sealmoor\Sealmoor.exe)"),
              R"("C:\Program Files\Sealmoor\Sealmoor.exe" "%1")");
    EXPECT_EQ(ShellVerbCommandLine(R"(C:\Dl\Sealmoor.exe)", R"(D:\My Files\Report.PDF)"),
              R"("C:\Dl\Sealmoor.exe" "D:\My Files\Report.PDF")");
}

// Which verb commands an upgrade takes away from the machine's classes:
// what a Sealmoor.exe wrote, wherever it lay, and nothing of other programs'.
TEST(CommandRunsSealmoor, Cases) {
    struct Case {
        const char* command;
        bool sealmoor;
    };
    const Case cases[] = {
        {R"("C:\Dl\Sealmoor.exe" "%1")", true},
        {R"("C:\Program Files\Sealmoor\Sealmoor.exe" "%1")", true},
        {R"("C:\DL\SEALMOOR.EXE" "%1")", true},
        {R"(  "C:\Dl\Sealmoor.exe" "%1")", true},
        {R"("\\server\share\Sealmoor.exe" "%1")", true},
        {R"("C:/Dl/Sealmoor.exe" "%1")", true},
        {R"("Sealmoor.exe" "%1")", true},
        // Unquoted, blanks and all, as far as the program's ".exe".
        {R"(C:\Tools\Sealmoor.exe %1)", true},
        {R"(C:\Program Files\Sealmoor\Sealmoor.exe "%1")", true},
        {R"(C:\Tools\Sealmoor.exe)", true},
        // Quotes that never close: the rest is the program.
        {R"("C:\Dl\Sealmoor.exe)", true},
        // Other programs, also when they are handed a Sealmoor.exe.
        {R"("C:\Dl\NotSealmoor.exe" "%1")", false},
        {R"("C:\Dl\Sealmoor.exe.bak\viewer.exe" "%1")", false},
        {R"("C:\Sealmoor.exe\viewer.exe" "%1")", false},
        {R"(C:\Sealmoor.exe.d\viewer.exe %1)", false},
        {R"(viewer.exe "%1")", false},
        {R"(rundll32.exe "C:\Dl\Sealmoor.exe" "%1")", false},
        {R"("C:\Dl\viewer.exe" "C:\Dl\Sealmoor.exe")", false},
        {R"("C:\Dl\Sealmoor.com" "%1")", false},
        {R"(old)", false},
        {"", false},
        {R"("")", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandRunsSealmoor(c.command), c.sealmoor) << c.command;
}

// The menu handler's selections: one file of the types the registry verb
// covers, on Windows 7 (PDF types) and from Windows 8 on (every file).
TEST(ShellVerbOffered, Selections) {
    const ShellItemTraits pdf{true, false, true, "Report.pdf"};
    const ShellItemTraits upperPdf{true, false, true, "REPORT.PDF"};
    const ShellItemTraits text{true, false, true, "notes.txt"};
    const ShellItemTraits pdfText{true, false, true, "report.pdf.txt"};
    const ShellItemTraits noDot{true, false, true, "README"};
    const ShellItemTraits folder{true, true, false, "Papers"};
    const ShellItemTraits pdfFolder{true, true, false, "old.pdf"};
    const ShellItemTraits zip{true, true, true, "papers.zip"};
    const ShellItemTraits virtualPdf{false, false, true, "Report.pdf"};
    const ShellItemTraits plainFile{true, false, false, "Report.pdf"};
    struct Case {
        const char* what;
        std::size_t count;
        ShellItemTraits first;
        bool onWindows7;
        bool onWindows8;
    };
    const Case cases[] = {
        {"a PDF", 1, pdf, true, true},
        {"a PDF in capitals", 1, upperPdf, true, true},
        {"a text file", 1, text, false, true},
        {"a name ending in .pdf.txt", 1, pdfText, false, true},
        {"a name without a dot", 1, noDot, false, true},
        {"a folder", 1, folder, false, false},
        {"a folder named old.pdf", 1, pdfFolder, false, false},
        {"a .zip, a folder with contents", 1, zip, false, true},
        {"a file outside the file system", 1, virtualPdf, false, false},
        {"a file the shell gives no contents flag", 1, plainFile, true, true},
        {"two PDFs", 2, pdf, false, false},
        {"nothing", 0, pdf, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShellVerbOffered(c.count, c.first, false), c.onWindows7) << c.what;
        EXPECT_EQ(ShellVerbOffered(c.count, c.first, true), c.onWindows8) << c.what;
    }
}

}  // namespace
