/*
 * Tunes when glibc returns freed memory to the system, by a fixed threshold and by a delayed trim
 * on the main run loop.
 */
#include "kit/foundation/Allocator.h"

#include "kit/foundation/RunLoop.h"

#include <atomic>
#include <malloc.h>

namespace kit {

void Allocator::returnLargeBlocksWhenFreed()
{
    constexpr int kLargeBlock = 1 << 20;
    // Setting it also stops glibc from adjusting the threshold by itself.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}

namespace {

std::atomic<RunLoop::TaskId> pendingTrim { 0 };
std::atomic<std::uint64_t> trims { 0 };

} // namespace

void Allocator::returnFreedPagesSoon()
{
    auto& loop = RunLoop::main();
    // A waiting trim is pushed back instead of doubled: calls at 0 and 0.3 seconds give one trim
    // at 0.8.
    if (loop.reschedule(pendingTrim, kQuietSeconds))
        return;
    pendingTrim = loop.postAfter(kQuietSeconds, [] {
        malloc_trim(0);
        ++trims;
    });
}

std::uint64_t Allocator::freedPagesReturns()
{
    return trims;
}

} // namespace kit
