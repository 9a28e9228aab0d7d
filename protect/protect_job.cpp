#include "protect/protect_job.h"

#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "protect/buffered_file_source.h"
#include "protect/failure_message.h"
#include "protect/platform_files.h"
#include "protect/random_text.h"
#include "protect/source_checks.h"
#include "protect/system_crypto.h"
#include "text/bounded_text.h"

const char kSourceNotAFileMessage[] =
    "Error: The source is not a PDF file but a folder or a device. Please check file or folder path.";
const char kSameFileMessage[] =
    "Error: Source and target are the same file. Please specify a different name for the target file.";
const char kTargetExistsMessage[] = "Error: A file is at the target already; it was left as it was.";
const char kTargetNotRegularFileMessage[] =
    "Error: The target %s is not a regular file but a device, a pipe or a socket. Please specify a different "
    "file name.";
const char kPasswordNotEncodableMessage[] =
    "Error: This password has characters that RC4 128-bit and AES 128-bit encryption cannot "
    "hold. Please choose AES 256-bit or a different password.";
const char kSignedSourceMessage[] =
    "Error: This PDF file is digitally signed. A protected copy would show its signatures as invalid.";
const char kSignedSourceQuestion[] =
    "This PDF file is digitally signed. A protected copy will show its signatures as invalid. "
    "Protect it anyway?";
const char kPdfANoLongerMessage[] =
    "The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A.";

namespace {

constexpr std::size_t kRandomOwnerPasswordLength = 40;
constexpr std::size_t kAes256PasswordBytes = 127;  // readers use no more than these
// Large writes: each one costs a system call, and under Wine much more.
constexpr std::size_t kOutputBufferSize = 1 << 20;

bool IsAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The writer's output: buffered, every write checked. It never throws: the
// library finishes pipelines from destructors, where an exception would end
// the process. The first failure is kept and everything after it dropped;
// the job asks for it once the writer is done.
class TempFileOutput : public Pipeline {
public:
    explicit TempFileOutput(SiblingTempFile& output) : Pipeline("output", nullptr), file(output) {
        buffer.reserve(kOutputBufferSize);
    }
    void write(unsigned char const* data, size_t size) override {
        if (buffer.size() + size > kOutputBufferSize) Flush();
        if (size >= kOutputBufferSize) {
            WriteThrough(data, size);
        } else if (error.empty()) {
            buffer.insert(buffer.end(), data, data + size);
        }
    }
    void finish() override { Flush(); }
    // The system's text of the failed write; empty when all went well.
    const std::string& Error() const { return error; }

private:
    void Flush() {
        if (!buffer.empty()) WriteThrough(buffer.data(), buffer.size());
        buffer.clear();
    }
    void WriteThrough(const unsigned char* data, size_t size) {
        if (!error.empty()) return;
        if (!file.Write(data, size, error) && error.empty()) error = "write failed";
    }

    SiblingTempFile& file;
    std::vector<unsigned char> buffer;
    std::string error;
};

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

std::string WriteFailureText(const std::string& target, const std::string& systemText) {
    return "Error: writing to " + target + ": " + systemText;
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

std::string DamagedSourceMessage(std::size_t readable, std::size_t declared) {
    const std::string start = "Error: The source PDF file is damaged: ";
    const std::string end = " Nothing was written.";
    if (readable == 0) return start + "none of its pages could be read." + end;
    return start + "only " + std::to_string(readable) + " of its " + std::to_string(declared) +
           " pages could be read." + end;
}

std::string TargetNotRegularFileMessage(const std::string& target) {
    std::vector<char> buffer(sizeof kTargetNotRegularFileMessage + target.size());
    FormatWithCutInsert(kTargetNotRegularFileMessage, target.c_str(), buffer.data(), buffer.size());
    return buffer.data();
}

ProtectionSettings DefaultProtectionSettings() {
    ProtectionSettings settings{};
    settings.encryptionType = Aes_128;
    return settings;
}

std::string ChooseOwnerPassword(const ProtectionSettings& settings, const std::string& userPassword) {
    if (settings.permissionPassword[0] != '\0') {
        return std::string(settings.permissionPassword,
                           strnlen(settings.permissionPassword, sizeof settings.permissionPassword));
    }
    if (settings.preventPrinting || settings.preventCopying || settings.preventEditing) {
        return RandomText(kRandomOwnerPasswordLength);
    }
    return userPassword;
}

bool EncodePassword(const std::string& utf8Password, bool aes256, std::string& encoded) {
    if (aes256) {
        encoded = utf8Password.substr(0, kAes256PasswordBytes);
        return true;
    }
    if (IsAscii(utf8Password)) {
        encoded = utf8Password;
        return true;
    }
    return QUtil::utf8_to_pdf_doc(utf8Password, encoded, '?');
}

namespace {

// The paths' checks made before anything is opened: a folder, a pipe or a
// device would make the reader fail obscurely or wait for ever. False with
// the message when one fails.
bool CheckPaths(const std::string& source, const std::string& target, std::string& message) {
    switch (InspectPath(source)) {
        case PathKind::Missing:
            message = kSourceNotFoundMessage;
            return false;
        case PathKind::Other:
            message = kSourceNotAFileMessage;
            return false;
        case PathKind::RegularFile:
            break;
    }
    // Written over, a device would take the copy (or, replaced by a file,
    // be lost to the system), and a pipe would block the job.
    if (IsSpecialFile(target)) {
        message = TargetNotRegularFileMessage(target);
        return false;
    }
    if (IsSameFile(source, target)) {
        message = kSameFileMessage;
        return false;
    }
    return true;
}

// The checks of the opened source, and the one change its kind asks for.
// False with the message when the source is not to be protected.
bool CheckSource(QPDF& pdf, const JobOptions& options, JobReport& found, std::string& message) {
    // A source that opens without a password may still carry its author's
    // restrictions; re-encrypting it would silently drop them.
    if (pdf.isEncrypted()) {
        message = kAlreadyProtectedMessage;
        return false;
    }
    // The library repairs what it can as it reads; a copy of what it
    // could not find would be a silently shortened document.
    const PageCounts pages = CountPages(pdf);
    if (LosesPages(pages)) {
        message = DamagedSourceMessage(pages.readable, pages.declared);
        return false;
    }
    if (IsDigitallySigned(pdf) && !options.invalidateSignatures) {
        const bool allowed = options.askSigned && options.askSigned();
        if (!allowed) {
            found.declined = static_cast<bool>(options.askSigned);
            message = kSignedSourceMessage;
            return false;
        }
    }
    // PDF/A forbids encryption: the copy does not claim what it is not.
    if (ClaimsPdfA(pdf)) {
        DropPdfAClaim(pdf);
        found.wasPdfA = true;
    }
    return true;
}

// The encryption of the chosen type with the restrictions of `settings`:
// copying withdraws extraction, accessibility and assembly together, editing
// every kind of modification.
void SetEncryption(QPDFWriter& writer, const ProtectionSettings& settings, const std::string& user,
                   const std::string& owner) {
    const qpdf_r3_print_e print = settings.preventPrinting != 0 ? qpdf_r3p_none : qpdf_r3p_full;
    const bool extraction = settings.preventCopying == 0;
    const bool modification = settings.preventEditing == 0;
    switch (settings.encryptionType) {
        case Rc4_128:
            writer.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), extraction, extraction, extraction,
                                                     modification, modification, modification, print,
                                                     /*encrypt_metadata=*/false, /*use_aes=*/false);
            break;
        case Aes_256:
            writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), extraction, extraction, extraction,
                                             modification, modification, modification, print,
                                             /*encrypt_metadata=*/true);
            break;
        default:
            writer.setR4EncryptionParametersInsecure(user.c_str(), owner.c_str(), extraction, extraction, extraction,
                                                     modification, modification, modification, print,
                                                     /*encrypt_metadata=*/true, /*use_aes=*/true);
            break;
    }
}

}  // namespace

int RunProtectionJobUtf8(const ProtectionSettings& settings, const std::string& source, const std::string& target,
                         const std::string& userPassword, std::string& message, const JobOptions& options,
                         JobReport* report) {
    JobReport unused;
    JobReport& found = report ? *report : unused;
    found = JobReport();
    PrepareLibrary();
    if (!CheckPaths(source, target, message)) return 0;
    const bool targetExisted = InspectPath(target) != PathKind::Missing;
    if (targetExisted && options.existingTarget == TargetRule::Keep) {
        message = kTargetExistsMessage;
        return 0;
    }
    std::string error;
    if (!WaitUntilReadable(source, error)) {
        message = "Error: " + source + ": " + error;
        return 0;
    }

    SiblingTempFile output;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(std::make_shared<BufferedFileSource>(source), nullptr);
        if (!CheckSource(pdf, options, found, message)) return 0;
        GiveRandomIdWhereMissing(pdf);

        const bool aes256 = settings.encryptionType == Aes_256;
        std::string user;
        std::string owner;
        if (!EncodePassword(userPassword, aes256, user) ||
            !EncodePassword(ChooseOwnerPassword(settings, userPassword), aes256, owner)) {
            message = kPasswordNotEncodableMessage;
            return 0;
        }

        // Written beside the target and moved over it only when all of it is on
        // the disk, so a failure never leaves a partial file or destroys the one
        // that was there.
        if (!output.Create(target, error)) {
            message = error.empty() ? kTargetNotWritableMessage : error;
            return 0;
        }
        {
            TempFileOutput pipeline(output);
            QPDFWriter writer(pdf);
            writer.setOutputPipeline(&pipeline);
            SetEncryption(writer, settings, user, owner);
            // Keeps fast web view: a reader can show the first page before the rest arrives.
            if (pdf.isLinearized()) writer.setLinearization(true);
            writer.write();
            if (!pipeline.Error().empty()) {
                message = WriteFailureText(target, pipeline.Error());
                return 0;
            }
        }
        if (!output.Commit(error)) {
            message = WriteFailureText(target, error);
            return 0;
        }
        // A target that was missing is taken only while it still is.
        switch (output.PlaceAtTarget(targetExisted && options.existingTarget == TargetRule::Replace, error)) {
            case Placement::Placed: {
                const std::vector<QPDFExc> warnings = pdf.getWarnings();
                found.warnings = warnings.size();
                if (!warnings.empty()) found.firstWarning = warnings.front().getMessageDetail();
                return 1;
            }
            case Placement::TargetExists:
                message = kTargetExistsMessage;
                return 0;
            case Placement::Failed:
                break;
        }
        message = error.empty() ? kTargetNotWritableMessage : error;
        return 0;
    } catch (const std::exception& e) {
        std::string text = LibraryText(e.what(), output.Path(), target);
        std::vector<char> buffer(kMessageSize * 4);
        WriteFailureMessage(e, text.c_str(), buffer.data(), buffer.size());
        message = buffer.data();
        return 0;
    }
}

int RunProtectionJob(const ProtectionSettings settings, const char* source, const char* target,
                     const char* userPassword, char* message, const JobOptions& options, JobReport* report) {
    std::string sourcePath, targetPath, password, permission;
    std::string result;
    ProtectionSettings utf8Settings = settings;
    utf8Settings.permissionPassword[sizeof utf8Settings.permissionPassword - 1] = '\0';
    if (!AnsiToUtf8(source, sourcePath)) {
        result = kSourceNotFoundMessage;
    } else if (!AnsiToUtf8(target, targetPath)) {
        result = kTargetNotWritableMessage;
    } else if (!AnsiToUtf8(userPassword, password) ||
               !AnsiToUtf8(utf8Settings.permissionPassword, permission) ||
               permission.size() >= sizeof utf8Settings.permissionPassword) {
        result = kPasswordNotEncodableMessage;
    } else {
        CopyText(utf8Settings.permissionPassword, sizeof utf8Settings.permissionPassword, permission.c_str());
        if (RunProtectionJobUtf8(utf8Settings, sourcePath, targetPath, password, result, options, report)) return 1;
    }
    std::string shown;
    if (!Utf8ToAnsi(result, shown)) shown = result;
    CopyText(message, kMessageSize, shown.c_str());
    return 0;
}
