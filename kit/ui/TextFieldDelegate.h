#pragma once

// What a text field asks of and tells its delegate while it is edited.

#include "kit/ui/Range.h"

#include <string>

namespace kit::ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    // `range` is in UTF-16 code units of the current text.
    virtual bool shouldChangeCharactersInRange(TextField&, Range /*range*/, const std::string& /*replacementString*/)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

} // namespace kit::ui
