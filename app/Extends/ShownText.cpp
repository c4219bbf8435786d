#include "Extends/ShownText.h"

namespace zelmora {

namespace {

constexpr std::size_t kLongestCharacter = 4; // Bytes of UTF-8.

bool continuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string_view ShownText::within(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // The byte after the cut must start a character; a character is at most four bytes long, so
    // never more than three of them are given up.
    std::size_t end = maxBytes;
    while (end > 0 && maxBytes - end < kLongestCharacter - 1 && continuesCharacter(text[end]))
        --end;
    return text.substr(0, end);
}

bool ShownText::cut(std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return false;
    text.resize(within(text, maxBytes).size());
    return true;
}

} // namespace zelmora
