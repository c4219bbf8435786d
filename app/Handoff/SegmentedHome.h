#pragma once

// What the frame calls on a home screen with segments after creating it (the mail home of tab 1):
// its screen class implements this beside being a view controller.

namespace zelmora {

class SegmentedHome {
public:
    virtual ~SegmentedHome() = default;
    // `setGotoIndex:`: switches to the segment when it differs from the current one.
    virtual void setGotoIndex(unsigned index) = 0;
    // `setNormalMode`: leaves the edit mode of the lists, for a segment that asks (the conversation list).
    virtual void setNormalMode() { }
};

} // namespace zelmora
