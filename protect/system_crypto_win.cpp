#include "protect/system_crypto.h"

#include <windows.h>

#include <bcrypt.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include <qpdf/QPDFCryptoImpl.hh>
#include <qpdf/QPDFCryptoProvider.hh>

namespace {

constexpr char kProviderName[] = "windows-cng";
constexpr ULONG kAesBlock = QPDFCryptoImpl::rijndael_buf_size;
// CNG takes lengths as ULONG; longer data goes through in pieces.
constexpr size_t kMaxPiece = size_t{1} << 30;

void Check(NTSTATUS status, const char* what) {
    if (status < 0) {
        char text[128];
        std::snprintf(text, sizeof text, "Windows cryptography: %s failed (status 0x%08lX)", what,
                      static_cast<unsigned long>(status));
        throw std::runtime_error(text);
    }
}

PUCHAR Bytes(const unsigned char* data) { return const_cast<PUCHAR>(data); }

// An algorithm provider and the size of the objects it makes.
struct Algorithm {
    BCRYPT_ALG_HANDLE handle = nullptr;
    ULONG objectLength = 0;
};

Algorithm OpenAlgorithm(const wchar_t* id, const wchar_t* chainingMode = nullptr, bool makesObjects = true) {
    Algorithm algorithm;
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, id, nullptr, 0) < 0) return algorithm;
    bool ok = true;
    if (chainingMode != nullptr) {
        const ULONG bytes = static_cast<ULONG>((std::wcslen(chainingMode) + 1) * sizeof(wchar_t));
        ok = BCryptSetProperty(handle, BCRYPT_CHAINING_MODE,
                               reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(chainingMode)), bytes, 0) >= 0;
    }
    DWORD objectLength = 0;
    ULONG got = 0;
    if (ok && makesObjects) {
        ok = BCryptGetProperty(handle, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength),
                               sizeof objectLength, &got, 0) >= 0;
    }
    if (!ok) {
        BCryptCloseAlgorithmProvider(handle, 0);
        return algorithm;
    }
    algorithm.handle = handle;
    algorithm.objectLength = objectLength;
    return algorithm;
}

// The algorithm providers, opened once per process: opening is the costly
// step, and CNG lets many threads use one algorithm handle at once. Hash and
// key objects are made per use.
struct Providers {
    Algorithm random = OpenAlgorithm(BCRYPT_RNG_ALGORITHM, nullptr, /*makesObjects=*/false);
    Algorithm md5 = OpenAlgorithm(BCRYPT_MD5_ALGORITHM);
    Algorithm sha256 = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
    Algorithm sha384 = OpenAlgorithm(BCRYPT_SHA384_ALGORITHM);
    Algorithm sha512 = OpenAlgorithm(BCRYPT_SHA512_ALGORITHM);
    Algorithm aesCbc = OpenAlgorithm(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_CBC);
    Algorithm aesEcb = OpenAlgorithm(BCRYPT_AES_ALGORITHM, BCRYPT_CHAIN_MODE_ECB);
    // Windows has RC4 in CNG; Wine 8 does not, and there the older CryptoAPI's
    // RC4 serves (for the 128-bit keys the job uses), else the library's own.
    Algorithm rc4 = OpenAlgorithm(BCRYPT_RC4_ALGORITHM);

    bool Complete() const {
        return random.handle && md5.handle && sha256.handle && sha384.handle && sha512.handle && aesCbc.handle &&
               aesEcb.handle;
    }
};

const Providers& Shared() {
    // Never closed: a job on another thread may still use them while the process ends.
    static const Providers* const providers = new Providers;
    return *providers;
}

// The CryptoAPI's provider for RC4, opened at the first RC4 key: it brings
// the window and font libraries with it, which an AES job need not load.
// 0 where it cannot be opened. Never released, like the CNG providers.
HCRYPTPROV LegacyRc4Provider() {
    static const HCRYPTPROV provider = [] {
        HCRYPTPROV opened = 0;
        if (!CryptAcquireContextW(&opened, nullptr, MS_ENHANCED_PROV_W, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
            opened = 0;
        }
        return opened;
    }();
    return provider;
}

// A hash or key object: its handle and the memory CNG keeps it in, which
// the caller provides (Vista does not allocate it itself).
template <NTSTATUS(WINAPI* Destroy)(void*)>
class CngObject {
public:
    CngObject() = default;
    CngObject(const CngObject&) = delete;
    CngObject& operator=(const CngObject&) = delete;
    ~CngObject() { Reset(); }

    // Memory for a new object of `length` bytes; the old object goes first.
    PUCHAR Memory(ULONG length) {
        Reset();
        if (length > capacity || !memory) {
            memory.reset(new unsigned char[length ? length : 1]);
            capacity = length;
        }
        return memory.get();
    }
    void Adopt(void* adopted) { handle = adopted; }
    void Reset() {
        if (handle != nullptr) Destroy(handle);
        handle = nullptr;
    }
    void* Handle() const { return handle; }

private:
    void* handle = nullptr;
    std::unique_ptr<unsigned char[]> memory;
    ULONG capacity = 0;
};

// One hash computation at a time: Start, Add, Finish; the digest stays
// readable after Finish, which may be called again.
class Hash {
public:
    void Start(const Algorithm& algorithm, ULONG length) {
        BCRYPT_HASH_HANDLE handle = nullptr;
        PUCHAR memory = object.Memory(algorithm.objectLength);
        Check(BCryptCreateHash(algorithm.handle, &handle, memory, algorithm.objectLength, nullptr, 0, 0),
              "starting a hash");
        object.Adopt(handle);
        digestLength = length;
    }
    void Add(const unsigned char* data, size_t length) {
        if (object.Handle() == nullptr) throw std::logic_error("hash data given before the hash was started");
        for (size_t done = 0; done < length;) {
            const size_t piece = length - done < kMaxPiece ? length - done : kMaxPiece;
            Check(BCryptHashData(object.Handle(), Bytes(data + done), static_cast<ULONG>(piece), 0), "hashing");
            done += piece;
        }
    }
    void Finish() {
        if (object.Handle() == nullptr) return;
        Check(BCryptFinishHash(object.Handle(), digest, digestLength, 0), "finishing a hash");
        object.Reset();
    }
    const unsigned char* Digest() const { return digest; }
    ULONG Length() const { return digestLength; }

private:
    CngObject<BCryptDestroyHash> object;
    unsigned char digest[64] = {};
    ULONG digestLength = 0;
};

// An RC4 key of the CryptoAPI; the key object carries RC4's state from one
// call to the next.
class LegacyRc4Key {
public:
    LegacyRc4Key() = default;
    LegacyRc4Key(const LegacyRc4Key&) = delete;
    LegacyRc4Key& operator=(const LegacyRc4Key&) = delete;
    ~LegacyRc4Key() { Reset(); }

    // The provider takes keys of 40 to 128 bits, but salts the shorter ones:
    // only a 128-bit key gives RC4's own key stream. False where it is not one.
    bool Make(HCRYPTPROV provider, const unsigned char* secret, size_t length) {
        Reset();
        if (provider == 0 || length != kKeyBytes) return false;
        struct {
            BLOBHEADER header;
            DWORD length;
            BYTE key[kKeyBytes];
        } blob{};
        blob.header.bType = PLAINTEXTKEYBLOB;
        blob.header.bVersion = CUR_BLOB_VERSION;
        blob.header.aiKeyAlg = CALG_RC4;
        blob.length = kKeyBytes;
        std::memcpy(blob.key, secret, kKeyBytes);
        const bool made = CryptImportKey(provider, reinterpret_cast<const BYTE*>(&blob), sizeof blob, 0, 0, &key);
        SecureZeroMemory(&blob, sizeof blob);
        if (!made) key = 0;
        return made;
    }
    // In place.
    void Process(unsigned char* data, size_t length) {
        for (size_t done = 0; done < length;) {
            const size_t piece = length - done < kMaxPiece ? length - done : kMaxPiece;
            DWORD bytes = static_cast<DWORD>(piece);
            if (!CryptEncrypt(key, 0, FALSE, 0, data + done, &bytes, bytes)) {
                char text[96];
                std::snprintf(text, sizeof text, "Windows cryptography: RC4 failed (error %lu)", GetLastError());
                throw std::runtime_error(text);
            }
            done += piece;
        }
    }
    bool Made() const { return key != 0; }
    void Reset() {
        if (key != 0) CryptDestroyKey(key);
        key = 0;
    }

private:
    static constexpr size_t kKeyBytes = 16;
    HCRYPTKEY key = 0;
};

void MakeKey(CngObject<BCryptDestroyKey>& key, const Algorithm& algorithm, const unsigned char* secret, size_t length,
             const char* what) {
    BCRYPT_KEY_HANDLE handle = nullptr;
    PUCHAR memory = key.Memory(algorithm.objectLength);
    Check(BCryptGenerateSymmetricKey(algorithm.handle, &handle, memory, algorithm.objectLength, Bytes(secret),
                                     static_cast<ULONG>(length), 0),
          what);
    key.Adopt(handle);
}

// QPDF's crypto through CNG. The library makes one of these for every
// string, stream or digest it works on, so making one costs nothing.
class CngCrypto final : public QPDFCryptoImpl {
public:
    void provideRandomData(unsigned char* data, size_t length) override {
        for (size_t done = 0; done < length;) {
            const size_t piece = length - done < kMaxPiece ? length - done : kMaxPiece;
            Check(BCryptGenRandom(Shared().random.handle, data + done, static_cast<ULONG>(piece), 0),
                  "drawing random bytes");
            done += piece;
        }
    }

    void MD5_init() override { md5.Start(Shared().md5, sizeof(MD5_Digest)); }
    void MD5_update(const unsigned char* data, size_t length) override { md5.Add(data, length); }
    void MD5_finalize() override { md5.Finish(); }
    void MD5_digest(MD5_Digest digest) override { std::memcpy(digest, md5.Digest(), sizeof(MD5_Digest)); }

    void SHA2_init(int bits) override {
        const Providers& providers = Shared();
        switch (bits) {
            case 256:
                sha2.Start(providers.sha256, 32);
                break;
            case 384:
                sha2.Start(providers.sha384, 48);
                break;
            case 512:
                sha2.Start(providers.sha512, 64);
                break;
            default:
                throw std::logic_error("SHA-2 with " + std::to_string(bits) + " bits: only 256, 384 or 512");
        }
    }
    void SHA2_update(const unsigned char* data, size_t length) override { sha2.Add(data, length); }
    void SHA2_finalize() override { sha2.Finish(); }
    std::string SHA2_digest() override {
        if (sha2.Length() == 0) throw std::logic_error("SHA-2 digest asked for before a SHA-2 hash");
        return std::string(reinterpret_cast<const char*>(sha2.Digest()), sha2.Length());
    }

    void RC4_init(const unsigned char* key, int keyLength) override {
        RC4_finalize();
        const size_t length = keyLength == -1 ? std::strlen(reinterpret_cast<const char*>(key))
                                              : static_cast<size_t>(keyLength);
        if (Shared().rc4.handle != nullptr) {
            MakeKey(rc4Key, Shared().rc4, key, length, "making an RC4 key");
        } else if (!legacyRc4Key.Make(LegacyRc4Provider(), key, length)) {
            libraryRc4 = QPDFCryptoProvider::getImpl("native");
            libraryRc4->RC4_init(key, static_cast<int>(length));
        }
    }
    void RC4_process(const unsigned char* in, size_t length, unsigned char* out) override {
        if (out == nullptr) out = Bytes(in);  // in place
        if (libraryRc4) {
            libraryRc4->RC4_process(in, length, out);
            return;
        }
        if (legacyRc4Key.Made()) {
            if (out != in) std::memmove(out, in, length);
            legacyRc4Key.Process(out, length);
            return;
        }
        if (rc4Key.Handle() == nullptr) throw std::logic_error("RC4 used before its key was set");
        // The key object carries RC4's state from one call to the next.
        for (size_t done = 0; done < length;) {
            const size_t piece = length - done < kMaxPiece ? length - done : kMaxPiece;
            ULONG written = 0;
            Check(BCryptEncrypt(rc4Key.Handle(), Bytes(in + done), static_cast<ULONG>(piece), nullptr, nullptr, 0,
                                out + done, static_cast<ULONG>(piece), &written, 0),
                  "RC4");
            done += piece;
        }
    }
    void RC4_finalize() override {
        rc4Key.Reset();
        legacyRc4Key.Reset();
        libraryRc4.reset();
    }

    void rijndael_init(bool encrypt, const unsigned char* key, size_t keyLength, bool cbcMode,
                       unsigned char* cbcBlock) override {
        rijndael_finalize();
        if (keyLength != 16 && keyLength != 24 && keyLength != 32) {
            throw std::runtime_error("AES with a key of " + std::to_string(keyLength) + " bytes");
        }
        const Providers& providers = Shared();
        MakeKey(aesKey, cbcMode ? providers.aesCbc : providers.aesEcb, key, keyLength, "making an AES key");
        aesEncrypt = encrypt;
        aesCbc = cbcMode;
        if (cbcMode) std::memcpy(chain, cbcBlock, kAesBlock);
    }
    // A single block: the library's AES pipeline sends the first block of a
    // stream this way, and a string of one block.
    void rijndael_process(unsigned char* in, unsigned char* out) override { Aes(in, out, 1); }
    // A run of blocks in one call, which CNG chains itself in CBC mode: the
    // library's AES pipeline hands a stream's data over in runs (our patch
    // to QPDF), so that a call's fixed cost is paid once per run, not once
    // per 16 bytes.
    void rijndael_process_blocks(const unsigned char* in, unsigned char* out, size_t blocks) override {
        Aes(in, out, blocks);
    }
    void rijndael_finalize() override { aesKey.Reset(); }

private:
    void Aes(const unsigned char* in, unsigned char* out, size_t blocks) {
        if (aesKey.Handle() == nullptr) throw std::logic_error("AES used before its key was set");
        // In CBC mode the same vector buffer goes with every call: Windows
        // writes the last cipher block back into it for the next call; Wine 8
        // leaves it as it is and carries the chain in the key object while
        // the vector it is given stays the same. Either way the calls chain.
        PUCHAR vector = aesCbc ? chain : nullptr;
        const ULONG vectorLength = aesCbc ? kAesBlock : 0;
        constexpr size_t kMaxBlocks = kMaxPiece / kAesBlock;
        for (size_t done = 0; done < blocks;) {
            const size_t count = blocks - done < kMaxBlocks ? blocks - done : kMaxBlocks;
            const ULONG bytes = static_cast<ULONG>(count * kAesBlock);
            PUCHAR from = Bytes(in + done * kAesBlock);
            PUCHAR to = out + done * kAesBlock;
            ULONG written = 0;
            const NTSTATUS status = aesEncrypt ? BCryptEncrypt(aesKey.Handle(), from, bytes, nullptr, vector,
                                                               vectorLength, to, bytes, &written, 0)
                                               : BCryptDecrypt(aesKey.Handle(), from, bytes, nullptr, vector,
                                                               vectorLength, to, bytes, &written, 0);
            Check(status, "AES");
            done += count;
        }
    }

    Hash md5;
    Hash sha2;
    CngObject<BCryptDestroyKey> rc4Key;
    LegacyRc4Key legacyRc4Key;
    std::shared_ptr<QPDFCryptoImpl> libraryRc4;
    CngObject<BCryptDestroyKey> aesKey;
    unsigned char chain[kAesBlock] = {};
    bool aesEncrypt = true;
    bool aesCbc = true;
};

}  // namespace

// QPDF 11.3 declares registerImpl<T> in its header but defines it only in its
// own source, for its built-in types; this is the same definition for ours.
template <>
void QPDFCryptoProvider::registerImpl<CngCrypto>(std::string const& name) {
    getInstance().m->providers[name] = [] { return std::make_shared<CngCrypto>(); };
}

void UseSystemCrypto() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (!Shared().Complete()) return;  // the library keeps its own
        QPDFCryptoProvider::registerImpl<CngCrypto>(kProviderName);
        QPDFCryptoProvider::setDefaultProvider(kProviderName);
    });
}
