#pragma once

// A span of a text, as the text inputs report edits: a start and a length in UTF-16 code units,
// the way the platform's strings and kit::text count them.

#include <cstddef>

namespace kit::ui {

struct Range {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const Range&) const = default;
};

} // namespace kit::ui
