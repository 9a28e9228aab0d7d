// A registry key that the object opens or creates and closes.
#pragma once

#include <windows.h>

#include <string>

#include "handles/system_handles_win.h"

class CRegistryKey : public RegistryKeyHandle {
public:
    // Creates `subKey` of `parent`, or opens it when it exists: no class
    // text, kept across restarts. The system's error code, ERROR_SUCCESS on success.
    LONG Create(HKEY parent, const char* subKey, REGSAM access = KEY_ALL_ACCESS);
    LONG Open(HKEY parent, const char* subKey, REGSAM access = KEY_READ);
    // Names and texts are UTF-8.
    // Reads value `name` (nullptr: the default value) of any type into
    // `buffer`; `*size` holds the buffer's size and receives the bytes read
    // (or needed, with ERROR_MORE_DATA). A text value (REG_SZ, REG_EXPAND_SZ,
    // REG_MULTI_SZ) comes as UTF-8, ending in a zero.
    LONG QueryValue(const char* name, void* buffer, DWORD* size, DWORD* type = nullptr) const;
    // Sets value `name` (nullptr: the default value) to `text` as REG_SZ,
    // terminating zero included.
    LONG SetStringValue(const char* name, const char* text);
    // The name of subkey `index` (0, 1, ...); ERROR_NO_MORE_ITEMS past the last.
    LONG EnumKey(DWORD index, std::string& name) const;
    // True when the key holds neither subkeys nor values.
    bool IsEmpty() const;

    operator HKEY() const { return Get(); }
};
