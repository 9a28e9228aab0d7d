/*
 * Finds clashes among the paths of a batch, by their text or by what they name on the disk.
 * CheckBatchFiles works on the identities that IdentifyPath gives: it gathers those of all items
 * first, then judges each target against them. PathComparisonKey and FoldersNest, which is built
 * on it, work on the text alone and ask nothing of the disk.
 */
#include "cli/batch_plan.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "protect/pdf_name.h"
#include "protect/platform_files.h"
#include "text/ascii.h"

std::string PathComparisonKey(const std::string& path, bool windowsRules) {
    std::string text = path;
    if (windowsRules) {
        std::replace(text.begin(), text.end(), '\\', '/');
        text = AsciiLowered(text);
        return std::filesystem::path(text).lexically_normal().generic_string();
    }
    // Walking the parts drops "." and the empty part that a trailing slash leaves, so "a/./b/" and
    // "a/b" both give "a/b", while "a/../b" stays as it is.
    std::filesystem::path kept;
    for (const std::filesystem::path& part : std::filesystem::path(text)) {
        if (part != "." && !part.empty()) kept /= part;
    }
    return kept.generic_string();
}

bool EndsInSeparator(const std::string& path, bool windowsRules) {
    if (path.empty()) return false;
    return path.back() == '/' || (windowsRules && path.back() == '\\');
}

bool CheckBatchFiles(const std::vector<BatchItem>& items, const std::string& listFile,
                     std::vector<std::string>& errors) {
    auto where = [](const BatchItem& item) {
        return item.line > 0 ? "line " + std::to_string(item.line) + ": " : item.source + ": ";
    };
    auto number = [](const BatchItem& item) {
        return item.line > 0 ? "line " + std::to_string(item.line) : item.source;
    };
    const std::size_t before = errors.size();
    std::vector<PathIdentity> sources, targets;
    std::map<std::string, std::size_t> sourceOf;  // the first item with that source
    // A target may clash with the source of a later row, so every source has to be known before
    // the first target is judged. emplace keeps the first item of a repeated source, and that is
    // the one a fault names.
    for (std::size_t i = 0; i < items.size(); ++i) {
        sources.push_back(IdentifyPath(items[i].source));
        targets.push_back(IdentifyPath(items[i].target));
        sourceOf.emplace(sources[i].key, i);
    }
    const std::string listKey = listFile.empty() ? std::string() : IdentifyPath(listFile).key;
    std::map<std::string, std::size_t> targetOf;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BatchItem& item = items[i];
        const PathIdentity& target = targets[i];
        std::string fault;
        if (!PathFitsSystem(item.source)) {
            fault = "the source path is longer than the system allows";
        } else if (!PathFitsSystem(item.target)) {
            fault = "the target path is longer than the system allows";
        } else if (EndsInSeparator(item.target)) {
            fault = "the target ends in a separator, as a folder's name does";
        } else if (target.isFolder) {
            // This has to come before the search in sourceOf, which holds the item's own source
            // too and would report it as another item's.
            fault = "the target is a folder";
        } else if (target.key == sources[i].key) {
            fault = "the target is the source itself";
        } else if (!listKey.empty() && target.key == listKey) {
            fault = "the target is the list itself";
        } else if (const auto other = sourceOf.find(target.key); other != sourceOf.end()) {
            // emplace looks up and records in one step. It is reached only by a target without an
            // earlier fault, so a refused target is not held against later rows, and each item
            // gets one fault at most.
            fault = "the target is the source of " + number(items[other->second]);
        } else if (const auto [earlier, fresh] = targetOf.emplace(target.key, i); !fresh) {
            fault = "the same target as " + number(items[earlier->second]);
        }
        if (!fault.empty()) errors.push_back(where(item) + fault);
    }
    // The caller's list may already hold faults, so only growth counts.
    return errors.size() == before;
}

bool FoldersNest(const std::string& first, const std::string& second, bool windowsRules) {
    const std::string a = PathComparisonKey(first, windowsRules);
    const std::string b = PathComparisonKey(second, windowsRules);
    auto within = [](const std::string& inner, const std::string& outer) {
        if (inner.compare(0, outer.size(), outer) != 0) return false;
        // A shared beginning is not enough: "/a/bc" starts with "/a/b", but the character at index
        // 4 is "c" and not "/", so it lies beside that folder. An outer path such as "/" already
        // ends in the separator.
        return inner.size() == outer.size() || outer.back() == '/' || inner[outer.size()] == '/';
    };
    return within(a, b) || within(b, a);
}

bool IsFolderForm(bool sourceIsFolder, bool targetExists, bool targetIsFolder, const std::string& target) {
    if (!sourceIsFolder) return false;
    return targetExists ? targetIsFolder : !IsPdfName(target);
}
