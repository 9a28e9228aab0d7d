// Whether a file is there.
#pragma once

// True when `path` (UTF-8) names an existing file; a folder does not count.
bool IsExistingFile(const char* path);
