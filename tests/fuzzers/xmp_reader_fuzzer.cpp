// libFuzzer's target for the XMP reader: every input is a metadata packet.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzzers/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string wrong = fuzzing::CheckXmpReading(std::string(reinterpret_cast<const char*>(data), size));
    if (!wrong.empty()) {
        // A wrong result is a fault like a crash: the fuzzer keeps the input.
        std::fprintf(stderr, "XMP reader: %s\n", wrong.c_str());
        std::abort();
    }
    return 0;
}
