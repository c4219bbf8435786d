#pragma once

// UTF-8 decoding for text measurement and drawing. Malformed bytes decode one at a time as
// U+FFFD, so every byte of a text belongs to exactly one code point and offsets stay usable.

#include <cstddef>
#include <string_view>
#include <vector>

namespace kit::media {

struct CodePoint {
    char32_t value = 0;
    std::size_t offset = 0; // Byte offset in the text.
    std::size_t length = 0; // Bytes it takes.
};

std::vector<CodePoint> decodeUtf8(std::string_view text);

} // namespace kit::media
