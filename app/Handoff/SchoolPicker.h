#pragma once

// The school list ("SchoolSelectViewController") as the profile field editor prepares it before
// pushing it; its screen class implements this beside being a view controller. The choice comes
// back through PropertyPickerDelegate with the school's code, an empty second value and tag 120.

#include "Handoff/PropertyPickerDelegate.h"

#include <memory>
#include <string>

namespace zelmora {

class SchoolPicker {
public:
    virtual ~SchoolPicker() = default;
    // The school chosen before, checked and scrolled to the top; empty for none.
    virtual void setSelectedKey(std::string selectedKey) = 0;
    // Not retained.
    virtual void setDelegate(std::weak_ptr<PropertyPickerDelegate> delegate) = 0;
};

} // namespace zelmora
