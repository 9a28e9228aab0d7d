#include "protect/system_path.h"

#include <filesystem>
#include <system_error>

std::string FullPath(const std::string& path) {
    std::error_code code;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), code);
    return code ? path : full.lexically_normal().string();
}

// POSIX systems take any path up to PATH_MAX as it is.
std::string SystemPath(const std::string& path) { return path; }
