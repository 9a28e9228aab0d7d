#include "protect/protect_job.h"

#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include "protect/buffered_file_source.h"
#include "protect/failure_message.h"
#include "protect/platform_files.h"
#include "protect/random_text.h"
#include "protect/system_crypto.h"

const char kPasswordNotEncodableMessage[] =
    "Error: This password has characters that RC4 128-bit and AES 128-bit encryption cannot "
    "hold. Please choose AES 256-bit or a different password.";

namespace {

constexpr std::size_t kRandomOwnerPasswordLength = 40;
constexpr std::size_t kAes256PasswordBytes = 127;  // readers use no more than these

bool IsAscii(const char* text) {
    for (; *text; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80) return false;
    }
    return true;
}

// Removes the file it holds when it goes out of scope, unless released.
class TempFileGuard {
public:
    explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
    ~TempFileGuard() {
        if (!path_.empty()) RemoveFileQuietly(path_);
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    void Release() { path_.clear(); }

private:
    std::string path_;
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

}  // namespace

ProtectionSettings DefaultProtectionSettings() {
    ProtectionSettings settings{};
    settings.encryptionType = Aes_128;
    return settings;
}

std::string ChooseOwnerPassword(const ProtectionSettings& settings, const char* userPassword) {
    if (settings.permissionPassword[0] != '\0') {
        return std::string(settings.permissionPassword,
                           strnlen(settings.permissionPassword, sizeof settings.permissionPassword));
    }
    if (settings.preventPrinting || settings.preventCopying || settings.preventEditing) {
        return RandomText(kRandomOwnerPasswordLength);
    }
    return userPassword;
}

bool EncodePassword(const char* ansiPassword, bool aes256, std::string& encoded) {
    const bool ascii = IsAscii(ansiPassword);
    std::string utf8 = ansiPassword;
    if (!ascii && !AnsiToUtf8(ansiPassword, utf8)) return false;
    if (aes256) {
        encoded = utf8.substr(0, kAes256PasswordBytes);
        return true;
    }
    if (ascii) {
        encoded = utf8;
        return true;
    }
    return QUtil::utf8_to_pdf_doc(utf8, encoded, '?');
}

int RunProtectionJob(const ProtectionSettings settings, const char* source, const char* target,
                     const char* userPassword, char* message) {
    UseSystemCrypto();
    const bool preventPrinting = settings.preventPrinting != 0;
    const bool preventCopying = settings.preventCopying != 0;
    const bool preventEditing = settings.preventEditing != 0;

    std::string sourcePath;
    std::string targetPath;
    if (!AnsiToUtf8(source, sourcePath)) {
        CopyText(message, kMessageSize, kSourceNotFoundMessage);
        return 0;
    }
    if (!AnsiToUtf8(target, targetPath)) {
        CopyText(message, kMessageSize, kTargetNotWritableMessage);
        return 0;
    }

    std::string tempPath;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processInputSource(std::make_shared<BufferedFileSource>(sourcePath), nullptr);
        // A source that opens without a password may still carry its author's
        // restrictions; re-encrypting it would silently drop them.
        if (pdf.isEncrypted()) {
            CopyText(message, kMessageSize, kAlreadyProtectedMessage);
            return 0;
        }

        const bool aes256 = settings.encryptionType == Aes_256;
        std::string user;
        std::string owner;
        if (!EncodePassword(userPassword, aes256, user) ||
            !EncodePassword(ChooseOwnerPassword(settings, userPassword).c_str(), aes256, owner)) {
            CopyText(message, kMessageSize, kPasswordNotEncodableMessage);
            return 0;
        }

        // Written beside the target and moved over it only when complete, so a
        // failure never leaves a partial file or destroys the one that was there.
        std::FILE* output = CreateSiblingTempFile(targetPath, tempPath);
        if (output == nullptr) {
            CopyText(message, kMessageSize, kTargetNotWritableMessage);
            return 0;
        }
        TempFileGuard tempFile(tempPath);
        {
            // The writer closes the file when it is done or destroyed.
            QPDFWriter writer(pdf, tempPath.c_str(), output, /*close_file=*/true);
            const qpdf_r3_print_e print = preventPrinting ? qpdf_r3p_none : qpdf_r3p_full;
            const bool extraction = !preventCopying;
            const bool modification = !preventEditing;
            switch (settings.encryptionType) {
                case Rc4_128:
                    writer.setR4EncryptionParametersInsecure(
                        user.c_str(), owner.c_str(), extraction, extraction, extraction, modification,
                        modification, modification, print, /*encrypt_metadata=*/false, /*use_aes=*/false);
                    break;
                case Aes_256:
                    writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), extraction, extraction,
                                                     extraction, modification, modification, modification,
                                                     print, /*encrypt_metadata=*/true);
                    break;
                default:
                    writer.setR4EncryptionParametersInsecure(
                        user.c_str(), owner.c_str(), extraction, extraction, extraction, modification,
                        modification, modification, print, /*encrypt_metadata=*/true, /*use_aes=*/true);
                    break;
            }
            writer.write();
        }
        if (!ReplaceWithFile(tempPath, targetPath)) {
            CopyText(message, kMessageSize, kTargetNotWritableMessage);
            return 0;
        }
        tempFile.Release();
        return 1;
    } catch (const std::exception& e) {
        std::string text = LibraryText(e.what(), tempPath, targetPath);
        std::string shown;
        if (!Utf8ToAnsi(text, shown)) shown = text;
        WriteFailureMessage(shown.c_str(), message, kMessageSize);
        return 0;
    }
}
