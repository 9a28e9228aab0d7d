/*
 * Walks the tree with the standard recursive iterator, which by default does not follow links to
 * folders; the first error ends the walk.
 */
#include "cli/folder_walk.h"

#include <filesystem>

namespace fs = std::filesystem;

bool ListFilesBeneath(const std::string& root, std::vector<std::string>& files, std::string& error) {
    files.clear();
    const fs::path top = fs::u8path(root);
    std::error_code code;
    fs::recursive_directory_iterator walk(top, code), end;
    for (; !code && walk != end; walk.increment(code)) {
        // An entry whose type cannot be read is passed over without ending the walk.
        std::error_code ignored;
        if (walk->is_regular_file(ignored)) files.push_back(walk->path().lexically_relative(top).u8string());
    }
    if (code) error = code.message();
    return !code;
}
