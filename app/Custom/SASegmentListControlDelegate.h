/*
 * Hears which segment was tapped; the empty default makes overriding optional.
 */
#pragma once

namespace zelmora {

class SASegmentListControlDelegate {
public:
    virtual ~SASegmentListControlDelegate() = default;
    virtual void touchUpInsideSegmentIndex(unsigned) { }
};

} // namespace zelmora
