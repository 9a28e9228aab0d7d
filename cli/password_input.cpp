/*
 * Turns raw bytes into one UTF-8 password. ReadPasswordStream gathers bytes one by one up to the
 * first line end or the end of the stream, then hands them to DecodePasswordText, which picks the
 * encoding from the byte order mark, cuts the line and checks it. The reader has to spot the line
 * end itself so that it never waits for more input, so both functions must agree on the marks and
 * on what ends a line.
 */
#include "cli/password_input.h"

#include <cerrno>
#include <cstring>

#include "text/utf8.h"

namespace {

constexpr std::size_t kPasswordReadLimit = 64 * 1024;
const char kNotText[] = "it is neither UTF-8 nor UTF-16 text";

enum class TextForm { Utf8, Utf16Le, Utf16Be };

// The form the byte order mark names, and where the text starts after it.
TextForm FormOf(const std::string& bytes, std::size_t& start) {
    auto startsWith = [&](const char* mark, std::size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, mark, size) == 0;
    };
    if (startsWith("\xEF\xBB\xBF", 3)) {
        start = 3;
        return TextForm::Utf8;
    }
    if (startsWith("\xFF\xFE", 2)) {
        start = 2;
        return TextForm::Utf16Le;
    }
    if (startsWith("\xFE\xFF", 2)) {
        start = 2;
        return TextForm::Utf16Be;
    }
    // UTF-16 without a mark lands here too; the zero bytes of its ASCII letters then fail the NUL
    // check in DecodePasswordText.
    start = 0;
    return TextForm::Utf8;
}

// The caller passes no lone surrogates. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}


// On false, `password` may hold the part decoded so far; the caller clears it.
bool DecodeUtf16Line(const std::string& bytes, std::size_t start, bool bigEndian, std::string& password) {
    auto unitAt = [&](std::size_t at) {
        const unsigned char a = static_cast<unsigned char>(bytes[at]);
        const unsigned char b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t at = start;; at += 2) {
        if (at == bytes.size()) return true;
        if (at + 1 == bytes.size()) return false;  // half a code unit
        const char16_t unit = unitAt(at);
        if (unit == u'\n' || unit == u'\r') return true;
        // A low surrogate is valid only after a high one, and the branch below consumes those.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 3 >= bytes.size()) return false;
            const char16_t low = unitAt(at + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00), password);
            at += 2;
        } else {
            AppendUtf8(unit, password);
        }
    }
}

}  // namespace

bool DecodePasswordText(const std::string& bytes, std::string& password, std::string& error) {
    password.clear();
    std::size_t start;
    const TextForm form = FormOf(bytes, start);
    if (form == TextForm::Utf8) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        password = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only the first line is checked, so other bytes after it do no harm.
        if (!IsUtf8(password)) {
            password.clear();
            error = kNotText;
            return false;
        }
    } else if (!DecodeUtf16Line(bytes, start, form == TextForm::Utf16Be, password)) {
        password.clear();
        error = kNotText;
        return false;
    }
    if (password.find('\0') != std::string::npos) {
        password.clear();
        error = "it holds a NUL character";
        return false;
    }
    return true;
}

bool ReadPasswordStream(std::FILE* stream, std::string& password, std::string& error) {
    std::string bytes;
    bool utf16 = false;
    bool bigEndian = false;
    // An int keeps EOF apart from the byte 0xFF, which both UTF-16 marks contain.
    int c;
    while ((c = std::fgetc(stream)) != EOF) {
        bytes.push_back(static_cast<char>(c));
        if (bytes.size() == 2 && (bytes == "\xFF\xFE" || bytes == "\xFE\xFF")) {
            utf16 = true;
            bigEndian = bytes[0] == '\xFE';
        }
        if (utf16) {
            // Only whole code units are tested: U+010A in little endian starts with the byte 0A
            // but is no line end.
            if (bytes.size() > 2 && bytes.size() % 2 == 0) {
                const char high = bytes[bytes.size() - (bigEndian ? 2 : 1)];
                const char low = bytes[bytes.size() - (bigEndian ? 1 : 2)];
                if (high == '\0' && (low == '\n' || low == '\r')) break;
            }
        } else if (c == '\n' || c == '\r') {
            break;
        }
        // Tested after the line end, so one that arrives as the last permitted byte still counts.
        if (bytes.size() >= kPasswordReadLimit) {
            error = "no line end within its first 64 KiB";
            return false;
        }
    }
    // EOF also stands for a read error; a plain end of input without a line end is accepted.
    if (std::ferror(stream)) {
        error = std::strerror(errno);
        return false;
    }
    return DecodePasswordText(bytes, password, error);
}
