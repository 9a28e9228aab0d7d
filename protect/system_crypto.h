// The cryptography behind the PDF library.
#pragma once

// Makes the PDF library draw random bytes, hash and encrypt through the
// system's own cryptography: on Windows through CNG (bcrypt.dll), whose
// algorithm providers are opened once and shared by every thread; RC4,
// where CNG has none, through the CryptoAPI's enhanced provider; AES in one
// call per run of blocks, which the library's AES pipeline hands over with
// patches/qpdf-aes-runs.patch. Where the library already uses the system's
// library (GnuTLS on Debian) nothing changes. Safe to call from many
// threads; only the first call does work. Keeps the library's choice when
// the system's providers cannot be opened.
void UseSystemCrypto();
