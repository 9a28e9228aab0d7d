#include "protect/source_checks.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace {

// Fields nest through /Kids; a damaged form could nest far or loop.
constexpr int kMaxFieldDepth = 64;

// The library warns about a key asked of an object that is no dictionary:
// that warning would count as damage.
QPDFObjectHandle Key(QPDFObjectHandle dictionary, const char* key) {
    return dictionary.isDictionary() ? dictionary.getKey(key) : QPDFObjectHandle::newNull();
}

QPDFObjectHandle Metadata(QPDF& pdf) {
    QPDFObjectHandle metadata = Key(pdf.getRoot(), "/Metadata");
    return metadata.isStream() ? metadata : QPDFObjectHandle::newNull();
}

// The stream's decoded text; empty when it cannot be decoded (metadata the
// readers cannot read claims nothing either).
std::string StreamText(QPDFObjectHandle stream) {
    try {
        std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (const std::exception&) {
        return std::string();
    }
}

bool IsSignedField(QPDFObjectHandle field, std::string fieldType, QPDFObjectHandle value,
                   std::set<QPDFObjGen>& seen, int depth) {
    if (!field.isDictionary() || depth > kMaxFieldDepth) return false;
    if (field.isIndirect() && !seen.insert(field.getObjGen()).second) return false;
    // The type and the value are inherited by the kids that do not set them.
    if (field.getKey("/FT").isName()) fieldType = field.getKey("/FT").getName();
    if (field.hasKey("/V")) value = field.getKey("/V");
    if (fieldType == "/Sig" && value.isDictionary() && value.hasKey("/ByteRange")) return true;
    QPDFObjectHandle kids = field.getKey("/Kids");
    if (!kids.isArray()) return false;
    for (int i = 0; i < kids.getArrayNItems(); ++i) {
        if (IsSignedField(kids.getArrayItem(i), fieldType, value, seen, depth + 1)) return true;
    }
    return false;
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char kPdfAIdNamespace[] = "http://www.aiim.org/pdfa/ns/id/";

// The prefixes bound to the PDF/A identification schema: the usual one and
// any other that the text declares for it.
std::vector<std::string> PdfAIdPrefixes(const std::string& xmp) {
    std::vector<std::string> prefixes{"pdfaid"};
    for (std::size_t at = xmp.find(kPdfAIdNamespace); at != std::string::npos;
         at = xmp.find(kPdfAIdNamespace, at + 1)) {
        // ... xmlns:PREFIX = "URI"
        std::size_t end = at;
        if (end == 0 || (xmp[end - 1] != '"' && xmp[end - 1] != '\'')) continue;
        --end;
        while (end > 0 && (IsSpace(xmp[end - 1]) || xmp[end - 1] == '=')) --end;
        std::size_t begin = end;
        while (begin > 0 && IsNameChar(xmp[begin - 1]) && xmp[begin - 1] != ':') --begin;
        if (begin >= 6 && xmp.compare(begin - 6, 6, "xmlns:") == 0 && begin < end) {
            std::string prefix = xmp.substr(begin, end - begin);
            if (prefix != "pdfaid") prefixes.push_back(prefix);
        }
    }
    return prefixes;
}

// One property of the identification schema in the text: where it stands
// (with the blanks before an attribute) and its local name.
struct Property {
    std::size_t begin, end;
    std::string name;
};

// The property whose qualified name starts at `at` (just after '<' for an
// element, after blanks for an attribute); false when the text there is not
// a whole property.
bool ReadProperty(const std::string& xmp, std::size_t at, std::size_t nameAt, Property& property) {
    std::size_t p = nameAt;
    while (p < xmp.size() && IsNameChar(xmp[p])) ++p;
    const std::string qualified = xmp.substr(at, p - at);
    property.name = xmp.substr(nameAt, p - nameAt);
    if (property.name.empty()) return false;
    if (at > 0 && xmp[at - 1] == '<') {
        property.begin = at - 1;
        const std::size_t close = xmp.find('>', p);
        if (close == std::string::npos) return false;
        if (xmp[close - 1] == '/') {
            property.end = close + 1;
            return true;
        }
        const std::string endTag = "</" + qualified;
        std::size_t endAt = xmp.find(endTag, close);
        if (endAt == std::string::npos) return false;
        endAt = xmp.find('>', endAt + endTag.size());
        if (endAt == std::string::npos) return false;
        property.end = endAt + 1;
        return true;
    }
    // An attribute: name = "value", with the blanks before it.
    while (p < xmp.size() && IsSpace(xmp[p])) ++p;
    if (p >= xmp.size() || xmp[p] != '=') return false;
    ++p;
    while (p < xmp.size() && IsSpace(xmp[p])) ++p;
    if (p >= xmp.size() || (xmp[p] != '"' && xmp[p] != '\'')) return false;
    const std::size_t close = xmp.find(xmp[p], p + 1);
    if (close == std::string::npos) return false;
    property.begin = at;
    while (property.begin > 0 && IsSpace(xmp[property.begin - 1])) --property.begin;
    property.end = close + 1;
    return true;
}

// Every property of the identification schema, in text order.
std::vector<Property> PdfAIdProperties(const std::string& xmp) {
    std::vector<Property> found;
    for (const std::string& prefix : PdfAIdPrefixes(xmp)) {
        const std::string start = prefix + ":";
        for (std::size_t at = xmp.find(start); at != std::string::npos; at = xmp.find(start, at + 1)) {
            // A whole name, opening an element or standing as an attribute.
            if (at == 0 || (xmp[at - 1] != '<' && !IsSpace(xmp[at - 1]))) continue;
            Property property;
            if (ReadProperty(xmp, at, at + start.size(), property)) {
                found.push_back(property);
                at = property.end - 1;
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const Property& a, const Property& b) { return a.begin < b.begin; });
    return found;
}

}  // namespace

bool IsDigitallySigned(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle perms = Key(root, "/Perms");
    if (perms.isDictionary() && (perms.hasKey("/DocMDP") || perms.hasKey("/UR3") || perms.hasKey("/UR"))) {
        return true;
    }
    QPDFObjectHandle fields = Key(Key(root, "/AcroForm"), "/Fields");
    if (!fields.isArray()) return false;
    std::set<QPDFObjGen> seen;
    for (int i = 0; i < fields.getArrayNItems(); ++i) {
        if (IsSignedField(fields.getArrayItem(i), "", QPDFObjectHandle::newNull(), seen, 0)) return true;
    }
    return false;
}

bool XmpClaimsPdfA(const std::string& xmp) {
    for (const Property& property : PdfAIdProperties(xmp)) {
        if (property.name == "part") return true;
    }
    return false;
}

std::string RemovePdfAIdentification(const std::string& xmp) {
    std::string kept;
    std::size_t from = 0;
    for (const Property& property : PdfAIdProperties(xmp)) {
        if (property.begin < from) continue;  // inside one removed already
        kept.append(xmp, from, property.begin - from);
        from = property.end;
    }
    kept.append(xmp, from, std::string::npos);
    return kept;
}

bool ClaimsPdfA(QPDF& pdf) {
    QPDFObjectHandle metadata = Metadata(pdf);
    return !metadata.isNull() && XmpClaimsPdfA(StreamText(metadata));
}

void DropPdfAClaim(QPDF& pdf) {
    QPDFObjectHandle metadata = Metadata(pdf);
    if (metadata.isNull()) return;
    metadata.replaceStreamData(RemovePdfAIdentification(StreamText(metadata)), QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
}

PageCounts CountPages(QPDF& pdf) {
    PageCounts counts;
    counts.readable = pdf.getAllPages().size();
    QPDFObjectHandle count = Key(Key(pdf.getRoot(), "/Pages"), "/Count");
    if (count.isInteger() && count.getIntValue() > 0) counts.declared = static_cast<std::size_t>(count.getIntValue());
    return counts;
}
