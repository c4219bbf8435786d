/*
 * Answers questions about laid out text and draws it run by run. Runs hold only positions, so text
 * and style look them up in the shared attributed text, and draw goes through both for each run.
 */
#include "kit/ui/TextFrame.h"

#include "kit/ui/DrawingContext.h"

namespace kit::ui {

namespace {

// A lone line break is skipped as well, since it has no glyph to show.
bool drawsNothing(const TextStyle& style, std::string_view text)
{
    return style.runDelegate || style.foregroundColor.isClear() || text.empty() || text == "\n";
}

std::string_view withoutLineBreak(std::string_view text)
{
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

} // namespace

std::string_view TextFrame::text(const Run& run) const
{
    // The view points into the shared string and must not outlive it.
    return std::string_view(m_text->string()).substr(run.bytes.location, run.bytes.length);
}

const TextStyle& TextFrame::style(const Run& run) const
{
    return m_text->runs()[run.span].style;
}

Range TextFrame::visibleStringRange() const
{
    if (m_lines.empty())
        return {};
    // Spans from the first line's start to the last line's end: lines { 0, 12 } and { 12, 5 } give
    // { 0, 17 }.
    auto begin = m_lines.front().range.location;
    const auto& last = m_lines.back().range;
    return { begin, last.location + last.length - begin };
}

void TextFrame::draw(DrawingContext& context) const
{
    context.saveGState();
    for (const auto& line : m_lines) {
        for (const auto& run : line.runs) {
            const auto& style = this->style(run);
            auto text = this->text(run);
            if (drawsNothing(style, text))
                continue;
            context.setFillColor(style.foregroundColor);
            // Text lines are drawn from their top; in a flipped context the point whose y plus
            // the ascent lands on the baseline lies an ascent below it.
            Point at { m_rect.x() + line.origin.x + run.offset, m_rect.y() + line.origin.y - run.ascent };
            context.drawText(withoutLineBreak(text), at, style.font);
        }
    }
    context.restoreGState();
}

} // namespace kit::ui
