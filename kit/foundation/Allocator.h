#pragma once

namespace kit {

class Allocator {
public:
    // Pictures, canvases and decoded pages are megabytes each. glibc raises its threshold for
    // giving a block a mapping of its own to the size of each such block freed; after that they
    // are carved from the heap, and the gaps they leave stay with the process. A fixed threshold
    // hands each back to the system when it is freed, as the phone platform's allocator does with
    // large blocks; below it (the avatars and icons of a list) nothing changes. Once, at start.
    static void returnLargeBlocksWhenFreed();
};

} // namespace kit
