#pragma once

// Renders photo filters into new images, as a drawing context for effects: one context serves one
// thread at a time. It counts its renders (readable from any thread), so a caller can tell
// whether work was done.

#include "kit/media/PhotoFilter.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace kit::media {

class FilterContext {
public:
    // The filter's output for `input`; nothing when the filter gives none.
    std::shared_ptr<kit::ui::Image> render(const PhotoFilter& filter, const kit::ui::Image& input);
    std::size_t renderCount() const { return m_renderCount.load(); }

private:
    std::atomic<std::size_t> m_renderCount = 0;
};

} // namespace kit::media
