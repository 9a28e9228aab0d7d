// The proof of a written copy: copies that are not as asked are refused,
// each for what differs, and a job whose copy fails it places nothing.
#include "protect/copy_check.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "protect/buffered_file_source.h"
#include "protect/dialog_message.h"
#include "protect/policies.h"
#include "protect/protect_job.h"
#include "protect/revision6_password.h"
#include "tests/support/pdf_fixtures.h"

namespace fs = std::filesystem;
using fixtures::Settings;

namespace {

// For AES 256-bit the password stays UTF-8 and is cut to 127 bytes; for the older encryptions each
// character becomes one byte of PDFDocEncoding. A character without a place there makes the
// password untypable.
TEST(ReaderPasswordBytes, AsReadersTypeThem) {
    struct Case {
        std::string typed;
        bool aes256;
        bool typable;
        std::string bytes;
    };
    const Case cases[] = {
        {"plain-pw", false, true, "plain-pw"},
        {"P\xC3\xA4ssw\xC3\xB6rd", false, true, "P\xE4ssw\xF6rd"},              // Latin-1 letters keep their codes
        {"\xE2\x82\xAC \xE2\x80\x94 \xC5\x93", false, true, "\xA0 \x84 \x9C"},  // euro, em dash, oe
        {"\xE5\xAF\x86", false, false, ""},                                     // CJK: no PDFDocEncoding
        {"\xC2\xAD", false, false, ""},                                         // soft hyphen: none either
        {"P\xC3\xA4ssw\xC3\xB6rd", true, true, "P\xC3\xA4ssw\xC3\xB6rd"},       // AES 256-bit: the UTF-8
        {std::string(200, 'k'), true, true, std::string(127, 'k')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 20) + (c.aes256 ? " (AES 256-bit)" : ""));
        Secret bytes;
        EXPECT_EQ(ReaderPasswordBytes(Secret(c.typed), c.aes256, bytes), c.typable);
        // After a refusal the content of bytes is not part of the test.
        if (c.typable) {
            EXPECT_EQ(bytes.view(), c.bytes);
        }
    }
}

class CopyCheck : public ::testing::Test {
protected:
    // Asked in SetUp, not in a constructor, so that the override of a derived fixture is the one
    // that counts.
    virtual int SourcePages() const { return 3; }
    void SetUp() override {
        fixtures::WritePlainPdf(folder / "source.pdf", SourcePages());
        // Stays open for the whole test as the reference. Check opens the same file in a QPDF of
        // its own, so what adjust does to the pages never reaches this one.
        source.processFile((folder / "source.pdf").u8string().c_str());
    }
    // A copy of the source written with `adjust` applied to a writer that
    // encrypts as `settings` ask, and the check's verdict on it.
    std::string Check(const ProtectionSettings& settings, const std::string& password,
                      const std::function<void(QPDF&, QPDFWriter&)>& adjust) {
        QPDF pdf;
        pdf.processFile((folder / "source.pdf").u8string().c_str());
        const std::string copy = (folder / "copy.pdf").u8string();  // the writer keeps the name's pointer
        {
            // The block ends the writer's life before the copy is opened for the check.
            QPDFWriter writer(pdf, copy.c_str());
            const std::string owner = !settings.permissionPassword.empty() ? settings.permissionPassword.c_str()
                                                                           : "owner-pw";
            const bool restricted = settings.preventPrinting || settings.preventCopying || settings.preventEditing;
            // With no restriction and no permission password, the owner password is the user
            // password itself. Otherwise the two must differ, or the user password would open the
            // copy with owner rights and the restriction would not hold.
            const std::string ownerPassword = restricted || !settings.permissionPassword.empty() ? owner : password;
            const bool extract = !settings.preventCopying, modify = !settings.preventEditing;
            const qpdf_r3_print_e print = settings.preventPrinting ? qpdf_r3p_none : qpdf_r3p_full;
            if (settings.encryptionType == Aes_256) {
                writer.setR6EncryptionParameters(password.c_str(), ownerPassword.c_str(), extract, extract, extract,
                                                 modify, modify, modify, print, true);
            } else {
                // The metadata is encrypted with RC4 too.
                const bool aes = settings.encryptionType != Rc4_128;
                // The last two flags are encrypted metadata and AES. RC4 is written as revision 4
                // as well, with AES off.
                writer.setR4EncryptionParametersInsecure(password.c_str(), ownerPassword.c_str(), extract, extract,
                                                         extract, modify, modify, modify, print, true, aes);
            }
            // Comes after the encryption is set, so that a row can replace it by setting it again,
            // and before write, so that changes to the pages get into the copy.
            if (adjust) adjust(pdf, writer);
            writer.write();
        }
        const EncryptionType encryption = EncryptionAtLeast(settings.encryptionType, Rc4_128);
        // The check takes either a function that opens the copy anew at each call, which reading
        // on several threads needs, or a single source already open. The lambda holds copy by
        // reference, which lives until the verdict is returned.
        if (reopened) {
            return CheckProtectedCopy([&copy] { return std::make_shared<BufferedFileSource>(copy); },
                                      ReadSourcePages(source), settings, encryption, Secret(password));
        }
        return CheckProtectedCopy(std::make_shared<BufferedFileSource>(copy), ReadSourcePages(source), settings,
                                  encryption, Secret(password));
    }

    bool reopened = false;  // the check may open the copy again, on threads of its own

    // Declared before source and so destroyed after it: source.pdf is closed before its folder
    // goes.
    fixtures::TempFolder folder;
    QPDF source;
};

TEST_F(CopyCheck, RefusesEachCopyThatIsNotAsAsked) {
    // No printing, with a permission password of its own, so that both passwords and the
    // permissions can go wrong separately.
    const ProtectionSettings restricted = Settings(Aes_256, true, false, false, "perm-pw");
    struct Case {
        const char* name;
        ProtectionSettings settings;
        std::function<void(QPDF&, QPDFWriter&)> adjust;
        std::string verdict;  // empty: accepted
    };
    // Each row departs from its settings and expects the verdict for that. Where two things
    // differ, the order of the checks shows: RC4 with clear metadata in place of AES 128-bit is
    // reported as another encryption, not for its metadata.
    const Case cases[] = {
        {"as asked, AES 256-bit", CopySettings(restricted), nullptr, ""},
        {"as asked, RC4", Settings(Rc4_128), nullptr, ""},
        {"as asked, AES 128-bit, no copying", Settings(Aes_128, false, true, false), nullptr, ""},
        // The bytes the writer stored are not what a reader makes of the typed password.
        {"wrong password", CopySettings(restricted),
         [](QPDF&, QPDFWriter& w) {
             // One letter short of the "user-pw" that the check is given.
             w.setR6EncryptionParameters("user-p", "perm-pw", true, true, true, true, true, true, qpdf_r3p_none, true);
         },
         "the user password does not open it"},
        {"wrong permission password", CopySettings(restricted),
         [](QPDF&, QPDFWriter& w) {
             w.setR6EncryptionParameters("user-pw", "perm-px", true, true, true, true, true, true, qpdf_r3p_none, true);
         },
         "the permission password does not open it"},
        {"printing left allowed", CopySettings(restricted),
         [](QPDF&, QPDFWriter& w) {
             // Printing is two permission bits, 4 and 2048. With both set the value is -4, and
             // without them it is -4 - 4 - 2048 = -2056.
             w.setR6EncryptionParameters("user-pw", "perm-pw", true, true, true, true, true, true, qpdf_r3p_full, true);
         },
         "its permissions are -4, not -2056"},
        {"owner rights through the user password, AES 256-bit", CopySettings(restricted),
         [](QPDF&, QPDFWriter& w) {
             // With "user-pw" as owner password too, "perm-pw" opens nothing, and that is reported
             // first.
             w.setR6EncryptionParameters("user-pw", "user-pw", true, true, true, true, true, true, qpdf_r3p_none, true);
         },
         "the permission password does not open it"},
        {"owner rights through the user password", Settings(Aes_128, false, false, true),
         [](QPDF&, QPDFWriter& w) {
             // These settings forbid editing but have no permission password to try, so the shared
             // password shows up as owner rights. The unrestricted RC4 row also has one password
             // for both and is accepted, as there is nothing to get round.
             w.setR4EncryptionParametersInsecure("user-pw", "user-pw", true, true, true, false, false, false,
                                                 qpdf_r3p_full, true, true);
         },
         "the user password gives owner rights"},
        {"AES 128-bit for AES 256-bit", CopySettings(restricted),
         [](QPDF&, QPDFWriter& w) {
             // Passwords and permissions are as asked; just the encryption differs.
             w.setR4EncryptionParametersInsecure("user-pw", "perm-pw", true, true, true, true, true, true,
                                                 qpdf_r3p_none, true, true);
         },
         "its encryption is revision 4 (V 4), not the chosen one"},
        {"another encryption", Settings(Aes_128),
         [](QPDF&, QPDFWriter& w) {
             w.setR4EncryptionParametersInsecure("user-pw", "user-pw", true, true, true, true, true, true,
                                                 qpdf_r3p_full, false, false);
         },
         "its encryption is revision 4 (V 4), not the chosen one"},
        // RC4 encrypts the metadata too.
        {"RC4 with its metadata in clear", Settings(Rc4_128),
         [](QPDF&, QPDFWriter& w) {
             // The same writer call as in the row above, but here RC4 is the chosen encryption, so
             // the check gets as far as the metadata.
             w.setR4EncryptionParametersInsecure("user-pw", "user-pw", true, true, true, true, true, true,
                                                 qpdf_r3p_full, false, false);
         },
         "its metadata is not encrypted as chosen"},
        {"a page missing", CopySettings(restricted),
         [](QPDF& pdf, QPDFWriter&) {
             QPDFPageDocumentHelper pages(pdf);
             pages.removePage(pages.getAllPages().back());
         },
         "it has 2 pages, the source 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.settings, "user-pw", c.adjust), c.verdict);
    }
}

// A copy of thousands of pages is read in parts, each on a thread of its
// own: the parts' pages add up to the source's, and a page that differs is
// named by its number among all, whichever part holds it.
class LargeCopyCheck : public CopyCheck {
protected:
    // SetUp writes this many pages, so the source and each copy made from it are large. The tests
    // of CopyCheck are not run again with this fixture.
    int SourcePages() const override { return 2500; }
};

TEST_F(LargeCopyCheck, ReadInParts) {
    // Must be set before the first Check, which otherwise passes a single open source that cannot
    // be opened again for the parts.
    reopened = true;
    auto otherContents = [](int page) {
        // page is captured by value, because the call that received it is over when the writer is
        // adjusted.
        return [page](QPDF& pdf, QPDFWriter&) {
            // Pages count from 1 and the vector from 0, so 300 is element 299. The page stays in
            // place with other contents, so the number of pages still agrees and the contents are
            // what differs.
            QPDFPageDocumentHelper(pdf).getAllPages()[static_cast<std::size_t>(page - 1)].getObjectHandle().replaceKey(
                "/Contents", pdf.newStream("BT /F1 12 Tf 72 72 Td (other) Tj ET"));
        };
    };
    const struct {
        const char* name;
        ProtectionSettings settings;
        std::function<void(QPDF&, QPDFWriter&)> adjust;
        std::string verdict;
    } cases[] = {
        {"as asked, AES 256-bit", CopySettings(Settings(Aes_256, true, false, false, "perm-pw")), nullptr, ""},
        {"as asked, AES 128-bit", Settings(Aes_128), nullptr, ""},
        {"a page in the first part", Settings(Aes_128), otherContents(300), "page 300 differs from the source's"},
        {"a page in the last part", CopySettings(Settings(Aes_256, true, false, false, "perm-pw")), otherContents(2400),
         "page 2400 differs from the source's"},
        {"a page missing", Settings(Aes_128),
         [](QPDF& pdf, QPDFWriter&) {
             QPDFPageDocumentHelper pages(pdf);
             // Element 1200 is page 1201, in the middle. All later pages move up by one, yet the
             // verdict gives the two counts and not a page that differs.
             pages.removePage(pages.getAllPages()[1200]);
         },
         "it has 2499 pages, the source 2500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check(c.settings, "user-pw", c.adjust), c.verdict);
    }
}

// The user password's two hashes against what the library makes and reads
// of revision-6 files: the key /UE gives is the one the library opens the
// file with, the owner's hash is /O's, and nothing else passes.
TEST(Revision6Password, AgreesWithTheLibraryOnATableOfFiles) {
    fixtures::TempFolder folder;
    fixtures::WritePlainPdf(folder / "plain.pdf", 1);
    // 140 bytes, so the cut at 127 falls among the bytes above 0x7F. The cut counts bytes and pays
    // no heed to characters.
    const std::string longUtf8 = std::string(60, 'a') + std::string(40, '\xC3') + std::string(40, '\xA9');
    // The passwords of 127 and 200 letters have the same first 127 bytes. The empty password is a
    // valid case too.
    const std::string users[] = {
        "",      "u", "user-pw", "P\xC3\xA4ssw\xC3\xB6rd \xE5\xAF\x86", std::string(127, 'k'), std::string(200, 'k'),
        longUtf8};
    int index = 0;
    for (const std::string& user : users) {
        SCOPED_TRACE("user password " + std::to_string(index));
        const std::string copy = (folder / ("copy" + std::to_string(index++) + ".pdf")).u8string();
        {
            QPDF pdf;
            pdf.processFile((folder / "plain.pdf").u8string().c_str());
            QPDFWriter writer(pdf, copy.c_str());
            // Cut as a reader cuts what is typed; the hashes are given it whole.
            writer.setR6EncryptionParameters(user.substr(0, 127).c_str(), "perm-pw", true, true, true, true, true, true,
                                             qpdf_r3p_none, true);
            writer.write();
        }
        QPDF opened;
        // The library is given the password cut, as the file was written, while the functions
        // under test get it whole and have to cut it themselves.
        opened.processFile(copy.c_str(), std::string(user).substr(0, 127).c_str());
        QPDFObjectHandle encrypt = opened.getTrailer().getKey("/Encrypt");
        const std::string U = encrypt.getKey("/U").getStringValue();
        // Not const, as the last step of the loop changes a byte of it.
        std::string UE = encrypt.getKey("/UE").getStringValue();
        const std::string O = encrypt.getKey("/O").getStringValue();
        EXPECT_EQ(Revision6UserFileKey(user, U, UE), opened.getEncryptionKey());
        // /O begins with 32 bytes of hash, followed by the 8 bytes of salt used here. The owner's
        // hash also takes in the 48 bytes of /U, so it belongs to this user password and no other.
        EXPECT_EQ(Revision6Hash("perm-pw", O.substr(32, 8), U.substr(0, 48)), O.substr(0, 32));
        // Both passwords must lead to the same file key, the user's through /UE and the owner's
        // through /OE.
        const std::string key = Revision6OwnerFileKey("perm-pw", O, U, encrypt.getKey("/OE").getStringValue());
        EXPECT_EQ(key, opened.getEncryptionKey());
        // A password that does not fit gives an empty key. The user password must not pass as the
        // owner's.
        EXPECT_EQ(Revision6OwnerFileKey(user, O, U, encrypt.getKey("/OE").getStringValue()), "");
        const std::string perms = encrypt.getKey("/Perms").getStringValue();
        const long long P = encrypt.getKey("/P").getIntValue();
        EXPECT_TRUE(Revision6PermsMatch(key, perms, P, true));
        // /Perms repeats the permissions and the metadata flag under the file key, so a change to
        // either must be noticed. The file was written without printing, which leaves bit 4 clear,
        // and P | 4 is therefore a different value.
        EXPECT_FALSE(Revision6PermsMatch(key, perms, P, false));
        EXPECT_FALSE(Revision6PermsMatch(key, perms, P | 4, true));
        EXPECT_EQ(Revision6UserFileKey("perm-pw", U, UE), "");
        // The extra letter goes in front. At the end of a password of 127 bytes or more it would
        // be cut off, and the password would still fit.
        EXPECT_EQ(Revision6UserFileKey("x" + user, U, UE), "");
        // 40 bytes end before the second salt of /U, so no key can be made from it.
        EXPECT_EQ(Revision6UserFileKey(user, U.substr(0, 40), UE), "");
        // One bit flipped in /UE while /U is intact: the password itself still fits, but the key
        // must not come out the same.
        UE[5] = static_cast<char>(UE[5] ^ 1);
        EXPECT_NE(Revision6UserFileKey(user, U, UE), opened.getEncryptionKey());
    }
}

// Through the job: the copy that fails its check is never placed, the
// target stays as it was and no temporary file is left.
TEST_F(CopyCheck, AJobWhoseCopyFailsPlacesNothing) {
    const fs::path target = folder / "target.pdf";
    // Not a complete PDF, which does not matter: it is compared byte for byte to show that the
    // target was not touched.
    const std::string old = "%PDF-1.4 the user's earlier file\n";
    // The existing target comes first and is removed at the end of its round, so the second round
    // begins without one.
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "existing target" : "new target");
        if (exists) fixtures::WriteBytes(target, old);
        JobOptions options;
        // Replaces the encryption that the job has set, so the copy opens with a password other
        // than the "user-pw" the job was given.
        options.adjustWriterForTests = [](QPDF&, QPDFWriter& w) {
            w.setR6EncryptionParameters("typo-pw", "typo-pw", true, true, true, true, true, true, qpdf_r3p_full, true);
        };
        const JobResult result = RunProtectionJobUtf8(Settings(Aes_256), (folder / "source.pdf").u8string(),
                                                      target.u8string(), Secret("user-pw"), options);
        EXPECT_EQ(result.kind, JobOutcome::CopyFailedCheck);
        EXPECT_EQ(result.path, target.u8string());
        EXPECT_EQ(DialogMessage(result),
                  "Error: The written copy did not open as intended: the user password does not open it. Nothing "
                  "was put at the target.");
        // Lists each name with a semicolon, so a temporary file left in the folder would show up
        // as one more name.
        EXPECT_EQ(fixtures::ListFolder(folder.path()), exists ? "source.pdf;target.pdf;" : "source.pdf;");
        if (exists) {
            EXPECT_EQ(fixtures::ReadBytes(target), old);
            fs::remove(target);
        }
    }
}

}  // namespace

namespace {

// The proof is strict and compares like with like: a source whose trailer
// lacks /Size gets a copy that needs no repair (the copy is read back with
// every warning counted), and a page whose contents do not decode is
// protected, its copy holding the same undecodable data.
TEST(StrictProof, CleanCopiesOfOddSources) {
    fixtures::TempFolder folder;
    const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>";
    struct Case {
        const char* name;
        std::string pdf;
    };
    std::string noSize = fixtures::HandMadePdf()
                             .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                             .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
                             .Object(3, page)
                             .Stream(4, "", "BT /F1 12 Tf (text) Tj ET")
                             .EndRevision("/Root 1 0 R")
                             .Text();
    // Objects 0 to 4 make /Size 5, and the text removed is 8 characters long. It stands in the
    // trailer, behind the objects, so their offsets stay right and /Size is all that is wrong.
    noSize.replace(noSize.find(" /Size 5"), 8, "");
    // The length 12 is given for the corrupt data because the zero byte inside would otherwise end
    // the string.
    const Case cases[] = {
        {"a trailer without /Size", noSize},
        {"contents whose Flate data are corrupt",
         fixtures::HandMadePdf()
             .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
             .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
             .Object(3, page)
             .Stream(4, "/Filter /FlateDecode", std::string("x\x9c+I\xad(\x01\x00\xde\xad\xbe\xef", 12))
             .EndRevision("/Root 1 0 R")
             .Text()},
    };
    const fs::path source = folder / "source.pdf", target = folder / "target.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WriteBytes(source, c.pdf);
        // Clears the copy of the previous row; in the first round there is none, which remove
        // accepts.
        fs::remove(target);
        const JobResult result = RunProtectionJobUtf8(Settings(Aes_256), source.u8string(), target.u8string(),
                                                      Secret("pw"));
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
        QPDF copy;
        // Keeps warnings from being printed; they are still counted.
        copy.setSuppressWarnings(true);
        copy.processFile(target.u8string().c_str(), "pw");
        // The message is built only when the comparison fails, so front is not called on an empty
        // list.
        EXPECT_EQ(copy.numWarnings(), 0u) << copy.getWarnings().front().getMessageDetail();
        QPDF original;
        original.setSuppressWarnings(true);
        original.processFile(source.u8string().c_str());
        const PageDigest before = DigestPageContents(original.getAllPages().front());
        // The copy's page is digested in the same forms that were recorded for the source, since
        // the writer may store the same contents with another filter. Contents that cannot be
        // decoded are so compared as data against data.
        EXPECT_EQ(DigestPageContentsLike(copy.getAllPages().front(), before), before);
    }
}

// A copy that a reader would have to repair is refused, whatever the
// source: here its cross-reference table is broken after the writer.
TEST(StrictProof, ACopyNeedingRepairIsRefused) {
    fixtures::TempFolder folder;
    fixtures::WritePlainPdf(folder / "source.pdf", 2);
    QPDF source;
    source.processFile((folder / "source.pdf").u8string().c_str());
    const SourcePages pages = ReadSourcePages(source);
    std::string written;
    {
        QPDF pdf;
        pdf.processFile((folder / "source.pdf").u8string().c_str());
        QPDFWriter writer(pdf);
        // The output must be chosen before write, and the buffer can be fetched only after it.
        writer.setOutputMemory();
        writer.setR6EncryptionParameters("pw", "pw", true, true, true, true, true, true, qpdf_r3p_full, true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        written.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    }
    // The last occurrence is the one a reader goes by; the same letters could also turn up earlier
    // among the encrypted data.
    const std::size_t at = written.rfind("startxref\n");
    // Offset 7 lies within the header line, where no cross-reference table begins, so a reader has
    // to rebuild the table. The objects themselves are left as written.
    written.replace(at, std::string::npos, "startxref\n7\n%%EOF\n");
    fixtures::WriteBytes(folder / "copy.pdf", written);
    const std::string verdict = CheckProtectedCopy(
        std::make_shared<BufferedFileSource>((folder / "copy.pdf").u8string()), pages, Settings(Aes_256), Aes_256,
        Secret("pw"));
    // Checks just the beginning, because the reason that follows depends on the library's wording.
    EXPECT_EQ(verdict.rfind("reading it needed repair: ", 0), 0u) << verdict;
}

// Past the bound, a page is compared by its raw data, never blamed on the copy.
TEST(StrictProof, PagesBeyondTheBoundAreComparedRaw) {
    QPDF pdf;
    pdf.emptyPDF();
    // 5000 bytes are more than the bound of 4096 given below, but within the default one.
    QPDFObjectHandle contents = QPDFObjectHandle::newStream(&pdf, std::string(5000, ' '));
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page >>"));
    page.replaceKey("/Contents", contents);
    // Without a filter its data are its contents, which the writer compresses.
    EXPECT_EQ(DigestPageContents(page, 4096).forms, "u");
    // With the default bound the same stream is decoded, so its form changes though its data do
    // not.
    EXPECT_EQ(DigestPageContents(page).forms, "d");

    // Through the job's copy: Flate data the writer keeps, hexadecimal and
    // plain data it compresses anew; past the bound each is compared as it
    // was written.
    fixtures::TempFolder folder;
    const std::string text = "BT /F1 12 Tf (text) Tj ET";
    std::string hex;
    // Unsigned, so that the shift cannot give a negative index. "B" is 0x42 and becomes "42"; the
    // ">" added later marks the end of the hexadecimal data.
    for (unsigned char c : text) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    fixtures::WriteBytes(folder / "source.pdf",
                         fixtures::HandMadePdf()
                             .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                             .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>")
                             .Object(3, "<< /Type /Page /Parent 2 0 R /Contents [4 0 R 5 0 R 6 0 R] >>")
                             .Stream(4, "/Filter /FlateDecode", std::string("x\x9c+I\xad(\x01\x00\x04g\x01\xc6", 12))
                             .Stream(5, "/Filter /ASCIIHexDecode", hex + ">")
                             .Stream(6, "", text)
                             .EndRevision("/Root 1 0 R")
                             .Text());
    const fs::path target = folder / "target.pdf";
    const JobResult result = RunProtectionJobUtf8(Settings(Aes_128), (folder / "source.pdf").u8string(),
                                                  target.u8string(), Secret("pw"));
    ASSERT_TRUE(result.Protected()) << DialogMessage(result);
    QPDF source;
    source.processFile((folder / "source.pdf").u8string().c_str());
    // The job ran with its own bound. The source is read again with 16 bytes, fewer than the 25 of
    // text, so that its streams are past the bound.
    const SourcePages past = ReadSourcePages(source, 16);
    // An ASSERT, as pages[0] is read next.
    ASSERT_EQ(past.pages.size(), 1u);
    // One letter for each of the three streams, in the order of /Contents: the Flate data are
    // compared as stored, the other two as the writer will have compressed them.
    EXPECT_EQ(past.pages[0].forms, "ruu");
    // The copy that the job placed is checked once more, now against the digests made past the
    // bound. An empty verdict accepts it.
    EXPECT_EQ(CheckProtectedCopy(std::make_shared<BufferedFileSource>(target.u8string()), past, Settings(Aes_128),
                                 Aes_128, Secret("pw")),
              "");
}

}  // namespace

namespace {

// A source that another program cuts or rewrites while the job reads it
// fails as changed, and nothing is put at the target.
TEST(SourceChanged, ASourceCutWhileReadFails) {
    fixtures::TempFolder folder;
    const fs::path source = folder / "source.pdf", target = folder / "target.pdf";
    for (bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "grown");
        // Written anew in each round, because the round before has left the file changed.
        fixtures::WritePlainPdf(source, 3);
        const std::string bytes = fixtures::ReadBytes(source);
        JobOptions options;
        // The hook leaves the writer alone and uses the moment: the job has the source open and
        // has not yet written the copy. The references it holds last until the end of the round,
        // after the job has returned.
        options.adjustWriterForTests = [&](QPDF&, QPDFWriter&) {
            // The cut takes away data that are still to be read. The added comment line leaves
            // every earlier byte in place, so the source could still be read without an error, and
            // the change itself has to be noticed.
            fixtures::WriteBytes(source, cut ? bytes.substr(0, bytes.size() / 2) : bytes + "% more\n");
        };
        const JobResult result = RunProtectionJobUtf8(Settings(Aes_128), source.u8string(), target.u8string(),
                                                      Secret("pw"), options);
        EXPECT_EQ(result.kind, JobOutcome::SourceChanged) << DialogMessage(result);
        // No round may leave a target, so the second one also starts without a file there.
        EXPECT_FALSE(fs::exists(target));
    }
}

}  // namespace
