/*
 * Passes the input to the filter, counting calls that yield nothing too.
 */
#include "kit/media/FilterContext.h"

namespace kit::media {

std::shared_ptr<kit::ui::Image> FilterContext::render(const PhotoFilter& filter, const kit::ui::Image& input)
{
    ++m_renderCount;
    return filter.outputImage(input);
}

} // namespace kit::media
