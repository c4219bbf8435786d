#pragma once

#include <string>

namespace zelmora {

// Hears the text view of a TextViewCell, with the cell's id. Each call is optional.
class TextViewCellDelegate {
public:
    virtual ~TextViewCellDelegate() = default;
    virtual void textContentChange(const std::string& /*text*/, const std::string& /*cellID*/) { }
    virtual void textContentBegin(const std::string& /*text*/, const std::string& /*cellID*/) { }
    // Editing ended: the text to keep.
    virtual void textContentGet(const std::string& /*text*/, const std::string& /*cellID*/) { }
};

} // namespace zelmora
