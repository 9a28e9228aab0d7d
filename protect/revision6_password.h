// The passwords of an AES 256-bit file (revision 6) checked the way a
// reader checks them, with the library's crypto (the system's, through
// UseSystemCrypto): for each, one hash against /U or /O, and one for the
// key /UE or /OE holds, the two on two threads.
#pragma once

#include <string>
#include <string_view>

// Revision 6's hash of `password` (its bytes, at most 127) with an 8-byte
// `salt`, and for the owner's hashes /U's first 48 bytes as `userKey`
// (empty for the user's): 32 bytes.
std::string Revision6Hash(std::string_view password, std::string_view salt, std::string_view userKey);

// The file key that `password` opens as the user's through /U (48 bytes)
// and /UE (32): empty when the password does not pass /U's check, or the
// entries are not of their sizes.
std::string Revision6UserFileKey(std::string_view password, std::string_view U, std::string_view UE);

// The file key that `password` opens with owner rights through /O (48
// bytes), /U (48) and /OE (32): empty when it does not pass /O's check.
std::string Revision6OwnerFileKey(std::string_view password, std::string_view O, std::string_view U,
                                  std::string_view OE);

// Whether /Perms, decrypted with `fileKey`, holds the permissions `P` and
// the metadata's choice, as readers check it before they trust /P.
bool Revision6PermsMatch(std::string_view fileKey, std::string_view perms, long long P, bool encryptMetadata);
