#include "kit/media/ScreenScale.h"

#include <atomic>

namespace kit::media {

namespace {
// Image decoding reads it on worker threads.
std::atomic<double> s_mainScreenScale { 2 };
}

double mainScreenScale() { return s_mainScreenScale.load(std::memory_order_relaxed); }

void setMainScreenScale(double scale)
{
    if (scale > 0)
        s_mainScreenScale.store(scale, std::memory_order_relaxed);
}

} // namespace kit::media
