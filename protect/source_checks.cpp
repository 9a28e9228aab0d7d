#include "protect/source_checks.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>

#include <expat.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include "protect/quiet_decoding.h"

namespace {

// The library's words for a cross-reference table it rebuilt from the file.
const char kRebuildWarning[] = "Attempting to reconstruct cross-reference table";

// The library warns about a key asked of an object that is no dictionary:
// that warning would count as damage.
QPDFObjectHandle Key(QPDFObjectHandle dictionary, const char* key) {
    return dictionary.isInitialized() && dictionary.isDictionary() ? dictionary.getKey(key)
                                                                   : QPDFObjectHandle::newNull();
}

bool IsSignatureValue(const std::string& fieldType, QPDFObjectHandle value) {
    return fieldType == "/Sig" && value.isDictionary() && value.hasKey("/ByteRange");
}

// The form's fields, down through /Kids; a kid that sets no type or value
// takes its parent's. Every field is looked at once, so a loop ends.
bool AnySignedField(QPDFObjectHandle fields) {
    struct Field {
        QPDFObjectHandle field;
        std::string type;
        QPDFObjectHandle value;
    };
    std::vector<Field> pending;
    auto addKids = [&pending](QPDFObjectHandle kids, const std::string& type, QPDFObjectHandle value) {
        if (!kids.isArray()) return;
        for (int i = kids.getArrayNItems() - 1; i >= 0; --i) pending.push_back({kids.getArrayItem(i), type, value});
    };
    addKids(fields, "", QPDFObjectHandle::newNull());
    std::set<QPDFObjGen> seen;
    while (!pending.empty()) {
        Field item = std::move(pending.back());
        pending.pop_back();
        if (!item.field.isDictionary()) continue;
        if (item.field.isIndirect() && !seen.insert(item.field.getObjGen()).second) continue;
        if (item.field.getKey("/FT").isName()) item.type = item.field.getKey("/FT").getName();
        if (item.field.hasKey("/V")) item.value = item.field.getKey("/V");
        if (IsSignatureValue(item.type, item.value)) return true;
        addKids(item.field.getKey("/Kids"), item.type, item.value);
    }
    return false;
}

// A widget's field type and value, set on it or inherited through /Parent.
// What each field inherits is kept, so that many widgets under one deep tree
// cost no more than the tree.
class InheritedFieldKeys {
public:
    bool Signed(QPDFObjectHandle widget) {
        const Keys keys = Resolve(widget);
        return IsSignatureValue(keys.type, keys.value);
    }

private:
    struct Keys {
        std::string type;
        QPDFObjectHandle value = QPDFObjectHandle::newNull();
    };
    Keys Resolve(QPDFObjectHandle node) {
        std::vector<QPDFObjectHandle> path;
        std::set<QPDFObjGen> onPath;
        Keys above;
        while (node.isDictionary()) {
            if (node.isIndirect()) {
                const QPDFObjGen id = node.getObjGen();
                auto known = resolved.find(id);
                if (known != resolved.end()) {
                    above = known->second;
                    break;
                }
                if (!onPath.insert(id).second) break;  // a loop: its first field is the top
            }
            path.push_back(node);
            node = node.getKey("/Parent");
        }
        for (auto at = path.rbegin(); at != path.rend(); ++at) {
            if (at->getKey("/FT").isName()) above.type = at->getKey("/FT").getName();
            if (at->hasKey("/V")) above.value = at->getKey("/V");
            if (at->isIndirect()) resolved[at->getObjGen()] = above;
        }
        return above;
    }
    std::map<QPDFObjGen, Keys> resolved;
};

// The catalog's signatures: certification or usage rights, the form's
// fields, and the widgets on its pages (a reader shows a signed widget that
// no form lists).
bool CatalogSigned(QPDFObjectHandle catalog, const std::vector<QPDFObjectHandle>& pages) {
    QPDFObjectHandle perms = Key(catalog, "/Perms");
    if (perms.isDictionary() && (perms.hasKey("/DocMDP") || perms.hasKey("/UR3") || perms.hasKey("/UR"))) {
        return true;
    }
    if (AnySignedField(Key(Key(catalog, "/AcroForm"), "/Fields"))) return true;
    InheritedFieldKeys fields;
    for (QPDFObjectHandle page : pages) {
        QPDFObjectHandle annotations = Key(page, "/Annots");
        if (!annotations.isArray()) continue;
        for (int i = 0; i < annotations.getArrayNItems(); ++i) {
            if (fields.Signed(annotations.getArrayItem(i))) return true;
        }
    }
    return false;
}

// --- XMP ---------------------------------------------------------------

const char kPdfAIdNamespace[] = "http://www.aiim.org/pdfa/ns/id/";
// Expat names a qualified name "namespace|local|prefix".
constexpr char kNameSeparator = '|';

struct NameParts {
    std::string_view ns, local, prefix;
};
NameParts SplitName(std::string_view name) {
    NameParts parts;
    const std::size_t first = name.find(kNameSeparator);
    if (first == std::string_view::npos) {
        parts.local = name;
        return parts;
    }
    parts.ns = name.substr(0, first);
    const std::size_t second = name.find(kNameSeparator, first + 1);
    parts.local = name.substr(first + 1,
                              second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (second != std::string_view::npos) parts.prefix = name.substr(second + 1);
    return parts;
}
std::string Qualified(const NameParts& parts) {
    return parts.prefix.empty() ? std::string(parts.local) : std::string(parts.prefix) + ":" + std::string(parts.local);
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One attribute of a start tag as it stands in the text: its name, and its
// bytes with the blanks before it.
struct RawAttribute {
    std::string name;
    std::size_t begin, end;
};

// The attributes of the well-formed start tag at [begin, end) of `text`, in
// their order; false when the tag cannot be read that way (a text whose
// units are not single bytes).
bool ReadStartTag(const std::string& text, std::size_t begin, std::size_t end, std::vector<RawAttribute>& out) {
    auto nameEnds = [](char c) { return IsXmlSpace(c) || c == '=' || c == '/' || c == '>'; };
    std::size_t p = begin;
    if (p >= end || text[p] != '<') return false;
    ++p;
    while (p < end && !nameEnds(text[p])) ++p;
    for (;;) {
        const std::size_t blanks = p;
        while (p < end && IsXmlSpace(text[p])) ++p;
        if (p >= end) return false;
        if (text[p] == '/' || text[p] == '>') return true;
        if (p == blanks) return false;
        const std::size_t nameAt = p;
        while (p < end && !nameEnds(text[p])) ++p;
        const std::string name = text.substr(nameAt, p - nameAt);
        while (p < end && IsXmlSpace(text[p])) ++p;
        if (p >= end || text[p] != '=') return false;
        ++p;
        while (p < end && IsXmlSpace(text[p])) ++p;
        if (p >= end || (text[p] != '"' && text[p] != '\'')) return false;
        const std::size_t close = text.find(text[p], p + 1);
        if (close == std::string::npos || close >= end) return false;
        p = close + 1;
        out.push_back({name, blanks, p});
    }
}

bool IsNamespaceDeclaration(const std::string& name) { return name == "xmlns" || name.compare(0, 6, "xmlns:") == 0; }

// What the parser's events find.
struct XmpReading {
    XML_Parser parser = nullptr;
    const std::string* text = nullptr;
    XmpPdfA result;
    bool failed = false;  // a document type, or a tag that could not be re-read
    struct Open {
        bool ours;
        std::size_t begin, startTagEnd;
        bool part;
    };
    std::vector<Open> open;

    void Fail() {
        failed = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    XmpReading& reading = *static_cast<XmpReading*>(data);
    const XML_Index index = XML_GetCurrentByteIndex(reading.parser);
    const int count = XML_GetCurrentByteCount(reading.parser);
    if (index < 0 || count <= 0) return reading.Fail();  // inside an entity's text
    const std::size_t begin = static_cast<std::size_t>(index);
    const std::size_t end = begin + static_cast<std::size_t>(count);
    const NameParts element = SplitName(name);
    const bool ours = element.ns == kPdfAIdNamespace;
    reading.open.push_back({ours, begin, end, ours && element.local == "part"});

    bool anyOurs = false;
    for (const XML_Char** a = attributes; *a; a += 2) anyOurs = anyOurs || SplitName(*a).ns == kPdfAIdNamespace;
    if (!anyOurs) return;
    // Expat says where the tag begins, not where an attribute does: the
    // tag is read again, its attributes in the parser's order.
    std::vector<RawAttribute> raw;
    if (!ReadStartTag(*reading.text, begin, end, raw)) return reading.Fail();
    raw.erase(
        std::remove_if(raw.begin(), raw.end(), [](const RawAttribute& r) { return IsNamespaceDeclaration(r.name); }),
        raw.end());
    std::size_t i = 0;
    for (const XML_Char** a = attributes; *a; a += 2, ++i) {
        const NameParts attribute = SplitName(*a);
        if (i >= raw.size() || raw[i].name != Qualified(attribute)) return reading.Fail();
        if (attribute.ns != kPdfAIdNamespace) continue;
        reading.result.properties.emplace_back(raw[i].begin, raw[i].end);
        if (attribute.local == "part") reading.result.claims = true;
    }
    if (i != raw.size()) reading.Fail();
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
    XmpReading& reading = *static_cast<XmpReading*>(data);
    if (reading.open.empty()) return reading.Fail();
    const XmpReading::Open element = reading.open.back();
    reading.open.pop_back();
    if (!element.ours) return;
    const XML_Index index = XML_GetCurrentByteIndex(reading.parser);
    const int count = XML_GetCurrentByteCount(reading.parser);
    if (index < 0) return reading.Fail();
    // An empty-element tag ends where it starts.
    const std::size_t end = count > 0 ? static_cast<std::size_t>(index) + static_cast<std::size_t>(count)
                                      : element.startTagEnd;
    reading.result.properties.emplace_back(element.begin, end);
    if (element.part) reading.result.claims = true;
}

// XMP has no document type: one would bring entities whose text the byte
// offsets do not describe.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<XmpReading*>(data)->Fail();
}

// The text without the bytes of the properties found in it.
std::string WithoutProperties(const std::string& xmp, const XmpPdfA& found) {
    std::string kept;
    std::size_t from = 0;
    for (const auto& [begin, end] : found.properties) {
        if (begin < from) continue;  // inside one removed already
        kept.append(xmp, from, begin - from);
        from = end;
    }
    kept.append(xmp, from, std::string::npos);
    return kept;
}

// --- XMP in other encodings -------------------------------------------

// A packet larger than this is not read, only searched as it streams by.
constexpr std::size_t kMostXmpBytes = 16 << 20;

enum class XmpEncoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The encoding of an XML text by its first bytes: a byte order mark, or
// "<" in the wider forms (as XML's own detection goes).
XmpEncoding DetectXmpEncoding(const std::string& text) {
    auto starts = [&text](const char* bytes, std::size_t n) {
        return text.size() >= n && text.compare(0, n, bytes, n) == 0;
    };
    if (starts("\x00\x00\xFE\xFF", 4) || starts("\x00\x00\x00<", 4)) return XmpEncoding::Utf32Be;
    if (starts("\xFF\xFE\x00\x00", 4) || starts("<\x00\x00\x00", 4)) return XmpEncoding::Utf32Le;
    if (starts("\xFE\xFF", 2) || starts("\x00<", 2)) return XmpEncoding::Utf16Be;
    if (starts("\xFF\xFE", 2) || starts("<\x00", 2)) return XmpEncoding::Utf16Le;
    return XmpEncoding::Utf8;
}

// The character at `at` in `text`, and `at` moved past it; false at a unit
// that starts none.
bool NextCodePoint(const std::string& text, XmpEncoding encoding, std::size_t& at, unsigned long& character) {
    auto unit = [&text](std::size_t from, int bytes, bool big) {
        unsigned long value = 0;
        for (int i = 0; i < bytes; ++i) {
            const std::size_t place = from + static_cast<std::size_t>(big ? i : bytes - 1 - i);
            value = (value << 8) | static_cast<unsigned char>(text[place]);
        }
        return value;
    };
    const bool wide32 = encoding == XmpEncoding::Utf32Le || encoding == XmpEncoding::Utf32Be;
    const bool big = encoding == XmpEncoding::Utf16Be || encoding == XmpEncoding::Utf32Be;
    if (wide32) {
        if (at + 4 > text.size()) return false;
        character = unit(at, 4, big);
        at += 4;
        return character < 0x110000 && (character < 0xD800 || character > 0xDFFF);
    }
    if (at + 2 > text.size()) return false;
    character = unit(at, 2, big);
    at += 2;
    if (character >= 0xDC00 && character <= 0xDFFF) return false;
    if (character < 0xD800 || character > 0xDBFF) return true;
    if (at + 2 > text.size()) return false;
    const unsigned long low = unit(at, 2, big);
    if (low < 0xDC00 || low > 0xDFFF) return false;
    at += 2;
    character = 0x10000 + ((character - 0xD800) << 10) + (low - 0xDC00);
    return true;
}

void AppendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t Utf8Length(unsigned long c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool ToUtf8(const std::string& text, XmpEncoding encoding, std::string& out) {
    out.clear();
    for (std::size_t at = 0; at < text.size();) {
        unsigned long character = 0;
        if (!NextCodePoint(text, encoding, at, character)) return false;
        AppendUtf8(out, character);
    }
    return true;
}

// Where the bytes at the UTF-8 offsets `places` (of ToUtf8's text) stand
// in `text`, in the order given; shorter when one falls inside a character.
std::vector<std::size_t> OriginalOffsets(const std::string& text, XmpEncoding encoding,
                                         const std::vector<std::size_t>& places) {
    std::vector<std::pair<std::size_t, std::size_t>> sorted;  // UTF-8 offset, index in `places`
    for (std::size_t i = 0; i < places.size(); ++i) sorted.emplace_back(places[i], i);
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> original(places.size());
    std::size_t next = 0, utf8 = 0, at = 0;
    for (;;) {
        while (next < sorted.size() && sorted[next].first == utf8) original[sorted[next++].second] = at;
        if (next == sorted.size() || at >= text.size()) break;
        if (sorted[next].first < utf8) return {};
        unsigned long character = 0;
        if (!NextCodePoint(text, encoding, at, character)) return {};
        utf8 += Utf8Length(character);
    }
    if (next != sorted.size()) return {};
    return original;
}

// The text with its numeric character references (&#NN; and &#xHH;)
// replaced by their characters in UTF-8.
std::string WithCharacterReferences(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t ref = text.find("&#", at);
        if (ref == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, ref - at);
        const bool hex = ref + 2 < text.size() && (text[ref + 2] == 'x' || text[ref + 2] == 'X');
        const std::size_t digits = ref + (hex ? 3 : 2);
        std::size_t end = digits;
        unsigned long value = 0;
        for (; end < text.size() && end - digits < 8; ++end) {
            const int c = static_cast<unsigned char>(text[end]);
            if (!(hex ? std::isxdigit(c) : std::isdigit(c))) break;
            const int digit = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
        }
        if (end > digits && end < text.size() && text[end] == ';' && value < 0x110000) {
            AppendUtf8(out, value);
            at = end + 1;
        } else {
            out.append(text, ref, 2);
            at = ref + 2;
        }
    }
    return out;
}

// Looks for the schema's namespace in a stream of any size, in every
// encoding an XML text may have, with bounded memory. A character reference
// or an entity declaration could spell it otherwise: they count as found.
class SchemaScan : public Pipeline {
public:
    SchemaScan() : Pipeline("schema scan", nullptr) {
        for (XmpEncoding encoding : {XmpEncoding::Utf8, XmpEncoding::Utf16Le, XmpEncoding::Utf16Be,
                                     XmpEncoding::Utf32Le, XmpEncoding::Utf32Be}) {
            for (const char* word : {kPdfAIdNamespace, "&#", "<!ENTITY"}) patterns.push_back(Encoded(word, encoding));
        }
        for (const std::string& pattern : patterns) longest = std::max(longest, pattern.size());
    }
    void write(unsigned char const* data, size_t size) override {
        if (found) return;
        tail.append(reinterpret_cast<const char*>(data), size);
        for (const std::string& pattern : patterns) found = found || tail.find(pattern) != std::string::npos;
        if (tail.size() > longest) tail.erase(0, tail.size() - longest);
    }
    void finish() override {}
    bool Found() const { return found; }
    static bool Finds(const std::string& bytes) {
        SchemaScan scan;
        scan.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        return scan.Found();
    }

private:
    static std::string Encoded(const std::string& ascii, XmpEncoding encoding) {
        std::string out;
        for (char c : ascii) {
            switch (encoding) {
                case XmpEncoding::Utf8:
                    out += c;
                    break;
                case XmpEncoding::Utf16Le:
                    out += c, out += '\0';
                    break;
                case XmpEncoding::Utf16Be:
                    out += '\0', out += c;
                    break;
                case XmpEncoding::Utf32Le:
                    out += c, out.append(3, '\0');
                    break;
                case XmpEncoding::Utf32Be:
                    out.append(3, '\0'), out += c;
                    break;
            }
        }
        return out;
    }
    std::vector<std::string> patterns;
    std::size_t longest = 0;
    std::string tail;
    bool found = false;
};

// --- Streams -----------------------------------------------------------

bool IsPdfSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }

// Keeps what passes in a text, up to `most` bytes; past them it throws,
// which ends the decoding that feeds it.
class BoundedText : public Pipeline {
public:
    BoundedText(std::string& text, std::size_t most) : Pipeline("bounded", nullptr), text(text), most(most) {}
    void write(unsigned char const* data, size_t size) override {
        if (size > most - text.size()) {
            overflowed = true;
            throw std::length_error("stream data beyond the bound");
        }
        text.append(reinterpret_cast<const char*>(data), size);
    }
    void finish() override {}
    bool Overflowed() const { return overflowed; }

private:
    std::string& text;
    std::size_t most;
    bool overflowed = false;
};

// The stream's data decoded through every filter the library can undo
// without loss; false when a filter is unknown, the data are damaged or
// they pass `most` bytes.
bool BoundedDecodedStream(QPDFObjectHandle stream, std::string& text, std::size_t most) {
    text.clear();
    try {
        BoundedText output(text, most);
        bool decoded = false;
        const bool whole = WithoutNewWarnings(
            stream, [&] { return stream.pipeStreamData(&output, &decoded, 0, qpdf_dl_specialized, true); });
        return whole && decoded && !output.Overflowed();
    } catch (const std::exception&) {
        return false;
    }
}

// True when the stream's data, decoded to `level`, may name the schema
// (see SchemaScan); read as it streams by.
bool ScanStream(QPDFObjectHandle stream, qpdf_stream_decode_level_e level) {
    SchemaScan scan;
    try {
        WithoutNewWarnings(stream, [&] { return stream.pipeStreamData(&scan, nullptr, 0, level, true); });
    } catch (const std::exception&) {
        // What streamed by before the failure was searched.
    }
    return scan.Found();
}

// --- Revisions ---------------------------------------------------------

// The dictionary after the last "trailer" keyword of the file that has a
// /Root, and where the keyword stands; null when there is none. Read from
// the end in windows, so a large file costs only its tail.
QPDFObjectHandle LastTrailer(QPDF& pdf, const std::shared_ptr<InputSource>& file, qpdf_offset_t& at) {
    static const std::string kWord = "trailer";
    constexpr qpdf_offset_t kWindow = 64 * 1024;
    constexpr int kMostTries = 64;
    const qpdf_offset_t saved = file->tell();
    file->seek(0, SEEK_END);
    const qpdf_offset_t end = file->tell();
    QPDFObjectHandle found;
    int tries = 0;
    std::string window;
    for (qpdf_offset_t high = end; high > 0 && !found.isInitialized() && tries < kMostTries;) {
        const qpdf_offset_t low = std::max<qpdf_offset_t>(0, high - kWindow);
        window.resize(static_cast<std::size_t>(high - low) + kWord.size());
        file->seek(low, SEEK_SET);
        window.resize(file->read(window.data(), window.size()));
        for (std::size_t pos = window.rfind(kWord); pos != std::string::npos && tries < kMostTries;
             pos = pos == 0 ? std::string::npos : window.rfind(kWord, pos - 1)) {
            if (low + static_cast<qpdf_offset_t>(pos) >= high) continue;  // the window above had it
            const std::size_t after = pos + kWord.size();
            const bool startsToken = pos == 0 ? low == 0 : IsPdfSpace(window[pos - 1]);
            const bool endsToken = after >= window.size() || IsPdfSpace(window[after]) || window[after] == '<';
            if (!startsToken || !endsToken) continue;
            ++tries;
            try {
                file->seek(low + static_cast<qpdf_offset_t>(after), SEEK_SET);
                QPDFTokenizer tokenizer;
                bool empty = false;
                QPDFObjectHandle trailer = QPDFObjectHandle::parse(file, "trailer", tokenizer, empty, nullptr, &pdf);
                if (trailer.isDictionary() && trailer.hasKey("/Root")) {
                    found = trailer;
                    at = low + static_cast<qpdf_offset_t>(pos);
                    break;
                }
            } catch (const std::exception&) {
                // Not a trailer after all: the word stood in other data.
            }
        }
        high = low;
    }
    file->seek(saved, SEEK_SET);
    return found;
}

// A signature's value among the objects an object stream holds. Streams
// that decode to more than the bound are passed over.
bool ObjectStreamSigned(QPDF& pdf, QPDFObjectHandle stream) {
    constexpr std::size_t kMostBytes = 64 << 20;
    std::string data;
    if (!BoundedDecodedStream(stream, data, kMostBytes)) return false;
    QPDFObjectHandle dictionary = stream.getDict();
    const long long count = dictionary.getKey("/N").isInteger() ? dictionary.getKey("/N").getIntValue() : 0;
    const long long first = dictionary.getKey("/First").isInteger() ? dictionary.getKey("/First").getIntValue() : 0;
    if (count <= 0 || first <= 0 || static_cast<std::size_t>(first) > data.size()) return false;
    // The header: pairs of object number and offset from /First.
    std::vector<std::size_t> offsets;
    const char* p = data.c_str();
    const char* const headerEnd = p + first;
    for (long long i = 0; i < count && p < headerEnd; ++i) {
        char* next = nullptr;
        std::strtoll(p, &next, 10);
        if (next == p) break;
        const long long offset = std::strtoll(next, const_cast<char**>(&p), 10);
        if (p == next || offset < 0 || first + offset > static_cast<long long>(data.size())) break;
        offsets.push_back(static_cast<std::size_t>(first + offset));
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::size_t end = i + 1 < offsets.size() && offsets[i + 1] > offsets[i] ? offsets[i + 1] : data.size();
        const std::string text = data.substr(offsets[i], end - offsets[i]);
        if (text.find("/ByteRange") == std::string::npos) continue;
        try {
            QPDFObjectHandle object = QPDFObjectHandle::parse(&pdf, text, "object in an object stream");
            if (object.isDictionary() && object.getKey("/ByteRange").isArray() && object.hasKey("/Contents")) {
                return true;
            }
        } catch (const std::exception&) {
            // A damaged object holds no signature.
        }
    }
    return false;
}

}  // namespace

bool WasRebuilt(QPDF& pdf) {
    const std::vector<QPDFExc> warnings = pdf.getWarnings();
    bool rebuilt = false;
    for (const QPDFExc& warning : warnings) {
        rebuilt = rebuilt || warning.getMessageDetail() == kRebuildWarning;
        pdf.warn(warning);
    }
    return rebuilt;
}

QPDFObjectHandle NewerCatalog(QPDF& pdf, const std::shared_ptr<InputSource>& file) {
    qpdf_offset_t trailerAt = -1;
    QPDFObjectHandle root = Key(LastTrailer(pdf, file, trailerAt), "/Root");
    // A cross-reference stream after the last trailer holds a newer one.
    std::vector<std::pair<qpdf_offset_t, QPDFObjGen>> later;
    for (const auto& [id, entry] : pdf.getXRefTable()) {
        if (entry.getType() == 1 && entry.getOffset() > trailerAt) later.emplace_back(entry.getOffset(), id);
    }
    std::sort(later.rbegin(), later.rend());
    for (const auto& [offset, id] : later) {
        try {
            QPDFObjectHandle object = pdf.getObject(id);
            if (object.isStream() && object.getDict().getKey("/Type").isNameAndEquals("/XRef")) {
                root = object.getDict().getKey("/Root");
                break;
            }
        } catch (const std::exception&) {
            // An object the library cannot read is no cross-reference stream.
        }
    }
    if (!root.isIndirect() || !root.isDictionary() || root.getObjGen() == pdf.getRoot().getObjGen()) {
        return QPDFObjectHandle();
    }
    return root;
}

bool SignedInObjectStreams(QPDF& pdf) {
    for (const auto& [id, entry] : pdf.getXRefTable()) {
        if (entry.getType() != 1) continue;
        try {
            QPDFObjectHandle stream = pdf.getObject(id);
            if (!stream.isStream() || !stream.getDict().getKey("/Type").isNameAndEquals("/ObjStm")) continue;
            if (ObjectStreamSigned(pdf, stream)) return true;
        } catch (const std::exception&) {
            // An object the library cannot read holds no signature.
        }
    }
    return false;
}

bool IsDigitallySigned(QPDF& pdf, QPDFObjectHandle newerCatalog) {
    return IsDigitallySigned(pdf, ReadPagesAsReaders(pdf.getRoot()).pages, newerCatalog);
}

bool IsDigitallySigned(QPDF& pdf, const std::vector<QPDFObjectHandle>& rootPages, QPDFObjectHandle otherCatalog) {
    if (CatalogSigned(pdf.getRoot(), rootPages)) return true;
    return otherCatalog.isInitialized() && CatalogSigned(otherCatalog, ReadPagesAsReaders(otherCatalog).pages);
}

namespace {

// The packet read as UTF-8 (forced so when `forcedEncoding` says it).
XmpPdfA ReadUtf8XmpPdfA(const std::string& xmp, const char* forcedEncoding) {
    XmpReading reading;
    reading.text = &xmp;
    if (xmp.size() > static_cast<std::size_t>(INT_MAX)) return XmpPdfA();
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(forcedEncoding, kNameSeparator), &XML_ParserFree);
    if (!parser) return XmpPdfA();
    reading.parser = parser.get();
    XML_SetReturnNSTriplet(parser.get(), 1);
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
    const bool parsed = XML_Parse(parser.get(), xmp.data(), static_cast<int>(xmp.size()), XML_TRUE) == XML_STATUS_OK;
    if (!parsed || reading.failed) return XmpPdfA();
    std::sort(reading.result.properties.begin(), reading.result.properties.end());
    reading.result.readable = true;
    return reading.result;
}

}  // namespace

XmpPdfA ReadXmpPdfA(const std::string& xmp) {
    const XmpEncoding encoding = DetectXmpEncoding(xmp);
    if (encoding == XmpEncoding::Utf8) return ReadUtf8XmpPdfA(xmp, nullptr);
    // Read as UTF-8, its properties' places then found again in the packet.
    std::string utf8;
    if (!ToUtf8(xmp, encoding, utf8)) return XmpPdfA();
    XmpPdfA found = ReadUtf8XmpPdfA(utf8, "UTF-8");
    if (!found.readable) return XmpPdfA();
    std::vector<std::size_t> places;
    for (const auto& [begin, end] : found.properties) places.insert(places.end(), {begin, end});
    const std::vector<std::size_t> original = OriginalOffsets(xmp, encoding, places);
    if (original.size() != places.size()) return XmpPdfA();
    for (std::size_t i = 0; i < found.properties.size(); ++i) {
        found.properties[i] = {original[2 * i], original[2 * i + 1]};
    }
    return found;
}

bool XmpClaimsPdfA(const std::string& xmp) { return ReadXmpPdfA(xmp).claims; }

std::string RemovePdfAIdentification(const std::string& xmp) {
    const XmpPdfA found = ReadXmpPdfA(xmp);
    return found.readable ? WithoutProperties(xmp, found) : xmp;
}

bool NamesPdfAIdSchema(const std::string& bytes) {
    if (bytes.find(kPdfAIdNamespace) != std::string::npos) return true;
    // In another encoding, or with characters written as references.
    std::string utf8;
    const XmpEncoding encoding = DetectXmpEncoding(bytes);
    if (encoding != XmpEncoding::Utf8 && !ToUtf8(bytes, encoding, utf8)) return SchemaScan::Finds(bytes);
    const std::string& text = encoding == XmpEncoding::Utf8 ? bytes : utf8;
    // Entities of a document type may spell it in pieces.
    return WithCharacterReferences(text).find(kPdfAIdNamespace) != std::string::npos ||
           text.find("<!ENTITY") != std::string::npos;
}

PdfAClaim RemovePdfAClaim(QPDF& pdf) {
    QPDFObjectHandle metadata = Key(pdf.getRoot(), "/Metadata");
    if (!metadata.isStream()) return PdfAClaim::None;
    std::string xmp;
    const bool decoded = BoundedDecodedStream(metadata, xmp, kMostXmpBytes);
    const XmpPdfA found = decoded ? ReadXmpPdfA(xmp) : XmpPdfA();
    if (!found.readable) {
        // Left as it is; whether it claims PDF/A is unknown unless it names
        // the schema. A packet too large to read is searched as it streams by.
        if (decoded || xmp.size() < kMostXmpBytes) {
            if (NamesPdfAIdSchema(xmp)) return PdfAClaim::Unreadable;
        } else if (ScanStream(metadata, qpdf_dl_specialized)) {
            return PdfAClaim::Unreadable;
        }
        return ScanStream(metadata, qpdf_dl_none) ? PdfAClaim::Unreadable : PdfAClaim::None;
    }
    if (!found.claims) return PdfAClaim::None;
    metadata.replaceStreamData(WithoutProperties(xmp, found), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    return PdfAClaim::Removed;
}

PageCounts CountPages(const ReaderPages& shown, QPDFObjectHandle newerCatalog) {
    PageCounts counts;
    counts.readable = shown.pages.size();
    counts.declared = shown.declared;
    counts.emptyTree = shown.emptyTree;
    counts.disputed = shown.disputed;
    if (newerCatalog.isInitialized()) {
        std::set<QPDFObjGen> read;
        for (const QPDFObjectHandle& page : shown.pages) read.insert(page.getObjGen());
        const ReaderPages newer = ReadPagesAsReaders(newerCatalog);
        counts.lostRevision = newer.disputed.size();
        for (const QPDFObjectHandle& page : newer.pages) counts.lostRevision += read.count(page.getObjGen()) ? 0 : 1;
        if (counts.lostRevision > 0) {
            counts.declared = std::max({counts.declared, newer.declared, counts.readable + counts.lostRevision});
        }
    }
    return counts;
}

namespace {

bool IsPdfDelimiterOrSpace(char c) { return IsPdfSpace(c) || std::strchr("()<>[]{}/%", c) != nullptr; }

bool Word(const std::string& data, std::size_t at, std::string_view word) {
    return data.compare(at, word.size(), word) == 0 &&
           (at + word.size() >= data.size() || IsPdfDelimiterOrSpace(data[at + word.size()]));
}

// The object number of a header "N G obj" at `at`, and where its body
// begins; false when no header starts there.
bool HeaderAt(const std::string& data, std::size_t at, long long& number, std::size_t& body) {
    if (at > 0 && !IsPdfDelimiterOrSpace(data[at - 1])) return false;
    std::size_t i = at;
    auto digits = [&](long long& value) {
        const std::size_t start = i;
        value = 0;
        while (i < data.size() && i - start < 10 && std::isdigit(static_cast<unsigned char>(data[i]))) {
            value = value * 10 + (data[i++] - '0');
        }
        return i > start && (i >= data.size() || !std::isdigit(static_cast<unsigned char>(data[i])));
    };
    auto spaces = [&]() {
        const std::size_t start = i;
        while (i < data.size() && IsPdfSpace(data[i])) ++i;
        return i > start;
    };
    long long generation = 0;
    if (!digits(number) || !spaces() || !digits(generation) || !spaces() || !Word(data, i, "obj")) return false;
    body = i + 3;
    return true;
}

// Where the object whose body begins at `body` ends, for a rebuild that
// passes over stream data: after its "endobj", after its stream's
// "endstream", or at the next header.
std::size_t ObjectEnd(const std::string& data, std::size_t body) {
    for (std::size_t i = body; i < data.size(); ++i) {
        long long number = 0;
        std::size_t next = 0;
        if (Word(data, i, "endobj")) return i + 6;
        if (std::isdigit(static_cast<unsigned char>(data[i])) && HeaderAt(data, i, number, next)) return i;
        if (!Word(data, i, "stream") || (i >= 3 && data.compare(i - 3, 3, "end") == 0)) continue;
        std::size_t start = i + 6;
        if (start < data.size() && data[start] == '\r') ++start;
        if (start < data.size() && data[start] == '\n') ++start;
        // A direct /Length is taken where "endstream" follows it.
        const std::size_t length = data.rfind("/Length", i);
        if (length != std::string::npos && length >= body) {
            const char* text = data.c_str() + length + 7;
            char* after = nullptr;
            const long long value = std::strtoll(text, &after, 10);
            std::size_t end = static_cast<std::size_t>(after - data.c_str());
            while (end < data.size() && IsPdfSpace(data[end])) ++end;
            const bool reference = end < data.size() && std::isdigit(static_cast<unsigned char>(data[end]));
            if (after != text && !reference && value > 0 && start + static_cast<std::size_t>(value) < data.size()) {
                std::size_t at = start + static_cast<std::size_t>(value);
                while (at < data.size() && IsPdfSpace(data[at])) ++at;
                if (data.compare(at, 9, "endstream") == 0) return at + 9;
            }
        }
        const std::size_t end = data.find("endstream", start);
        return end == std::string::npos ? data.size() : end + 9;
    }
    return data.size();
}

// Each object's last definition as the rebuild that passes over stream
// data meets them: the offsets of its header and of its end.
std::map<long long, std::pair<std::size_t, std::size_t>> DefinitionsPassingStreams(const std::string& data) {
    std::map<long long, std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < data.size();) {
        long long number = 0;
        std::size_t body = 0;
        if (std::isdigit(static_cast<unsigned char>(data[i])) && HeaderAt(data, i, number, body)) {
            const std::size_t end = std::max(body, ObjectEnd(data, body));
            found[number] = {i, end};
            i = end;
        } else {
            ++i;
        }
    }
    return found;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsPdfSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsPdfSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::size_t> PagesRebuiltElsewhere(QPDF& pdf, const std::shared_ptr<InputSource>& file,
                                               const ReaderPages& shown) {
    constexpr std::size_t kMostObjects = 1'000'000;
    // The scan holds the file in memory: a rebuilt source larger than this is
    // not judged, so that the job's memory stays bounded whatever it reads.
    constexpr qpdf_offset_t kMostBytes = qpdf_offset_t{256} << 20;
    const qpdf_offset_t saved = file->tell();
    file->seek(0, SEEK_END);
    if (file->tell() > kMostBytes) {
        file->seek(saved, SEEK_SET);
        return {};
    }
    std::string data(static_cast<std::size_t>(std::max<qpdf_offset_t>(0, file->tell())), '\0');
    file->seek(0, SEEK_SET);
    data.resize(file->read(data.data(), data.size()));
    file->seek(saved, SEEK_SET);
    const auto other = DefinitionsPassingStreams(data);
    const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
    // Whether the other rebuild defines the object otherwise than the
    // library read it. An object it does not find at all is not judged.
    auto differs = [&](QPDFObjectHandle object) {
        if (!object.isInitialized() || !object.isIndirect()) return false;
        const auto entry = table.find(object.getObjGen());
        const auto theirs = other.find(object.getObjectID());
        if (entry == table.end() || entry->second.getType() != 1 || theirs == other.end()) return false;
        const auto ours = static_cast<std::size_t>(entry->second.getOffset());
        if (ours == theirs->second.first || ours >= data.size()) return false;
        long long number = 0;
        std::size_t body = 0;
        if (!HeaderAt(data, ours, number, body)) return true;
        std::size_t theirBody = 0;
        HeaderAt(data, theirs->second.first, number, theirBody);
        const std::string_view text(data);
        const std::string_view mine = Trimmed(text.substr(body, ObjectEnd(data, body) - body));
        const std::string_view their = Trimmed(text.substr(theirBody, theirs->second.second - theirBody));
        return mine != their;
    };
    // The other rebuild's definition of an object, read where it stands.
    auto theirDefinition = [&](QPDFObjectHandle reference) {
        const auto theirs = reference.isIndirect() ? other.find(reference.getObjectID()) : other.end();
        long long number = 0;
        std::size_t body = 0;
        if (theirs == other.end() || !HeaderAt(data, theirs->second.first, number, body)) {
            return QPDFObjectHandle::newNull();
        }
        try {
            const qpdf_offset_t at = file->tell();
            file->seek(static_cast<qpdf_offset_t>(body), SEEK_SET);
            QPDFTokenizer tokenizer;
            bool empty = false;
            QPDFObjectHandle object = QPDFObjectHandle::parse(file, "object", tokenizer, empty, nullptr, &pdf);
            file->seek(at, SEEK_SET);
            return object;
        } catch (const std::exception&) {
            return QPDFObjectHandle::newNull();
        }
    };
    QPDFObjectHandle catalog = pdf.getRoot();
    // When the catalog or a node differs, every page of either tree.
    auto all = [&](bool catalogDiffers) {
        QPDFObjectHandle theirCatalog = catalogDiffers ? theirDefinition(catalog) : catalog;
        QPDFObjectHandle count = Key(theirDefinition(Key(theirCatalog, "/Pages")), "/Count");
        const long long theirs = count.isInteger() ? count.getIntValue() : 0;
        const std::size_t most = std::max<std::size_t>(
            shown.declared,
            static_cast<std::size_t>(std::clamp<long long>(theirs, 0, static_cast<long long>(kMostObjects))));
        std::vector<std::size_t> pages;
        for (std::size_t i = 1; i <= most; ++i) pages.push_back(i);
        return pages;
    };
    if (differs(catalog)) return all(true);
    // The nodes of the tree, each looked at once.
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> nodes{Key(catalog, "/Pages")};
    while (!nodes.empty() && seen.size() < kMostObjects) {
        QPDFObjectHandle node = nodes.back();
        nodes.pop_back();
        QPDFObjectHandle kids = Key(node, "/Kids");
        if (!kids.isArray()) continue;
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) continue;
        if (differs(node)) return all(false);
        for (const QPDFObjectHandle& kid : kids.getArrayAsVector()) nodes.push_back(kid);
    }
    std::vector<std::size_t> pages;
    for (std::size_t i = 0; i < shown.pages.size(); ++i) {
        if (differs(shown.pages[i])) pages.push_back(i + 1);
    }
    return pages;
}
