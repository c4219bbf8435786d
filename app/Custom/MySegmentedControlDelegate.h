/*
 * Lets a MySegmentedControl, which holds it weakly, report the index of a chosen segment.
 */
#pragma once

namespace zelmora {

class MySegmentedControlDelegate {
public:
    virtual ~MySegmentedControlDelegate() = default;
    virtual void mySegmentedValueChanged(int index) = 0;
};

} // namespace zelmora
