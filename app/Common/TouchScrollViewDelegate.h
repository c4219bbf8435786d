#pragma once

namespace zelmora {

class TouchScrollView;

class TouchScrollViewDelegate {
public:
    virtual ~TouchScrollViewDelegate() = default;
    // The view's `clickedTag` names the hot area hit.
    virtual void touchScrollViewClicked(TouchScrollView& view) = 0;
};

} // namespace zelmora
