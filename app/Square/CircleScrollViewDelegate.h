#pragma once

namespace zelmora {

class CircleScrollView;

class CircleScrollViewDelegate {
public:
    virtual ~CircleScrollViewDelegate() = default;
    // The page shown when the banner was tapped, from 0.
    virtual void circleScrollViewSelectedAtIndex(int page) = 0;
};

} // namespace zelmora
