#pragma once

// The bottom picker of one profile property ("PropertyPickerViewController"), as the screens that
// edit a member's properties drive it; its screen class implements this beside being a view
// controller, and the owner places the controller's view.

#include "Handoff/PropertyPickerDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class PropertyPicker {
public:
    virtual ~PropertyPicker() = default;
    // Not retained.
    virtual void setDelegate(std::weak_ptr<PropertyPickerDelegate> delegate) = 0;
    // Fills the wheels for the property and selects the current values. `hasExtraInfo` puts an
    // "unlimited" row of value "0" first.
    virtual void quickSetupDataSource(int propertyCode, bool hasExtraInfo, const std::string& firstValue,
        const std::optional<std::string>& secondValue)
        = 0;
};

} // namespace zelmora
