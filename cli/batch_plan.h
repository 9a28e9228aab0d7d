// The plan of a batch of sealmoor-cli: its items, and the checks of their
// paths before any file is written. The list's reader is cli/batch_list.h,
// the report at the end cli/batch_report.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/secret.h"

// One file of a batch. Texts are UTF-8.
struct BatchItem {
    std::string source;
    std::string target;
    Secret userPassword;
    Secret permissionPassword;  // empty: the batch's own, if any
    int line = 0;               // the list row it came from; 0 for a folder
    std::uint64_t bytes = 0;    // the source's size, for the progress
};

// Windows path rules (drive letters, backslashes, letter case ignored) on
// Windows, POSIX rules elsewhere.
#ifdef _WIN32
constexpr bool kWindowsPaths = true;
#else
constexpr bool kWindowsPaths = false;
#endif

// The text two paths are compared by: lexically normal, in one letter case
// on Windows, where ".." takes away the name before it. A POSIX system
// follows a link before the ".." after it, so there ".." stays: only the
// disk can tell where it leads (CheckBatchFiles).
std::string PathComparisonKey(const std::string& path, bool windowsRules = kWindowsPaths);

// True when `path` ends in a separator ("/", and "\\" under Windows rules):
// it names a folder, and no file can be written at it.
bool EndsInSeparator(const std::string& path, bool windowsRules = kWindowsPaths);

// Checks a batch's files on the disk before any is written, by what each
// path names rather than how it is spelt (relative or absolute, "..",
// links, letter case where the file system ignores it): no target may end
// in a separator or be a folder, its own source, another item's source, another item's target or
// `listFile` (empty for the folder form), and every path must fit the
// system. Each fault goes to `errors` as "line N: ..." (a folder's item:
// "SOURCE: ..."). True when there was none.
bool CheckBatchFiles(const std::vector<BatchItem>& items, const std::string& listFile,
                     std::vector<std::string>& errors);

// True when one of two folders (absolute, normalised paths) is the other or
// lies inside it.
bool FoldersNest(const std::string& first, const std::string& second, bool windowsRules = kWindowsPaths);

// Whether SOURCE TARGET asks for the folder form: the source is a folder and
// the target is one too, or is still missing and not named like a PDF. A
// folder with a file target stays the single-file form, which refuses it.
bool IsFolderForm(bool sourceIsFolder, bool targetExists, bool targetIsFolder, const std::string& target);
