#pragma once

#include <cstdint>

namespace kit {

class Allocator {
public:
    // Pictures, canvases and decoded pages are megabytes each. glibc raises its threshold for
    // giving a block a mapping of its own to the size of each such block freed; after that they
    // are carved from the heap, and the gaps they leave stay with the process. A fixed threshold
    // hands each back to the system when it is freed, as the phone platform's allocator does with
    // large blocks; below it (the avatars and icons of a list) nothing changes. Once, at start.
    static void returnLargeBlocksWhenFreed();

    // A screen that closed freed its views, texts and the smaller pictures it showed, all over
    // the heap. glibc gives back only the free pages at the heap's top by itself, so those in
    // between stay with the process until a later screen happens to reuse them, and the next
    // heavy screen starts from a higher floor. Once no screen has closed for a while (the closing
    // animation over, the next screen shown), the free pages are handed back.
    static void returnFreedPagesSoon();
    static constexpr double kQuietSeconds = 0.5;
    // How many times the free pages were handed back.
    static std::uint64_t freedPagesReturns();
};

} // namespace kit
