// copy_bytes: copies a file through the C library's streams with a buffer of
// the given size and nothing else, for scripts/bench to tell the cost of
// reading and writing the same bytes under Wine from the job's own costs.
//   copy_bytes SOURCE TARGET [BUFFER-KIB]
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: copy_bytes SOURCE TARGET [BUFFER-KIB]\n", stderr);
        return 2;
    }
    const long kib = argc > 3 ? std::atol(argv[3]) : 64;
    if (kib <= 0) return 2;
    std::FILE* in = std::fopen(argv[1], "rb");
    std::FILE* out = in ? std::fopen(argv[2], "wb") : nullptr;
    if (out == nullptr) {
        std::fprintf(stderr, "copy_bytes: cannot open %s\n", in ? argv[2] : argv[1]);
        return 1;
    }
    std::vector<char> buffer(static_cast<std::size_t>(kib) * 1024);
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
        if (std::fwrite(buffer.data(), 1, n, out) != n) {
            std::fprintf(stderr, "copy_bytes: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    const bool ok = !std::ferror(in) && std::fclose(out) == 0;
    std::fclose(in);
    return ok ? 0 : 1;
}
