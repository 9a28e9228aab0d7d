/*
 * Wipes through explicit_bzero, and leaves a null pointer alone.
 */
#include "text/wipe.h"

#include <string.h>

void WipeMemory(void* data, std::size_t size) noexcept {
    if (data != nullptr) ::explicit_bzero(data, size);
}
