#include "protect/source_checks.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include <expat.h>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFXRefEntry.hh>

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

// The pages a page tree reaches, in order, each once; a loop or a very deep
// tree ends.
std::vector<QPDFObjectHandle> PageLeaves(QPDFObjectHandle tree) {
    std::vector<QPDFObjectHandle> leaves;
    std::vector<QPDFObjectHandle> pending{tree};
    std::set<QPDFObjGen> seen;
    while (!pending.empty()) {
        QPDFObjectHandle node = pending.back();
        pending.pop_back();
        if (!node.isDictionary()) continue;
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) continue;
        QPDFObjectHandle kids = node.getKey("/Kids");
        if (kids.isArray() && !node.getKey("/Type").isNameAndEquals("/Page")) {
            for (int i = kids.getArrayNItems() - 1; i >= 0; --i) pending.push_back(kids.getArrayItem(i));
        } else if (node.isIndirect()) {
            leaves.push_back(node);
        }
    }
    return leaves;
}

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
    parts.local = name.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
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
    raw.erase(std::remove_if(raw.begin(), raw.end(),
                             [](const RawAttribute& r) { return IsNamespaceDeclaration(r.name); }),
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
    const std::size_t end =
        count > 0 ? static_cast<std::size_t>(index) + static_cast<std::size_t>(count) : element.startTagEnd;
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

// --- Streams -----------------------------------------------------------

// The stream's data decoded through every filter the library can undo
// without loss; false when a filter is unknown or the data are damaged.
bool DecodedStream(QPDFObjectHandle stream, std::string& text) {
    text.clear();
    try {
        Pl_String output("stream", nullptr, text);
        bool decoded = false;
        const bool whole = stream.pipeStreamData(&output, &decoded, 0, qpdf_dl_specialized);
        return whole && decoded;
    } catch (const std::exception&) {
        return false;
    }
}

std::string RawStream(QPDFObjectHandle stream) {
    try {
        std::shared_ptr<Buffer> data = stream.getRawStreamData();
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (const std::exception&) {
        return std::string();
    }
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

QPDFObjectHandle NewerCatalog(QPDF& pdf) {
    const std::map<QPDFObjGen, QPDFXRefEntry> table = pdf.getXRefTable();
    // Where an object stands: its offset, or its object stream's and its place there.
    auto place = [&table](const QPDFXRefEntry& entry, std::pair<qpdf_offset_t, int>& at) {
        if (entry.getType() == 1) {
            at = {entry.getOffset(), -1};
            return true;
        }
        if (entry.getType() != 2) return false;
        auto container = table.find(QPDFObjGen(entry.getObjStreamNumber(), 0));
        if (container == table.end() || container->second.getType() != 1) return false;
        at = {container->second.getOffset(), entry.getObjStreamIndex()};
        return true;
    };
    QPDFObjectHandle last;
    std::pair<qpdf_offset_t, int> lastAt{-1, -1};
    for (const auto& [id, entry] : table) {
        std::pair<qpdf_offset_t, int> at;
        if (!place(entry, at) || at < lastAt) continue;
        try {
            QPDFObjectHandle object = pdf.getObject(id);
            if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Catalog")) {
                last = object;
                lastAt = at;
            }
        } catch (const std::exception&) {
            // An object the library cannot read is no catalog.
        }
    }
    if (!last.isInitialized() || last.getObjGen() == pdf.getRoot().getObjGen()) return QPDFObjectHandle();
    return last;
}

bool IsDigitallySigned(QPDF& pdf, QPDFObjectHandle newerCatalog) {
    if (CatalogSigned(pdf.getRoot(), pdf.getAllPages())) return true;
    return newerCatalog.isInitialized() && CatalogSigned(newerCatalog, PageLeaves(Key(newerCatalog, "/Pages")));
}

XmpPdfA ReadXmpPdfA(const std::string& xmp) {
    XmpReading reading;
    reading.text = &xmp;
    if (xmp.size() > static_cast<std::size_t>(INT_MAX)) return XmpPdfA();
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS(nullptr, kNameSeparator),
                                                                        &XML_ParserFree);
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

bool XmpClaimsPdfA(const std::string& xmp) { return ReadXmpPdfA(xmp).claims; }

std::string RemovePdfAIdentification(const std::string& xmp) {
    const XmpPdfA found = ReadXmpPdfA(xmp);
    return found.readable ? WithoutProperties(xmp, found) : xmp;
}

bool NamesPdfAIdSchema(const std::string& bytes) { return bytes.find(kPdfAIdNamespace) != std::string::npos; }

PdfAClaim RemovePdfAClaim(QPDF& pdf) {
    QPDFObjectHandle metadata = Key(pdf.getRoot(), "/Metadata");
    if (!metadata.isStream()) return PdfAClaim::None;
    std::string xmp;
    const bool decoded = DecodedStream(metadata, xmp);
    const XmpPdfA found = decoded ? ReadXmpPdfA(xmp) : XmpPdfA();
    if (!found.readable) {
        // Left as it is; whether it claims PDF/A is unknown unless it names the schema.
        return NamesPdfAIdSchema(xmp) || NamesPdfAIdSchema(RawStream(metadata)) ? PdfAClaim::Unreadable
                                                                                : PdfAClaim::None;
    }
    if (!found.claims) return PdfAClaim::None;
    metadata.replaceStreamData(WithoutProperties(xmp, found), QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
    return PdfAClaim::Removed;
}

PageCounts CountPages(QPDF& pdf, QPDFObjectHandle newerCatalog) {
    PageCounts counts;
    const std::vector<QPDFObjectHandle>& pages = pdf.getAllPages();
    counts.readable = pages.size();
    QPDFObjectHandle tree = Key(pdf.getRoot(), "/Pages");
    QPDFObjectHandle count = Key(tree, "/Count");
    if (count.isInteger() && count.getIntValue() > 0) counts.declared = static_cast<std::size_t>(count.getIntValue());
    QPDFObjectHandle kids = Key(tree, "/Kids");
    counts.emptyTree = kids.isArray() && kids.getArrayNItems() == 0 && (count.isNull() || count.isInteger()) &&
                       counts.declared == 0;
    if (newerCatalog.isInitialized()) {
        std::set<QPDFObjGen> read;
        for (const QPDFObjectHandle& page : pages) read.insert(page.getObjGen());
        const std::vector<QPDFObjectHandle> newer = PageLeaves(Key(newerCatalog, "/Pages"));
        for (const QPDFObjectHandle& page : newer) counts.lostRevision += read.count(page.getObjGen()) ? 0 : 1;
        if (counts.lostRevision > 0) {
            counts.declared = std::max({counts.declared, newer.size(), counts.readable + counts.lostRevision});
        }
    }
    return counts;
}
