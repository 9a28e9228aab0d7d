/*
 * Puts the outcome of a protection job into words for the terminal. CliFailureText adds the path
 * to what OutcomeText says of the result, and JobWarnings does the wording for a job that
 * succeeded with reservations. Both return raw text, in which paths and system messages may hold
 * control characters. Escaping happens in CliErrorLine and CliWarningLine, so text has to pass
 * through one of them before it is printed.
 */
#include "cli/outcome_text.h"

#include <string_view>

#include "protect/password_rules.h"
#include "text/utf8.h"

namespace {

const char kSignedSourceText[] =
    "This PDF file is digitally signed. A protected copy would show its signatures as invalid.";

// A sentence of the system's words: "Permission denied" or "Access is denied.".
std::string Sentence(const std::string& text) {
    // Empty text stays empty, so that a missing reason does not turn into a lone full stop.
    if (text.empty() || text.back() == '.') return text;
    return text + ".";
}

// The damaged source's pages that readers show differently, up to ten of
// them: "; PDF readers disagree on pages 2, 5" ("" for none).
std::string DisputedPagesText(const std::vector<std::size_t>& pages) {
    // The text starts with "; " and has no full stop, because DamagedSourceText puts it in the
    // middle of a sentence and closes that itself.
    if (pages.empty()) return std::string();
    std::string text = pages.size() == 1 ? "; PDF readers disagree on page " : "; PDF readers disagree on pages ";
    for (std::size_t i = 0; i < pages.size() && i < 10; ++i) text += (i ? ", " : "") + std::to_string(pages[i]);
    // With 12 pages the loop lists the first ten and this adds " and 2 more".
    if (pages.size() > 10) text += " and " + std::to_string(pages.size() - 10) + " more";
    return text;
}

// With 3 readable pages of 5 and damaged pages 2 and 5, the result ends "only 3 of its 5 pages
// could be read; PDF readers disagree on pages 2, 5. Nothing was written."
std::string DamagedSourceText(const JobResult& result) {
    const std::string start = "The source PDF file is damaged: ";
    const std::string end = DisputedPagesText(result.damagedPages) + ". Nothing was written.";
    if (result.readablePages == 0) return start + "none of its pages could be read" + end;
    return start + "only " + std::to_string(result.readablePages) + " of its " + std::to_string(result.declaredPages) +
           " pages could be read" + end;
}

// What happened, without the path it happened to.
std::string OutcomeText(const JobResult& result) {
    // A case either returns its own text or breaks out to the last line, which shows the detail
    // alone. A new kind without a case would end there too.
    switch (result.kind) {
        case JobOutcome::Protected:
            return std::string();
        case JobOutcome::SourceMissing:
            return "The source PDF file is not found.";
        case JobOutcome::SourceNotAFile:
            return "The source is not a PDF file but a folder or a device. Please check file or folder path.";
        case JobOutcome::SourceUnreadable:
            return "The source cannot be read: " + Sentence(result.detail);
        case JobOutcome::SourceNotPdf:
            return "The source is not a PDF file.";
        case JobOutcome::SourceDamaged:
            return DamagedSourceText(result);
        case JobOutcome::SourceHasNoPages:
            return "The source PDF file has no pages. Nothing was written.";
        case JobOutcome::AlreadyProtected:
            return "This PDF file is already protected with password.";
        case JobOutcome::SignedDeclined:
            return kSignedSourceText;
        // Differs from SignedDeclined only in naming the option that lets the job go ahead.
        case JobOutcome::SignedRefused:
            return std::string(kSignedSourceText) + " Give --invalidate-signatures to protect it anyway.";
        case JobOutcome::SameFile:
            return "Source and target are the same file. Please specify a different name for the target file.";
        case JobOutcome::PasswordNotEncodable:
            // The detail decides between two reasons: empty means the password is too long,
            // otherwise it holds the character that cannot be sent.
            if (result.detail.empty()) {
                return "This password is longer than the " + std::to_string(kAes256PasswordBytes) +
                       " bytes that some PDF readers can send with " + EncryptionListName(result.encryptionType) +
                       " encryption. Please choose a shorter password.";
            }
            // The byte escapes are the UTF-8 forms of the curly quotation marks U+201C and U+201D
            // around the character.
            return "This password has the character \xE2\x80\x9C" + ShownPasswordCharacter(result.detail) +
                   "\xE2\x80\x9D, which some PDF readers cannot send with " +
                   EncryptionListName(result.encryptionType) + " encryption. Please choose a different password.";
        case JobOutcome::TargetExists:
            return "A file is at the target already; it was left as it was. Give --overwrite to replace it.";
        case JobOutcome::TargetNotRegularFile:
            return "The target is not a regular file but a device, a pipe or a socket.";
        case JobOutcome::TargetFolderMissing:
            return "The target's folder does not exist.";
        case JobOutcome::TargetNotWritable:
            switch (result.targetCause) {
                case TargetCause::ReadOnlyFolder:
                    return "The target cannot be created or replaced: the folder is read-only.";
                case TargetCause::FolderAtTarget:
                    return "The target cannot be created or replaced: a folder has this name.";
                case TargetCause::Unknown:
                    // Leaves the inner switch only; the general text below it then gives the
                    // system's reason, if there is one.
                    break;
            }
            return "The target cannot be created or replaced" +
                   (result.detail.empty() ? std::string(".") : ": " + Sentence(result.detail));
        case JobOutcome::WriteFailed:
            return "Writing the protected copy failed: " + Sentence(result.detail) + " The target was left as it was.";
        case JobOutcome::CopyKeptAside:
            // The detail is used without Sentence, since the full stop is part of the text that
            // follows it.
            return result.detail + ". The protected copy is kept as " + result.keptPath + ".";
        case JobOutcome::CopyFailedCheck:
            return "The written copy did not open as intended: " + result.detail + ". Nothing was put at the target.";
        case JobOutcome::SourceChanged:
            return "The source changed while it was read. Protect it again when no other program writes it.";
        case JobOutcome::LibraryError:
            break;
    }
    return Sentence(result.detail);
}

}  // namespace

// Walks the text one character at a time. ASCII is handled by value; anything else is taken as a
// UTF-8 sequence whose length comes from its first byte, and is copied only if that whole sequence
// is valid.
std::string EscapeControlCharacters(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    auto hex = [](std::string& out, const char* prefix, unsigned char code) {
        out += prefix;
        // Writes two lowercase hex digits, the high half first: 0x1B after the prefix "\x" gives
        // "\x1b".
        out += kHex[code >> 4];
        out += kHex[code & 0xF];
    };
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // Must be unsigned: where char is signed, a byte such as 0x9B would be negative, pass the
        // test for ASCII below and be taken for a control code under 0x20.
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (c == '\r') {
                shown += "\\r";
            } else if (c == '\n') {
                shown += "\\n";
            } else if (c == '\t') {
                shown += "\\t";
            } else if (c < 0x20 || c == 0x7F) {
                hex(shown, "\\x", c);
            } else {
                shown += static_cast<char>(c);
            }
            ++at;
            continue;
        }
        // Only a first guess at the length: a stray continuation byte such as 0x9B also gets 2
        // here and is turned down by the check below. Near the end of the text substr returns
        // fewer bytes, which the size test catches.
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        const std::string_view character = std::string_view(text).substr(at, length);
        if (character.size() < length || !IsUtf8(character)) {
            // A byte of no character: an 8-bit terminal may take 0x9B for a control.
            hex(shown, "\\x", c);
            // Moves on by one byte, not by the guessed length, so that a good character after the
            // bad byte is kept: 0x9B followed by "A" gives "\x9bA".
            ++at;
        } else if (c == 0xC2 && static_cast<unsigned char>(character[1]) <= 0x9F) {
            hex(shown, "\\u00", static_cast<unsigned char>(character[1]));
            at += length;
        } else {
            shown += character;
            at += length;
        }
    }
    return shown;
}

// The line's own newline is added after the escaping; put inside the call, it would come out as a
// visible "\n".
std::string CliErrorLine(const std::string& text) { return "sealmoor-cli: " + EscapeControlCharacters(text) + "\n"; }

std::string CliWarningLine(const std::string& text) { return "warning: " + EscapeControlCharacters(text) + "\n"; }

std::string CliFailureText(const JobResult& result) {
    // The library's words mostly name the file themselves.
    if (result.kind == JobOutcome::LibraryError && result.detail.compare(0, result.path.size(), result.path) == 0) {
        // Reached when the detail begins with the path, so adding the path again would show it
        // twice. A detail shorter than the path does not match.
        return Sentence(result.detail);
    }
    const std::string text = OutcomeText(result);
    // A result that names no path gets the bare text, without a leading ": ".
    return result.path.empty() ? text : result.path + ": " + text;
}

// The checks are independent, so one report can give several warnings, in this order, or an empty
// list.
std::vector<std::string> JobWarnings(const JobReport& report) {
    std::vector<std::string> warnings;
    if (report.wasPdfA) {
        warnings.push_back(
            "The source is a PDF/A file. PDF/A does not allow encryption, so the protected copy is no longer PDF/A.");
    }
    if (report.mayStillClaimPdfA) {
        warnings.push_back(
            "The source's metadata names PDF/A but could not be read, so the protected copy may still claim PDF/A, "
            "which does not allow encryption.");
    }
    if (report.warnings > 0) {
        // One warning gives "1 problem", three give "3 problems"; the first one's text follows if
        // it is known.
        std::string problems = std::to_string(report.warnings) + (report.warnings == 1 ? " problem" : " problems");
        if (!report.firstWarning.empty()) problems += ", the first: " + report.firstWarning;
        warnings.push_back("The source PDF file is damaged and was repaired as it was read (" + problems +
                           "). Check the protected copy.");
    }
    return warnings;
}
