#include "kit/ui/TextFrame.h"

#include "kit/ui/DrawingContext.h"

namespace kit::ui {

namespace {

bool drawsNothing(const TextFrame::Run& run)
{
    return run.style.runDelegate || run.style.foregroundColor.isClear() || run.text.empty() || run.text == "\n";
}

std::string withoutLineBreak(const std::string& text)
{
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

} // namespace

Range TextFrame::visibleStringRange() const
{
    if (m_lines.empty())
        return {};
    auto begin = m_lines.front().range.location;
    const auto& last = m_lines.back().range;
    return { begin, last.location + last.length - begin };
}

void TextFrame::draw(DrawingContext& context) const
{
    context.saveGState();
    for (const auto& line : m_lines) {
        for (const auto& run : line.runs) {
            if (drawsNothing(run))
                continue;
            context.setFillColor(run.style.foregroundColor);
            // Text lines are drawn from their top; in a flipped context the point whose y plus
            // the ascent lands on the baseline lies an ascent below it.
            Point at { m_rect.x() + line.origin.x + run.offset, m_rect.y() + line.origin.y - run.ascent };
            context.drawText(withoutLineBreak(run.text), at, run.style.font);
        }
    }
    context.restoreGState();
}

} // namespace kit::ui
