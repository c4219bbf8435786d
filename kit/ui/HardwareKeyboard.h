#pragma once

// A desktop keyboard as the phone's keyboard acts on the first responder. Text the desktop's input
// method composed goes in as typed; backspace deletes and return is the return key; tab moves to
// the next text input on screen and back-tab to the one before, as a keyboard's tab does on the
// phone; left and right move a text view's caret (a text field keeps no caret and edits at its
// end). Keys do nothing while no text input is first responder.

#include <cstddef>
#include <string_view>

namespace kit::ui {

class HardwareKeyboard {
public:
    enum class Key { Backspace, Return, Tab, BackTab, Left, Right };

    // An input method commits a word or a phrase at a time; longer texts are cut here.
    static constexpr std::size_t maximumTextBytes = 256;

    // Answers whether the text went in (an input took it and its delegate agreed).
    static bool insertText(std::string_view text);
    static bool press(Key key);

private:
    static bool moveFocus(int step);
    static bool moveCaret(int step);
};

} // namespace kit::ui
