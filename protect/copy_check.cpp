#include "protect/copy_check.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QUtil.hh>

#include "protect/quiet_decoding.h"
#include "protect/reader_pages.h"
#include "protect/revision6_password.h"

namespace {

constexpr std::size_t kAes256PasswordBytes = 127;
// The library's words when it rebuilds a cross-reference table.
const char kRebuildWarning[] = "Attempting to reconstruct cross-reference table";
// Warnings of the source kept to hold the copy's against.
constexpr std::size_t kMostSourceWarnings = 1000;

// The characters PDFDocEncoding holds outside Latin-1, by their codes.
struct DocCode {
    unsigned long character;
    unsigned char code;
};
const DocCode kDocCodes[] = {
    {0x02D8, 0x18}, {0x02C7, 0x19}, {0x02C6, 0x1A}, {0x02D9, 0x1B}, {0x02DD, 0x1C}, {0x02DB, 0x1D}, {0x02DA, 0x1E},
    {0x02DC, 0x1F}, {0x2022, 0x80}, {0x2020, 0x81}, {0x2021, 0x82}, {0x2026, 0x83}, {0x2014, 0x84}, {0x2013, 0x85},
    {0x0192, 0x86}, {0x2044, 0x87}, {0x2039, 0x88}, {0x203A, 0x89}, {0x2212, 0x8A}, {0x2030, 0x8B}, {0x201E, 0x8C},
    {0x201C, 0x8D}, {0x201D, 0x8E}, {0x2018, 0x8F}, {0x2019, 0x90}, {0x201A, 0x91}, {0x2122, 0x92}, {0xFB01, 0x93},
    {0xFB02, 0x94}, {0x0141, 0x95}, {0x0152, 0x96}, {0x0160, 0x97}, {0x0178, 0x98}, {0x017D, 0x99}, {0x0131, 0x9A},
    {0x0142, 0x9B}, {0x0153, 0x9C}, {0x0161, 0x9D}, {0x017E, 0x9E}, {0x20AC, 0xA0},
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
    // CheckOpened compares these with what the library reports for the copy.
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

// A SHA-256 of what passes, and its length; past `bound` bytes it throws,
// which ends the decoding that feeds it.
class DigestOutput : public Pipeline {
public:
    explicit DigestOutput(std::uint64_t bound)
        : Pipeline("digest", nullptr), crypto(QPDFCryptoProvider::getImpl()), bound(bound) {
        crypto->SHA2_init(256);
    }
    void write(unsigned char const* data, size_t size) override {
        if (count + size > bound) {
            overflowed = true;
            throw std::length_error("page contents beyond the bound");
        }
        crypto->SHA2_update(data, size);
        count += size;
    }
    void finish() override {}
    std::string Digest() {
        crypto->SHA2_finalize();
        return crypto->SHA2_digest();
    }
    std::uint64_t Count() const { return count; }
    bool Overflowed() const { return overflowed; }

private:
    std::shared_ptr<QPDFCryptoImpl> crypto;
    std::uint64_t bound;
    std::uint64_t count = 0;
    bool overflowed = false;
};

std::vector<QPDFObjectHandle> ContentStreams(QPDFObjectHandle page) {
    QPDFObjectHandle contents = page.isDictionary() ? page.getKey("/Contents") : QPDFObjectHandle::newNull();
    std::vector<QPDFObjectHandle> streams;
    if (contents.isStream()) {
        streams.push_back(contents);
    } else if (contents.isArray()) {
        for (QPDFObjectHandle item : contents.getArrayAsVector()) {
            if (item.isStream()) streams.push_back(item);
        }
    }
    return streams;
}

// The first warning on reading the copy that the source did not have
// (any on a rebuilt table among them); empty when there is none.
std::string NewWarning(QPDF& copy, const SourcePages& source) {
    const std::vector<QPDFExc> warnings = copy.getWarnings();
    for (const QPDFExc& warning : warnings) copy.warn(warning);
    for (const QPDFExc& warning : warnings) {
        const std::string& detail = warning.getMessageDetail();
        if (detail == kRebuildWarning || detail == "file is damaged" || source.warnings.count(detail) == 0)
            return detail;
    }
    return std::string();
}

// How the check opens the copy again, for threads of its own: the file,
// and the key that decrypts it, in hexadecimal.
struct Reopening {
    const CopyOpener* open = nullptr;
    const Secret* hexKey = nullptr;
};

// A copy with at least this many pages per thread is read on several.
constexpr std::size_t kPagesPerThread = 500;
constexpr unsigned kMostThreads = 3;

// One thread's part of a large copy: the pages beneath the root's kids
// [first, last), in an opening of its own.
struct PagePart {
    int first = 0, last = 0;
    // Its pages when its part of the tree is plain; none when it is not, or
    // the copy did not open.
    std::promise<std::optional<std::size_t>> walked;
    // Where its pages stand among all; none to stop.
    std::promise<std::optional<std::size_t>> start;
    // What it found: the first new warning, the first page (from 1) that
    // differs, or why it could not read the copy.
    std::string warning;
    std::size_t different = 0;
    std::string error;
};

void CheckPart(PagePart& part, const Reopening& again, const SourcePages& source) {
    bool walked = false;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setPasswordIsHexKey(true);
        pdf.processInputSource((*again.open)(), again.hexKey->c_str());
        std::vector<QPDFObjectHandle> pages;
        const bool plain = PlainPagesOfKids(pdf.getRoot(), part.first, part.last, pages);
        part.walked.set_value(plain ? std::optional<std::size_t>(pages.size()) : std::nullopt);
        walked = true;
        const std::optional<std::size_t> start = part.start.get_future().get();
        if (!start) return;
        part.warning = NewWarning(pdf, source);
        for (std::size_t i = 0; i < pages.size() && *start + i < source.pages.size(); ++i) {
            const PageDigest& expected = source.pages[*start + i];
            if (!(DigestPageContentsLike(pages[i], expected) == expected)) {
                part.different = *start + i + 1;
                break;
            }
        }
    } catch (const std::exception& e) {
        part.error = e.what();
        if (!walked) part.walked.set_value(std::nullopt);
    }
}

// The pages of a large copy with a plain tree, read in parts on several
// threads, each part from an opening of its own (the library reads one
// document on one thread at a time). False when the copy is not so, and
// one thread reads it; true with the verdict otherwise.
bool CheckPagesInParts(QPDF& copy, const SourcePages& source, const Reopening& again, std::string& verdict) {
    if (again.open == nullptr || source.count < 2 * kPagesPerThread) return false;
    QPDFObjectHandle root = copy.getRoot().getKey("/Pages");
    if (!root.isDictionary()) return false;
    QPDFObjectHandle kids = root.getKey("/Kids"), count = root.getKey("/Count");
    if (!kids.isArray() || !count.isInteger() || count.getIntValue() != static_cast<long long>(source.count)) {
        return false;
    }
    const int length = kids.getArrayNItems();
    const unsigned threads = std::min<std::size_t>({kMostThreads, std::max(1u, std::thread::hardware_concurrency()),
                                                    source.count / kPagesPerThread, static_cast<std::size_t>(length)});
    if (threads < 2) return false;
    std::vector<PagePart> parts(threads);
    std::vector<std::future<std::optional<std::size_t>>> walked;
    for (unsigned i = 0; i < threads; ++i) {
        parts[i].first = static_cast<int>(static_cast<long long>(length) * i / threads);
        parts[i].last = static_cast<int>(static_cast<long long>(length) * (i + 1) / threads);
        walked.push_back(parts[i].walked.get_future());
    }
    std::vector<std::thread> running;
    try {
        for (PagePart& part : parts) {
            running.emplace_back(CheckPart, std::ref(part), std::cref(again), std::cref(source));
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those started stop, one reads it all.
        for (std::size_t i = 0; i < running.size(); ++i) {
            walked[i].wait();
            parts[i].start.set_value(std::nullopt);
        }
        for (std::thread& thread : running) thread.join();
        return false;
    }
    std::vector<std::optional<std::size_t>> found;
    for (auto& pages : walked) found.push_back(pages.get());
    std::size_t total = 0;
    bool plain = true;
    for (const auto& pages : found) {
        plain = plain && pages.has_value();
        if (pages) total += *pages;
    }
    plain = plain && total == source.count;
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].start.set_value(plain ? std::optional<std::size_t>(start) : std::nullopt);
        if (found[i]) start += *found[i];
    }
    for (std::thread& thread : running) thread.join();
    for (const PagePart& part : parts) {
        if (!part.error.empty()) {
            verdict = "it cannot be read: " + part.error;
            return true;
        }
    }
    if (!plain) return false;
    std::string warning = NewWarning(copy, source);
    for (const PagePart& part : parts) {
        if (warning.empty()) warning = part.warning;
    }
    if (!warning.empty()) {
        verdict = "reading it needed repair: " + warning;
        return true;
    }
    for (const PagePart& part : parts) {
        if (part.different != 0) {
            verdict = "page " + std::to_string(part.different) + " differs from the source's";
            return true;
        }
    }
    verdict.clear();
    return true;
}

std::string CheckOpened(QPDF& copy, const SourcePages& source, const Expected& expected,
                        const Reopening& again = Reopening()) {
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
    std::string verdict;
    if (CheckPagesInParts(copy, source, again, verdict)) return verdict;
    const ReaderPages pages = ReadPagesAsReaders(copy.getRoot());
    if (pages.pages.size() != source.count || !pages.disputed.empty()) {
        return "it has " + std::to_string(pages.pages.size()) + " pages, the source " + std::to_string(source.count);
    }
    // What a reader meets on the way to the pages, and what they show: the
    // tree, the pages, their contents, and with each the object stream
    // that holds it. The rest the writer copied as it read it.
    const std::string warning = NewWarning(copy, source);
    if (!warning.empty()) return "reading it needed repair: " + warning;
    for (std::size_t i = 0; i < pages.pages.size() && i < source.pages.size(); ++i) {
        // Decoding failures are the source's own, found again at the same place.
        if (!(DigestPageContentsLike(pages.pages[i], source.pages[i]) == source.pages[i])) {
            return "page " + std::to_string(i + 1) + " differs from the source's";
        }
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

namespace {

// One stream decoded into `output` (false where it does not decode, or
// passes the output's bound), or piped as raw data.
bool PipeStream(QPDFObjectHandle stream, DigestOutput& output, qpdf_stream_decode_level_e level) {
    try {
        // Without warnings: a stream that does not decode is the source's
        // own, and the copy must hold it as it was.
        return WithoutNewWarnings(stream, [&] { return stream.pipeStreamData(&output, nullptr, 0, level, true); }) &&
               !output.Overflowed();
    } catch (const std::exception&) {
        // Data the library holds in memory reach us unguarded: ours, or the bound's.
        return false;
    }
}

// The digest of a page with each stream taken in the form `choose` gives
// it (by its place and the stream), within `bound` bytes of decoded data;
// empty forms when a stream asked to decode passes the bound.
PageDigest DigestInForms(QPDFObjectHandle page, const std::function<char(std::size_t, QPDFObjectHandle)>& choose,
                         std::uint64_t bound, bool& overflowed) {
    PageDigest digest;
    overflowed = false;
    std::shared_ptr<QPDFCryptoImpl> pageHash = QPDFCryptoProvider::getImpl();
    pageHash->SHA2_init(256);
    std::size_t index = 0;
    for (QPDFObjectHandle stream : ContentStreams(page)) {
        char form = choose(index++, stream);
        std::string streamDigest;
        if (form == 'd' || form == 'u') {
            DigestOutput decoded(bound - std::min(bound, digest.bytes));
            const bool whole = PipeStream(stream, decoded, qpdf_dl_generalized);
            if (decoded.Overflowed()) {
                overflowed = true;
                return PageDigest();
            }
            if (whole) {
                digest.bytes += decoded.Count();
                streamDigest = decoded.Digest();
            } else {
                // Where it stopped depends on how the data came in: its raw
                // data are compared instead (the writer, failing too, keeps them).
                form = 'r';
            }
        }
        if (form == 'r' || form == 'x') {
            DigestOutput data(std::numeric_limits<std::uint64_t>::max());
            form = PipeStream(stream, data, qpdf_dl_none) ? 'r' : 'x';
            digest.bytes += data.Count();
            streamDigest = data.Digest();
        }
        const std::string item = form + streamDigest;
        pageHash->SHA2_update(reinterpret_cast<const unsigned char*>(item.data()), item.size());
        digest.forms += form;
    }
    pageHash->SHA2_finalize();
    digest.sha256 = pageHash->SHA2_digest();
    return digest;
}

// True when the writer copies the stream's data as they are: it leaves
// Flate data alone, and decodes everything else it can to compress it anew.
bool WriterKeepsData(QPDFObjectHandle stream) {
    QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
    return filter.isNameAndEquals("/FlateDecode") || filter.isNameAndEquals("/Fl");
}

}  // namespace

PageDigest DigestPageContents(QPDFObjectHandle page, std::uint64_t decodedBound) {
    bool overflowed = false;
    PageDigest digest = DigestInForms(
        page, [](std::size_t, QPDFObjectHandle) { return 'd'; }, decodedBound, overflowed);
    if (!overflowed) return digest;
    // Too large decoded: as the writer copies it, stream by stream.
    return DigestInForms(
        page, [](std::size_t, QPDFObjectHandle stream) { return WriterKeepsData(stream) ? 'r' : 'u'; },
        std::numeric_limits<std::uint64_t>::max(), overflowed);
}

PageDigest DigestPageContentsLike(QPDFObjectHandle page, const PageDigest& source) {
    bool overflowed = false;
    // A copy's page that decodes to more than the source's differs from it.
    PageDigest digest = DigestInForms(
        page,
        [&source](std::size_t index, QPDFObjectHandle) {
            const char form = index < source.forms.size() ? source.forms[index] : 'd';
            return form == 'x' ? 'r' : form;
        },
        source.bytes + 1, overflowed);
    if (overflowed) digest.forms = "!";
    return digest;
}

SourcePages ReadSourcePages(QPDF& source, std::uint64_t decodedBound) {
    return ReadSourcePages(source, ReadPagesAsReaders(source.getRoot()).pages, decodedBound);
}

SourcePages ReadSourcePages(QPDF& source, const std::vector<QPDFObjectHandle>& shown, std::uint64_t decodedBound) {
    SourcePages pages;
    pages.count = shown.size();
    for (const QPDFObjectHandle& page : shown) pages.pages.push_back(DigestPageContents(page, decodedBound));
    // Taken and given back, for the job's report.
    const std::vector<QPDFExc> warnings = source.getWarnings();
    for (const QPDFExc& warning : warnings) {
        if (pages.warnings.size() < kMostSourceWarnings) pages.warnings.insert(warning.getMessageDetail());
        source.warn(warning);
    }
    return pages;
}

namespace {

std::string StringEntry(QPDFObjectHandle dictionary, const char* key) {
    QPDFObjectHandle value = dictionary.getKey(key);
    return value.isString() ? value.getStringValue() : std::string();
}

// An AES 256-bit copy with a permission password, checked with each key
// derived once. A reader that opens it with a password tests the owner's
// hash, then the user's, then derives the key again; two such openings
// took seven or eight derivations of some twenty million instructions each.
// Here the file key comes from the permission password through /O and /OE
// (owner rights: its hash passes /O's check), the copy is opened with that
// key and read whole, /Perms is checked against /P as readers check it, and
// the user password must pass /U's check with /UE giving the same key: a
// reader it opens the file for reads what was checked. It must not be the
// permission password, the one way for it to pass /O's check too (the
// check's hash takes /U, made from the user password).
std::string CheckRevision6Copy(const std::shared_ptr<InputSource>& copy, const CopyOpener* again,
                               const SourcePages& source, const Expected& expected, const Secret& userPassword,
                               const Secret& permission) {
    Secret userBytes, permissionBytes;
    if (!ReaderPasswordBytes(userPassword, true, userBytes)) return "the user password has no form a reader could type";
    if (!ReaderPasswordBytes(permission, true, permissionBytes)) {
        return "the permission password has no form a reader could type";
    }
    std::string O, U, OE, UE, perms;
    {
        // The encryption dictionary's strings are stored as they are: it
        // reads the same under any key.
        QPDF dictionary;
        dictionary.setSuppressWarnings(true);
        dictionary.setPasswordIsHexKey(true);
        copy->seek(0, SEEK_SET);
        dictionary.processInputSource(copy, "");
        QPDFObjectHandle encrypt = dictionary.getTrailer().getKey("/Encrypt");
        if (!encrypt.isDictionary()) return "it is not encrypted";
        QPDFObjectHandle R = encrypt.getKey("/R"), V = encrypt.getKey("/V");
        if (!R.isInteger() || !V.isInteger() || R.getIntValue() != expected.R || V.getIntValue() != expected.V) {
            return "its encryption is revision " + (R.isInteger() ? std::to_string(R.getIntValue()) : "?") + " (V " +
                   (V.isInteger() ? std::to_string(V.getIntValue()) : "?") + "), not the chosen one";
        }
        O = StringEntry(encrypt, "/O");
        U = StringEntry(encrypt, "/U");
        OE = StringEntry(encrypt, "/OE");
        UE = StringEntry(encrypt, "/UE");
        perms = StringEntry(encrypt, "/Perms");
    }
    // The user password's key beside the permission password's: the four
    // derivations on four threads.
    auto userKeyFound = std::async(std::launch::async, [&] { return Revision6UserFileKey(userBytes.view(), U, UE); });
    std::string key = Revision6OwnerFileKey(permissionBytes.view(), O, U, OE);
    // The user's key is waited for once the copy has been read with the
    // owner's (a return before waits in the future's end).
    if (key.empty()) return "the permission password does not open it";
    std::string hex = QUtil::hex_encode(key);
    const Secret hexKey(hex);
    std::fill(hex.begin(), hex.end(), '\0');
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setPasswordIsHexKey(true);
    copy->seek(0, SEEK_SET);
    pdf.processInputSource(copy, hexKey.c_str());
    // A copy is written whole: a reader must not have to repair it.
    const std::string warning = NewWarning(pdf, source);
    if (!warning.empty()) return "reading it needed repair: " + warning;
    const std::string differs = CheckOpened(pdf, source, expected, Reopening{again, &hexKey});
    if (!differs.empty()) return differs;
    if (!Revision6PermsMatch(key, perms, expected.P, expected.metadataEncrypted)) {
        return "its /Perms entry does not hold its permissions";
    }
    if (userBytes == permissionBytes) return "the user password gives owner rights";
    std::string userKey = userKeyFound.get();
    const bool opens = !userKey.empty() && userKey == key;
    std::fill(userKey.begin(), userKey.end(), '\0');
    std::fill(key.begin(), key.end(), '\0');
    return opens ? std::string() : "the user password does not open it";
}

}  // namespace

namespace {

std::string CheckCopy(const std::shared_ptr<InputSource>& copy, const CopyOpener* again, const SourcePages& source,
                      const ProtectionSettings& settings, EncryptionType encryption, const Secret& userPassword) {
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
    if (aes256 && !permission.empty()) {
        try {
            return CheckRevision6Copy(copy, again, source, expected, userPassword, permission);
        } catch (const std::exception& e) {
            return std::string("it cannot be read: ") + e.what();
        }
    }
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
            // A copy is written whole: a reader must not have to repair it.
            const std::string warning = NewWarning(pdf, source);
            if (!warning.empty()) return "reading it needed repair: " + warning;
            if (pdf.ownerPasswordMatched() != opening.ownerRights) {
                return std::string("the ") + opening.name + " password " +
                       (opening.ownerRights ? "does not give" : "gives") + " owner rights";
            }
            // What the file holds is the same whichever password opened it.
            if (&opening != &openings.front()) continue;
            std::string hex = QUtil::hex_encode(pdf.getEncryptionKey());
            const Secret hexKey(hex);
            std::fill(hex.begin(), hex.end(), '\0');
            const std::string differs = CheckOpened(pdf, source, expected, Reopening{again, &hexKey});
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

}  // namespace

std::string CheckProtectedCopy(const CopyOpener& open, const SourcePages& source, const ProtectionSettings& settings,
                               EncryptionType encryption, const Secret& userPassword) {
    return CheckCopy(open(), &open, source, settings, encryption, userPassword);
}

std::string CheckProtectedCopy(const std::shared_ptr<InputSource>& copy, const SourcePages& source,
                               const ProtectionSettings& settings, EncryptionType encryption,
                               const Secret& userPassword) {
    return CheckCopy(copy, nullptr, source, settings, encryption, userPassword);
}
