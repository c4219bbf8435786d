/*
 * Keeps a UTF-8 string with a selection counted in UTF-16 units, and wraps it to the view's width
 * inside an inset. Keyboard edits all come down to replace(), which works only between
 * becomeFirstResponder() and resignFirstResponder(), asks the delegate, then changes text,
 * selection, content size and caret before it tells anyone. Text set in code skips that path.
 * Measuring, drawing and placing the caret must use the same font, inset and wrap mode, or the
 * caret drifts from the glyphs.
 */
#include "kit/ui/TextView.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Text.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/CaretBlink.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<TextView> TextView::create(Rect frame)
{
    return std::make_shared<TextView>(frame);
}

TextView::TextView(Rect frame)
    : ScrollView(frame)
{
    setBackgroundColor(Color::whiteColor());
}

void TextView::setText(std::string text)
{
    m_text = std::move(text);
    // The caret goes behind the new text, since the old range may lie past its end. The field is
    // written directly, so the delegate hears of no selection change.
    m_selectedRange = { text::utf16Length(m_text), 0 };
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(Font font)
{
    m_font = std::move(font);
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    // The flag changes first, so anything that runs while the view resigns already finds it
    // read-only.
    m_editable = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::setSelectedRange(Range range)
{
    size_t length = text::utf16Length(m_text);
    // The location is clamped first, so the subtraction for the length can't wrap below zero. With
    // 5 units of text, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    // The caret is marked where it leaves and where it lands.
    bool blinking = m_caret && m_caret->isRunning();
    if (blinking)
        m_caret->restart();
    m_selectedRange = range;
    if (blinking)
        m_caret->restart();
    if (auto delegate = m_textDelegate.lock())
        delegate->textViewDidChangeSelection(*this);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate)
{
    // The delegate is kept twice: here with its full type for the text calls, and in the scroll
    // view as its base type. Both are weak, so the view doesn't keep its delegate alive.
    m_textDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
}

void TextView::updateContentSize()
{
    // The inset comes off both sides; a view narrower than 16 gets a width of 0 rather than a
    // negative one.
    double width = std::max(0.0, bounds().width() - 2 * textInset);
    Size text = TextMeasurer::sizeOfText(m_text, m_font, { width, 0 }, LineBreakMode::WordWrap);
    // The content is exactly as wide as the bounds, which layoutSubviews relies on to notice a new
    // width. Text 40 high gives a content height of 56.
    setContentSize({ bounds().width(), std::max(text.height + 2 * textInset, 0.0) });
}

bool TextView::canBecomeFirstResponder() const
{
    return m_editable && window() != nullptr;
}

bool TextView::canResignFirstResponder() const
{
    // Without a delegate nobody objects. The cast is there because the delegate's call takes a
    // view it may change.
    auto delegate = m_textDelegate.lock();
    return !delegate || delegate->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Delegate and notification handlers may let go of the view's last owner; this reference keeps
    // it alive to the end of the method.
    auto keepAlive = sharedSelf<TextView>();
    if (auto delegate = m_textDelegate.lock(); delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    if (!Responder::becomeFirstResponder())
        return false;
    // Set before the delegate is told, so that text inserted from textViewDidBeginEditing is
    // accepted by replace().
    m_editing = true;
    if (auto delegate = m_textDelegate.lock())
        delegate->textViewDidBeginEditing(*this);
    NotificationCenter::defaultCenter().post(TextViewTextDidBeginEditingNotification, keepAlive);
    Keyboard::shared().show();
    // The caret is made at the first editing and kept for later ones. Its callback holds a bare
    // `this`: a shared pointer would form a cycle, as the view owns the caret.
    if (!m_caret)
        m_caret = std::make_shared<CaretBlink>(weakSelf<View>(), [this] { return caretRect(); });
    m_caret->start();
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keepAlive = sharedSelf<TextView>();
    if (!Responder::resignFirstResponder())
        return false;
    // Cleared before the delegate and the observers hear of the end, so an edit they attempt is
    // refused.
    m_editing = false;
    if (m_caret)
        m_caret->stop();
    if (auto delegate = m_textDelegate.lock())
        delegate->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(TextViewTextDidEndEditingNotification, keepAlive);
    // When another responder is taking over, the keyboard is left up instead of being hidden
    // between the two.
    if (!Responder::isHandingOverFirstResponder())
        Keyboard::shared().hide();
    return true;
}

bool TextView::replace(Range range, const std::string& replacement)
{
    if (!m_editing)
        return false;
    auto keepAlive = sharedSelf<TextView>();
    if (auto delegate = m_textDelegate.lock(); delegate && !delegate->shouldChangeTextInRange(*this, range, replacement))
        return false;
    // The string is cut in UTF-16 units, not bytes. In "hello", replacing {1, 3} with "i" joins
    // "h", "i" and "o", and the caret lands at 1 + 1 = 2.
    m_text = text::substringTo(m_text, range.location) + replacement + text::substringFrom(m_text, range.location + range.length);
    m_selectedRange = { range.location + text::utf16Length(replacement), 0 };
    updateContentSize();
    setNeedsDisplay();
    if (m_caret)
        m_caret->restart();
    // The delegate is fetched anew, as the one asked above may have been replaced or released
    // meanwhile.
    if (auto delegate = m_textDelegate.lock())
        delegate->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(TextViewTextDidChangeNotification, keepAlive);
    return true;
}

bool TextView::insertText(const std::string& text)
{
    return replace(m_selectedRange, text);
}

bool TextView::isReturnKeyEnabled() const
{
    return !enablesReturnKeyAutomatically() || !m_text.empty();
}

bool TextView::pressReturnKey()
{
    // The insertion's own answer is dropped below, because a delegate's refusal still counts as a
    // pressed key.
    if (!m_editing || !isReturnKeyEnabled())
        return false;
    (void)insertText("\n");
    return true;
}

bool TextView::deleteBackward()
{
    Range range = m_selectedRange;
    // A selection is deleted as it stands; only a bare caret has to find the character before it.
    if (range.length == 0) {
        if (range.location == 0)
            return false;
        std::string before = text::substringTo(m_text, range.location);
        // Counts the units of the last character. For "a😀" with the caret at 3, cutting at 2
        // leaves "a", so last is 3 - 1 = 2 and the range becomes {1, 2}.
        size_t last = text::utf16Length(before) - text::utf16Length(text::substringTo(before, range.location - 1));
        // A character outside the basic plane is two units: the cut above dropped it whole.
        range = { range.location - (last == 1 ? 1 : 2), last == 1 ? 1u : 2u };
    }
    return replace(range, "");
}

void TextView::touchesEnded(const TouchSet& touches, const Event* event)
{
    ScrollView::touchesEnded(touches, event);
    // Only a finger lifted inside the view begins editing. Touches claimed by a recogniser that
    // cancels them in the view arrive as touchesCancelled and never get here.
    if (!touches.empty() && bounds().contains(touches.front()->locationInView(this)))
        becomeFirstResponder();
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Wrapping depends on the width alone, so a change of height measures nothing. Afterwards the
    // widths agree, and the next layout passes by.
    if (contentSize().width != bounds().width())
        updateContentSize();
}

Rect TextView::caretRect() const
{
    double width = std::max(0.0, bounds().width() - 2 * textInset);
    // The text before the caret, wrapped as the whole is, ends where the caret stands.
    std::string before = text::substringTo(m_text, m_selectedRange.location);
    auto lines = TextMeasurer::linesOfText(before, m_font, { width, 0 }, LineBreakMode::WordWrap);
    size_t line = lines.empty() ? 0 : lines.size() - 1;
    double x = lines.empty() ? 0 : lines.back().width;
    if (!before.empty() && before.back() == '\n') // Laid out, a closing line break opens no line.
        line = lines.size(), x = 0;
    double height = TextMeasurer::lineHeight(m_font);
    // Keeps the caret's full width inside the text area when a line fills it or trailing spaces
    // run past the edge.
    x = std::min(x, std::max(0.0, width - CaretBlink::width));
    return { textInset + x, textInset + double(line) * height, CaretBlink::width, height };
}

void TextView::draw(DrawingContext& context)
{
    if (!m_text.empty()) {
        Rect b = bounds();
        context.setFillColor(m_textColor);
        context.drawText(m_text,
            { textInset, textInset, std::max(0.0, b.width() - 2 * textInset), contentSize().height }, m_font,
            LineBreakMode::WordWrap, m_textAlignment);
    }
    // Drawn after the text, so the caret lies on top; an empty view still shows it.
    if (m_caret)
        m_caret->draw(context);
}

std::string TextView::accessibilityLabel() const
{
    auto label = View::accessibilityLabel();
    // A label set on the view wins; otherwise the text itself is read out.
    return label.empty() ? m_text : label;
}

std::vector<std::string> TextView::debugAttributes() const
{
    std::vector<std::string> words { quotedText(m_text) };
    if (m_editing)
        words.push_back("editing");
    if (!m_editable)
        words.push_back("read-only");
    auto base = ScrollView::debugAttributes();
    words.insert(words.end(), base.begin(), base.end());
    return words;
}

} // namespace kit::ui
