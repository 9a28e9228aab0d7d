/*
 * Wipes through SecureZeroMemory, and leaves a null pointer alone.
 */
#include "text/wipe.h"

#include <windows.h>

void WipeMemory(void* data, std::size_t size) noexcept {
    if (data != nullptr) ::SecureZeroMemory(data, size);
}
