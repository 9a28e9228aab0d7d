// Outputs of the job as independent readers see them: poppler's pdfinfo and
// the qpdf command-line program, run as separate processes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include "protect/dialog_message.h"
#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"

namespace {

struct Output {
    // The raw wait status from pclose, not the exit code: 0 still means success, but an exit code
    // of 3 has to be taken out with WEXITSTATUS. It is -1 when the command could not be started.
    int status;
    std::string text;
};

// Wraps the text in single quotes for the shell, where only a single quote itself needs care: it
// closes the quoting, adds an escaped quote and opens it again, so a'b becomes 'a'\''b'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs the command through the shell and collects both output streams together, since the tests
// look for error messages as well as results. The redirection is appended to the text, so it
// applies to the last command in it.
Output Shell(const std::string& command) {
    Output out{-1, ""};
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    out.status = pclose(pipe);
    return out;
}

// The rest of a line from the first place where `start` occurs, which need not be the line's
// beginning; empty when it occurs nowhere. A last line without a newline is returned up to the end
// of the text.
std::string Line(const std::string& text, const std::string& start) {
    auto at = text.find(start);
    if (at == std::string::npos) return "";
    return text.substr(at, text.find('\n', at) - at);
}

// Each test gets a new folder with a plain source of two pages; the job writes `target` beside it,
// and the reader programs are then run on that file.
class Readers : public ::testing::Test {
protected:
    void SetUp() override {
        source = (folder / "source.pdf").u8string();
        target = (folder / "target.pdf").u8string();
        fixtures::WritePlainPdf(source);
    }
    // true for print, copy or edit means that the action is prevented. The assertion ends only
    // this method when the job fails, so a calling test goes on to its reader checks and reports
    // those failures too.
    void Protect(int encryption, bool print, bool copy, bool edit, const char* permission,
                 const std::string& user = "user-pw") {
        ProtectionSettings settings = fixtures::Settings(encryption, print, copy, edit, permission);
        const JobResult result = RunProtectionJobUtf8(settings, source, target, Secret(user));
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
    }
    // Opens the target with the password as the reader is to get it, and checks on the way that
    // the reader succeeds and counts the fixture's two pages. A caller that only wants to know
    // whether the password opens the copy can ignore the returned line.
    std::string PdfInfo(const std::string& password) {
        Output out = Shell("pdfinfo -upw " + Quote(password) + " " + Quote(target));
        EXPECT_EQ(out.status, 0) << out.text;
        EXPECT_EQ(Line(out.text, "Pages:"), "Pages:           2");
        return Line(out.text, "Encrypted:");
    }

    fixtures::TempFolder folder;
    std::string source, target;
};

TEST_F(Readers, AlgorithmAndPermissions) {
    struct Case {
        // The first four fields go to the job, the last two are what the readers must report.
        // Since the flags prevent, true turns into "no": preventing only edit with Aes_256 gives
        // print:yes copy:yes change:no addNotes:no, because that one flag takes away both changing
        // and adding notes.
        int encryption;
        bool print, copy, edit;
        const char* pdfinfo;
        const char* R;
    };
    const Case cases[] = {
        {Rc4_128, false, false, false, "yes (print:yes copy:yes change:yes addNotes:yes algorithm:RC4)", "R = 4"},
        {Rc4_128, true, true, true, "yes (print:no copy:no change:no addNotes:no algorithm:RC4)", "R = 4"},
        {Aes_128, false, false, false, "yes (print:yes copy:yes change:yes addNotes:yes algorithm:AES)", "R = 4"},
        {Aes_128, true, false, false, "yes (print:no copy:yes change:yes addNotes:yes algorithm:AES)", "R = 4"},
        {Aes_128, false, true, false, "yes (print:yes copy:no change:yes addNotes:yes algorithm:AES)", "R = 4"},
        {Aes_256, false, false, true, "yes (print:yes copy:yes change:no addNotes:no algorithm:AES-256)", "R = 6"},
        {Aes_256, true, true, true, "yes (print:no copy:no change:no addNotes:no algorithm:AES-256)", "R = 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "encryption " << c.encryption << " prevented " << c.print << c.copy << c.edit);
        Protect(c.encryption, c.print, c.copy, c.edit, "");
        EXPECT_EQ(PdfInfo("user-pw"), std::string("Encrypted:       ") + c.pdfinfo);
        // The message is checked as well as the status; otherwise a pdfinfo that is missing or
        // fails for another reason would pass for a refused password.
        Output wrong = Shell("pdfinfo -upw wrong-pw " + Quote(target));
        EXPECT_NE(wrong.status, 0);
        EXPECT_NE(wrong.text.find("Incorrect password"), std::string::npos) << wrong.text;

        // pdfinfo does not name the revision of the encryption, so qpdf is asked for it. Its
        // output also tells whether the password given counts as the user's or the owner's.
        Output shown = Shell("qpdf --show-encryption --password=user-pw " + Quote(target));
        EXPECT_EQ(shown.status, 0) << shown.text;
        EXPECT_EQ(Line(shown.text, "R = "), c.R);
        // Restrictions without a permission password leave the user no owner rights.
        const bool restricted = c.print || c.copy || c.edit;
        EXPECT_EQ(Line(shown.text, "Supplied password"),
                  restricted ? "Supplied password is user password" : "Supplied password is owner password");
    }
}

TEST_F(Readers, PermissionPasswordGivesOwnerRights) {
    Protect(Aes_128, true, true, true, "perm-pw");
    // The same file is opened with both passwords. Only the permission password may be taken as
    // the owner's, and the user's must still carry the restrictions, for which high resolution
    // printing stands as the sample.
    Output owner = Shell("qpdf --show-encryption --password=perm-pw " + Quote(target));
    EXPECT_EQ(Line(owner.text, "Supplied password"), "Supplied password is owner password");
    Output user = Shell("qpdf --show-encryption --password=user-pw " + Quote(target));
    EXPECT_EQ(Line(user.text, "Supplied password"), "Supplied password is user password");
    EXPECT_EQ(Line(user.text, "print high resolution"), "print high resolution: not allowed");
}

TEST_F(Readers, NonAsciiAndLongPasswords) {
    // A reader takes the password bytes as the file's encryption stores them:
    // PDFDocEncoding (here Latin-1) for the older encryptions, UTF-8 for AES 256-bit.
    const std::string utf8 = "P\xC3\xA4ssw\xC3\xB6rd";  // "Pässwörd"
    // The same word with one byte for each accented letter: ä is C3 A4 in UTF-8 and E4 here, ö is
    // C3 B6 and F6.
    const std::string pdfDoc = "P\xE4ssw\xF6rd";
    const struct {
        int encryption;
        // A reference to one of the two strings above, which outlive the array.
        const std::string& stored;
    } cases[] = {{Rc4_128, pdfDoc}, {Aes_128, pdfDoc}, {Aes_256, utf8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encryption);
        // The job is handed UTF-8 for every encryption; only the bytes given to the reader differ.
        // This shows that the conversion happens inside the job, by the encryption chosen.
        Protect(c.encryption, false, false, false, "", utf8);
        // The expectations inside PdfInfo are the check here: a password stored in other bytes
        // would make pdfinfo fail.
        PdfInfo(c.stored);
    }
}

// AES 256-bit passwords of up to 127 bytes open the copy as typed in both
// readers, whatever the last character's length; a longer one is refused
// and nothing is written (readers disagree on it: some cut it, some refuse
// it, and a cut inside a character matches no typed text).
TEST_F(Readers, LongAes256Passwords) {
    std::string greek;
    // Four letters of two bytes, 16 times: 64 letters but 128 bytes, one over the limit. A job
    // that counted characters instead of bytes would let it through.
    for (int i = 0; i < 16; ++i) greek += "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4";  // 128 bytes
    // The cases stand on both sides of the limit with a last character of each UTF-8 length: 125 +
    // 2, 124 + 3 and 123 + 4 bytes make 127 and open, while 126 + 2 and 125 + 3 make 128 and are
    // refused.
    const struct {
        const char* name;
        std::string password;
        bool opens;
    } cases[] = {
        {"127 a", std::string(127, 'a'), true},
        {"125 a and a two-byte letter", std::string(125, 'a') + "\xC3\xA9", true},
        {"124 a and a three-byte sign", std::string(124, 'a') + "\xE2\x82\xAC", true},
        {"123 a and a four-byte ideograph", std::string(123, 'a') + "\xF0\xA0\x80\x80", true},
        {"126 a and a two-byte letter", std::string(126, 'a') + "\xC3\xA9", false},
        {"125 a and a three-byte sign", std::string(125, 'a') + "\xE2\x82\xAC", false},
        {"64 Greek letters", greek, false},
        {"200 a", std::string(200, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy of the case before would otherwise still be there, and the check that a refused
        // password writes nothing would fail.
        std::filesystem::remove(target);
        const JobResult result = RunProtectionJobUtf8(fixtures::Settings(Aes_256), source, target, Secret(c.password));
        if (!c.opens) {
            EXPECT_EQ(result.kind, JobOutcome::PasswordNotEncodable);
            EXPECT_EQ(result.detail, "");
            EXPECT_FALSE(std::filesystem::exists(target));
            continue;
        }
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
        // The wrong password differs in its first byte, not its last, so that it stays wrong even
        // for a reader that cuts long passwords. Every password that must open begins with 'a', so
        // 'b' is a real change.
        std::string wrong = c.password;
        wrong[0] = 'b';
        for (const std::string& reader :
             {std::string("qpdf --show-npages --password="), std::string("mutool info -p ")}) {
            Output right = Shell(reader + Quote(c.password) + " " + Quote(target));
            EXPECT_EQ(right.status, 0) << reader << right.text;
            // Without this a reader that opens the file whatever the password would pass the test.
            EXPECT_NE(Shell(reader + Quote(wrong) + " " + Quote(target)).status, 0) << reader;
        }
    }
}

// Every linearized file of QPDF's test set comes out linearized and opens
// with its password in two readers.
TEST_F(Readers, LinearizedSourcesStayLinearized) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures::QpdfTestFile(""))) {
        if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    }
    // A directory is listed in no fixed order. Sorting gives every file the same place in each
    // run, and with it the same encryption below.
    std::sort(files.begin(), files.end());
    const int encryptions[] = {Rc4_128, Aes_128, Aes_256};
    int linearized = 0;
    for (const auto& file : files) {
        try {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            pdf.processFile(file.u8string().c_str());
            // Encrypted files are left out: the job is to be tried on plain linearized sources.
            // Those that need a password fail to open here and leave through the handler.
            if (pdf.isEncrypted() || !pdf.isLinearized()) continue;
        } catch (const std::exception&) {
            continue;  // the set holds files that are broken on purpose
        }
        // Linearized as a whole, not only in a first revision that later updates left behind.
        if (Shell("qpdf --check-linearization " + Quote(file.u8string())).text.find("no linearization errors") ==
            std::string::npos) {
            continue;
        }
        SCOPED_TRACE(file.filename().u8string());
        // The encryptions take turns over the files that passed the filters: the first gets
        // Rc4_128, the second Aes_128, the third Aes_256, the fourth Rc4_128 again. With 13 files
        // that makes 5, 4 and 4.
        const int encryption = encryptions[linearized++ % 3];
        const JobResult result = RunProtectionJobUtf8(fixtures::Settings(encryption), file.u8string(), target,
                                                      Secret("user-pw"));
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
        Output check = Shell("qpdf --check-linearization --password=user-pw " + Quote(target));
        EXPECT_EQ(check.status, 0) << check.text;
        EXPECT_NE(check.text.find("no linearization errors"), std::string::npos) << check.text;
        Output info = Shell("pdfinfo -upw user-pw " + Quote(target));
        EXPECT_EQ(info.status, 0) << info.text;
        // pdfinfo's word for a linearized file, so a second reader confirms what qpdf's check
        // says.
        EXPECT_EQ(Line(info.text, "Optimized:"), "Optimized:       yes");
        Output mutool = Shell("mutool info -p user-pw " + Quote(target));
        EXPECT_EQ(mutool.status, 0) << mutool.text;
        EXPECT_NE(Shell("mutool info -p wrong-pw " + Quote(target)).status, 0);
    }
    // The filters above skip files silently, so the count guards against a run that tests few
    // files or none. It changes with the set of test files.
    EXPECT_EQ(linearized, 13);
}

}  // namespace

// A damaged file whose last startxref points nowhere, after a newer revision
// that made three pages of one: a copy shows the pages a reader shows in the
// source, also when the rebuilt table passes over a newer catalog (readers
// take the one the last trailer names).
TEST_F(Readers, RebuiltSourcesKeepThePagesReadersShow) {
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    const std::string threePages = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>";
    const struct {
        const char* name;
        std::string newerCatalog;  // empty: the newer revision keeps catalog 1
        // The number under which the three-page tree is written: 2 replaces the first revision's
        // tree, 7 stands beside it and is reached only through the newer catalog.
        int pagesObject;
        const char* failure;
    } cases[] = {
        {"page tree changed in place", "", 2, nullptr},
        {"a newer catalog, the same page tree", "<< /Type /Catalog /Pages 2 0 R >>", 2, nullptr},
        {"a newer catalog with a page tree of its own", "<< /Type /Catalog /Pages 7 0 R >>", 7, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::HandMadePdf pdf;
        // The first revision has one page. A job that fell back to this catalog or this page tree
        // would give a copy with one page instead of three.
        pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
            .Object(3, page)
            .EndRevision("/Root 1 0 R");
        if (!c.newerCatalog.empty()) pdf.Object(6, c.newerCatalog);
        // Only pages 4 and 5 are new; the tree also names page 3, which stays in the first
        // revision, so the rebuilt table has to draw on both.
        pdf.Object(c.pagesObject, threePages).Object(4, page).Object(5, page);
        fixtures::WriteBytes(source,
                             pdf.EndRevision(c.newerCatalog.empty() ? "/Root 1 0 R" : "/Root 6 0 R").Text(true));
        // Makes sure of the premise first: the reader itself repairs the source and finds three
        // pages, which is what the copy is then held to.
        EXPECT_EQ(Line(Shell("pdfinfo " + Quote(source)).text, "Pages:"), "Pages:           3");
        std::filesystem::remove(target);
        const JobResult result = RunProtectionJobUtf8(fixtures::Settings(Aes_256), source, target, Secret("user-pw"));
        if (c.failure) {
            EXPECT_EQ(result.kind, JobOutcome::SourceDamaged);
            EXPECT_EQ(DialogMessage(result), c.failure);
            EXPECT_FALSE(std::filesystem::exists(target));
        } else {
            ASSERT_TRUE(result.Protected()) << DialogMessage(result);
            EXPECT_EQ(Line(Shell("pdfinfo -upw user-pw " + Quote(target)).text, "Pages:"), "Pages:           3");
        }
    }
}

namespace {

// The text each page shows in one reader, page by page, as many pages as
// the reader counts.
std::vector<std::string> PageTexts(const std::string& reader, const std::string& file,
                                   const std::string& password = "") {
    // Any name other than "poppler" selects MuPDF's mutool.
    const bool poppler = reader == "poppler";
    const std::string count =
        poppler
            ? Line(Shell("pdfinfo" + (password.empty() ? "" : " -upw " + Quote(password)) + " " + Quote(file)).text,
                   "Pages:")
            : Line(Shell("mutool info" + (password.empty() ? "" : " -p " + Quote(password)) + " " + Quote(file)).text,
                   "Pages:");
    // Skips the six characters of "Pages:"; atoi passes over the blanks that follow. A reader that
    // prints no such line counts as showing no pages, and the result is empty.
    const int pages = count.empty() ? 0 : std::atoi(count.substr(6).c_str());
    std::vector<std::string> texts;
    // One process per page keeps the texts apart, so that a page which fails leaves an empty text
    // in its own place and does not shift the later ones.
    for (int page = 1; page <= pages; ++page) {
        const std::string n = std::to_string(page);
        const std::string command = poppler
                                        ? "pdftotext -q" + (password.empty() ? "" : " -upw " + Quote(password)) +
                                              " -f " + n + " -l " + n + " " + Quote(file) + " - 2>/dev/null"
                                        : "mutool draw -q -F txt" + (password.empty() ? "" : " -p " + Quote(password)) +
                                              " -o - " + Quote(file) + " " + n + " 2>/dev/null";
        // The parentheses keep the command's own redirection in force. Shell appends 2>&1, which
        // without them would come after 2>/dev/null and mix the reader's warnings into the page's
        // text.
        std::string text = Shell("(" + command + ")").text;
        // The readers lay out the same words with different blanks, line ends and form feeds;
        // without these the texts can be compared directly.
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\f' || c == ' '; }),
                   text.end());
        texts.push_back(text);
    }
    return texts;
}

// Every text is closed by a slash, also an empty one, so a page that shows nothing stays visible:
// PageA, PageC and an empty third page give "PageA/PageC//".
std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) joined += text + "/";
    return joined;
}

const char kFont[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// Every page made by AddPage refers to the font as object 9, so each file built with it must
// define object 9 as kFont.
const char kResources[] = "/Resources << /Font << /F1 9 0 R >> >>";

// Object `number` + 1 is the page's contents, saying `text`.
void AddPage(fixtures::HandMadePdf& pdf, int number, const std::string& keys, const std::string& text) {
    // A page takes two numbers, its own and the next. Pages at 3, 5 and 7 therefore fill 3 to 8,
    // and further nodes need numbers from 10 up.
    pdf.Object(number, "<< " + keys + " /Contents " + std::to_string(number + 1) + " 0 R " + kResources + " >>")
        .Stream(number + 1, "", "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET");
}

// A tree under catalog 1 and root 2: `rootKeys` for the root, `nodes` for
// the objects between (number, body), pages A at 3, B at 5, C at 7 with
// their keys.
std::string Tree(const std::string& rootKeys, const std::vector<std::pair<int, std::string>>& nodes,
                 const std::string& a, const std::string& b, const std::string& c) {
    // All three pages are always written, whether or not a node names them; /Kids alone decides
    // which belong to the tree. Pages have no /MediaBox unless their keys give one, as they
    // inherit the root's.
    fixtures::HandMadePdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< " + rootKeys + " /MediaBox [0 0 612 792] >>")
        .Object(9, kFont);
    AddPage(pdf, 3, a, "PageA");
    AddPage(pdf, 5, b, "PageB");
    AddPage(pdf, 7, c, "PageC");
    // These come after the pages and before the one trailer. The table stays intact, so what the
    // readers make of the file depends on the tree's shape and not on repairs.
    for (const auto& [number, body] : nodes) pdf.Object(number, body);
    return pdf.EndRevision("/Root 1 0 R").Text();
}

const std::string kLeaf = "/Type /Page /Parent 2 0 R";

// Three revisions, the last one's startxref broken: the library rebuilds the
// table and takes the first trailer's root. With `decoy`, a catalog that no
// trailer names stands after the newest one.
std::string Revisions(bool decoy) {
    // Each revision has its own catalog and tree with one page more: catalog 1 shows A, catalog 10
    // shows A and B, catalog 12 shows A, B and C. The pages shown thus tell which catalog was
    // taken.
    fixtures::HandMadePdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>")
        .Object(9, kFont);
    AddPage(pdf, 3, "/Type /Page /Parent 2 0 R", "PageA");
    pdf.EndRevision("/Root 1 0 R");
    pdf.Object(10, "<< /Type /Catalog /Pages 11 0 R >>")
        .Object(11, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 612 792] >>");
    AddPage(pdf, 5, "/Type /Page /Parent 11 0 R", "PageB");
    pdf.EndRevision("/Root 10 0 R");
    pdf.Object(12, "<< /Type /Catalog /Pages 13 0 R >>")
        .Object(13, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 /MediaBox [0 0 612 792] >>");
    AddPage(pdf, 7, "/Type /Page /Parent 13 0 R", "PageC");
    // It leads to the second revision's tree, so whoever takes the last catalog in the file
    // instead of the one in the last trailer shows two pages, not three.
    if (decoy) pdf.Object(20, "<< /Type /Catalog /Pages 11 0 R >>");
    return pdf.EndRevision("/Root 12 0 R").Text(true);
}

// Two files spliced, the table broken: the first (pages A and B) ends in a
// stream that has no "endstream" before the second's catalog, root and page
// C. Rebuilding, poppler and the library take the second's, which begin
// lines; MuPDF passes over the stream's data up to the next "endstream" and
// keeps the first's.
std::string SplicedInAStream() {
    fixtures::HandMadePdf pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 612 792] >>")
        .Object(9, kFont);
    AddPage(pdf, 3, kLeaf, "PageA");
    AddPage(pdf, 5, kLeaf, "PageB");
    // Written as a plain object, so that the body ends in the middle of a string with no
    // "endstream". The next one belongs to page C's contents, object 8; the second catalog, root
    // and page object all lie before it.
    pdf.Object(20, "<< >>\nstream\nBT /F1 24 Tf 72 700 Td (Page")
        .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [7 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
    AddPage(pdf, 7, kLeaf, "PageC");
    return pdf.EndRevision("/Root 1 0 R").Text(true);
}

}  // namespace

// Page trees of odd shapes, each shown by both readers: where they show the
// same pages, the copy shows exactly those, in both; where they do not, the
// job refuses the source as damaged and names the pages they differ on.
TEST_F(Readers, PageTreesAsReadersShowThem) {
    const std::string kids2 = "/Type /Pages /Kids [3 0 R 5 0 R] /Count 2";
    // Both readers' texts are given for each file, and from them follows what the job must do.
    // Where the two strings are equal it must protect the file, and where they differ it must
    // refuse it.
    const struct {
        const char* name;
        std::string pdf;
        const char* poppler;  // the pages' texts as each reader shows them
        const char* mupdf;
    } cases[] = {
        {"plain", Tree("/Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3", {}, kLeaf, kLeaf, kLeaf),
         "PageA/PageB/PageC/", "PageA/PageB/PageC/"},
        {"a page with /Kids stays a page", Tree(kids2, {}, kLeaf + " /Kids [5 0 R]", kLeaf, kLeaf), "PageA/PageB/",
         "PageA/PageB/"},
        {"a page with /Kids naming a page no node holds",
         Tree("/Type /Pages /Kids [3 0 R 7 0 R] /Count 2", {}, kLeaf + " /Kids [5 0 R]", "/Type /Page /Parent 3 0 R",
              kLeaf),
         "PageA/PageC/", "PageA/PageC/"},
        {"an untyped node with /Kids and /MediaBox",
         Tree("/Type /Pages /Kids [3 0 R 7 0 R] /Count 2", {},
              "/Parent 2 0 R /Kids [5 0 R] /Count 1 /MediaBox [0 0 612 792]", "/Type /Page /Parent 3 0 R", kLeaf),
         "PageB/PageC/", "PageA/PageC/"},
        {"an untyped node with /Kids",
         Tree("/Type /Pages /Kids [11 0 R 7 0 R] /Count 2", {{11, "<< /Parent 2 0 R /Kids [5 0 R] /Count 1 >>"}}, kLeaf,
              "/Type /Page /Parent 11 0 R", kLeaf),
         "PageB/PageC/", "PageB/PageC/"},
        {"an untyped page", Tree(kids2, {}, "/Parent 2 0 R", kLeaf, kLeaf), "PageA/PageB/", "PageA/PageB/"},
        {"a node whose /Count is short",
         Tree("/Type /Pages /Kids [11 0 R 7 0 R] /Count 3",
              {{11, "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 1 >>"}}, "/Type /Page /Parent 11 0 R",
              "/Type /Page /Parent 11 0 R", kLeaf),
         "PageA/PageB/PageC/", "PageA/PageC//"},
        {"a page twice", Tree("/Type /Pages /Kids [3 0 R 3 0 R 5 0 R] /Count 3", {}, kLeaf, kLeaf, kLeaf),
         "PageA/PageA/PageB/", "PageA/PageA/PageB/"},
        {"a node twice",
         Tree("/Type /Pages /Kids [11 0 R 11 0 R] /Count 4",
              {{11, "<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 2 >>"}}, "/Type /Page /Parent 11 0 R",
              "/Type /Page /Parent 11 0 R", kLeaf),
         "PageA/PageB/PageA/PageB/", "PageA/PageB/PageA/PageB/"},
        {"a kid naming the root", Tree("/Type /Pages /Kids [3 0 R 2 0 R 5 0 R] /Count 2", {}, kLeaf, kLeaf, kLeaf),
         "PageA/PageB/", "PageA//"},
        {"a loop after the counted pages",
         Tree("/Type /Pages /Kids [3 0 R 5 0 R 2 0 R] /Count 2", {}, kLeaf, kLeaf, kLeaf), "PageA/PageB/",
         "PageA/PageB/"},
        {"a kid that is no dictionary",
         Tree("/Type /Pages /Kids [3 0 R 40 0 R 5 0 R] /Count 2", {}, kLeaf, kLeaf, kLeaf), "PageA/PageB/", "PageA//"},
        {"more pages than /Count", Tree("/Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 2", {}, kLeaf, kLeaf, kLeaf),
         "PageA/PageB/", "PageA/PageB/"},
        {"revisions after damage", Revisions(false), "PageA/PageB/PageC/", "PageA/PageB/PageC/"},
        {"revisions after damage, a decoy catalog last", Revisions(true), "PageA/PageB/PageC/", "PageA/PageB/PageC/"},
        {"a second tree spliced into a stream's data", SplicedInAStream(), "PageC/", "PageA/PageB/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteBytes(source, c.pdf);
        const std::vector<std::string> poppler = PageTexts("poppler", source), mupdf = PageTexts("mupdf", source);
        // These two lines pin down how the installed readers behave. They end the test on a
        // mismatch, because the pages expected to differ are worked out from the same texts.
        ASSERT_EQ(Joined(poppler), c.poppler);
        ASSERT_EQ(Joined(mupdf), c.mupdf);
        // Page numbers count from 1. For the node with a short /Count, poppler shows A, B, C and
        // MuPDF shows A, C and an empty page, so pages 2 and 3 differ. For the spliced file, C
        // against A and B gives pages 1 and 2.
        std::vector<std::size_t> differ;
        for (std::size_t i = 0; i < std::max(poppler.size(), mupdf.size()); ++i) {
            // The first two conditions cover pages that only one reader has, and must come before
            // the texts are indexed. A page empty in both counts as damaged too, since every page
            // here has text to show.
            if (i >= poppler.size() || i >= mupdf.size() || poppler[i] != mupdf[i] || poppler[i].empty()) {
                differ.push_back(i + 1);
            }
        }
        // Clears the copy of the case before, so that a file found after a refusal could only come
        // from this run.
        std::filesystem::remove(target);
        const JobResult result = RunProtectionJobUtf8(fixtures::Settings(Aes_256), source, target, Secret("user-pw"));
        if (!differ.empty()) {
            EXPECT_EQ(result.kind, JobOutcome::SourceDamaged) << DialogMessage(result);
            EXPECT_EQ(result.damagedPages, differ);
            EXPECT_FALSE(std::filesystem::exists(target));
            continue;
        }
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
        // The copy is held to the same strings as the source, so a lost, added or reordered page
        // shows up in either reader.
        EXPECT_EQ(Joined(PageTexts("poppler", target, "user-pw")), c.poppler);
        EXPECT_EQ(Joined(PageTexts("mupdf", target, "user-pw")), c.mupdf);
    }
}

namespace {

// Drops all white space, so "Pages:           2" becomes "Pages:2" and both readers' lines and
// texts can be compared whatever their padding. The cast is needed because isspace is undefined
// for negative values, which bytes beyond ASCII can be.
std::string WithoutBlanksOf(std::string text) {
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
        text.end());
    return text;
}

// The number on a reader's "Pages:" line; empty without one.
std::string PageCount(const std::string& output) { return WithoutBlanksOf(Line(output, "Pages:")); }


}  // namespace

// QPDF's damaged test files (those the library reads with warnings): every
// one that `qpdf --encrypt` protects and both readers show alike (the same
// number of pages, the same text) is protected, with all its pages. Contents
// that do not decode (bad-data.pdf, broken-lzw.pdf, split-exp-1.pdf) are the
// source's own and come out as they were.
TEST_F(Readers, QpdfDamagedFilesThatReadersShowAreProtected) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures::QpdfTestFile(""))) {
        if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    }
    // The list of names at the end is compared as one string, so the order must be the same in
    // every run.
    std::sort(files.begin(), files.end());
    JobOptions options;
    // The set includes a signed file, digitally-signed.pdf, which is in the list expected below.
    options.invalidateSignatures = true;
    std::string protectedNames;
    for (const auto& file : files) {
        const std::string path = Quote(file.u8string());
        const Output check = Shell("qpdf --check " + path);
        // Keeps files that qpdf opens, finds unencrypted and complains about, either by a warning
        // in the text or by exit code 3, its code for warnings. A file it cannot open at all never
        // gets the line on encryption and is skipped.
        if (check.text.find("File is not encrypted") == std::string::npos ||
            (check.text.find("WARNING") == std::string::npos && WEXITSTATUS(check.status) != 3)) {
            continue;
        }
        // Here qpdf serves as the measure: what it can encrypt, with or without warnings (3 or 0),
        // the job should protect too. It writes to `target`, the path the job uses later.
        const int encrypted = WEXITSTATUS(Shell("qpdf --encrypt u o 256 -- " + path + " " + Quote(target)).status);
        if (encrypted != 0 && encrypted != 3) continue;
        const std::string pages = PageCount(Shell("pdfinfo " + path).text);
        // Skips files in which poppler finds no page or the readers count differently, as there is
        // then no agreed number to hold the copy to.
        if (pages.empty() || pages == "Pages:0" || pages != PageCount(Shell("mutool info " + path).text)) continue;
        // Compares the text of the whole document, not page by page. The parentheses keep warnings
        // out of it, as in PageTexts.
        if (WithoutBlanksOf(Shell("(pdftotext -q " + path + " - 2>/dev/null)").text) !=
            WithoutBlanksOf(Shell("(mutool draw -q -F txt -o - " + path + " 2>/dev/null)").text)) {
            continue;
        }
        SCOPED_TRACE(file.filename().u8string());
        // Removes qpdf's own encrypted copy, which would otherwise be taken for the job's.
        std::filesystem::remove(target);
        const JobResult result = RunProtectionJobUtf8(fixtures::Settings(Aes_256), file.u8string(), target,
                                                      Secret("user-pw"), options);
        EXPECT_TRUE(result.Protected()) << DialogMessage(result);
        // The failure is already recorded; going on lets one run report every file that is
        // refused.
        if (!result.Protected()) continue;
        protectedNames += file.filename().u8string() + " ";
        EXPECT_EQ(PageCount(Shell("pdfinfo -upw user-pw " + Quote(target)).text), pages);
        EXPECT_EQ(PageCount(Shell("mutool info -p user-pw " + Quote(target)).text), pages);
    }
    // The exact list shows when a filter above begins to drop files unnoticed. It depends on the
    // test set and on what qpdf, poppler and MuPDF make of it, so a change in any of them can call
    // for a new list.
    EXPECT_EQ(protectedNames,
              "append-page-content-damaged.pdf bad-data-out.pdf bad-data.pdf bad-jpeg-out.pdf bad-jpeg.pdf "
              "bad-xref-entry.pdf bad10.pdf bad12.pdf bad13.pdf bad14.pdf bad15.pdf bad17.pdf bad18.pdf bad19.pdf "
              "bad2.pdf bad20.pdf bad21.pdf bad22.pdf bad23.pdf bad24.pdf bad25.pdf bad26.pdf bad27.pdf bad28.pdf "
              "bad29.pdf bad3.pdf bad30.pdf bad32.pdf bad33.pdf bad34.pdf bad35.pdf bad36.pdf bad37.pdf bad38.pdf "
              "bad4.pdf bad5.pdf bad6.pdf bad8.pdf bad9.pdf badlin1.pdf broken-lzw.pdf c-check-warn-in.pdf "
              "content-stream-errors.pdf copy-foreign-objects-in.pdf copy-foreign-objects-out1.pdf "
              "copy-foreign-objects-out2.pdf copy-foreign-objects-out3.pdf damaged-stream.pdf dangling-bad-xref.pdf "
              "digitally-signed.pdf duplicate-page-inherited.pdf empty-object.pdf enc-XI-attachments-base.pdf "
              "enc-XI-base.pdf enc-base.pdf endobj-at-eol.pdf eof-in-inline-image.pdf eof-reading-token.pdf "
              "issue-106.pdf issue-117.pdf issue-149.pdf lin1.pdf lin2.pdf lin3.pdf lin4.pdf lin5.pdf lin6.pdf "
              "lin7.pdf lin8.pdf lin9.pdf linearization-bounds-1.pdf linearization-bounds-2.pdf "
              "linearization-large-vector-alloc.pdf linearized-and-warnings.pdf name-pound-images.pdf "
              "no-pages-types.pdf obj0.pdf page_api_2.pdf pound-in-name.pdf reserved-objects.pdf "
              "shared-images-errors-2-out.pdf shared-images-errors.pdf split-content-stream-errors.pdf "
              "split-exp-1.pdf split-tokens-split-1-2.pdf split-tokens.pdf stream-line-enders.pdf "
              "terminate-parsing.pdf xref-errors.pdf xref-with-short-size.pdf zero-offset.pdf ");
    // A loop in /Pages, which the library's own walk refuses: written as
    // it stands, as `qpdf --encrypt` writes it.
    std::filesystem::remove(target);
    const JobResult loop = RunProtectionJobUtf8(
        fixtures::Settings(Aes_128), fixtures::QpdfTestFile("pages-loop.pdf").u8string(), target, Secret("user-pw"));
    ASSERT_TRUE(loop.Protected()) << DialogMessage(loop);
    // Both readers show a single page in spite of the loop, and the copy has to keep it readable
    // in each.
    EXPECT_EQ(Joined(PageTexts("poppler", target, "user-pw")), "Potato/");
    EXPECT_EQ(Joined(PageTexts("mupdf", target, "user-pw")), "Potato/");
}
