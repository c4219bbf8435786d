#pragma once

#include <string>

namespace zelmora {

// Hears the bottom picker of one profile property: the values chosen with OK (the second is "0"
// for a one-column picker), then that the picker may be taken away.
class PropertyPickerDelegate {
public:
    virtual ~PropertyPickerDelegate() = default;
    virtual void didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag) = 0;
    virtual void didCloseByUser() = 0;
};

} // namespace zelmora
