// What the fuzz targets and the replay of their saved inputs check: one
// input through the protection job or the XMP reader, and what a wrong
// result would be. Each check returns an empty text when all holds, else
// what went wrong; a crash or a sanitizer's report is the other kind of
// fault, which the caller's process shows by itself.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace fuzzing {

// The password and settings every fuzzed job uses.
extern const char kJobPassword[];

// `bytes` as a source of the protection job, in `folder` (which the call
// may fill and empties again). A job that says Protected while its copy,
// opened with the password by QPDF, does not open or holds fewer pages than
// the source as QPDF reads it, is a wrong success.
// `alsoCheck`, when given, holds a copy that passed against its source too
// (the replay asks the independent readers, which the fuzzer cannot afford).
using CopyCheck = std::function<std::string(const std::filesystem::path& source, const std::filesystem::path& copy)>;
std::string ProtectAndCheck(const std::string& bytes, const std::filesystem::path& folder,
                            const CopyCheck& alsoCheck = CopyCheck());

// The comparison behind it: the pages of `copy` opened with `password`
// against those of `source` opened without one.
std::string CompareCopyPages(const std::filesystem::path& source, const std::filesystem::path& copy,
                             const std::string& password);

// `xmp` through the XMP reader and the cut of the PDF/A identification.
// Wrong: a property outside the text or out of order; a cut text that
// still claims PDF/A, holds a property of the schema or is no longer
// readable; an unreadable packet changed by the cut; and a claim that an
// XML parser
// finds (a pdfaid:part element or attribute) where the reader neither finds
// it nor leaves the packet unreadable and naming the schema, which the job
// reports as "may still claim PDF/A".
std::string CheckXmpReading(const std::string& xmp);

// The XML parser's own view behind it: an element or attribute of the
// PDF/A identification schema named "part" anywhere in the packet; false
// for a packet it cannot parse.
bool XmlParserFindsPdfAClaim(const std::string& xmp);

}  // namespace fuzzing
