// job_parts: times, one kind at a time, the small operations the protection
// job does millions of, so that scripts/bench can set what they cost under
// Wine beside what they cost natively:
//   aes-block    one 16-byte AES-CBC block through the PDF library's crypto
//                interface, as the library encrypts a stream (the system's
//                crypto: CNG on Windows, GnuTLS on Debian)
//   aes-run      the same per block of a 4096-block run, as the library's
//                AES pipeline hands a stream over: in one call per run on
//                Windows (our patched QPDF), one call per block natively
//                (Debian's QPDF)
//   small-write  one 16-byte fwrite to a file, as the library writes each
//                encrypted block
//   heap         one allocation and release of the sizes the library makes
//                for a page's objects and stream data
// Prints "NAME NANOSECONDS-PER-OPERATION" lines.
//   job_parts FOLDER
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <qpdf/QPDFCryptoImpl.hh>
#include <qpdf/QPDFCryptoProvider.hh>

#include "protect/system_crypto.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile unsigned char kept;  // results go here, so the loops are not optimised away

double NanosecondsPer(Clock::time_point start, long count) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(count);
}

double AesBlocks(long blocks) {
    UseSystemCrypto();
    auto crypto = QPDFCryptoProvider::getImpl();
    unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char vector[16] = {};
    unsigned char in[16] = {}, out[16];
    crypto->rijndael_init(true, key, sizeof key, true, vector);
    const auto start = Clock::now();
    for (long i = 0; i < blocks; ++i) {
        in[0] = static_cast<unsigned char>(i);
        crypto->rijndael_process(in, out);
    }
    const double result = NanosecondsPer(start, blocks);
    crypto->rijndael_finalize();
    kept = out[0];
    return result;
}

double AesRuns(long blocks) {
    UseSystemCrypto();
    auto crypto = QPDFCryptoProvider::getImpl();
    constexpr long kRun = 4096;
    constexpr size_t kBlock = QPDFCryptoImpl::rijndael_buf_size;
    unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char vector[16] = {};
    std::vector<unsigned char> in(kRun * kBlock), out(kRun * kBlock);
    crypto->rijndael_init(true, key, sizeof key, true, vector);
    const long runs = blocks / kRun;
    const auto start = Clock::now();
    for (long r = 0; r < runs; ++r) {
        in[0] = static_cast<unsigned char>(r);
#ifdef _WIN32
        crypto->rijndael_process_blocks(in.data(), out.data(), kRun);
#else
        for (long b = 0; b < kRun; ++b) crypto->rijndael_process(in.data() + b * kBlock, out.data() + b * kBlock);
#endif
    }
    const double result = NanosecondsPer(start, runs * kRun);
    crypto->rijndael_finalize();
    kept = out[0];
    return result;
}

double SmallWrites(const std::string& file, long writes) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return -1;
    unsigned char block[16] = {};
    const auto start = Clock::now();
    for (long i = 0; i < writes; ++i) std::fwrite(block, 1, sizeof block, out);
    std::fclose(out);
    const double result = NanosecondsPer(start, writes);
    std::remove(file.c_str());
    return result;
}

double Heap(long pages) {
    const auto start = Clock::now();
    long operations = 0;
    for (long page = 0; page < pages; ++page) {
        std::vector<std::unique_ptr<char[]>> small;
        for (int i = 0; i < 200; ++i) small.emplace_back(new char[static_cast<size_t>(24 + (i * 37) % 200)]);
        std::unique_ptr<char[]> data(new char[57 * 1024]);
        data[page % 1024] = 1;
        kept = static_cast<unsigned char>(data[page % 1024]);
        operations += 201;
    }
    return NanosecondsPer(start, operations);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: job_parts FOLDER\n", stderr);
        return 2;
    }
    const std::string file = std::string(argv[1]) + "/job_parts.tmp";
    std::printf("aes-block %.1f\n", AesBlocks(2000000));
    std::printf("aes-run %.1f\n", AesRuns(2000000));
    std::printf("small-write %.1f\n", SmallWrites(file, 2000000));
    std::printf("heap %.1f\n", Heap(20000));
    return 0;
}
