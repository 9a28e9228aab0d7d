/*
 * Reads the first line of a stream as a password and brings it to UTF-8. ReadPasswordStream
 * gathers raw bytes up to the line end, and DecodePasswordText then picks the encoding by the byte
 * order mark and converts. Both look at the mark: the first to find the line end, the second to
 * decode. The raw bytes and the result stay in Secret objects throughout.
 */
#include "cli/password_input.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "text/utf8.h"
#include "text/wipe.h"

namespace {

// Counts raw bytes, the byte order mark included. The error text in ReadPasswordStream spells out
// the same size, so change both together.
constexpr std::size_t kPasswordReadLimit = 64 * 1024;
const char kNotText[] = "it is neither UTF-8 nor UTF-16 text";

enum class TextForm { Utf8, Utf16Le, Utf16Be };

// The form the byte order mark names, and where the text starts after it.
TextForm FormOf(std::string_view bytes, std::size_t& start) {
    auto startsWith = [&](const char* mark, std::size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, std::string_view(mark, size)) == 0;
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
    start = 0;
    return TextForm::Utf8;
}

// Splits the code point into six-bit groups: U+20AC becomes E2 82 AC. The caller passes no
// surrogates and nothing above U+10FFFF, so four bytes are enough.
void AppendUtf8(char32_t c, Secret& out) {
    if (c < 0x80) {
        out.PushBack(static_cast<char>(c));
    } else if (c < 0x800) {
        out.PushBack(static_cast<char>(0xC0 | (c >> 6)));
        out.PushBack(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.PushBack(static_cast<char>(0xE0 | (c >> 12)));
        out.PushBack(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.PushBack(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.PushBack(static_cast<char>(0xF0 | (c >> 18)));
        out.PushBack(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.PushBack(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.PushBack(static_cast<char>(0x80 | (c & 0x3F)));
    }
}


bool DecodeUtf16Line(std::string_view bytes, std::size_t start, bool bigEndian, Secret& password) {
    auto unitAt = [&](std::size_t at) {
        const unsigned char a = static_cast<unsigned char>(bytes[at]);
        const unsigned char b = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (std::size_t at = start;; at += 2) {
        // The end of the bytes is as good as a line end, so a last line without one is accepted.
        if (at == bytes.size()) return true;
        if (at + 1 == bytes.size()) return false;  // half a code unit
        const char16_t unit = unitAt(at);
        if (unit == u'\n' || unit == u'\r') return true;
        // A low surrogate is valid only after a high one, and those pairs are consumed together
        // below.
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

// The two Secret objects must be different, since the password is cleared while the bytes are
// still being viewed. An empty first line succeeds with an empty password, so callers check for
// that themselves.
bool DecodePasswordText(const Secret& secretBytes, Secret& password, std::string& error) {
    const std::string_view bytes = secretBytes.view();
    password.Clear();
    std::size_t start;
    const TextForm form = FormOf(bytes, start);
    if (form == TextForm::Utf8) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        password.Assign(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!IsUtf8(password.view())) {
            password.Clear();
            error = kNotText;
            return false;
        }
    } else if (!DecodeUtf16Line(bytes, start, form == TextForm::Utf16Be, password)) {
        password.Clear();
        error = kNotText;
        return false;
    }
    // Checked after decoding, so that one test covers both encodings.
    if (password.view().find('\0') != std::string_view::npos) {
        password.Clear();
        error = "it holds a NUL character";
        return false;
    }
    return true;
}

WipedStreamBuffer::WipedStreamBuffer(std::FILE* stream) { std::setvbuf(stream, buffer, _IOFBF, sizeof buffer); }

void WipedStreamBuffer::Wipe() noexcept { WipeMemory(buffer, sizeof buffer); }

void ReadStandardInputUnbuffered() {
    // A static initialiser runs once, so later calls do not touch the buffering of a stream that
    // has already been read.
    static const bool unbuffered = std::setvbuf(stdin, nullptr, _IONBF, 0) == 0;
    (void)unbuffered;
}

bool ReadPasswordStream(std::FILE* stream, Secret& password, std::string& error) {
    Secret bytes;
    bool utf16 = false;
    bool bigEndian = false;
    int c;
    while ((c = std::fgetc(stream)) != EOF) {
        bytes.PushBack(static_cast<char>(c));
        const std::string_view read = bytes.view();
        if (read.size() == 2 && (read == "\xFF\xFE" || read == "\xFE\xFF")) {
            utf16 = true;
            bigEndian = read[0] == '\xFE';
        }
        if (utf16) {
            // UTF-16 is tested only at whole code units, because a 0x0A byte may be half of
            // another character: U+010A is 0A 01 in little endian.
            if (read.size() > 2 && read.size() % 2 == 0) {
                const char high = read[read.size() - (bigEndian ? 2 : 1)];
                const char low = read[read.size() - (bigEndian ? 1 : 2)];
                if (high == '\0' && (low == '\n' || low == '\r')) break;
            }
        } else if (c == '\n' || c == '\r') {
            break;
        }
        // Comes after the line-end tests, so a line end that is itself the last byte allowed is
        // still accepted.
        if (read.size() >= kPasswordReadLimit) {
            error = "no line end within its first 64 KiB";
            return false;
        }
    }
    // EOF stands for both the end of the input and a failed read; only the latter is an error
    // here.
    if (std::ferror(stream)) {
        error = std::strerror(errno);
        return false;
    }
    return DecodePasswordText(bytes, password, error);
}
