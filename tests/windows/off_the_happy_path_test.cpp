// The main dialog where its users meet trouble: a disk that fills up during
// the job. The program runs as Sealmoor.exe does, driven through its
// windows, in the system's own code page (no manifest).
//   SEALMOOR_BIG_SOURCE   a PDF larger than the file-size limit the test runs under
//   SEALMOOR_MAKE_SOURCE  where FullDisk.MakeSource writes that PDF (run without a limit)
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "res/resource.h"
#include "tests/support/pdf_fixtures.h"
#include "tests/windows/dialog_driver.h"
#include "tests/windows/program_run.h"
#include "tests/windows/wine_host.h"

namespace fs = std::filesystem;

namespace {


std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void Fill(HWND main, const std::string& source, const std::string& target, const std::wstring& password) {
    ::SetDlgItemTextA(main, IDC_SOURCE_EDIT, source.c_str());
    ::SetDlgItemTextA(main, IDC_TARGET_EDIT, target.c_str());
    ::SetDlgItemTextW(main, IDC_PASSWORD_EDIT, password.c_str());
}

void ClickProtect(HWND main) { ::PostMessageA(::GetDlgItem(main, IDOK), BM_CLICK, 0, 0); }

// One page whose content no compression makes smaller: the job's output is
// as large as the source, and quick to write.
TEST(FullDisk, MakeSource) {
    const std::string path = Environment("SEALMOOR_MAKE_SOURCE");
    if (path.empty()) GTEST_SKIP() << "makes the source only when asked";
    std::string noise(600 * 1024, '\0');
    unsigned state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, noise));
    QPDFPageDocumentHelper(pdf).addPage(page, false);
    const std::string name = WindowsPath(path);
    QPDFWriter writer(pdf, name.c_str());
    writer.write();
    EXPECT_GT(fs::file_size(name), 500u * 1024);
}

// The user is told the write failed, and why; the file they meant to
// replace is as it was, and nothing of the job is left.
TEST(FullDisk, FailedWriteIsReportedAndTheTargetKept) {
    const std::string bigSource = Environment("SEALMOOR_BIG_SOURCE");
    if (bigSource.empty()) GTEST_SKIP() << "runs under a file-size limit with SEALMOOR_BIG_SOURCE";
    fixtures::TempFolder folder;
    const fs::path target = folder / "target.pdf";
    const std::string old = "%PDF-1.4 the file the user meant to replace\n";
    const std::string targetText = target.u8string();

    ProgramRun run;
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "existing target" : "new target");
        if (exists) fixtures::WriteBytes(target, old);
        Fill(run.Main(), WindowsPath(bigSource), targetText, L"pw");
        ClickProtect(run.Main());
        driver::MessageBoxSeen box = driver::AnswerMessageBox(run.Main(), IDOK, 60000);
        ASSERT_TRUE(box.shown);
        const std::string expectedStart = "Unable to password protect PDF file.\n\nError: writing to " + targetText +
                                          ": ";
        EXPECT_EQ(box.text.rfind(expectedStart, 0), 0u) << box.text;
        EXPECT_GT(box.text.size(), expectedStart.size()) << "no reason given";
        ASSERT_TRUE(driver::WaitUntil([&] { return !run.JobRunning(); }));
        if (exists) {
            EXPECT_EQ(fixtures::ReadBytes(target), old);
            EXPECT_EQ(fixtures::ListFolder(folder.path()), "target.pdf;");
            fs::remove(target);
        } else {
            EXPECT_EQ(fixtures::ListFolder(folder.path()), "");
        }
    }
}

}  // namespace
