// The user password of an AES 256-bit file (revision 6) checked the way a
// reader checks it, with the library's crypto (the system's, through
// UseSystemCrypto): one hash against /U, and one for the key /UE holds.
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
