#include "text/secret.h"

namespace {

template <typename Text>
void WipeWhole(Text& text) noexcept {
    // The whole buffer: a string that shrank still holds the rest beyond its size.
    WipeMemory(&text[0], text.capacity() * sizeof(text[0]));
    text.clear();
}

}  // namespace

void WipeString(std::string& text) noexcept { WipeWhole(text); }
void WipeString(std::wstring& text) noexcept { WipeWhole(text); }
