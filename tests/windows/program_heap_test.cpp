// The program's operator new: every form draws on the program's heap,
// memory released there stays committed for the next job's buffers, and
// nothing of what a block held is left in it once it is released.
#include "protect/program_heap.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

bool AlignedTo(const void* block, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}

TEST(ProgramHeap, EveryFormOfNewDrawsOnIt) {
    auto* single = new int(7);
    auto* array = new char[300];
    auto* quiet = new (std::nothrow) double[10];
    std::string text(5000, 'x');
    std::vector<int> numbers(2000, 1);
    auto shared = std::make_shared<std::string>("shared");
    EXPECT_TRUE(FromProgramHeap(single));
    EXPECT_TRUE(FromProgramHeap(array));
    EXPECT_TRUE(FromProgramHeap(quiet));
    EXPECT_TRUE(FromProgramHeap(text.data()));
    EXPECT_TRUE(FromProgramHeap(numbers.data()));
    EXPECT_FALSE(FromProgramHeap(&text)) << "a stack address";
    delete single;
    delete[] array;
    delete[] quiet;
}

TEST(ProgramHeap, OverAlignedBlocksKeepTheirAlignmentAndWholeSize) {
    struct alignas(64) Line {
        unsigned char bytes[64];
    };
    struct alignas(4096) Page {
        unsigned char bytes[4096];
    };
    for (int round = 0; round < 50; ++round) {
        auto* lines = new Line[3];
        auto* page = new Page;
        auto* quiet = new (std::nothrow) Page[2];
        ASSERT_NE(quiet, nullptr);
        EXPECT_TRUE(AlignedTo(lines, 64));
        EXPECT_TRUE(AlignedTo(page, 4096));
        EXPECT_TRUE(AlignedTo(quiet, 4096));
        // Every byte is the caller's: the bookkeeping lies outside.
        std::memset(lines, 0xA5, sizeof(Line) * 3);
        std::memset(page, 0x5A, sizeof(Page));
        std::memset(quiet, 0x3C, sizeof(Page) * 2);
        delete[] lines;
        delete page;
        delete[] quiet;
    }
}

// Small blocks come from pools of one size each: every size up to past the
// largest pooled one gets all the bytes it asked for, apart from its
// neighbours', at the heap's alignment.
TEST(ProgramHeap, SmallBlocksOfEverySizeHoldAllTheirBytes) {
    constexpr std::size_t kLargest = 4200;
    constexpr int kEach = 3;
    std::vector<unsigned char*> blocks;
    for (std::size_t size = 1; size <= kLargest; ++size) {
        for (int i = 0; i < kEach; ++i) {
            blocks.push_back(new unsigned char[size]);
            EXPECT_TRUE(AlignedTo(blocks.back(), 16)) << size;
            std::memset(blocks.back(), static_cast<int>((blocks.size() * 7) & 0xFF), size);
        }
    }
    std::size_t wrong = 0;
    for (std::size_t size = 1, at = 0; size <= kLargest; ++size) {
        for (int i = 0; i < kEach; ++i, ++at) {
            const unsigned char fill = static_cast<unsigned char>(((at + 1) * 7) & 0xFF);
            for (std::size_t byte = 0; byte < size; ++byte) wrong += blocks[at][byte] != fill;
            if (wrong != 0) {
                ADD_FAILURE() << "a block of " << size << " bytes was written by another";
                return;
            }
        }
    }
    for (unsigned char* block : blocks) delete[] block;
}

// Jobs run on threads of their own, and a block may be released by another
// thread than the one that made it: the pools stay whole under both.
TEST(ProgramHeap, BlocksPassBetweenThreads) {
    constexpr int kThreads = 4;
    constexpr int kBlocks = 20000;
    struct Made {
        unsigned char* block;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<std::vector<Made>> made(kThreads);
    auto make = [&](int thread) {
        for (int i = 0; i < kBlocks; ++i) {
            const std::size_t size = 1 + static_cast<std::size_t>(i * 131 + thread * 17) % 3000;
            const unsigned char fill = static_cast<unsigned char>(thread * 50 + i);
            auto* block = new unsigned char[size];
            std::memset(block, fill, size);
            made[thread].push_back({block, size, fill});
        }
    };
    std::vector<std::size_t> wrong(kThreads, 0);
    // Each thread checks and releases another's blocks while it makes and
    // releases blocks of its own.
    auto pass = [&](int thread) {
        for (const Made& m : made[(thread + 1) % kThreads]) {
            for (std::size_t byte = 0; byte < m.size; ++byte) wrong[thread] += m.block[byte] != m.fill;
            delete[] m.block;
            auto* own = new unsigned char[m.size];
            std::memset(own, 0x5A, m.size);
            for (std::size_t byte = 0; byte < m.size; ++byte) wrong[thread] += own[byte] != 0x5A;
            delete[] own;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(make, t);
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(pass, t);
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0u) << "thread " << t;
}

TEST(ProgramHeap, AnImpossibleSizeThrowsBadAlloc) {
    // Sizes the compiler cannot see, so that it does not refuse them itself.
    volatile std::size_t huge = static_cast<std::size_t>(-1) / 2;
    volatile std::size_t wrapping = static_cast<std::size_t>(-1) - 10;  // overflows with the alignment added
    EXPECT_THROW((void)::operator new(huge), std::bad_alloc);
    EXPECT_THROW((void)::operator new (huge, std::align_val_t{4096}), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new (wrapping, std::align_val_t{4096}, std::nothrow), nullptr);
}

// A job's stream buffers: tens to hundreds of kilobytes, made and released in
// turn. Released, their pages stay committed (the C runtime's heap gives the
// free end of its memory back at once, and faults it in again next time).
TEST(ProgramHeap, ReleasedBuffersStayCommitted) {
    constexpr std::size_t kBlock = 600 * 1024;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 16; ++i) {
        blocks.push_back(new unsigned char[kBlock]);
        std::memset(blocks.back(), i, kBlock);
    }
    for (unsigned char* block : blocks) delete[] block;
    for (unsigned char* block : blocks) {
        for (std::size_t offset = 0; offset < kBlock; offset += 64 * 1024) {
            MEMORY_BASIC_INFORMATION region{};
            ASSERT_NE(::VirtualQuery(block + offset, &region, sizeof region), 0u);
            EXPECT_EQ(region.State, static_cast<DWORD>(MEM_COMMIT))
                << "block " << static_cast<void*>(block) << " + " << offset;
        }
    }
}

// A released block keeps nothing of its text: neither a string of the
// library's that held a password, nor an over-aligned block. (The heap's
// own bookkeeping may take the first bytes of a free block.)
TEST(ProgramHeap, ReleasedBlocksAreWiped) {
    constexpr std::size_t kBookkeeping = 32;
    struct alignas(256) Aligned {
        unsigned char bytes[1024];
    };
    for (std::size_t size : {64u, 1000u, 5000u, 200000u}) {
        SCOPED_TRACE(size);
        auto* string = new std::string(size, 'S');
        const unsigned char* data = reinterpret_cast<const unsigned char*>(string->data());
        delete string;  // the string's block, then the string's own
        std::size_t left = 0;
        for (std::size_t i = kBookkeeping; i < size; ++i) left += data[i] == 'S';
        EXPECT_EQ(left, 0u) << "bytes of the text left in the released block";
    }
    auto* aligned = new Aligned;
    std::memset(aligned->bytes, 'A', sizeof aligned->bytes);
    const unsigned char* bytes = aligned->bytes;
    delete aligned;
    std::size_t left = 0;
    for (std::size_t i = kBookkeeping; i < sizeof aligned->bytes; ++i) left += bytes[i] == 'A';
    EXPECT_EQ(left, 0u);
}

}  // namespace
