#include "protect/protect_job.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "protect/buffered_file_source.h"
#include "protect/copy_check.h"
#include "protect/file_output.h"
#include "protect/library_failure.h"
#include "protect/password_rules.h"
#include "protect/platform_files.h"
#include "protect/policies.h"
#include "protect/program_heap.h"
#include "protect/random_text.h"
#include "protect/source_checks.h"
#include "protect/system_crypto.h"
#include "protect/system_path.h"

namespace {

constexpr std::size_t kRandomOwnerPasswordLength = 40;

// The library names the temporary file in its texts; the user knows the target.
std::string LibraryText(const char* what, const std::string& tempPath, const std::string& target) {
    std::string text = what ? what : "";
    if (!tempPath.empty()) {
        for (std::string::size_type at = text.find(tempPath); at != std::string::npos;
             at = text.find(tempPath, at + target.size())) {
            text.replace(at, tempPath.size(), target);
        }
    }
    return text;
}

// Once per process, before any job: the library's crypto, then its random
// source, which it sets up on first use without a lock (jobs on several
// threads would race there).
void PrepareLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        UseSystemCrypto();
        unsigned char warmUp[1];
        QUtil::initializeWithRandomBytes(warmUp, sizeof warmUp);
    });
}

// The first word of a file's ID goes into the key of the older encryptions.
// The library keeps the source's; for a source without one it would derive
// it from the time and the document's info only, so two such files protected
// in the same second with one password would share a key (and RC4 its key
// stream). A random first word keeps every key apart.
void GiveRandomIdWhereMissing(QPDF& pdf) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    if (trailer.hasKey("/ID")) return;
    unsigned char bytes[32];
    QUtil::initializeWithRandomBytes(bytes, sizeof bytes);
    QPDFObjectHandle id = QPDFObjectHandle::newArray();
    id.appendItem(QPDFObjectHandle::newString(std::string(reinterpret_cast<char*>(bytes), 16)));
    id.appendItem(QPDFObjectHandle::newString(std::string(reinterpret_cast<char*>(bytes) + 16, 16)));
    trailer.replaceKey("/ID", id);
}

}  // namespace

ProtectionSettings DefaultProtectionSettings() {
    ProtectionSettings settings{};
    settings.encryptionType = Aes_128;
    return settings;
}

ProtectionSettings CopySettings(const ProtectionSettings& settings) {
    ProtectionSettings copy{};
    copy.preventPrinting = settings.preventPrinting;
    copy.preventCopying = settings.preventCopying;
    copy.preventEditing = settings.preventEditing;
    copy.usePermissionPassword = settings.usePermissionPassword;
    copy.encryptionType = settings.encryptionType;
    copy.permissionPassword = settings.permissionPassword.Copy();
    return copy;
}

Secret ChooseOwnerPassword(const ProtectionSettings& settings, const Secret& userPassword) {
    if (!settings.permissionPassword.empty()) return settings.permissionPassword.Copy();
    if (settings.preventPrinting || settings.preventCopying || settings.preventEditing) {
        std::string random = RandomText(kRandomOwnerPasswordLength);
        Secret owner(random);
        WipeString(random);
        return owner;
    }
    return userPassword.Copy();
}

bool EncodePassword(const Secret& utf8Password, bool aes256, Secret& encoded) {
    if (CheckPasswordForReaders(utf8Password.view(), aes256 ? Aes_256 : Aes_128)) return false;
    if (aes256) {
        encoded.Assign(utf8Password.view());
        return true;
    }
    // Latin-1 characters only: one byte each, the same in PDFDocEncoding.
    const std::string_view utf8 = utf8Password.view();
    Secret bytes;
    bytes.Reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            bytes.PushBack(static_cast<char>(lead));
        } else {
            bytes.PushBack(static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[++at]) & 0x3F)));
        }
    }
    encoded = std::move(bytes);
    return true;
}

// The first password of the job that some reader cannot send as typed with
// the encryption the job writes, as the failure that names its character.
bool CheckPasswords(const ProtectionSettings& settings, EncryptionType encryption, const Secret& userPassword,
                    const std::string& source, JobResult& failure) {
    for (const Secret* password : {&userPassword, &settings.permissionPassword}) {
        const PasswordProblem problem = CheckPasswordForReaders(password->view(), encryption);
        if (problem) {
            failure = Failure(JobOutcome::PasswordNotEncodable, source, problem.character);
            failure.encryptionType = encryption;
            return false;
        }
    }
    return true;
}

namespace {

// The paths' checks made before anything is opened: a folder, a pipe or a
// device would make the reader fail obscurely or wait for ever. False with
// the failure when one fails.
bool CheckPaths(const std::string& source, const std::string& target, JobResult& failure) {
    switch (InspectPath(source)) {
        case PathKind::Missing:
            failure = Failure(JobOutcome::SourceMissing, source);
            return false;
        case PathKind::Folder:
        case PathKind::Other:
            failure = Failure(JobOutcome::SourceNotAFile, source);
            return false;
        case PathKind::RegularFile:
            break;
    }
    // Written over, a device would take the copy (or, replaced by a file,
    // be lost to the system), and a pipe would block the job.
    if (IsSpecialFile(target)) {
        failure = Failure(JobOutcome::TargetNotRegularFile, target);
        return false;
    }
    // A folder is never replaced, kept or not: no file is at the target.
    const PathKind targetKind = InspectPath(target);
    if (targetKind == PathKind::Folder || targetKind == PathKind::Other) {
        failure = Failure(JobOutcome::TargetNotWritable, target);
        if (targetKind == PathKind::Folder) failure.targetCause = TargetCause::FolderAtTarget;
        return false;
    }
    if (IsSameFile(source, target)) {
        failure = Failure(JobOutcome::SameFile, target);
        return false;
    }
    return true;
}

// The checks of the opened source, and the one change its kind asks for.
// False with the failure when the source is not to be protected; true with
// the pages readers show in `shown`.
bool CheckSource(QPDF& pdf, const std::shared_ptr<InputSource>& input, const std::string& source,
                 const JobOptions& options, JobReport& found, JobResult& failure, ReaderPages& shown) {
    // A source that opens without a password may still carry its author's
    // restrictions; re-encrypting it would silently drop them.
    if (pdf.isEncrypted()) {
        failure = Failure(JobOutcome::AlreadyProtected, source);
        return false;
    }
    // The pages as readers find them, walked before the library's own walk
    // would repair the tree its way. The library may rebuild the
    // cross-reference table only when it meets the pages, and a rebuilt
    // table may hold the root of an older revision than the one readers show.
    shown = ReadPagesAsReaders(pdf.getRoot());
    const bool rebuilt = WasRebuilt(pdf);
    // Readers take the root the last trailer names: so does the copy. The
    // older root is still looked at for signatures.
    const QPDFObjectHandle older = pdf.getRoot();
    const QPDFObjectHandle newer = rebuilt ? NewerCatalog(pdf, input) : QPDFObjectHandle();
    if (newer.isInitialized()) {
        pdf.getTrailer().replaceKey("/Root", newer);
        shown = ReadPagesAsReaders(newer);
    }
    const PageCounts pages = CountPages(shown);
    // A whole file that says it has no page: there is nothing to protect,
    // and readers refuse to show it.
    if (pages.readable == 0 && pages.emptyTree && pdf.numWarnings() == 0) {
        failure = Failure(JobOutcome::SourceHasNoPages, source);
        return false;
    }
    if (LosesPages(pages)) {
        failure = Failure(JobOutcome::SourceDamaged, source);
        failure.readablePages = pages.readable;
        failure.declaredPages = pages.declared;
        failure.damagedPages = pages.disputed;
        return false;
    }
    // Another reader's rebuild of the table may take other definitions of
    // the tree's objects, and show other pages.
    if (rebuilt) {
        std::vector<std::size_t> elsewhere = PagesRebuiltElsewhere(pdf, input, shown);
        if (!elsewhere.empty()) {
            failure = Failure(JobOutcome::SourceDamaged, source);
            failure.readablePages = pages.readable - std::min(pages.readable, elsewhere.size());
            failure.declaredPages = pages.declared;
            failure.damagedPages = std::move(elsewhere);
            return false;
        }
    }
    // Linearizing walks the tree the library's way: it must find the same
    // pages. Elsewhere the library writes the tree as it stands.
    if (pdf.isLinearized()) {
        SettleTreeForLibrary(pdf.getRoot());
        std::size_t different = 1;
        try {
            different = FirstDifferentPage(shown.pages, pdf.getAllPages());
        } catch (const std::exception&) {
            // A tree the library cannot walk differs from its first page.
        }
        if (different != 0) {
            failure = Failure(JobOutcome::SourceDamaged, source);
            failure.readablePages = pages.readable - 1;
            failure.declaredPages = pages.declared;
            failure.damagedPages = {different};
            return false;
        }
    }
    const bool signedSource = IsDigitallySigned(pdf, shown.pages, newer.isInitialized() ? older : QPDFObjectHandle()) ||
                              (rebuilt && SignedInObjectStreams(pdf));
    if (signedSource && !options.invalidateSignatures) {
        const bool allowed = options.askSigned && options.askSigned();
        if (!allowed) {
            failure = Failure(options.askSigned ? JobOutcome::SignedDeclined : JobOutcome::SignedRefused, source);
            return false;
        }
    }
    // PDF/A forbids encryption: the copy does not claim what it is not.
    switch (RemovePdfAClaim(pdf)) {
        case PdfAClaim::Removed:
            found.wasPdfA = true;
            break;
        case PdfAClaim::Unreadable:
            found.mayStillClaimPdfA = true;
            break;
        case PdfAClaim::None:
            break;
    }
    return true;
}

// True when the file starts as a PDF does: "%PDF-" within its first 1024
// bytes, where readers look for it.
bool HasPdfHeader(InputSource& input) {
    try {
        char head[1024];
        input.seek(0, SEEK_SET);
        const std::size_t n = input.read(head, sizeof head);
        return std::string(head, n).find("%PDF-") != std::string::npos;
    } catch (const std::exception&) {
        return false;
    }
}

// The written copy as the library reads it: through the handle that holds
// the temporary file, under the target's name.
std::shared_ptr<InputSource> WrittenCopy(SiblingTempFile& output, const std::string& target) {
    auto readAt = [&output, target](qpdf_offset_t offset, char* buffer, size_t length) {
        std::size_t read = 0;
        std::string error;
        if (!output.ReadAt(static_cast<std::uint64_t>(offset), reinterpret_cast<unsigned char*>(buffer), length, read,
                           error)) {
            throw std::runtime_error("reading " + target + " back: " + error);
        }
        return read;
    };
    return std::make_shared<BufferedFileSource>(target, readAt, static_cast<qpdf_offset_t>(output.Size()));
}

// True when the folder that is to hold `target` exists.
bool TargetFolderExists(const std::string& target) {
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::u8path(SystemPath(target)).parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, ignored);
}

// A target the job could not create or replace: its missing folder, a
// folder that took no new file, a folder that took the target's name
// meanwhile, or the system's words when it gave any.
JobResult TargetFailure(const std::string& target, const std::string& systemText, bool folderRefused = false) {
    if (!TargetFolderExists(target)) return Failure(JobOutcome::TargetFolderMissing, target);
    JobResult failure = Failure(JobOutcome::TargetNotWritable, target, systemText);
    if (folderRefused) {
        failure.targetCause = TargetCause::ReadOnlyFolder;
    } else if (InspectPath(target) == PathKind::Folder) {
        failure.targetCause = TargetCause::FolderAtTarget;
    }
    return failure;
}

// The encryption of the chosen type with the restrictions of `settings`:
// copying withdraws extraction, accessibility and assembly together, editing
// every kind of modification.
void SetEncryption(QPDFWriter& writer, const ProtectionSettings& settings, EncryptionType encryption,
                   const Secret& user, const Secret& owner) {
    const qpdf_r3_print_e print = settings.preventPrinting != 0 ? qpdf_r3p_none : qpdf_r3p_full;
    const bool extraction = settings.preventCopying == 0;
    const bool modification = settings.preventEditing == 0;
    switch (encryption) {
        // The metadata is encrypted too, which revision 4 allows: in clear,
        // the title, author and keywords of a protected file could be read
        // without its password, and readers that decrypt it anyway show garbage.
        case Rc4_128:
            writer.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), extraction, extraction, extraction,
                                                     modification, modification, modification, print,
                                                     /*encrypt_metadata=*/true, /*use_aes=*/false);
            break;
        case Aes_256:
            writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), extraction, extraction, extraction,
                                             modification, modification, modification, print,
                                             /*encrypt_metadata=*/true);
            break;
        case Aes_128:
            writer.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), extraction, extraction, extraction,
                                                     modification, modification, modification, print,
                                                     /*encrypt_metadata=*/true, /*use_aes=*/true);
            break;
    }
}

}  // namespace

JobResult RunProtectionJobUtf8(const ProtectionSettings& settings, const std::string& source, const std::string& target,
                               const Secret& userPassword, const JobOptions& options, JobReport* report) {
    JobReport unused;
    JobReport& found = report ? *report : unused;
    found = JobReport();
    PrepareLibrary();
    JobResult failure;
    if (!CheckPaths(source, target, failure)) return failure;
    // The stored type as the job takes it, raised to the administrator's minimum.
    const EncryptionType encryption = EncryptionAtLeast(
        settings.encryptionType,
        options.minimumEncryption ? *options.minimumEncryption : ReadPolicies().minimumEncryption);
    if (!CheckPasswords(settings, encryption, userPassword, source, failure)) return failure;
    const bool targetExisted = InspectPath(target) != PathKind::Missing;
    if (targetExisted && options.existingTarget == TargetRule::Keep) return Failure(JobOutcome::TargetExists, target);
    std::string error;
    if (!WaitUntilReadable(source, error)) return Failure(JobOutcome::SourceUnreadable, source, error);

    std::shared_ptr<InputSource> input;
    std::shared_ptr<BufferedFileSource> sourceFile;
    try {
        sourceFile = std::make_shared<BufferedFileSource>(source);
        input = sourceFile;
    } catch (const QPDFSystemError& e) {
        if (e.getErrno() == ENOENT) return Failure(JobOutcome::SourceMissing, source);
        return Failure(JobOutcome::SourceUnreadable, source, std::generic_category().message(e.getErrno()));
    } catch (const std::exception& e) {
        return Failure(JobOutcome::SourceUnreadable, source, e.what());
    }

    SiblingTempFile output;
    try {
        auto document = std::make_unique<QPDF>();
        QPDF& pdf = *document;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(input, nullptr);
        ReaderPages shown;
        if (!CheckSource(pdf, input, source, options, found, failure, shown)) {
            return sourceFile->Changed() ? Failure(JobOutcome::SourceChanged, source) : failure;
        }
        GiveRandomIdWhereMissing(pdf);
        // The writer gives the copy's trailer a /Size only where the source's
        // has one, and without it readers must rebuild the copy's table.
        if (!pdf.getTrailer().hasKey("/Size")) pdf.getTrailer().replaceKey("/Size", QPDFObjectHandle::newInteger(0));

        const bool aes256 = encryption == Aes_256;
        Secret user;
        Secret owner;
        // The passwords passed their check: they encode.
        if (!EncodePassword(userPassword, aes256, user) ||
            !EncodePassword(ChooseOwnerPassword(settings, userPassword), aes256, owner)) {
            return Failure(JobOutcome::PasswordNotEncodable, source);
        }

        // Written beside the target and moved over it only when all of it is on
        // the disk, so a failure never leaves a partial file or destroys the one
        // that was there.
        if (!output.Create(target, error)) return TargetFailure(target, error, output.FolderRefused());
        {
            FileOutput pipeline(output);
            QPDFWriter writer(pdf);
            writer.setOutputPipeline(&pipeline);
            SetEncryption(writer, settings, encryption, user, owner);
            // Keeps fast web view: a reader can show the first page before the rest arrives.
            if (pdf.isLinearized()) writer.setLinearization(true);
            if (options.adjustWriterForTests) options.adjustWriterForTests(pdf, writer);
            writer.write();
            const std::string& failure = pipeline.Drain();
            if (!failure.empty()) return Failure(JobOutcome::WriteFailed, target, failure);
        }
        // The disk takes its time with the data (a large copy's most of a
        // second): meanwhile the check reads the copy, which the system
        // holds in memory. Its failure comes first, as if it ran alone.
        std::string commitError;
        std::future<bool> committed = std::async(std::launch::async,
                                                 [&output, &commitError] { return output.Commit(commitError); });
        auto commitFailed = [&] { return !committed.get(); };
        // What the check needs of the source, and its warnings, before it is
        // let go: the check's reading then reuses its memory.
        const SourcePages sourcePages = ReadSourcePages(pdf, shown.pages);
        const std::vector<QPDFExc> warnings = pdf.getWarnings();
        document.reset();
        // The check reads a large copy on threads of their own.
        ReleaseFreedMemory();
        // Everything of the source has been read: a copy of a file that
        // another program changed meanwhile may hold parts of two versions.
        if (sourceFile->Changed()) {
            if (commitFailed()) return Failure(JobOutcome::WriteFailed, target, commitError);
            return Failure(JobOutcome::SourceChanged, source);
        }
        // Read back and opened as a reader opens it before it takes the
        // target's place: a copy that does not open as asked is worse than none.
        const std::string differs = CheckProtectedCopy([&output, &target] { return WrittenCopy(output, target); },
                                                       sourcePages, settings, encryption, userPassword);
        if (commitFailed()) return Failure(JobOutcome::WriteFailed, target, commitError);
        if (!differs.empty()) return Failure(JobOutcome::CopyFailedCheck, target, differs);
        // A target that was missing is taken only while it still is.
        switch (output.PlaceAtTarget(targetExisted && options.existingTarget == TargetRule::Replace, error)) {
            case Placement::Placed:
                found.warnings = warnings.size();
                if (!warnings.empty()) found.firstWarning = warnings.front().getMessageDetail();
                return JobResult();
            case Placement::TargetExists:
                return Failure(JobOutcome::TargetExists, target);
            case Placement::KeptAside: {
                JobResult kept = Failure(JobOutcome::CopyKeptAside, target, error);
                kept.keptPath = output.Path();
                return kept;
            }
            case Placement::Failed:
                break;
        }
        return TargetFailure(target, error);
    } catch (const std::exception& e) {
        if (sourceFile && sourceFile->Changed()) return Failure(JobOutcome::SourceChanged, source);
        const std::string text = LibraryText(e.what(), output.Path(), target);
        JobOutcome kind = KindOfLibraryFailure(e, text.c_str());
        // The library's words on a file that is no PDF at all say little.
        if (kind == JobOutcome::LibraryError && !HasPdfHeader(*input)) kind = JobOutcome::SourceNotPdf;
        const bool aboutTarget = kind == JobOutcome::TargetNotWritable;
        return Failure(kind, aboutTarget ? target : source, text);
    }
}
