#pragma once

// Told by a photo page when it is tapped once: the pager hides or shows its bars.

namespace zelmora {

class PhotoImageViewDelegate {
public:
    virtual ~PhotoImageViewDelegate() = default;
    virtual void setBarsHidden() { }
};

} // namespace zelmora
