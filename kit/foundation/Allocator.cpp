#include "kit/foundation/Allocator.h"

#include <malloc.h>

namespace kit {

void Allocator::returnLargeBlocksWhenFreed()
{
    constexpr int kLargeBlock = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

} // namespace kit
