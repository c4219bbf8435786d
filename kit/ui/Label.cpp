#include "kit/ui/Label.h"

#include "kit/ui/DrawingContext.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// The height of what a label `bounds` big shows of the text, laying out no more than that: one
// line, or the lines its height holds, however long the text.
double shownTextHeight(const std::string& text, const Font& font, int numberOfLines, Size bounds)
{
    if (text.empty())
        return 0;
    double line = TextMeasurer::lineHeight(font);
    if (numberOfLines == 1)
        return std::ceil(line);
    double shown = bounds.height + line;
    double lines = numberOfLines > 0 ? std::min(numberOfLines * line, shown) : shown;
    return TextMeasurer::sizeOfText(text, font, { bounds.width, lines }, LineBreakMode::WordWrap).height;
}

} // namespace

std::shared_ptr<Label> Label::create(Rect frame)
{
    return std::make_shared<Label>(frame);
}

Label::Label(Rect frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(std::string text)
{
    if (m_text == text)
        return;
    m_text = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(Font font)
{
    m_font = std::move(font);
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = lines < 0 ? 0 : lines;
    setNeedsDisplay();
}

Font Label::fontForDrawing() const
{
    if (!m_adjustsFontSizeToFitWidth || m_numberOfLines != 1 || m_text.empty())
        return m_font;
    double minimum = m_minimumScaleFactor > 0 ? m_font.pointSize * m_minimumScaleFactor : m_minimumFontSize;
    return m_font.fontWithSize(TextMeasurer::fittingFontSize(m_text, m_font, bounds().width(), minimum));
}

Size Label::sizeThatFits(Size size) const
{
    if (m_text.empty())
        return {};
    if (m_numberOfLines == 1)
        return TextMeasurer::sizeOfText(m_text, m_font);
    double maximumHeight = m_numberOfLines > 0 ? m_numberOfLines * TextMeasurer::lineHeight(m_font) : 0;
    return TextMeasurer::sizeOfText(m_text, m_font, { size.width, maximumHeight }, LineBreakMode::WordWrap);
}

Rect Label::textRect(const Font& font) const
{
    double height = std::min(shownTextHeight(m_text, m_font, m_numberOfLines, bounds().size), bounds().height());
    // A label lower than one line still shows that line, its middle on the label's, so that what
    // it loses above and below is shared rather than all taken from the descenders.
    double line = TextMeasurer::lineHeight(font);
    if (height < line && !m_text.empty())
        height = line;
    // The text sits in the middle of the label's height, as on the platform.
    return { 0, (bounds().height() - height) / 2, bounds().width(), height };
}

void Label::draw(DrawingContext& context)
{
    if (m_text.empty())
        return;
    Font font = fontForDrawing();
    context.setFillColor(m_highlighted && !m_highlightedTextColor.isClear() ? m_highlightedTextColor : m_textColor);
    context.drawText(m_text, textRect(font), font,
        m_numberOfLines == 1 && m_lineBreakMode == LineBreakMode::WordWrap ? LineBreakMode::Clip : m_lineBreakMode,
        m_textAlignment);
}

// The platform's label keeps room in its backing store for the glyphs of a line that stands over
// its bounds, so descenders and accents show whole.
Rect Label::paintedBounds() const
{
    Rect box = bounds();
    // Asked for each mark of a change on screen: without measuring, a box a line high holds its
    // text (a font fitted to the width is never larger than the label's).
    if (m_text.empty() || box.height() >= TextMeasurer::lineHeight(m_font))
        return box;
    Rect line = textRect(fontForDrawing()).offsetBy(box.minX(), box.minY());
    double top = std::min(box.minY(), line.minY());
    return { box.minX(), top, box.width(), std::max(box.maxY(), line.maxY()) - top };
}

std::string Label::accessibilityLabel() const
{
    auto label = View::accessibilityLabel();
    return label.empty() ? m_text : label;
}

std::vector<std::string> Label::debugAttributes() const
{
    std::vector<std::string> words { quotedText(m_text) };
    auto base = View::debugAttributes();
    words.insert(words.end(), base.begin(), base.end());
    if (m_highlighted)
        words.push_back("highlighted");
    return words;
}

std::string quotedText(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace kit::ui
