#pragma once

// Told by the photo pager when the member swipes to another page.

#include <cstdint>

namespace zelmora {

class SlidePhotoViewDelegate {
public:
    virtual ~SlidePhotoViewDelegate() = default;
    virtual void currentPotoAtIndex(uint32_t /*index*/) { }
};

} // namespace zelmora
