// The owner of a secret's text (a password): one heap block, wiped before it
// is freed, whenever it is outgrown and when the owner goes. It moves but is
// never copied by accident (Copy() makes a second owner on purpose), and it
// does not turn into a std::string: whoever needs the text reads it through
// c_str() or view(), by reference. Portable.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "text/wipe.h"

template <typename Char>
class BasicSecret {
public:
    using View = std::basic_string_view<Char>;

    BasicSecret() noexcept = default;
    // A copy of `text`, which stays as it was: the caller wipes it if it must.
    explicit BasicSecret(View text) { Assign(text); }
    ~BasicSecret() { Release(); }

    BasicSecret(const BasicSecret&) = delete;
    BasicSecret& operator=(const BasicSecret&) = delete;
    BasicSecret(BasicSecret&& other) noexcept
        : block(std::exchange(other.block, nullptr)),
          length(std::exchange(other.length, 0)),
          capacity(std::exchange(other.capacity, 0)) {}
    BasicSecret& operator=(BasicSecret&& other) noexcept {
        if (this != &other) {
            Release();
            block = std::exchange(other.block, nullptr);
            length = std::exchange(other.length, 0);
            capacity = std::exchange(other.capacity, 0);
        }
        return *this;
    }

    // A second owner of the same text, for a holder that keeps it apart
    // (the settings of a job, a dialog's working copy).
    BasicSecret Copy() const { return BasicSecret(view()); }

    // Always terminated; "" when empty.
    const Char* c_str() const noexcept { return block != nullptr ? block : kEmpty; }
    const Char* data() const noexcept { return c_str(); }
    // The characters, for writing into up to size(); the block is the
    // secret's own and is wiped like the rest.
    Char* data() {
        Reserve(length);
        return block;
    }
    std::size_t size() const noexcept { return length; }
    bool empty() const noexcept { return length == 0; }
    View view() const noexcept { return View(c_str(), length); }

    void Assign(View text) {
        if (block != nullptr && text.data() >= block && text.data() < block + length) {
            // Part of our own text: moved down within the block.
            const std::size_t count = text.size();
            std::memmove(block, text.data(), count * sizeof(Char));
            Resize(count);
            return;
        }
        Clear();
        Append(text);
    }
    void Append(View text) {
        Reserve(length + text.size());
        if (!text.empty()) std::memcpy(block + length, text.data(), text.size() * sizeof(Char));
        length += text.size();
        block[length] = Char();
    }
    void PushBack(Char c) { Append(View(&c, 1)); }
    // Longer: the new characters are zeros. Shorter: the cut-off part is wiped.
    void Resize(std::size_t count) {
        if (count > length) {
            Reserve(count);
            std::memset(block + length, 0, (count - length) * sizeof(Char));
        } else if (block != nullptr) {
            WipeMemory(block + count, (length - count) * sizeof(Char));
        }
        length = count;
        if (block != nullptr) block[length] = Char();
    }
    // Room for `count` characters without a new block; an outgrown block is
    // wiped before it is freed.
    void Reserve(std::size_t count) {
        if (count < capacity) return;
        std::size_t grown = capacity < 16 ? 16 : capacity * 2;
        while (grown <= count) grown *= 2;
        Char* bigger = new Char[grown]();
        const std::size_t kept = length;
        if (block != nullptr) std::memcpy(bigger, block, kept * sizeof(Char));
        Release();
        block = bigger;
        length = kept;
        capacity = grown;
    }
    // Empty, with the text wiped; the block stays for reuse.
    void Clear() noexcept {
        if (block != nullptr) WipeMemory(block, capacity * sizeof(Char));
        length = 0;
    }

    friend bool operator==(const BasicSecret& a, const BasicSecret& b) noexcept { return a.view() == b.view(); }
    friend bool operator!=(const BasicSecret& a, const BasicSecret& b) noexcept { return !(a == b); }

private:
    void Release() noexcept {
        if (block == nullptr) return;
        WipeMemory(block, capacity * sizeof(Char));
        delete[] block;
        block = nullptr;
        length = 0;
        capacity = 0;
    }

    static constexpr Char kEmpty[1] = {};
    Char* block = nullptr;
    std::size_t length = 0;
    std::size_t capacity = 0;  // characters the block holds, its terminating zero included
};

using Secret = BasicSecret<char>;
using WideSecret = BasicSecret<wchar_t>;

// Wipes what a std::string that had to hold a secret for a moment holds
// (the library takes some passwords only so), its whole buffer, and empties it.
void WipeString(std::string& text) noexcept;
void WipeString(std::wstring& text) noexcept;
