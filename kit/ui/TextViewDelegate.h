#pragma once

// What a text view asks of and tells its delegate, besides the scroll view's calls.

#include "kit/ui/Range.h"
#include "kit/ui/ScrollView.h"

#include <string>

namespace kit::ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) { }
    // `range` is in UTF-16 code units of the current text.
    virtual bool shouldChangeTextInRange(TextView&, Range /*range*/, const std::string& /*replacementText*/) { return true; }
    virtual void textViewDidChange(TextView&) { }
    virtual void textViewDidChangeSelection(TextView&) { }
};

} // namespace kit::ui
