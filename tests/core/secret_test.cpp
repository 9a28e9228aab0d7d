#include "text/secret.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>

// Not copyable by accident, and never a plain string without saying so.
static_assert(!std::is_copy_constructible_v<Secret>, "a secret is not copied by accident");
static_assert(!std::is_copy_assignable_v<Secret>, "a secret is not copied by accident");
static_assert(std::is_nothrow_move_constructible_v<Secret> && std::is_nothrow_move_assignable_v<Secret>,
              "a secret moves");
static_assert(!std::is_convertible_v<Secret, std::string> && !std::is_convertible_v<const Secret&, std::string>,
              "no implicit std::string");
static_assert(!std::is_convertible_v<const Secret&, const char*>, "no implicit pointer");
static_assert(!std::is_convertible_v<std::string, Secret> && !std::is_convertible_v<const char*, Secret>,
              "a secret is made on purpose");
static_assert(!std::is_copy_constructible_v<WideSecret>, "the wide form too");

#ifndef _WIN32
// The blocks a secret frees, looked at just before they go: operator delete[]
// copies what the watched block holds. (On Windows the program heap replaces
// these operators for the whole program; its own test looks at its blocks.)
namespace {
const void* watchedBlock = nullptr;
std::size_t watchedSize = 0;
unsigned char seenAtFree[256];
bool watchedFreed = false;

void NoteFree(void* block) {
    if (block != nullptr && block == watchedBlock) {
        std::memcpy(seenAtFree, block, watchedSize);
        watchedFreed = true;
        watchedBlock = nullptr;
    }
}
}  // namespace

// malloc and free on both sides, so that the sanitizers see matching pairs.
void* operator new[](std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete[](void* block) noexcept {
    NoteFree(block);
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    NoteFree(block);
    std::free(block);
}
#endif

namespace {

bool AllZero(const void* data, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

TEST(Secret, HoldsTextAndMoves) {
    Secret empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(empty.c_str(), "");

    Secret a("pass word");
    EXPECT_EQ(a.view(), "pass word");
    EXPECT_EQ(a.size(), 9u);
    EXPECT_EQ(a.c_str()[9], '\0');

    const char* block = a.c_str();
    Secret b(std::move(a));
    EXPECT_EQ(b.c_str(), block) << "a move hands over the block, it makes no copy";
    EXPECT_TRUE(a.empty());
    EXPECT_STREQ(a.c_str(), "");

    Secret c("other");
    c = std::move(b);
    EXPECT_EQ(c.view(), "pass word");
    EXPECT_TRUE(b.empty());

    const Secret d = c.Copy();
    EXPECT_EQ(d, c);
    EXPECT_NE(d.c_str(), c.c_str()) << "a copy is an owner of its own";
}

TEST(Secret, EditsInPlace) {
    Secret s("ab");
    s.Append("cd");
    s.PushBack('e');
    EXPECT_EQ(s.view(), "abcde");
    s.Assign(s.view().substr(1, 3));  // part of its own text
    EXPECT_EQ(s.view(), "bcd");
    s.Resize(5);
    EXPECT_EQ(std::string(s.data(), s.size()), std::string("bcd\0\0", 5));
    s.Assign("");
    EXPECT_TRUE(s.empty());
    std::string longText(300, 'x');
    s.Assign(longText);
    EXPECT_EQ(s.view(), longText);
    // Grown a character at a time, through several blocks.
    Secret grown;
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        grown.PushBack(static_cast<char>('a' + i % 26));
        expected.push_back(static_cast<char>('a' + i % 26));
    }
    EXPECT_EQ(grown.view(), expected);
}

// What is cut off or cleared is wiped where it was, not merely left behind
// the terminating zero.
TEST(Secret, ClearAndShrinkWipeInPlace) {
    Secret s("secret-password");
    const char* block = s.c_str();
    s.Resize(6);
    EXPECT_EQ(s.view(), "secret");
    EXPECT_TRUE(AllZero(block + 6, 10)) << "the cut-off end was left";
    s.Clear();
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(AllZero(block, 16)) << "the cleared text was left";

    // The same through the wide form.
    WideSecret wide(L"wide-password");
    const wchar_t* wideBlock = wide.c_str();
    wide.Clear();
    EXPECT_TRUE(AllZero(wideBlock, 13 * sizeof(wchar_t)));
}

TEST(WipeString, WipesTheWholeBuffer) {
    std::string text(40, 's');
    text.resize(3);  // the rest of the buffer still holds 37 of them
    const char* buffer = text.data();
    WipeString(text);
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(AllZero(buffer, 40));
}

#ifndef _WIN32
// The freed blocks: at the owner's end, when outgrown, after a move, and
// the copy's as well as the original's.
TEST(Secret, EveryBlockIsWipedBeforeItIsFreed) {
    struct Case {
        const char* name;
        void (*run)(const void*& block);
    };
    static const char kText[] = "hunter2-hunter2";  // 15 characters and the zero: one block of 16
    const Case cases[] = {
        {"destroyed",
         [](const void*& block) {
             Secret s(kText);
             block = s.c_str();
             watchedBlock = block;
         }},
        {"outgrown",
         [](const void*& block) {
             Secret s(kText);
             block = s.c_str();
             watchedBlock = block;
             s.Append(std::string(100, 'x'));
             EXPECT_NE(static_cast<const void*>(s.c_str()), block);
             EXPECT_TRUE(watchedFreed) << "the outgrown block was kept";
         }},
        {"moved, then destroyed",
         [](const void*& block) {
             Secret s(kText);
             block = s.c_str();
             watchedBlock = block;
             Secret t(std::move(s));
             EXPECT_FALSE(watchedFreed);
             Secret u;
             u = std::move(t);
         }},
        {"replaced by a move",
         [](const void*& block) {
             Secret s(kText);
             block = s.c_str();
             watchedBlock = block;
             s = Secret("other");
             EXPECT_TRUE(watchedFreed);
         }},
        {"a copy destroyed",
         [](const void*& block) {
             const Secret original(kText);
             const Secret copy = original.Copy();
             block = copy.c_str();
             watchedBlock = block;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        watchedFreed = false;
        watchedSize = sizeof kText;
        std::memset(seenAtFree, 0xAA, sizeof seenAtFree);
        const void* block = nullptr;
        c.run(block);
        ASSERT_TRUE(watchedFreed) << "the block was not freed";
        EXPECT_TRUE(AllZero(seenAtFree, sizeof kText)) << "the block was freed holding its text";
    }
    watchedBlock = nullptr;
}
#endif

}  // namespace
