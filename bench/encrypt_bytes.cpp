// encrypt_bytes: the floor under the protection of a file: its bytes read,
// encrypted with AES-256-CBC through the system's GnuTLS in calls of 1 MiB
// and written, then the copy flushed to the disk with fsync, as the job
// flushes its own. Nothing is parsed; scripts/bench sets the job's time
// beside this one's.
//   encrypt_bytes SOURCE TARGET
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

namespace {

constexpr size_t kCall = size_t{1} << 20;

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Fills `buffer` from `fd` as far as the file goes: what was read.
ssize_t ReadFull(int fd, unsigned char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer + got, size - got);
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: encrypt_bytes SOURCE TARGET\n", stderr);
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY);
    const int out = in < 0 ? -1 : ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) {
        std::fprintf(stderr, "encrypt_bytes: cannot open %s\n", in < 0 ? argv[1] : argv[2]);
        return 1;
    }
    unsigned char key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char vector[16] = {};
    gnutls_datum_t keyDatum = {key, sizeof key};
    gnutls_datum_t vectorDatum = {vector, sizeof vector};
    gnutls_cipher_hd_t cipher;
    if (gnutls_cipher_init(&cipher, GNUTLS_CIPHER_AES_256_CBC, &keyDatum, &vectorDatum) < 0) {
        std::fputs("encrypt_bytes: no AES-256-CBC\n", stderr);
        return 1;
    }
    std::vector<unsigned char> buffer(kCall + 16);
    for (;;) {
        ssize_t n = ReadFull(in, buffer.data(), kCall);
        if (n < 0) {
            std::fprintf(stderr, "encrypt_bytes: cannot read %s\n", argv[1]);
            return 1;
        }
        if (n == 0) break;
        // The last call padded to whole blocks, as a stream's last block is.
        const size_t whole = (static_cast<size_t>(n) + 15) / 16 * 16;
        for (size_t i = static_cast<size_t>(n); i < whole; ++i) buffer[i] = static_cast<unsigned char>(whole - n);
        if (gnutls_cipher_encrypt(cipher, buffer.data(), whole) < 0 || !WriteAll(out, buffer.data(), whole)) {
            std::fprintf(stderr, "encrypt_bytes: cannot encrypt or write %s\n", argv[2]);
            return 1;
        }
        if (static_cast<size_t>(n) < kCall) break;
    }
    gnutls_cipher_deinit(cipher);
    const bool ok = ::fsync(out) == 0 && ::close(out) == 0;
    ::close(in);
    return ok ? 0 : 1;
}
