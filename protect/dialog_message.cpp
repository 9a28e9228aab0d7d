/*
 * Builds the text of the dialog's failure box from a JobResult. DialogMessage picks a sentence by
 * the result's kind: a fixed one, or one put together from the path, detail, page counts or kept
 * path. WriteFailureBoxText sets that sentence into kFailureFormat in the caller's buffer. The
 * marks in the fixed sentences are filled by Insert or FormatWithCutInsert, so a mark added to one
 * needs a matching insert where it is filled.
 */
#include "protect/dialog_message.h"

#include <initializer_list>
#include <vector>

#include "protect/password_rules.h"
#include "text/bounded_text.h"

// Constants at namespace scope are private to their file unless declared extern first. The
// included header's declarations give these external linkage, so a new message needs one there
// before other files can use it.
const char kSourceNotFoundMessage[] = "Error: Source PDF file is not found. Please check file or folder path.";
const char kSourceNotAFileMessage[] =
    "Error: The source is not a PDF file but a folder or a device. Please check file or folder path.";
const char kSourceHasNoPagesMessage[] = "Error: The source PDF file has no pages. Nothing was written.";
const char kAlreadyProtectedMessage[] = "Error: This PDF file is already protected with password.";
const char kSignedSourceMessage[] =
    "Error: This PDF file is digitally signed. A protected copy would show its signatures as invalid.";
const char kSameFileMessage[] =
    "Error: Source and target are the same file. Please specify a different name for the target file.";
// The escapes are the UTF-8 bytes of curly quotation marks; a hex digit placed directly after one
// would be read as part of it. Insert fills the marks from left to right: the character, then the
// encryption's name.
const char kPasswordNotEncodableMessage[] =
    "Error: This password has the character \xE2\x80\x9C%s\xE2\x80\x9D, which some PDF readers cannot send with %s "
    "encryption. Please choose a different password.";
const char kPasswordTooLongMessage[] =
    "Error: This password is longer than the %s bytes that some PDF readers can send with %s encryption. Please "
    "choose a shorter password.";
const char kTargetExistsMessage[] = "Error: A file is at the target already; it was left as it was.";
const char kTargetNotRegularFileMessage[] =
    "Error: The target %s is not a regular file but a device, a pipe or a socket. Please specify a different "
    "file name.";
const char kTargetNotWritableMessage[] =
    "Error: Unable to create Target file. Please check if file is not opened by another "
    "application or check file/folder write permissions.";
// Has no full stop, since DialogMessage goes on with a colon and what the check found.
const char kCopyFailedCheckMessage[] = "Error: The written copy did not open as intended";
const char kSourceChangedMessage[] =
    "Error: The source changed while it was read. Protect it again when no other program writes it.";

const char kShortSuccessMessage[] =
    "Congratulations!!! Successfully protected PDF file with password and restrictions.";
const char kUpgradeQuestion[] =
    "Do you want to get the PRO version for folder operations, command-line, automation & more?";
const char kPdfANoLongerMessage[] =
    "The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A.";
const char kPdfAMayStillClaimMessage[] =
    "The source's metadata names PDF/A but could not be read, so the protected copy may still claim PDF/A, "
    "which does not allow encryption.";
const char kSignedSourceQuestion[] =
    "This PDF file is digitally signed. A protected copy will show its signatures as invalid. "
    "Protect it anyway?";
const char kFailureFormat[] = "Unable to password protect PDF file.\n\n%s";

std::string TargetNotRegularFileMessage(const std::string& target) {
    // sizeof counts the whole array with its closing zero, and the path replaces the two-byte
    // mark, so the path fits uncut with two bytes to spare: a 10-byte path needs sizeof + 8 bytes
    // and gets sizeof + 10.
    std::vector<char> buffer(sizeof kTargetNotRegularFileMessage + target.size());
    FormatWithCutInsert(kTargetNotRegularFileMessage, target.c_str(), buffer.data(), buffer.size());
    return buffer.data();
}

std::string DamagedSourceMessage(std::size_t readable, std::size_t declared) {
    const std::string start = "Error: The source PDF file is damaged: ";
    const std::string end = " Nothing was written.";
    if (readable == 0) return start + "none of its pages could be read." + end;
    return start + "only " + std::to_string(readable) + " of its " + std::to_string(declared) +
           " pages could be read." + end;
}

namespace {

// `format` with its "%s" marks replaced by `inserts` in order; an insert
// is never searched for marks.
std::string Insert(const char* format, std::initializer_list<std::string> inserts) {
    std::string text = format;
    std::string::size_type from = 0;
    for (const std::string& insert : inserts) {
        const std::string::size_type at = text.find("%s", from);
        // Surplus inserts are dropped; marks left without an insert stay in the text.
        if (at == std::string::npos) break;
        text.replace(at, 2, insert);
        // Steps past the insert just placed. In "A %s B %s" with a first insert of "%s", at is 2
        // and from becomes 4, so the second insert goes to the mark at 7.
        from = at + insert.size();
    }
    return text;
}

}  // namespace

std::string PasswordNotEncodableMessage(const std::string& character, int32_t encryptionType) {
    const std::string name = EncryptionListName(encryptionType);
    // Each list follows the order of the marks in its own message: the limit or the character
    // first, the name second. Swapped, it would still compile but read wrongly.
    if (character.empty()) return Insert(kPasswordTooLongMessage, {std::to_string(kAes256PasswordBytes), name});
    return Insert(kPasswordNotEncodableMessage, {ShownPasswordCharacter(character), name});
}

std::string DialogMessage(const JobResult& result) {
    // There is no default label, so a compiler that checks switches over enums can report a kind
    // added without a case; at run time such a kind would get the closing line's text.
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
        case JobOutcome::SourceChanged:
            return kSourceChangedMessage;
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

// The string DialogMessage returns lives until the call ends, so its c_str() stays valid while it
// is copied. Meant for failures: for Protected the insert is empty, yet the box would still say
// that protecting failed.
void WriteFailureBoxText(const JobResult& result, char* text, std::size_t size) {
    FormatWithCutInsert(kFailureFormat, DialogMessage(result).c_str(), text, size);
}
