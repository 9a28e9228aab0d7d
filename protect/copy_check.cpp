#include "protect/copy_check.h"

#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace {

constexpr std::size_t kAes256PasswordBytes = 127;

// The characters PDFDocEncoding holds outside Latin-1, by their codes.
struct DocCode {
    unsigned long character;
    unsigned char code;
};
const DocCode kDocCodes[] = {
    {0x02D8, 0x18}, {0x02C7, 0x19}, {0x02C6, 0x1A}, {0x02D9, 0x1B}, {0x02DD, 0x1C}, {0x02DB, 0x1D},
    {0x02DA, 0x1E}, {0x02DC, 0x1F}, {0x2022, 0x80}, {0x2020, 0x81}, {0x2021, 0x82}, {0x2026, 0x83},
    {0x2014, 0x84}, {0x2013, 0x85}, {0x0192, 0x86}, {0x2044, 0x87}, {0x2039, 0x88}, {0x203A, 0x89},
    {0x2212, 0x8A}, {0x2030, 0x8B}, {0x201E, 0x8C}, {0x201C, 0x8D}, {0x201D, 0x8E}, {0x2018, 0x8F},
    {0x2019, 0x90}, {0x201A, 0x91}, {0x2122, 0x92}, {0xFB01, 0x93}, {0xFB02, 0x94}, {0x0141, 0x95},
    {0x0152, 0x96}, {0x0160, 0x97}, {0x0178, 0x98}, {0x017D, 0x99}, {0x0131, 0x9A}, {0x0142, 0x9B},
    {0x0153, 0x9C}, {0x0161, 0x9D}, {0x017E, 0x9E}, {0x20AC, 0xA0},
};

// The next character of UTF-8 text at `at`; false at a byte that starts none.
bool NextCharacter(std::string_view text, std::size_t& at, unsigned long& character) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) return false;
    character = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) return false;
        character = (character << 6) | (next & 0x3F);
    }
    at += static_cast<std::size_t>(extra) + 1;
    return true;
}

bool PdfDocBytes(std::string_view utf8, Secret& bytes) {
    bytes.Clear();
    for (std::size_t at = 0; at < utf8.size();) {
        unsigned long character = 0;
        if (!NextCharacter(utf8, at, character)) return false;
        if (character < 0x80 || (character > 0xA0 && character <= 0xFF && character != 0xAD)) {
            bytes.PushBack(static_cast<char>(character));
            continue;
        }
        const DocCode* found = nullptr;
        for (const DocCode& doc : kDocCodes) {
            if (doc.character == character) found = &doc;
        }
        if (found == nullptr) return false;
        bytes.PushBack(static_cast<char>(found->code));
    }
    return true;
}

// What the settings ask of the copy.
struct Expected {
    int R, V;
    QPDF::encryption_method_e method;
    bool metadataEncrypted;
    int P;
};

Expected ExpectedOf(const ProtectionSettings& settings, EncryptionType encryption) {
    Expected e{4, 4, QPDF::e_aes, true, -4};  // -4: every permission, bits 1 and 2 clear
    if (encryption == Rc4_128) {
        e.method = QPDF::e_rc4;
    } else if (encryption == Aes_256) {
        e = Expected{6, 5, QPDF::e_aesv3, true, -4};
    }
    auto clear = [&](int bit) { e.P &= ~(1 << (bit - 1)); };
    if (settings.preventPrinting) clear(3), clear(12);
    if (settings.preventCopying) clear(5), clear(11);  // accessibility (10) stays, as PDF 2.0 asks
    if (settings.preventEditing) clear(4), clear(6), clear(9);
    return e;
}

// The decoded contents of a page, all its streams in order; false when one
// does not decode.
bool PageContents(QPDFObjectHandle page, std::string& data) {
    data.clear();
    QPDFObjectHandle contents = page.getKey("/Contents");
    std::vector<QPDFObjectHandle> streams;
    if (contents.isStream()) {
        streams.push_back(contents);
    } else if (contents.isArray()) {
        streams = contents.getArrayAsVector();
    }
    Pl_String sink("contents", nullptr, data);
    for (QPDFObjectHandle& stream : streams) {
        if (!stream.isStream()) continue;
        if (!stream.pipeStreamData(&sink, nullptr, 0, qpdf_dl_generalized, true)) return false;
    }
    return true;
}

std::string CheckOpened(QPDF& copy, const SourcePages& source, const Expected& expected) {
    int R = 0, P = 0, V = 0;
    QPDF::encryption_method_e stream = QPDF::e_none, string = QPDF::e_none, file = QPDF::e_none;
    if (!copy.isEncrypted(R, P, V, stream, string, file)) return "it is not encrypted";
    if (R != expected.R || V != expected.V || stream != expected.method || string != expected.method) {
        return "its encryption is revision " + std::to_string(R) + " (V " + std::to_string(V) + "), not the chosen one";
    }
    QPDFObjectHandle metadata = copy.getTrailer().getKey("/Encrypt").getKey("/EncryptMetadata");
    if ((!metadata.isBool() || metadata.getBoolValue()) != expected.metadataEncrypted) {
        return "its metadata is not encrypted as chosen";
    }
    if (P != expected.P) return "its permissions are " + std::to_string(P) + ", not " + std::to_string(expected.P);
    const std::vector<QPDFObjectHandle>& pages = copy.getAllPages();
    if (pages.size() != source.count) {
        return "it has " + std::to_string(pages.size()) + " pages, the source " + std::to_string(source.count);
    }
    if (pages.empty()) return std::string();
    struct Page {
        std::size_t index;
        const std::string& contents;
        bool decodes;
    };
    for (const Page& page : {Page{0, source.first, source.firstDecodes},
                             Page{pages.size() - 1, source.last, source.lastDecodes}}) {
        std::string written;
        const std::string number = std::to_string(page.index + 1);
        if (!PageContents(pages[page.index], written)) return "page " + number + " does not decode";
        // A source page that does not decode either was copied as it was.
        if (page.decodes && written != page.contents) return "page " + number + " differs from the source's";
    }
    return std::string();
}

}  // namespace

bool ReaderPasswordBytes(const Secret& utf8Password, bool aes256, Secret& bytes) {
    if (aes256) {
        bytes.Assign(utf8Password.view().substr(0, kAes256PasswordBytes));
        return true;
    }
    return PdfDocBytes(utf8Password.view(), bytes);
}

SourcePages ReadSourcePages(QPDF& source) {
    SourcePages pages;
    const std::vector<QPDFObjectHandle>& all = source.getAllPages();
    pages.count = all.size();
    if (!all.empty()) {
        pages.firstDecodes = PageContents(all.front(), pages.first);
        pages.lastDecodes = PageContents(all.back(), pages.last);
    }
    return pages;
}

std::string CheckProtectedCopy(const std::shared_ptr<InputSource>& copy, const SourcePages& source,
                               const ProtectionSettings& settings, EncryptionType encryption,
                               const Secret& userPassword) {
    const Expected expected = ExpectedOf(settings, encryption);
    const bool aes256 = encryption == Aes_256;
    const Secret& permission = settings.permissionPassword;
    const bool restricted = settings.preventPrinting || settings.preventCopying || settings.preventEditing;
    struct Opening {
        const Secret* password;
        const char* name;
        bool ownerRights;
    };
    std::vector<Opening> openings{{&userPassword, "user", !restricted && permission.empty()}};
    if (!permission.empty()) openings.push_back({&permission, "permission", true});
    for (const Opening& opening : openings) {
        Secret bytes;
        if (!ReaderPasswordBytes(*opening.password, aes256, bytes)) {
            return std::string("the ") + opening.name + " password has no form a reader could type";
        }
        try {
            QPDF pdf;
            pdf.setSuppressWarnings(true);
            copy->seek(0, SEEK_SET);
            pdf.processInputSource(copy, bytes.c_str());
            if (pdf.ownerPasswordMatched() != opening.ownerRights) {
                return std::string("the ") + opening.name + " password " +
                       (opening.ownerRights ? "does not give" : "gives") + " owner rights";
            }
            // What the file holds is the same whichever password opened it.
            if (&opening != &openings.front()) continue;
            const std::string differs = CheckOpened(pdf, source, expected);
            if (!differs.empty()) return differs;
        } catch (const QPDFExc& e) {
            if (e.getErrorCode() == qpdf_e_password) {
                return std::string("the ") + opening.name + " password does not open it";
            }
            return std::string("it cannot be read: ") + e.what();
        } catch (const std::exception& e) {
            return std::string("it cannot be read: ") + e.what();
        }
    }
    return std::string();
}
