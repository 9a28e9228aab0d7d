#include "protect/system_path.h"

// POSIX systems take any path up to PATH_MAX as it is.
std::string SystemPath(const std::string& path) { return path; }
