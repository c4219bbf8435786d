#include "kit/ui/Label.h"

namespace kit::ui {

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

Size Label::sizeThatFits(Size) const
{
    // FIXME: measure with the text metrics once they exist; until then a fixed advance per character.
    double characters = 0;
    for (char c : m_text)
        characters += (c & 0xC0) != 0x80 ? 1 : 0;
    double size = m_font.pointSize;
    return { characters * size * 0.6, m_text.empty() ? 0 : size * 1.2 };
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
