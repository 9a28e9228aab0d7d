#include "protect/protect_job.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <qpdf/Buffer.hh>

#include "protect/dialog_message.h"
#include "protect/policies.h"
#include "tests/support/pdf_fixtures.h"

namespace fs = std::filesystem;
using fixtures::Settings;
using fixtures::TempFolder;

namespace {

JobResult RunJob(const ProtectionSettings& settings, const fs::path& source, const fs::path& target,
                 const std::string& userPassword) {
    return RunProtectionJobUtf8(settings, source.u8string(), target.u8string(), Secret(userPassword));
}

// What a reader learns when it opens the file with `password`.
struct Opened {
    int R = 0, V = 0;
    QPDF::encryption_method_e method = QPDF::e_none;
    bool metadataEncrypted = true;
    bool ownerRights = false;
    bool print = false, extract = false, accessibility = false, assembly = false;
    bool annotate = false, form = false, modifyOther = false;
};

Opened Open(const fs::path& file, const std::string& password) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.u8string().c_str(), password.c_str());
    Opened o;
    int P = 0;
    QPDF::encryption_method_e string_method, file_method;
    EXPECT_TRUE(pdf.isEncrypted(o.R, P, o.V, o.method, string_method, file_method));
    QPDFObjectHandle metadata = pdf.getTrailer().getKey("/Encrypt").getKey("/EncryptMetadata");
    o.metadataEncrypted = !metadata.isBool() || metadata.getBoolValue();
    o.ownerRights = pdf.ownerPasswordMatched();
    o.print = pdf.allowPrintHighRes();
    o.extract = pdf.allowExtractAll();
    o.accessibility = pdf.allowAccessibility();
    o.assembly = pdf.allowModifyAssembly();
    o.annotate = pdf.allowModifyAnnotation();
    o.form = pdf.allowModifyForm();
    o.modifyOther = pdf.allowModifyOther();
    EXPECT_EQ(pdf.getAllPages().size(), 2u);
    return o;
}

class ProtectJob : public ::testing::Test {
protected:
    void SetUp() override {
        source = folder / "source.pdf";
        target = folder / "target.pdf";
        fixtures::WritePlainPdf(source);
    }
    // Only the files the test made: no temporary file is ever left behind.
    void ExpectFolderHolds(const std::string& list) { EXPECT_EQ(fixtures::ListFolder(folder.path()), list); }

    TempFolder folder;
    fs::path source, target;
};

TEST_F(ProtectJob, EncryptionTypesAndRestrictions) {
    struct Case {
        int encryption;
        bool print, copy, edit;
        int R, V;
        QPDF::encryption_method_e method;
        bool metadataEncrypted;
    };
    const auto rc4 = QPDF::e_rc4, aes = QPDF::e_aes, aesv3 = QPDF::e_aesv3;
    const Case cases[] = {
        // Every type encrypts the metadata too.
        {Rc4_128, false, false, false, 4, 4, rc4, true},
        {Rc4_128, true, false, false, 4, 4, rc4, true},
        {Rc4_128, true, true, true, 4, 4, rc4, true},
        {Aes_128, false, false, false, 4, 4, aes, true},
        {Aes_128, false, true, false, 4, 4, aes, true},
        {Aes_128, false, false, true, 4, 4, aes, true},
        {Aes_256, false, false, false, 6, 5, aesv3, true},
        {Aes_256, true, false, true, 6, 5, aesv3, true},
        {Aes_256, true, true, true, 6, 5, aesv3, true},
        // Any value other than 0 and 2 is AES 128-bit.
        {7, false, true, false, 4, 4, aes, true},
        {-1, false, false, false, 4, 4, aes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "encryption " << c.encryption << " print/copy/edit prevented " << c.print << c.copy << c.edit);
        JobResult job = RunJob(Settings(c.encryption, c.print, c.copy, c.edit), source, target, "user-pw");
        ASSERT_TRUE(job.Protected()) << DialogMessage(job);
        Opened o = Open(target, "user-pw");
        EXPECT_EQ(o.R, c.R);
        EXPECT_EQ(o.V, c.V);
        EXPECT_EQ(o.method, c.method);
        EXPECT_EQ(o.metadataEncrypted, c.metadataEncrypted);
        EXPECT_EQ(o.print, !c.print);
        EXPECT_EQ(o.extract, !c.copy);
        // The library grants accessibility for revisions 3 and later whatever it
        // is asked (PDF 2.0 forbids withholding it).
        EXPECT_TRUE(o.accessibility);
        EXPECT_EQ(o.assembly, !c.copy);
        EXPECT_EQ(o.annotate, !c.edit);
        EXPECT_EQ(o.form, !c.edit);
        EXPECT_EQ(o.modifyOther, !c.edit);
        ExpectFolderHolds("source.pdf;target.pdf;");
    }
}

// The job itself keeps to the administrator's minimum that its caller
// passes: a weaker stored type is raised, and the copy proven at that type;
// a stronger one stays.
TEST_F(ProtectJob, MinimumEncryptionRaisesAWeakerType) {
    struct Case {
        int stored;
        EncryptionType minimum;
        int R;
        QPDF::encryption_method_e method;
    };
    const Case cases[] = {
        {Rc4_128, Rc4_128, 4, QPDF::e_rc4},   {Rc4_128, Aes_128, 4, QPDF::e_aes},
        {Rc4_128, Aes_256, 6, QPDF::e_aesv3}, {Aes_128, Aes_256, 6, QPDF::e_aesv3},
        {Aes_256, Aes_128, 6, QPDF::e_aesv3}, {-1, Aes_256, 6, QPDF::e_aesv3},
        {7, Aes_128, 4, QPDF::e_aes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " under " << EncryptionName(c.minimum));
        JobOptions options;
        options.minimumEncryption = c.minimum;
        const JobResult job = RunProtectionJobUtf8(Settings(c.stored, true, false, false), source.u8string(),
                                                   target.u8string(), Secret("user-pw"), options);
        ASSERT_TRUE(job.Protected()) << DialogMessage(job);
        const Opened o = Open(target, "user-pw");
        EXPECT_EQ(o.R, c.R);
        EXPECT_EQ(o.method, c.method);
        EXPECT_FALSE(o.print);
    }
}

TEST_F(ProtectJob, OwnerPassword) {
    // No restriction, no permission password: the user password is the owner's.
    ASSERT_TRUE(RunJob(Settings(Aes_128), source, target, "user-pw").Protected());
    EXPECT_TRUE(Open(target, "user-pw").ownerRights);

    // Restrictions without a permission password: the user gets no owner rights.
    for (int encryption : {Rc4_128, Aes_128, Aes_256}) {
        ASSERT_TRUE(RunJob(Settings(encryption, true, false, false), source, target, "user-pw").Protected());
        Opened o = Open(target, "user-pw");
        EXPECT_FALSE(o.ownerRights) << encryption;
        EXPECT_FALSE(o.print) << encryption;
    }

    // A permission password opens with owner rights; the user password without.
    ASSERT_TRUE(RunJob(Settings(Aes_256, true, true, true, "perm-pw"), source, target, "user-pw").Protected());
    EXPECT_FALSE(Open(target, "user-pw").ownerRights);
    EXPECT_TRUE(Open(target, "perm-pw").ownerRights);

    // The random owner password is long and new each time.
    ProtectionSettings restricted = Settings(Aes_128, false, true, false);
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const Secret owner = ChooseOwnerPassword(restricted, Secret("user-pw"));
        EXPECT_GE(owner.size(), 32u);
        seen.insert(std::string(owner.view()));
    }
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(ChooseOwnerPassword(Settings(Aes_128, false, true, false, "perm"), Secret("user-pw")).view(), "perm");
    EXPECT_EQ(ChooseOwnerPassword(Settings(Aes_128), Secret("user-pw")).view(), "user-pw");
}

TEST_F(ProtectJob, EncryptedSourcesAreRefused) {
    for (const char* openPassword : {"open-me", ""}) {
        SCOPED_TRACE(::testing::Message() << "open password '" << openPassword << "'");
        fs::path locked = folder / "locked.pdf";
        fixtures::WriteEncryptedPdf(locked, openPassword);
        EXPECT_EQ(RunJob(Settings(Aes_128), locked, target, "user-pw").kind, JobOutcome::AlreadyProtected);
        EXPECT_FALSE(fs::exists(target));
        ExpectFolderHolds("locked.pdf;source.pdf;");
    }
}

TEST_F(ProtectJob, BadSourcesAndTargets) {
    fixtures::WriteBytes(folder / "notes.pdf", "These are plain notes, not a PDF.\n");
    std::string whole = fixtures::ReadBytes(source);
    fixtures::WriteBytes(folder / "damaged.pdf", whole.substr(0, 200));
    fs::create_directory(folder / "folder.pdf");

    struct Case {
        const char* source;
        const char* target;
        JobOutcome kind;
        const char* path;  // the file the outcome names
    };
    const Case cases[] = {
        {"missing.pdf", "target.pdf", JobOutcome::SourceMissing, "missing.pdf"},
        {"notes.pdf", "target.pdf", JobOutcome::SourceNotPdf, "notes.pdf"},
        {"damaged.pdf", "target.pdf", JobOutcome::LibraryError, "damaged.pdf"},
        {"source.pdf", "no-such-folder/target.pdf", JobOutcome::TargetFolderMissing, "no-such-folder/target.pdf"},
        {"source.pdf", "folder.pdf", JobOutcome::TargetNotWritable, "folder.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.target);
        JobResult job = RunJob(Settings(Aes_128), folder / c.source, folder / c.target, "user-pw");
        EXPECT_EQ(job.kind, c.kind) << DialogMessage(job);
        EXPECT_EQ(job.path, (folder / c.path).u8string());
        // The library's words name the target, never the temporary file.
        EXPECT_EQ(job.detail.find("~sealmoor"), std::string::npos) << job.detail;
        EXPECT_FALSE(fs::exists(folder / "target.pdf"));
        ExpectFolderHolds("damaged.pdf;folder.pdf;notes.pdf;source.pdf;");
    }
}

TEST_F(ProtectJob, FailureKeepsAnExistingTargetByteForByte) {
    const std::string old = "%PDF-1.4 the user's earlier file\n";
    fixtures::WriteBytes(target, old);
    fixtures::WriteBytes(folder / "damaged.pdf", "%PDF-1.7\n1 0 obj <<");
    EXPECT_FALSE(RunJob(Settings(Aes_128), folder / "damaged.pdf", target, "user-pw").Protected());
    EXPECT_EQ(fixtures::ReadBytes(target), old);

    // A read-only target cannot be replaced.
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(RunJob(Settings(Aes_128), source, target, "user-pw").kind, JobOutcome::TargetNotWritable);
    EXPECT_EQ(fixtures::ReadBytes(target), old);
    ExpectFolderHolds("damaged.pdf;source.pdf;target.pdf;");

    // A writable one is replaced by the protected copy.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(RunJob(Settings(Aes_128), source, target, "user-pw").Protected());
    EXPECT_EQ(Open(target, "user-pw").R, 4);
}

TEST_F(ProtectJob, NonAsciiNamesAndPasswords) {
    fs::path namedSource = folder / "R\xC3\xA9sum\xC3\xA9 \xE2\x80\x93 M\xC3\xA4rz.pdf";
    fs::path namedTarget = folder / "R\xC3\xA9sum\xC3\xA9 \xE2\x80\x93 M\xC3\xA4rz_protected.pdf";
    fixtures::WritePlainPdf(namedSource);

    const std::string utf8Password = "P\xC3\xA4ssw\xC3\xB6rd";  // "Pässwörd"
    for (int encryption : {Rc4_128, Aes_128, Aes_256}) {
        SCOPED_TRACE(encryption);
        JobResult job = RunJob(Settings(encryption), namedSource, namedTarget, utf8Password);
        ASSERT_TRUE(job.Protected()) << DialogMessage(job);
        // UTF-8 for AES 256-bit, PDFDocEncoding (here equal to Latin-1) for the others.
        Secret stored;
        ASSERT_TRUE(EncodePassword(Secret(utf8Password), encryption == Aes_256, stored));
        EXPECT_EQ(stored.view(), encryption == Aes_256 ? utf8Password : std::string("P\xE4ssw\xF6rd"));
        EXPECT_TRUE(Open(namedTarget, stored.c_str()).ownerRights);
    }

    // AES 256-bit takes at most 127 bytes of UTF-8, which are stored whole;
    // a longer password is refused, never cut (some readers cut it, others
    // refuse it, and a cut inside a character matches no typed text).
    Secret stored;
    ASSERT_TRUE(EncodePassword(Secret(std::string(127, 'k')), true, stored));
    EXPECT_EQ(stored.view(), std::string(127, 'k'));
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\xC3\xA9";
    for (const std::string& tooLong : {std::string(128, 'k'), std::string(200, 'k'), accented}) {
        SCOPED_TRACE(tooLong.size());
        EXPECT_FALSE(EncodePassword(Secret(tooLong), true, stored));
        // The older encryptions take the first 32 bytes, as every reader does.
        ASSERT_TRUE(EncodePassword(Secret(tooLong), false, stored));
    }
    EXPECT_EQ(stored.view(), std::string(100, '\xE9'));
}

// A password that some readers cannot send as typed is refused before
// anything is written, naming its first such character and the encryption.
TEST_F(ProtectJob, PasswordsSomeReadersCannotSend) {
    struct Case {
        const char* user;
        const char* permission;
        int encryption;
        const char* character;  // nullptr: protected
    };
    const std::string longPassword(128, 'k');
    const Case cases[] = {
        {"\xE5\xAF\x86\xE7\xA0\x81", "", Rc4_128, "\xE5\xAF\x86"},  // two CJK characters
        {"\xE5\xAF\x86\xE7\xA0\x81", "", Aes_128, "\xE5\xAF\x86"},
        {"\xE5\xAF\x86\xE7\xA0\x81", "", Aes_256, nullptr},
        // PDFDocEncoding has them, Latin-1 not.
        {"it\xE2\x80\x99s\xE2\x82\xAC"
         "5",
         "", Aes_128, "\xE2\x80\x99"},
        {"user-pw",
         "\xE2\x82\xAC"
         "5",
         Rc4_128, "\xE2\x82\xAC"},
        {"it\xE2\x80\x99s\xE2\x82\xAC"
         "5",
         "", Aes_256, nullptr},
        // SASLprep would change them.
        {"\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\xEF\xBC\x91", "", Aes_256, "\xEF\xBC\xA1"},
        {"user-pw", "cafe\xCC\x81", Aes_256, "\xCC\x81"},
        {longPassword.c_str(), "", Aes_256, ""},
        {longPassword.c_str(), "", Rc4_128, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.user << " / " << c.permission << " with " << c.encryption);
        const JobResult job = RunJob(Settings(c.encryption, false, false, false, c.permission), source, target, c.user);
        if (c.character == nullptr) {
            ASSERT_TRUE(job.Protected()) << DialogMessage(job);
            Secret stored;
            ASSERT_TRUE(EncodePassword(Secret(c.permission[0] != '\0' ? c.permission : c.user), c.encryption == Aes_256,
                                       stored));
            EXPECT_TRUE(Open(target, std::string(stored.view())).ownerRights);
            fs::remove(target);
            continue;
        }
        EXPECT_EQ(job.kind, JobOutcome::PasswordNotEncodable) << DialogMessage(job);
        EXPECT_EQ(job.detail, c.character);
        EXPECT_EQ(job.encryptionType, c.encryption);
        EXPECT_EQ(job.path, source.u8string());
        EXPECT_FALSE(fs::exists(target));
        ExpectFolderHolds("source.pdf;");
    }
}

// A source without an ID gets a random first word, which the older
// encryptions put into the key: two such files protected with one password
// in the same second must not share a key.
TEST_F(ProtectJob, SourcesWithoutAnIdGetKeysOfTheirOwn) {
    const fs::path noId = folder / "no-id.pdf";
    fixtures::WriteBytes(noId,
                         "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                         "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                         "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                         "trailer << /Size 4 /Root 1 0 R >>\n%%EOF\n");
    std::set<std::string> firstWords;
    for (const char* name : {"a.pdf", "b.pdf"}) {
        ASSERT_TRUE(RunJob(Settings(Rc4_128), noId, folder / name, "user-pw").Protected());
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile((folder / name).u8string().c_str(), "user-pw");
        QPDFObjectHandle id = pdf.getTrailer().getKey("/ID");
        ASSERT_TRUE(id.isArray());
        std::string first = id.getArrayItem(0).getStringValue();
        EXPECT_EQ(first.size(), 16u);
        firstWords.insert(first);
    }
    EXPECT_EQ(firstWords.size(), 2u);
}

// Paths past the 260 characters of a plain Windows path, within the dialog's
// 520-byte fields: a new target, an existing one named with "..", and the
// same file named both ways. (The C runtime cannot list such a folder;
// tests/cli_batch_end_to_end.sh looks for files left behind there.)
TEST_F(ProtectJob, PathsPastTheSystemsPlainLimit) {
#ifdef _WIN32
    // Wine 8's ReplaceFileW, called here with no backup name, makes a
    // temporary name for the old file ("rfXXXX.tmp", through GetTempFileNameW)
    // in the folder of the replaced path cut to MAX_PATH characters. When the
    // "e" folder below is 258 characters long (the fixture's folder name has
    // 19 digits instead of 20, about one run in three), that name is 269
    // characters, and its end is written over the registers the replace saved
    // for its caller: `this` in rbx came back as 0x006d0074002e0061, the
    // UTF-16 text "a.tm", and rsi as "p". Our arguments are whole, terminated
    // wide strings; tests/windows/replace_long_path_probe.cpp shows the same
    // with no code of ours, and CTest's windows.wine_replace_long_path_still_faults
    // fails once Wine no longer does it. Windows runs the test; under Wine,
    // SEALMOOR_LONG_PATH_JOB_TEST=1 does.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr &&
        std::getenv("SEALMOOR_LONG_PATH_JOB_TEST") == nullptr) {
        GTEST_SKIP()
            << "Wine's ReplaceFileW overruns its stack on this path; set SEALMOOR_LONG_PATH_JOB_TEST=1 to run it";
    }
#endif
    const fs::path deep = folder.path() / std::string(100, 'd') / std::string(100, 'e') / std::string(80, 'f');
    fs::create_directories(deep);
    const fs::path longSource = deep / "source.pdf";
    const fs::path longTarget = deep / "target.pdf";
    const fs::path viaParent = deep / ".." / deep.filename() / "target.pdf";
    ASSERT_GT(longTarget.u8string().size(), 300u);
    fixtures::WritePlainPdf(longSource);

    JobResult job = RunJob(Settings(Aes_256), longSource, longTarget, "user-pw");
    ASSERT_TRUE(job.Protected()) << DialogMessage(job);
    EXPECT_EQ(Open(longTarget, "user-pw").R, 6);
    job = RunJob(Settings(Rc4_128), longSource, viaParent, "other-pw");
    ASSERT_TRUE(job.Protected()) << DialogMessage(job);
    EXPECT_EQ(Open(longTarget, "other-pw").R, 4);
    EXPECT_EQ(RunJob(Settings(Aes_128), longTarget, viaParent, "user-pw").kind, JobOutcome::SameFile);
}

// The job on a signed source, by what its caller allows. Nothing is written
// unless the caller allows it; the question is asked at most once, and only
// when nothing else allows or forbids it.
TEST_F(ProtectJob, SignedSources) {
    const fs::path signedSource = folder / "signed.pdf";
    fs::copy_file(fixtures::QpdfTestFile("digitally-signed.pdf"), signedSource);
    struct Case {
        const char* name;
        bool invalidate;
        int answer;  // -1: no one to ask
        JobOutcome kind;
        int asked;
    };
    const Case cases[] = {
        {"refused", false, -1, JobOutcome::SignedRefused, 0},
        {"asked, no", false, 0, JobOutcome::SignedDeclined, 1},
        {"asked, yes", false, 1, JobOutcome::Protected, 1},
        {"allowed", true, -1, JobOutcome::Protected, 0},
        {"allowed, not asked", true, 0, JobOutcome::Protected, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        int asked = 0;
        JobOptions options;
        options.invalidateSignatures = c.invalidate;
        if (c.answer >= 0) {
            options.askSigned = [&] {
                ++asked;
                return c.answer == 1;
            };
        }
        const JobResult result = RunProtectionJobUtf8(Settings(Aes_256), signedSource.u8string(), target.u8string(),
                                                      Secret("user-pw"), options);
        EXPECT_EQ(result.kind, c.kind) << DialogMessage(result);
        EXPECT_EQ(asked, c.asked);
        if (!result.Protected()) {
            ExpectFolderHolds("signed.pdf;source.pdf;");
        } else {
            QPDF copy;
            copy.processFile(target.u8string().c_str(), "user-pw");
            EXPECT_TRUE(copy.isEncrypted());
            EXPECT_EQ(copy.getAllPages().size(), 1u);
        }
    }

    // An unsigned source is never asked about.
    int asked = 0;
    JobOptions options;
    options.askSigned = [&] { return ++asked, false; };
    EXPECT_TRUE(
        RunProtectionJobUtf8(Settings(Aes_128), source.u8string(), target.u8string(), Secret("user-pw"), options)
            .Protected());
    EXPECT_EQ(asked, 0);
}

// PDF/A forbids encryption: the copy is made, the caller is told, and the
// copy's metadata no longer claims PDF/A but keeps the rest.
TEST_F(ProtectJob, PdfASourceLosesItsClaim) {
    const fs::path archive = folder / "archive.pdf";
    fixtures::WritePdfA(archive);
    for (int encryption : {Rc4_128, Aes_256}) {
        SCOPED_TRACE(encryption);
        JobReport report;
        const JobResult result = RunProtectionJobUtf8(Settings(encryption), archive.u8string(), target.u8string(),
                                                      Secret("user-pw"), JobOptions(), &report);
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
        EXPECT_TRUE(report.wasPdfA);
        EXPECT_EQ(report.warnings, 0u) << report.firstWarning;
        QPDF copy;
        copy.processFile(target.u8string().c_str(), "user-pw");
        std::shared_ptr<Buffer> data = copy.getRoot().getKey("/Metadata").getStreamData();
        const std::string xmp(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        EXPECT_EQ(xmp.find("pdfaid:part"), std::string::npos) << xmp;
        EXPECT_NE(xmp.find("Archived minutes"), std::string::npos) << xmp;
        // Without the password, nothing of the metadata can be read in the
        // file itself, with RC4 too.
        const std::string bytes = fixtures::ReadBytes(target);
        EXPECT_EQ(bytes.find("pdfaid:part"), std::string::npos);
        EXPECT_EQ(bytes.find("Archived minutes"), std::string::npos);
    }
    JobReport report;
    ASSERT_TRUE(RunProtectionJobUtf8(Settings(Aes_128), source.u8string(), target.u8string(), Secret("user-pw"),
                                     JobOptions(), &report)
                    .Protected());
    EXPECT_FALSE(report.wasPdfA);
}

// A damaged source whose repair lost pages fails and leaves the target as it
// was; one that the library repaired whole is protected, with its warnings.
TEST_F(ProtectJob, DamagedSources) {
    // One byte changed in the page tree: the library finds no page at all.
    std::string mutated = fixtures::ReadBytes(fixtures::QpdfTestFile("append-page-content.pdf"));
    ASSERT_GT(mutated.size(), 403u);
    mutated[403] = '(';
    fixtures::WriteBytes(folder / "no-pages.pdf", mutated);
    // A page tree that counts three pages and holds two.
    fixtures::WriteBytes(folder / "short.pdf",
                         "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                         "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >> endobj\n"
                         "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                         "4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n"
                         "trailer << /Size 5 /Root 1 0 R >>\n%%EOF\n");
    const std::string old = "%PDF-1.4 the user's earlier file\n";
    fixtures::WriteBytes(target, old);
    const struct {
        const char* source;
        std::size_t readable, declared;
    } cases[] = {
        {"no-pages.pdf", 0, 0},
        {"short.pdf", 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const JobResult result = RunProtectionJobUtf8(Settings(Aes_256), (folder / c.source).u8string(),
                                                      target.u8string(), Secret("user-pw"));
        EXPECT_EQ(result.kind, JobOutcome::SourceDamaged);
        EXPECT_EQ(result.readablePages, c.readable);
        EXPECT_EQ(result.declaredPages, c.declared);
        EXPECT_EQ(fixtures::ReadBytes(target), old);
        ExpectFolderHolds("no-pages.pdf;short.pdf;source.pdf;target.pdf;");
    }
    EXPECT_EQ(DamagedSourceMessage(0, 0),
              "Error: The source PDF file is damaged: none of its pages could be read. Nothing was written.");
    EXPECT_EQ(DamagedSourceMessage(2, 3),
              "Error: The source PDF file is damaged: only 2 of its 3 pages could be read. Nothing was written.");

    // A wrong cross-reference offset: the library rebuilds the table and
    // finds every page.
    std::string whole = fixtures::ReadBytes(source);
    const std::size_t at = whole.rfind("startxref\n");
    ASSERT_NE(at, std::string::npos);
    whole.replace(at, std::string::npos, "startxref\n9\n%%EOF\n");
    fixtures::WriteBytes(folder / "repairable.pdf", whole);
    JobReport report;
    const JobResult repaired = RunProtectionJobUtf8(Settings(Aes_128), (folder / "repairable.pdf").u8string(),
                                                    target.u8string(), Secret("user-pw"), JobOptions(), &report);
    ASSERT_TRUE(repaired.Protected()) << DialogMessage(repaired);
    EXPECT_GT(report.warnings, 0u);
    EXPECT_FALSE(report.firstWarning.empty());
    EXPECT_EQ(Open(target, "user-pw").R, 4);

    // A sound source brings no warnings.
    ASSERT_TRUE(RunProtectionJobUtf8(Settings(Aes_128), source.u8string(), target.u8string(), Secret("user-pw"),
                                     JobOptions(), &report)
                    .Protected());
    EXPECT_EQ(report.warnings, 0u) << report.firstWarning;
}

}  // namespace

namespace {

// The target's folder moved away, and another put in its place, while the
// copy is written. Windows keeps a folder that a job holds where it is;
// where it moves, the job places nothing and removes its temporary file
// from the folder it went to. (Wine lets the folder move, and deletes a
// file by the name it was opened by, so there the file stays behind.)
TEST_F(ProtectJob, TargetFolderMovedAwayMeanwhile) {
    fs::create_directory(folder / "out");
    const fs::path inside = folder / "out" / "protected.pdf";
    bool moved = false;
    JobOptions options;
    options.adjustWriterForTests = [&](QPDF&, QPDFWriter&) {
        std::error_code code;
        fs::rename(folder / "out", folder / "moved", code);
        moved = !code;
        if (moved) fs::create_directory(folder / "out");
    };
    const JobResult result = RunProtectionJobUtf8(Settings(Aes_128), source.u8string(), inside.u8string(),
                                                  Secret("user-pw"), options);
#ifndef _WIN32
    ASSERT_TRUE(moved);
#endif
    if (moved) {
        EXPECT_EQ(result.kind, JobOutcome::TargetNotWritable) << DialogMessage(result);
#ifndef _WIN32
        EXPECT_EQ(fixtures::ListFolder(folder / "moved"), "");
#endif
        EXPECT_EQ(fixtures::ListFolder(folder / "out"), "");
    } else {
        EXPECT_TRUE(result.Protected()) << DialogMessage(result);
        EXPECT_EQ(fixtures::ListFolder(folder / "out"), "protected.pdf;");
    }
}

}  // namespace
