// The crypto behind the PDF library, through the library's own interface and
// called the way the library calls it, checked against published vectors.
// On Windows that is our CNG provider (under Wine its RC4 is the CryptoAPI's
// for 128-bit keys and the library's own for shorter ones: the 40-bit vector
// catches a salted key); natively it is Debian's GnuTLS, which keeps the
// vectors honest.
#include "protect/system_crypto.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoImpl.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "protect/dialog_message.h"
#include "protect/protect_job.h"
#include "tests/support/pdf_fixtures.h"

namespace {

std::string Hex(const unsigned char* data, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}
std::string Hex(const std::string& bytes) {
    return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Unhex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

unsigned char* Data(std::string& bytes) { return reinterpret_cast<unsigned char*>(&bytes[0]); }
const unsigned char* Data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

std::shared_ptr<QPDFCryptoImpl> Crypto() {
    UseSystemCrypto();
    return QPDFCryptoProvider::getImpl();
}

std::string Md5(const std::vector<std::string>& pieces) {
    auto crypto = Crypto();
    crypto->MD5_init();
    for (const auto& piece : pieces) crypto->MD5_update(Data(piece), piece.size());
    crypto->MD5_finalize();
    crypto->MD5_finalize();  // the library finalizes again before it reads the digest
    QPDFCryptoImpl::MD5_Digest digest;
    crypto->MD5_digest(digest);
    return Hex(digest, sizeof digest);
}

std::string Sha2(int bits, const std::vector<std::string>& pieces) {
    auto crypto = Crypto();
    crypto->SHA2_init(bits);
    for (const auto& piece : pieces) crypto->SHA2_update(Data(piece), piece.size());
    crypto->SHA2_finalize();
    return Hex(crypto->SHA2_digest());
}

// Blocks through rijndael_process one at a time, as the library's AES
// pipeline hands them over; `vector` empty means no CBC.
std::string Aes(bool encrypt, const std::string& key, const std::string& vector, const std::string& input) {
    auto crypto = Crypto();
    unsigned char block[QPDFCryptoImpl::rijndael_buf_size] = {};
    if (!vector.empty()) std::memcpy(block, vector.data(), sizeof block);
    crypto->rijndael_init(encrypt, Data(key), key.size(), !vector.empty(), block);
    std::string output;
    for (size_t at = 0; at < input.size(); at += sizeof block) {
        unsigned char in[sizeof block], out[sizeof block];
        std::memcpy(in, input.data() + at, sizeof in);
        crypto->rijndael_process(in, out);
        output.append(reinterpret_cast<char*>(out), sizeof out);
    }
    crypto->rijndael_finalize();
    return output;
}

#ifdef _WIN32
// The same through the calls the library's AES pipeline makes on Windows,
// where our patch to QPDF hands a stream's blocks over in runs: `plan` names
// the calls in order, "1" one block through rijndael_process (the pipeline's
// first block), "rN" a run of N blocks through rijndael_process_blocks.
std::string AesInRuns(bool encrypt, const std::string& key, const std::string& vector, const std::string& input,
                      const std::string& plan) {
    auto crypto = Crypto();
    unsigned char block[QPDFCryptoImpl::rijndael_buf_size] = {};
    if (!vector.empty()) std::memcpy(block, vector.data(), sizeof block);
    crypto->rijndael_init(encrypt, Data(key), key.size(), !vector.empty(), block);
    std::string output(input.size(), '\0');
    size_t at = 0;
    std::istringstream calls(plan);
    for (std::string call; calls >> call;) {
        if (call == "1") {
            unsigned char in[sizeof block];
            std::memcpy(in, input.data() + at, sizeof in);
            crypto->rijndael_process(in, Data(output) + at);
            at += sizeof block;
        } else {
            const size_t blocks = std::stoul(call.substr(1));
            crypto->rijndael_process_blocks(Data(input) + at, Data(output) + at, blocks);
            at += blocks * sizeof block;
        }
    }
    crypto->rijndael_finalize();
    EXPECT_EQ(at, input.size()) << "plan '" << plan << "' covers " << at << " of " << input.size() << " bytes";
    return output;
}
#endif

enum class Rc4Output { Apart, InPlace, NullForInPlace };

// RC4 of `input` in the given pieces; a key length of -1 takes the key as a C string.
std::string Rc4(const std::string& key, int keyLength, const std::string& input, size_t piece,
                Rc4Output where = Rc4Output::Apart) {
    auto crypto = Crypto();
    crypto->RC4_init(Data(key), keyLength);
    std::string output = input;
    for (size_t at = 0; at < input.size(); at += piece) {
        const size_t n = std::min(piece, input.size() - at);
        switch (where) {
            case Rc4Output::Apart:
                crypto->RC4_process(Data(input) + at, n, Data(output) + at);
                break;
            case Rc4Output::InPlace:
                crypto->RC4_process(Data(output) + at, n, Data(output) + at);
                break;
            case Rc4Output::NullForInPlace:
                crypto->RC4_process(Data(output) + at, n, nullptr);
                break;
        }
    }
    crypto->RC4_finalize();
    return output;
}

const char kAbc448[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

// SP 800-38A F.2: CBC over four blocks with each key size.
const char kCbcVector[] = "000102030405060708090a0b0c0d0e0f";
const char kCbcPlain[] =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
struct CbcCase {
    const char* key;
    const char* cipher;
};
const CbcCase kCbcCases[] = {
    {"2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

// Several protection jobs at once in one process, each encryption type; every
// output opens with its user password and shows its pages. First in the
// program, so the jobs also race to set the crypto up.
TEST(SystemCrypto, JobsSideBySide) {
    fixtures::TempFolder folder;
    const auto source = folder / "source.pdf";
    fixtures::WritePlainPdf(source, 30);
    const int types[] = {Rc4_128, Aes_128, Aes_256, Aes_128, Aes_256, Rc4_128};
    const int jobs = static_cast<int>(sizeof types / sizeof types[0]);
    std::vector<int> results(jobs, -1);
    std::vector<std::string> messages(jobs);
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) {
        threads.emplace_back([&, j] {
            const JobResult result = RunProtectionJobUtf8(
                fixtures::Settings(types[j], false, false, false, "owner-pw"), source.u8string(),
                (folder / ("out" + std::to_string(j) + ".pdf")).u8string(), Secret("user-pw"));
            results[j] = result.Protected() ? 1 : 0;
            messages[j] = DialogMessage(result);
        });
    }
    for (auto& thread : threads) thread.join();
    for (int j = 0; j < jobs; ++j) {
        SCOPED_TRACE("job " + std::to_string(j));
        ASSERT_EQ(results[j], 1) << messages[j];
        QPDF pdf;
        pdf.processFile((folder / ("out" + std::to_string(j) + ".pdf")).u8string().c_str(), "user-pw");
        EXPECT_TRUE(pdf.isEncrypted());
        auto pages = pdf.getAllPages();
        ASSERT_EQ(pages.size(), 30u);
        const auto data = pages.back().getKey("/Contents").getStreamData();
        const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        EXPECT_NE(text.find("Sealmoor test page 30"), std::string::npos) << text;
    }
}

// Streams of lengths around a block and around the pipeline's largest run
// (4096 blocks), protected by the job and read back with the password: the
// bytes come back unchanged. Half of them have a filter the library leaves
// alone, so their bytes reach the cipher as they are, in the pieces the
// source is read in; the other half the writer compresses, which hands
// them on in uneven pieces.
TEST(SystemCrypto, AesStreamsKeepTheirBytes) {
    const size_t lengths[] = {0, 1, 15, 16, 17, 33, 10239, 10240, 10241, 65535, 65536, 65537, 65552, 196613};
    std::mt19937 noise(20);
    std::vector<std::string> datas;
    fixtures::TempFolder folder;
    {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper pages(pdf);
        for (const size_t length : lengths) {
            for (const bool raw : {true, false}) {
                std::string data(length, '\0');
                for (auto& byte : data) byte = static_cast<char>(noise() & 0xff);
                datas.push_back(data);
                QPDFObjectHandle contents = QPDFObjectHandle::newStream(&pdf, data);
                if (raw) contents.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
                QPDFObjectHandle page = pdf.makeIndirectObject(
                    QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
                page.replaceKey("/Contents", contents);
                pages.addPage(QPDFPageObjectHelper(page), false);
            }
        }
        const std::string name = (folder / "source.pdf").u8string();
        QPDFWriter writer(pdf, name.c_str());
        writer.setCompressStreams(false);
        writer.write();
    }
    const std::string source = (folder / "source.pdf").u8string();
    const std::string target = (folder / "target.pdf").u8string();
    for (const int type : {Aes_128, Aes_256}) {
        SCOPED_TRACE(type == Aes_128 ? "AES 128-bit" : "AES 256-bit");
        const JobResult result = RunProtectionJobUtf8(fixtures::Settings(type), source, target, Secret("user-pw"));
        ASSERT_TRUE(result.Protected()) << DialogMessage(result);
        QPDF pdf;
        pdf.processFile((folder / "target.pdf").u8string().c_str(), "user-pw");
        auto pages = pdf.getAllPages();
        ASSERT_EQ(pages.size(), datas.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            const bool raw = i % 2 == 0;
            SCOPED_TRACE("stream of " + std::to_string(datas[i].size()) + " bytes" +
                         (raw ? ", as it is" : ", compressed"));
            auto contents = pages[i].getKey("/Contents");
            if (!raw) {
                ASSERT_EQ(contents.getDict().getKey("/Filter").unparse(), "/FlateDecode");
            }
            const auto data = raw ? contents.getRawStreamData() : contents.getStreamData();
            const std::string bytes(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            EXPECT_TRUE(bytes == datas[i]) << "differs, " << bytes.size() << " bytes read back";
        }
    }
}

TEST(SystemCrypto, IsTheLibrarysDefault) {
    UseSystemCrypto();
#ifdef _WIN32
    EXPECT_EQ(QPDFCryptoProvider::getDefaultProvider(), "windows-cng");
#else
    EXPECT_EQ(QPDFCryptoProvider::getDefaultProvider(), "gnutls");
#endif
}

// RFC 1321, appendix A.5; the last row also in uneven pieces.
TEST(SystemCrypto, Md5) {
    struct Case {
        std::vector<std::string> pieces;
        const char* digest;
    };
    const std::string digits = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    const Case cases[] = {
        {{}, "d41d8cd98f00b204e9800998ecf8427e"},
        {{"abc"}, "900150983cd24fb0d6963f7d28e17f72"},
        {{"message digest"}, "f96b697d7cb7938d525a2f31aaf161d0"},
        {{digits}, "57edf4a22be3c955ac49da2e2107b67a"},
        {{digits.substr(0, 1), digits.substr(1, 63), "", digits.substr(64)}, "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pieces.size() == 1 ? c.pieces[0] : std::to_string(c.pieces.size()) + " pieces");
        EXPECT_EQ(Md5(c.pieces), c.digest);
    }
}

// FIPS 180-2 examples: "abc" and the two-block message.
TEST(SystemCrypto, Sha2) {
    struct Case {
        int bits;
        std::vector<std::string> pieces;
        const char* digest;
    };
    const Case cases[] = {
        {256, {"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {256,
         {"abcdbcdecdefdefgefgh", "fghighijhijkijkljklmklmnlmnomnopnopq"},
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {384,
         {"abc"},
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {512,
         {"abc"},
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {256, {kAbc448}, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("SHA-" + std::to_string(c.bits) + " of " + std::to_string(c.pieces.size()) + " pieces");
        EXPECT_EQ(Sha2(c.bits, c.pieces), c.digest);
    }
    EXPECT_THROW(Crypto()->SHA2_init(160), std::logic_error);
}

// FIPS 197 appendix C: one block without chaining, each key size, both ways.
TEST(SystemCrypto, AesWithoutChaining) {
    const std::string plain = Unhex("00112233445566778899aabbccddeeff");
    struct Case {
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = Unhex(c.key);
        // Two equal blocks give two equal cipher blocks: no chaining between them.
        EXPECT_EQ(Hex(Aes(true, key, "", plain + plain)), std::string(c.cipher) + c.cipher);
        EXPECT_EQ(Hex(Aes(false, key, "", Unhex(c.cipher))), Hex(plain));
    }
}

// SP 800-38A F.2: CBC over four blocks, each key size, both ways; and the
// same with a zero vector, as the library uses for AES 256-bit keys (the
// first block then carries the published vector itself).
TEST(SystemCrypto, AesCbc) {
    const std::string vector = Unhex(kCbcVector);
    const std::string plain = Unhex(kCbcPlain);
    std::string plainForZero = plain;
    for (size_t i = 0; i < vector.size(); ++i) plainForZero[i] = static_cast<char>(plain[i] ^ vector[i]);
    const std::string zero(16, '\0');
    for (const auto& c : kCbcCases) {
        SCOPED_TRACE(c.key);
        const std::string key = Unhex(c.key);
        EXPECT_EQ(Hex(Aes(true, key, vector, plain)), c.cipher);
        EXPECT_EQ(Hex(Aes(false, key, vector, Unhex(c.cipher))), Hex(plain));
        EXPECT_EQ(Hex(Aes(true, key, zero, plainForZero)), c.cipher);
        EXPECT_EQ(Hex(Aes(false, key, zero, Unhex(c.cipher))), Hex(plainForZero));
    }
}

#ifdef _WIN32
// SP 800-38A F.2 and FIPS 197 C again, through runs of blocks split every
// way the pipeline may split a stream: the chain carries from call to call.
TEST(SystemCrypto, AesInRuns) {
    const std::string vector = Unhex(kCbcVector);
    const std::string plain = Unhex(kCbcPlain);
    const char* const plans[] = {"r4", "1 r3", "r1 r1 r2", "1 r2 1", "r0 r3 r0 1"};
    for (const auto& c : kCbcCases) {
        const std::string key = Unhex(c.key);
        for (const char* plan : plans) {
            SCOPED_TRACE(std::string(c.key) + ", calls " + plan);
            EXPECT_EQ(Hex(AesInRuns(true, key, vector, plain, plan)), c.cipher);
            EXPECT_EQ(Hex(AesInRuns(false, key, vector, Unhex(c.cipher), plan)), Hex(plain));
        }
    }
    // Without chaining, three equal blocks in one run give three equal cipher blocks.
    const std::string block = Unhex("00112233445566778899aabbccddeeff");
    const std::string key = Unhex("000102030405060708090a0b0c0d0e0f");
    const std::string cipher = "69c4e0d86a7b0430d8cdb78070b4c55a";
    EXPECT_EQ(Hex(AesInRuns(true, key, "", block + block + block, "r3")), cipher + cipher + cipher);
    EXPECT_EQ(Hex(AesInRuns(false, key, "", Unhex(cipher + cipher), "1 r1")), Hex(block + block));
}
#endif

// A new key on the same object starts a new chain (the library reuses one
// object for a string's decryption and nothing else, but may init twice).
TEST(SystemCrypto, AesInitStartsAfresh) {
    auto crypto = Crypto();
    const std::string key = Unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172a");
    unsigned char out[16];
    for (int round = 0; round < 2; ++round) {
        unsigned char vector[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        unsigned char in[16];
        std::memcpy(in, plain.data(), 16);
        crypto->rijndael_init(true, Data(key), key.size(), true, vector);
        crypto->rijndael_process(in, out);
        EXPECT_EQ(Hex(out, 16), "7649abac8119b246cee98e9b12e9197d") << "round " << round;
    }
    crypto->rijndael_finalize();
}

// RFC 6229 key streams (40- and 128-bit keys, offsets 0 and 16), in one
// call and in pieces, in place and not; and the classic short-key examples
// with the key given as a C string (length -1).
TEST(SystemCrypto, Rc4) {
    const std::string zeros(32, '\0');
    struct Case {
        const char* key;
        const char* stream;
    };
    const Case cases[] = {
        {"0102030405", "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
        {"0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = Unhex(c.key);
        const int length = static_cast<int>(key.size());
        EXPECT_EQ(Hex(Rc4(key, length, zeros, 32)), c.stream);
        EXPECT_EQ(Hex(Rc4(key, length, zeros, 5)), c.stream);
        EXPECT_EQ(Hex(Rc4(key, length, zeros, 7, Rc4Output::InPlace)), c.stream);
#ifdef _WIN32
        // The interface's null output for in place; the library's GnuTLS wrapper does not take it.
        EXPECT_EQ(Hex(Rc4(key, length, zeros, 7, Rc4Output::NullForInPlace)), c.stream);
#endif
    }
    struct Text {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Text texts[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.key);
        EXPECT_EQ(Hex(Rc4(t.key, -1, t.plain, 64)), t.cipher);
    }
}

TEST(SystemCrypto, RandomBytes) {
    std::string a(48, '\0'), b(48, '\0');
    Crypto()->provideRandomData(Data(a), a.size());
    Crypto()->provideRandomData(Data(b), b.size());
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::string(48, '\0'));
}

// Threads share the algorithm providers and each has its own objects, as
// jobs running side by side in one process do.
TEST(SystemCrypto, ManyThreadsAtOnce) {
    const std::string key = Unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const std::string vector = Unhex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string cipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d";
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                if (Hex(Aes(true, key, vector, plain)) != cipher) ++wrong;
                if (Md5({"message digest"}) != "f96b697d7cb7938d525a2f31aaf161d0") ++wrong;
                if (Hex(Rc4("Key", -1, "Plaintext", 4)) != "bbf316e8d940af0ad3") ++wrong;
                std::string random(16, '\0');
                Crypto()->provideRandomData(Data(random), random.size());
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
