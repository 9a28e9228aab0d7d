#include "desktop/existing_file.h"

#include <windows.h>

#include <string>

#include "text/wide_text_win.h"

bool IsExistingFile(const char* path) {
    std::wstring wide;
    if (!WideFromUtf8Strict(path, wide)) return false;
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
