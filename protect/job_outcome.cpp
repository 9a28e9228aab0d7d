#include "protect/job_outcome.h"

#include <cstdio>
#include <initializer_list>

#include "protect/failure_message.h"
#include "protect/password_rules.h"
#include "protect/protect_job.h"
#include "protect/protection_settings.h"

const char kSourceHasNoPagesMessage[] = "Error: The source PDF file has no pages. Nothing was written.";
const char kCopyFailedCheckMessage[] = "Error: The written copy did not open as intended";

namespace {

// The encryptions as the Settings dialog's list names them.
const char* EncryptionListName(int32_t encryptionType) {
    switch (encryptionType) {
        case Rc4_128: return "RC4 128-bit";
        case Aes_256: return "AES 256-bit";
        default: return "AES 128-bit";
    }
}

// A character as the message shows it: as typed, but a control character,
// which has no picture and would act on a terminal, by its code.
std::string ShownCharacter(const std::string& character) {
    const unsigned char first = character.empty() ? 0 : static_cast<unsigned char>(character[0]);
    unsigned code = first;
    if (first == 0xC2 && character.size() == 2) code = static_cast<unsigned char>(character[1]);
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", code);
        return text;
    }
    return character;
}

// `format` with its "%s" marks replaced by `inserts` in order; an insert
// is never searched for marks.
std::string Insert(const char* format, std::initializer_list<std::string> inserts) {
    std::string text = format;
    std::string::size_type from = 0;
    for (const std::string& insert : inserts) {
        const std::string::size_type at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, insert);
        from = at + insert.size();
    }
    return text;
}

}  // namespace

std::string PasswordNotEncodableMessage(const std::string& character, int32_t encryptionType) {
    const std::string name = EncryptionListName(encryptionType);
    if (character.empty()) return Insert(kPasswordTooLongMessage, {std::to_string(kAes256PasswordBytes), name});
    return Insert(kPasswordNotEncodableMessage, {ShownCharacter(character), name});
}

std::string DamagedSourceMessage(std::size_t readable, std::size_t declared) {
    const std::string start = "Error: The source PDF file is damaged: ";
    const std::string end = " Nothing was written.";
    if (readable == 0) return start + "none of its pages could be read." + end;
    return start + "only " + std::to_string(readable) + " of its " + std::to_string(declared) +
           " pages could be read." + end;
}

std::string DialogMessage(const JobResult& result) {
    switch (result.kind) {
        case JobOutcome::Protected:
            return std::string();
        case JobOutcome::SourceMissing:
            return kSourceNotFoundMessage;
        case JobOutcome::SourceNotAFile:
            return kSourceNotAFileMessage;
        case JobOutcome::SourceUnreadable:
            return "Error: " + result.path + ": " + result.detail;
        case JobOutcome::SourceDamaged:
            return DamagedSourceMessage(result.readablePages, result.declaredPages);
        case JobOutcome::SourceHasNoPages:
            return kSourceHasNoPagesMessage;
        case JobOutcome::AlreadyProtected:
            return kAlreadyProtectedMessage;
        case JobOutcome::SignedDeclined:
        case JobOutcome::SignedRefused:
            return kSignedSourceMessage;
        case JobOutcome::SameFile:
            return kSameFileMessage;
        case JobOutcome::PasswordNotEncodable:
            return PasswordNotEncodableMessage(result.detail, result.encryptionType);
        case JobOutcome::TargetExists:
            return kTargetExistsMessage;
        case JobOutcome::TargetNotRegularFile:
            return TargetNotRegularFileMessage(result.path);
        // A target the job cannot create or replace: the user checks whether
        // another program holds it, or the folder and its rights.
        case JobOutcome::TargetFolderMissing:
        case JobOutcome::TargetNotWritable:
            return kTargetNotWritableMessage;
        case JobOutcome::WriteFailed:
            return "Error: writing to " + result.path + ": " + result.detail;
        case JobOutcome::CopyKeptAside:
            return "Error: " + result.detail + ". The protected copy is kept as " + result.keptPath + ".";
        case JobOutcome::CopyFailedCheck:
            return std::string(kCopyFailedCheckMessage) + ": " + result.detail + ". Nothing was put at the target.";
        // The library's own words, as they came (a source that is no PDF
        // included: the dialog keeps the library's text for it).
        case JobOutcome::SourceNotPdf:
        case JobOutcome::LibraryError:
            break;
    }
    return "Error: " + result.detail;
}
