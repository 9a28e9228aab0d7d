// libFuzzer's target for the protection job: every input is a source PDF,
// protected with fixed settings into a folder of this process's own.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/fuzzers/fuzz_checks.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "sealmoor-fuzz-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        return std::filesystem::path(name);
    }();
    return folder;
}

// The folder goes with the process, whichever way it ends normally.
struct FolderRemoval {
    ~FolderRemoval() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
} removal;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string wrong = fuzzing::ProtectAndCheck(std::string(reinterpret_cast<const char*>(data), size),
                                                       Folder());
    if (!wrong.empty()) {
        // A wrong result is a fault like a crash: the fuzzer keeps the input.
        std::fprintf(stderr, "protection job: %s\n", wrong.c_str());
        std::abort();
    }
    return 0;
}
