#pragma once

// A display name with its reading, as the alphabetical lists group them.

#include <string>

namespace zelmora {

struct ChineseString {
    char firstLetter = 0;
    std::string string;         // The display name.
    std::string pinYin;         // Its reading.
    std::string uid;            // An id text.
    std::string firstPinLetter; // The upper-case initial the name is grouped under.
};

} // namespace zelmora
