#include "kit/media/ScreenScale.h"

#include <atomic>

namespace kit::media {

namespace {

std::atomic<double> g_scale { 2.0 };

} // namespace

double mainScreenScale() { return g_scale.load(); }

void setMainScreenScale(double scale)
{
    if (scale > 0)
        g_scale.store(scale);
}

} // namespace kit::media
