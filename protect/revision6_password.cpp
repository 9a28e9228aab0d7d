/*
 * Hashes a password in rounds of SHA-2 and AES, compares the result with the stored check and, on
 * a match, decrypts the file key. Both file-key functions cut their entry alike: 32 bytes of hash,
 * 8 of salt for the check, 8 of salt for the key's own hash. They return an empty string on a
 * mismatch or short entries. The key they return is what the permissions check takes to decrypt
 * its block. Nothing is shared between calls; each hash or cipher run gets its own crypto object.
 */
#include "protect/revision6_password.h"

#include <algorithm>
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <qpdf/QPDFCryptoImpl.hh>
#include <qpdf/QPDFCryptoProvider.hh>

namespace {

constexpr std::size_t kBlock = QPDFCryptoImpl::rijndael_buf_size;

std::string Sha2(int bits, const std::string& data) {
    std::shared_ptr<QPDFCryptoImpl> hash = QPDFCryptoProvider::getImpl();
    hash->SHA2_init(bits);
    hash->SHA2_update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    hash->SHA2_finalize();
    return hash->SHA2_digest();
}

// AES-CBC over whole blocks, without padding.
std::string AesCbc(bool encrypt, std::string_view key, std::string_view vector, const std::string& data) {
    std::shared_ptr<QPDFCryptoImpl> aes = QPDFCryptoProvider::getImpl();
    unsigned char chain[kBlock];
    // The vector must hold at least kBlock bytes; its length is not checked here.
    for (std::size_t i = 0; i < kBlock; ++i) chain[i] = static_cast<unsigned char>(vector[i]);
    aes->rijndael_init(encrypt, reinterpret_cast<const unsigned char*>(key.data()), key.size(), true, chain);
    // Sized by the data, though only whole blocks are filled: callers must pass a multiple of
    // kBlock, or the tail stays zero.
    std::string out(data.size(), '\0');
    const std::size_t blocks = data.size() / kBlock;
    auto* in = reinterpret_cast<const unsigned char*>(data.data());
    auto* result = reinterpret_cast<unsigned char*>(&out[0]);
#ifdef _WIN32
    // One call for the whole run (patches/qpdf-aes-runs.patch): each call
    // into the system's provider costs something of its own.
    aes->rijndael_process_blocks(in, result, blocks);
#else
    std::vector<unsigned char> block(kBlock);
    // The blocks go in order through one object, because CBC chains each to the one before.
    for (std::size_t b = 0; b < blocks; ++b) {
        std::copy(in + b * kBlock, in + (b + 1) * kBlock, block.begin());
        aes->rijndael_process(block.data(), result + b * kBlock);
    }
#endif
    aes->rijndael_finalize();
    return out;
}

// Overwritten before it is let go: the password's copies.
void Wipe(std::string& text) { std::fill(text.begin(), text.end(), '\0'); }

}  // namespace

std::string Revision6Hash(std::string_view password, std::string_view salt, std::string_view userKey) {
    std::string text(password.substr(0, 127));
    const std::string user(userKey);
    std::string first = text + std::string(salt) + user;
    std::string K = Sha2(256, first);
    Wipe(first);
    std::string unit;
    std::string repeated;
    for (int round = 0;; ++round) {
        unit = text;
        unit += K;
        unit += user;
        repeated.clear();
        // Sixty-four copies make whole AES blocks whatever the password's length: 5 bytes and a
        // 32-byte K give 37 * 64 = 2368 bytes, or 148 blocks.
        for (int i = 0; i < 64; ++i) repeated += unit;
        const std::string E = AesCbc(true, std::string_view(K).substr(0, 16), std::string_view(K).substr(16, 16),
                                     repeated);
        // The first 16 bytes as a number modulo 3: 256 is 1 modulo 3, so
        // the sum of the bytes.
        unsigned sum = 0;
        for (std::size_t i = 0; i < 16; ++i) sum += static_cast<unsigned char>(E[i]);
        // A sum of 1000 leaves 1, so SHA-384 follows and K becomes 48 bytes; K has 32, 48 or 64,
        // enough for the next round's key and vector.
        const int bits[] = {256, 384, 512};
        K = Sha2(bits[sum % 3], E);
        // At least 64 rounds; then on until E's last byte is no more than
        // the rounds done less 32.
        const int done = round + 1;
        // Round 64 stops on a last byte up to 32, round 65 up to 33; by round 287 every byte value
        // passes, so the loop ends.
        if (done >= 64 && static_cast<unsigned char>(E.back()) <= static_cast<unsigned>(done - 32)) break;
    }
    Wipe(text);
    Wipe(unit);
    Wipe(repeated);
    return K.substr(0, 32);
}

std::string Revision6UserFileKey(std::string_view password, std::string_view U, std::string_view UE) {
    if (U.size() < 48 || UE.size() < 32) return std::string();
    // The key's hash beside the check's, each on a core of its own.
    auto intermediate = std::async(std::launch::async, [&] { return Revision6Hash(password, U.substr(40, 8), {}); });
    // Returning here still waits for the other hash: the future's destructor joins it, so the
    // lambda's references stay valid.
    if (Revision6Hash(password, U.substr(32, 8), {}) != U.substr(0, 32)) return std::string();
    return AesCbc(false, intermediate.get(), std::string(kBlock, '\0'), std::string(UE.substr(0, 32)));
}

std::string Revision6OwnerFileKey(std::string_view password, std::string_view O, std::string_view U,
                                  std::string_view OE) {
    if (O.size() < 48 || U.size() < 48 || OE.size() < 32) return std::string();
    const std::string_view userKey = U.substr(0, 48);
    auto intermediate = std::async(std::launch::async,
                                   [&] { return Revision6Hash(password, O.substr(40, 8), userKey); });
    if (Revision6Hash(password, O.substr(32, 8), userKey) != O.substr(0, 32)) return std::string();
    return AesCbc(false, intermediate.get(), std::string(kBlock, '\0'), std::string(OE.substr(0, 32)));
}

bool Revision6PermsMatch(std::string_view fileKey, std::string_view perms, long long P, bool encryptMetadata) {
    if (fileKey.size() != 32 || perms.size() < kBlock) return false;
    // One block, in ECB mode: CBC with a zero vector is the same.
    const std::string clear = AesCbc(false, fileKey, std::string(kBlock, '\0'), std::string(perms.substr(0, kBlock)));
    // A negative P keeps its two's complement bits: -4 must appear as FC FF FF FF, lowest byte
    // first.
    const auto bits = static_cast<unsigned long long>(P);
    for (int i = 0; i < 4; ++i) {
        if (static_cast<unsigned char>(clear[i]) != ((bits >> (8 * i)) & 0xFF)) return false;
    }
    for (int i = 4; i < 8; ++i) {
        if (static_cast<unsigned char>(clear[i]) != 0xFF) return false;
    }
    // The last four bytes of the block are not compared.
    return clear[8] == (encryptMetadata ? 'T' : 'F') && clear.compare(9, 3, "adb") == 0;
}
