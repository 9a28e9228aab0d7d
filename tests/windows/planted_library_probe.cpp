// What the programs must not do: import bcrypt.dll statically. Started
// beside a stand-in bcrypt.dll that Wine is told to prefer, it shows that
// the planting test sees a load from the program's folder; and
// system32_imports.sh names its import.
#include <windows.h>

#include <bcrypt.h>

int main() {
    unsigned char byte = 0;
    return BCryptGenRandom(nullptr, &byte, 1, BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0 ? 0 : 1;
}
