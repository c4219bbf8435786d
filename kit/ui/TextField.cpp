/*
 * Keeps the text as one UTF-8 string beside an editing flag and derives what is on screen from the
 * two. Typing and deleting meet in replace, which asks the delegate and swaps a range counted in
 * UTF-16 units; the clear button asks a question of its own, and both paths end in textChanged,
 * which redraws and sends the news. becomeFirstResponder raises the flag and starts the caret;
 * resignFirstResponder lowers it and stops the caret. draw and caretRect share textRect and
 * displayedText, so the caret stays beside the glyphs.
 */
#include "kit/ui/TextField.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/media/ShownText.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/CaretBlink.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::ui {

namespace {

constexpr double sideMargin = 7;
constexpr double viewWidthForClearButton = 19;
constexpr double roundedRectRadius = 5;

// The UTF-16 length of the last character of a UTF-8 text.
size_t lastCharacterLength(const std::string& text)
{
    if (text.empty())
        return 0;
    // Steps back over continuation bytes (10xxxxxx) to the character's lead byte. A four-byte form
    // takes a surrogate pair: for "a" and a four-byte emoji the walk goes from byte 4 to byte 1, 5
    // − 1 is 4, and the answer is 2.
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return text.size() - start == 4 ? 2 : 1;
}

// Counts lead bytes only, so a two-byte "é" gives one bullet, not two.
std::string bullets(const std::string& text)
{
    std::string masked;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            masked += "\u2022";
    }
    return masked;
}

} // namespace

std::shared_ptr<TextField> TextField::create(Rect frame)
{
    return std::make_shared<TextField>(frame);
}

TextField::TextField(Rect frame)
    : Control(frame)
{
    // Without a border, or outside rounded corners, parts of the bounds stay unpainted and what
    // lies behind must show.
    setOpaque(false);
    setContentVerticalAlignment(ControlContentVerticalAlignment::Top);
}

void TextField::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(Font font)
{
    m_font = std::move(font);
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // Side views are placed and hidden in layoutSubviews, so a new view or mode takes effect
    // through a layout pass.
    replaceHeldSubview(m_leftView, std::move(view));
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    m_leftViewMode = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    replaceHeldSubview(m_rightView, std::move(view));
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    m_rightViewMode = mode;
    setNeedsLayout();
}

bool TextField::viewShown(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return m_editing;
    case TextFieldViewMode::UnlessEditing:
        return !m_editing;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

bool TextField::showsClearButton() const
{
    // Empty text hides the button in every mode, which also makes pressClearButton refuse and
    // gives its width back to textRect.
    return !m_text.empty() && viewShown(m_clearButtonMode);
}

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled() && window() != nullptr;
}

bool TextField::canResignFirstResponder() const
{
    auto delegate = m_delegate.lock();
    // No delegate, or one already destroyed, counts as consent. The cast is needed because the
    // delegate takes a non-const field.
    return !delegate || delegate->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // The delegate, actions and observers called below may drop the last outside reference to the
    // field; this one keeps it alive until the method returns.
    auto keepAlive = sharedSelf<TextField>();
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    if (!Responder::becomeFirstResponder())
        return false;
    // The flag goes up before anybody is told, so isEditing is already true in the callbacks. The
    // clearing works straight on m_text: it sends no editing-changed event and does not ask
    // textFieldShouldClear.
    m_editing = true;
    if (m_clearsOnBeginEditing)
        m_text.clear();
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    NotificationCenter::defaultCenter().post(TextFieldTextDidBeginEditingNotification, keepAlive);
    Keyboard::shared().show();
    setNeedsLayout();
    // The caret is made on first use and kept for later sessions. It gets its place through the
    // callback, which computes it from the current text.
    if (!m_caret)
        m_caret = std::make_shared<CaretBlink>(weakSelf<View>(), [this] { return caretRect(); });
    m_caret->start();
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keepAlive = sharedSelf<TextField>();
    if (!Responder::resignFirstResponder())
        return false;
    // Lowered before the delegate and observers hear of the end, so viewShown and replace already
    // treat the field as not editing.
    m_editing = false;
    if (m_caret)
        m_caret->stop();
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    NotificationCenter::defaultCenter().post(TextFieldTextDidEndEditingNotification, keepAlive);
    // While first responder status passes to another responder the keyboard is left up, instead of
    // going away between the two.
    if (!Responder::isHandingOverFirstResponder())
        Keyboard::shared().hide();
    setNeedsLayout();
    return true;
}

bool TextField::replace(Range range, const std::string& replacement)
{
    if (!m_editing)
        return false;
    auto keepAlive = sharedSelf<TextField>();
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldChangeCharactersInRange(*this, range, replacement))
        return false;
    // Both cuts are in UTF-16 units, not bytes. Replacing { 1, 1 } of "abc" by "X" joins "a", "X"
    // and "c".
    m_text = text::substringTo(m_text, range.location) + replacement + text::substringFrom(m_text, range.location + range.length);
    textChanged();
    return true;
}

void TextField::textChanged()
{
    setNeedsDisplay();
    // The clear button can work outside editing, when the caret is stopped or was never made; it
    // must not start blinking then.
    if (m_caret && m_caret->isRunning())
        m_caret->restart();
    setNeedsLayout();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification, sharedSelf<TextField>());
}

bool TextField::insertText(const std::string& text)
{
    // Text goes in at the end, as an empty range there; the field keeps no movable insertion
    // point.
    return replace({ text::utf16Length(m_text), 0 }, text);
}

bool TextField::deleteBackward()
{
    // Empty text stops here, before the delegate is asked. For "a" and a four-byte emoji the
    // length is 3 and last is 2, so the range { 1, 2 } removes the surrogate pair whole.
    size_t last = lastCharacterLength(m_text);
    if (last == 0)
        return false;
    return replace({ text::utf16Length(m_text) - last, last }, "");
}

bool TextField::isReturnKeyEnabled() const
{
    return !enablesReturnKeyAutomatically() || !m_text.empty();
}

bool TextField::pressReturnKey()
{
    if (!m_editing || !isReturnKeyEnabled())
        return false;
    auto keepAlive = sharedSelf<TextField>();
    auto delegate = m_delegate.lock();
    // A refusal still answers true, but no event goes out and the field stays first responder.
    if (delegate && !delegate->textFieldShouldReturn(*this))
        return true;
    // Read before the event goes out, since an action may change the targets. Editing ends here
    // only if somebody listens for this event.
    bool dismisses = hasActionsFor(ControlEvent::EditingDidEndOnExit);
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (dismisses)
        resignFirstResponder();
    return true;
}

bool TextField::pressClearButton()
{
    // What counts is whether the button shows, not whether the field is being edited. The delegate
    // is asked textFieldShouldClear in place of shouldChangeCharactersInRange.
    if (!showsClearButton())
        return false;
    auto keepAlive = sharedSelf<TextField>();
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldClear(*this))
        return false;
    m_text.clear();
    textChanged();
    return true;
}

void TextField::touchesEnded(const TouchSet& touches, const Event* event)
{
    // Worked out before the base class handles the touch, so nothing done there can alter the
    // answer. Only the first touch is tested.
    bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (inside)
        becomeFirstResponder();
}

Size TextField::sizeThatFits(Size size) const
{
    // A line height of 20 gives 20 without a border and 32 with one; the width is handed back as
    // it came.
    double height = TextMeasurer::lineHeight(m_font) + (m_borderStyle == TextBorderStyle::None ? 0 : 12);
    return { size.width, height };
}

void TextField::layoutSubviews()
{
    Rect b = bounds();
    if (m_leftView) {
        // The view keeps its own size and is centred vertically: 20 high in a field 30 high, it
        // gets y 5.
        Size size = m_leftView->frame().size;
        m_leftView->setFrame({ 0, (b.height() - size.height) / 2, size.width, size.height });
        m_leftView->setHidden(!viewShown(m_leftViewMode));
    }
    if (m_rightView) {
        Size size = m_rightView->frame().size;
        m_rightView->setFrame({ b.width() - size.width, (b.height() - size.height) / 2, size.width, size.height });
        m_rightView->setHidden(!viewShown(m_rightViewMode));
    }
}

Rect TextField::textRect() const
{
    Rect b = bounds();
    // Only views that show now take room. A field 200 wide with just the clear button has 7 on the
    // left and 7 + 19 on the right, which leaves 167; the width never falls below 0.
    double left = sideMargin + (m_leftView && viewShown(m_leftViewMode) ? m_leftView->frame().width() : 0);
    double right = sideMargin + (m_rightView && viewShown(m_rightViewMode) ? m_rightView->frame().width() : 0)
        + (showsClearButton() ? viewWidthForClearButton : 0);
    double height = TextMeasurer::lineHeight(m_font);
    return { left, (b.height() - height) / 2, std::max(0.0, b.width() - left - right), height };
}

Rect TextField::caretRect() const
{
    Rect rect = textRect();
    auto shown = displayedText();
    // Empty text counts as width 0, so the placeholder does not push the caret along.
    double width =
        m_text.empty() ? 0 : TextMeasurer::widthOfText(kit::media::ShownText::end(shown, m_font, rect.width()), m_font);
    double x = rect.minX() + width;
    if (m_textAlignment == TextAlignment::Center)
        x = rect.midX() + width / 2;
    else if (m_textAlignment == TextAlignment::Right)
        x = rect.maxX();
    // Keeps the whole caret inside the text's rectangle. The inner max matters when the rectangle
    // is narrower than the caret: std::clamp needs its upper bound not to lie below its lower one.
    x = std::clamp(x, rect.minX(), std::max(rect.minX(), rect.maxX() - CaretBlink::width));
    return { x, rect.minY(), CaretBlink::width, rect.height() };
}

void TextField::drawBorder(DrawingContext& context) const
{
    Rect box { 0, 0, bounds().width(), bounds().height() };
    switch (m_borderStyle) {
    case TextBorderStyle::None:
        break;
    case TextBorderStyle::Line:
        context.setStrokeColor(Color::black());
        context.setLineWidth(1);
        // A stroke straddles its path, so half the line width of inset keeps the line inside the
        // bounds.
        context.strokeRect(box.insetBy(0.5, 0.5));
        break;
    case TextBorderStyle::Bezel:
        // A grey frame whose top edge is darker, as if the field were pressed into the page.
        context.setStrokeColor(Color::white(0.62));
        context.setLineWidth(1);
        context.strokeRect(box.insetBy(0.5, 0.5));
        context.setFillColor(Color::white(0.45));
        context.fillRect({ 0, 0, box.width(), 1 });
        break;
    case TextBorderStyle::RoundedRect:
        context.setFillColor(Color::whiteColor());
        context.fillPath(Path::roundedRect(box, roundedRectRadius));
        context.setStrokeColor(Color::white(0.8));
        context.setLineWidth(0.5);
        context.strokePath(Path::roundedRect(box.insetBy(0.25, 0.25), roundedRectRadius - 0.25));
        break;
    }
}

void TextField::draw(DrawingContext& context)
{
    // A rounded field draws its own white box; the others lay their picture under the border.
    if (m_background && m_borderStyle != TextBorderStyle::RoundedRect)
        context.drawImage(m_background, { 0, 0, bounds().width(), bounds().height() });
    drawBorder(context);
    Rect rect = textRect();
    auto shown = displayedText();
    if (m_text.empty()) {
        context.setFillColor(Color::white(0.7));
        context.drawText(m_placeholder, rect, m_font, LineBreakMode::TruncatingTail, m_textAlignment);
    } else if (auto end = kit::media::ShownText::end(shown, m_font, rect.width());
               m_editing && TextMeasurer::widthOfText(end, m_font) > rect.width()) {
        // While typing, the end of a long text stays in sight beside the caret, its start cut off.
        double width = TextMeasurer::widthOfText(end, m_font);
        // The clip hides the start that sticks out on the left; restoring the state afterwards
        // keeps it from cutting the caret.
        context.saveGState();
        context.clipToRect(rect);
        context.setFillColor(m_textColor);
        // The text's right end lies one caret width before the edge, just where caretRect's clamp
        // puts the caret.
        Rect shifted { rect.maxX() - CaretBlink::width - width, rect.minY(), width, rect.height() };
        context.drawText(end, shifted, m_font, LineBreakMode::Clip, TextAlignment::Left);
        context.restoreGState();
    } else {
        context.setFillColor(m_textColor);
        context.drawText(shown, rect, m_font, LineBreakMode::TruncatingTail, m_textAlignment);
    }
    if (m_caret)
        m_caret->draw(context);
}

std::string TextField::displayedText() const
{
    return isSecureTextEntry() ? bullets(m_text) : m_text;
}

std::string TextField::accessibilityLabel() const
{
    auto label = View::accessibilityLabel();
    if (!label.empty())
        return label;
    // The text is the last resort and comes from displayedText, so a secure field gives bullets
    // here too.
    return m_placeholder.empty() ? displayedText() : m_placeholder;
}

std::vector<std::string> TextField::debugAttributes() const
{
    std::vector<std::string> words { quotedText(displayedText()) };
    if (!m_placeholder.empty())
        words.push_back("placeholder=" + quotedText(m_placeholder));
    if (m_editing)
        words.push_back("editing");
    if (isSecureTextEntry())
        words.push_back("secure");
    auto base = Control::debugAttributes();
    words.insert(words.end(), base.begin(), base.end());
    return words;
}

} // namespace kit::ui
