#pragma once

#include "kit/foundation/Date.h"

#include <optional>
#include <string>

namespace zelmora {

// Receives the date saved in a DatePickerViewController, with the key of the property it edits.
class DatePropertyEditing {
public:
    virtual ~DatePropertyEditing() = default;
    virtual void setValue(kit::Date date, const std::optional<std::string>& editedPropertyKey) = 0;
};

} // namespace zelmora
