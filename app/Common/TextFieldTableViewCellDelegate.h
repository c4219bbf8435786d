#pragma once

#include <string>

namespace zelmora {

// Hears every edit of a form cell's field, with the cell's id so that one owner serves many cells.
class TextFieldTableViewCellDelegate {
public:
    virtual ~TextFieldTableViewCellDelegate() = default;
    virtual void valueChangeAction(const std::string& value, const std::string& cellID) = 0;
};

} // namespace zelmora
