// Small PDFs and folders made at run time for the tests.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "protect/protection_settings.h"

namespace fixtures {

// Settings with the given encryption, restrictions and permission password.
ProtectionSettings Settings(int encryption, bool print = false, bool copy = false, bool edit = false,
                            const char* permission = "");

// A folder of its own, removed with everything in it at the end of the test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return folderPath; }
    // Path of `name` (UTF-8) inside the folder.
    std::filesystem::path operator/(const std::string& name) const;

private:
    std::filesystem::path folderPath;
};

// Writes a plain PDF with `pages` pages, each with its own text.
void WritePlainPdf(const std::filesystem::path& file, int pages = 2);

// Writes an AES 128-bit encrypted PDF; `userPassword` may be empty (then it
// opens without a password but carries restrictions).
void WriteEncryptedPdf(const std::filesystem::path& file, const std::string& userPassword);

// Writes a one-page PDF whose metadata claims PDF/A-2b and holds a title;
// without `wellFormed` the metadata misses its last end tag.
void WritePdfA(const std::filesystem::path& file, bool wellFormed = true);

// A PDF written by hand, object by object, for files that the library would
// not write: odd trees, incremental updates, broken cross-references.
class HandMadePdf {
public:
    HandMadePdf();
    // "N 0 obj BODY endobj".
    HandMadePdf& Object(int number, const std::string& body);
    // A stream object; /Length is added to `dictionaryKeys`.
    HandMadePdf& Stream(int number, const std::string& dictionaryKeys, const std::string& data);
    // Ends a revision: the cross-reference section of the objects written
    // since the last one, the trailer with `trailerKeys`, /Size and /Prev,
    // and startxref.
    HandMadePdf& EndRevision(const std::string& trailerKeys);
    // The file so far; with `brokenStartxref` its last startxref points nowhere.
    std::string Text(bool brokenStartxref = false) const;

private:
    std::string text;
    std::vector<std::pair<int, std::size_t>> pending;  // objects of the open revision and their offsets
    std::size_t lastXref = 0;
    int size = 1;
};

// A file of QPDF's own test set, which scripts/deps puts into the cache
// (with QPDF's licence); the folder itself for an empty name. Throws when
// the set is missing.
std::filesystem::path QpdfTestFile(const std::string& name);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Names of files in `folder` (UTF-8), sorted.
std::string ListFolder(const std::filesystem::path& folder);

}  // namespace fixtures
