/*
 * Applies desktop keys and composed text to whatever is first responder at the time of the call,
 * keeping no state between calls. Text is cut and checked as UTF-8 before a field or text view
 * gets it. Tab gathers the visible inputs of the window afresh and steps through them in a ring,
 * while the arrows work out a caret in UTF-16 units from the text view's UTF-8 text.
 */
#include "kit/ui/HardwareKeyboard.h"

#include "kit/foundation/Text.h"
#include "kit/ui/Application.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

namespace {

// The longest whole-character start of `text` within `limit` bytes.
std::string_view cutToCharacters(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte left out. If a two-byte character fills bytes 255 and 256 and
    // the limit is 256, byte 256 is a continuation, so the cut moves back to 255 and drops the
    // character whole.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // A continuation byte: the character began before.
    return text.substr(0, end);
}

bool isEditable(const View& view)
{
    if (auto textView = dynamic_cast<const TextView*>(&view))
        return textView->isEditable();
    return dynamic_cast<const TextField*>(&view) != nullptr;
}

// The text inputs a person can see, in the order of the tree (as the eye reads a form).
void collectInputs(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& inputs)
{
    // Returns before the subviews, so a hidden or nearly transparent container takes all its
    // inputs out of the tab order.
    if (view->isHidden() || view->alpha() < 0.01)
        return;
    if (isEditable(*view) && view->canBecomeFirstResponder())
        inputs.push_back(view);
    for (auto& subview : view->subviews())
        collectInputs(subview, inputs);
}

bool isSurrogate(std::optional<char16_t> unit, char16_t first)
{
    // Each half of a pair spans 0x400 values: 0xD800 to 0xDBFF for the first unit, 0xDC00 to
    // 0xDFFF for the second.
    return unit && *unit >= first && *unit <= first + 0x3FF;
}

// Carets in UTF-16 units that never split a surrogate pair.
std::size_t characterBefore(std::string_view text, std::size_t caret)
{
    if (caret == 0)
        return 0;
    // In a letter followed by an emoji (three units), caret 3 has a second half before it and goes
    // to 1; caret 1 goes to 0.
    return caret - (caret >= 2 && isSurrogate(text::utf16UnitAt(text, caret - 1), 0xDC00) ? 2 : 1);
}

std::size_t characterAfter(std::string_view text, std::size_t caret, std::size_t length)
{
    if (caret >= length)
        return length;
    return caret + (caret + 1 < length && isSurrogate(text::utf16UnitAt(text, caret), 0xD800) ? 2 : 1);
}

} // namespace

bool HardwareKeyboard::insertText(std::string_view text)
{
    // Cut before the check, so only the part that will be inserted has to be valid.
    text = cutToCharacters(text, maximumTextBytes);
    if (text.empty() || !text::isValidUtf8(text))
        return false;
    auto responder = Responder::firstResponder();
    if (auto field = std::dynamic_pointer_cast<TextField>(responder))
        return field->insertText(std::string(text));
    if (auto textView = std::dynamic_pointer_cast<TextView>(responder))
        return textView->insertText(std::string(text));
    return false;
}

bool HardwareKeyboard::press(Key key)
{
    auto responder = Responder::firstResponder();
    auto field = std::dynamic_pointer_cast<TextField>(responder);
    auto textView = std::dynamic_pointer_cast<TextView>(responder);
    switch (key) {
    case Key::Backspace:
        return field ? field->deleteBackward() : textView && textView->deleteBackward();
    case Key::Return:
        return field ? field->pressReturnKey() : textView && textView->pressReturnKey();
    case Key::Tab:
        return moveFocus(1);
    case Key::BackTab:
        return moveFocus(-1);
    case Key::Left:
        return moveCaret(-1);
    case Key::Right:
        return moveCaret(1);
    }
    return false;
}

bool HardwareKeyboard::moveFocus(int step)
{
    auto current = std::dynamic_pointer_cast<View>(Responder::firstResponder());
    auto window = current ? current->window() : nullptr;
    if (!window || !isEditable(*current))
        return false;
    std::vector<std::shared_ptr<View>> inputs;
    collectInputs(window, inputs);
    auto found = std::find(inputs.begin(), inputs.end(), current);
    if (found == inputs.end() || inputs.size() < 2)
        return false;
    auto count = static_cast<std::ptrdiff_t>(inputs.size());
    // Adding count keeps the sum from going negative on a step back: from index 0 of 3, step -1
    // gives (0 - 1 + 3) % 3 = 2, the last input.
    auto index = ((found - inputs.begin()) + step + count) % count;
    return inputs[static_cast<size_t>(index)]->becomeFirstResponder();
}

bool HardwareKeyboard::moveCaret(int step)
{
    auto textView = std::dynamic_pointer_cast<TextView>(Responder::firstResponder());
    if (!textView)
        return false;
    Range selection = textView->selectedRange();
    const std::string& text = textView->text();
    std::size_t length = text::utf16Length(text);
    // A selection at 2 of length 3 collapses to 2 on left and to 5 on right.
    std::size_t caret = step < 0 ? selection.location : selection.location + selection.length;
    if (selection.length == 0) // A selection collapses to its edge; a caret moves one character.
        caret = step < 0 ? characterBefore(text, caret) : characterAfter(text, caret, length);
    textView->setSelectedRange({ std::min(caret, length), 0 });
    return true;
}

} // namespace kit::ui
