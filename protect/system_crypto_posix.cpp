#include "protect/system_crypto.h"

// Debian's QPDF already uses GnuTLS, the system's library.
void UseSystemCrypto() {}
