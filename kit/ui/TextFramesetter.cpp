#include "kit/ui/TextFramesetter.h"

#include "kit/foundation/Text.h"
#include "kit/media/FontFaces.h"
#include "kit/ui/LineBreaking.h"

#include <algorithm>
#include <limits>

namespace kit::ui {

namespace {

constexpr double EPSILON = 1e-9;

double limitOf(double value) { return value > 0 ? value : std::numeric_limits<double>::infinity(); }

} // namespace

TextFramesetter::TextFramesetter(AttributedString text)
    : m_text(std::move(text))
{
    auto& faces = kit::media::FontFaces::shared();
    const auto& runs = m_text.runs();
    size_t run = 0;
    size_t utf16 = 0;
    Glyph metrics; // The current span's: its face, or its run delegate.
    auto face = kit::media::FaceStyle::Regular;
    double pointSize = 0;
    m_spanMetrics.assign(runs.size(), {});
    auto takeSpan = [&](const TextStyle& style) {
        metrics.delegated = style.runDelegate.has_value();
        face = style.font.bold ? kit::media::FaceStyle::Bold : kit::media::FaceStyle::Regular;
        pointSize = style.font.pointSize;
        metrics.advance = metrics.delegated ? style.runDelegate->width : 0;
        metrics.ascent = metrics.delegated ? style.runDelegate->ascent : faces.ascender(face) * style.font.pointSize;
        metrics.descent = metrics.delegated ? style.runDelegate->descent : faces.descender(face) * style.font.pointSize;
    };
    if (!runs.empty()) {
        takeSpan(runs.front().style);
        m_spanMetrics.front() = { metrics.ascent, metrics.descent };
    }
    auto codePoints = kit::text::decodeUtf8(m_text.string());
    m_glyphs.reserve(codePoints.size());
    for (const auto& cp : codePoints) {
        if (run + 1 < runs.size() && utf16 >= runs[run].range.location + runs[run].range.length) {
            while (run + 1 < runs.size() && utf16 >= runs[run].range.location + runs[run].range.length)
                ++run;
            takeSpan(runs[run].style);
            m_spanMetrics[run] = { metrics.ascent, metrics.descent };
        }
        Glyph glyph = metrics;
        glyph.codePoint = cp.value;
        glyph.utf16 = utf16;
        glyph.units = cp.value > 0xFFFF ? 2u : 1u;
        glyph.byte = cp.offset;
        glyph.bytes = cp.length;
        glyph.run = run;
        if (!glyph.delegated)
            glyph.advance = faces.advance(cp.value, face) * pointSize;
        utf16 += glyph.units;
        m_glyphs.push_back(glyph);
    }
}

const std::vector<TextFramesetter::LineSpan>& TextFramesetter::linesForWidth(double width)
{
    // Wrapping anywhere between the widest line and the width wrapped for gives the same lines.
    if (m_wrappedWidth >= 0 && width <= m_wrappedWidth + EPSILON && width + EPSILON >= m_widestLine)
        return m_lines;
    m_lines.clear();
    m_widestLine = 0;
    m_wrappedWidth = width;
    size_t start = 0;
    while (start < m_glyphs.size()) {
        LineSpan line { start, m_glyphs.size(), m_glyphs.size() };
        double used = 0;
        size_t lastBreak = start;
        for (size_t i = start; i < m_glyphs.size(); ++i) {
            const auto& glyph = m_glyphs[i];
            if (i > start && linebreak::canBreakBetween(m_glyphs[i - 1].codePoint, glyph.codePoint))
                lastBreak = i;
            if (linebreak::isLineBreak(glyph.codePoint)) {
                line.end = i + 1;
                break;
            }
            if (!linebreak::isSpace(glyph.codePoint) && i > start && used + glyph.advance > width + EPSILON) {
                line.end = lastBreak > start ? lastBreak : i;
                break;
            }
            used += glyph.advance;
        }
        line.visibleEnd = line.end;
        while (line.visibleEnd > line.begin
            && (linebreak::isSpace(m_glyphs[line.visibleEnd - 1].codePoint)
                || linebreak::isLineBreak(m_glyphs[line.visibleEnd - 1].codePoint)))
            --line.visibleEnd;
        double visibleWidth = 0;
        for (size_t i = line.begin; i < line.visibleEnd; ++i)
            visibleWidth += m_glyphs[i].advance;
        // Every character of a span shares its metrics, and the line's spans follow each other.
        for (auto span = m_glyphs[line.begin].run; span <= m_glyphs[line.end - 1].run; ++span) {
            line.ascent = std::max(line.ascent, m_spanMetrics[span].first);
            line.descent = std::max(line.descent, m_spanMetrics[span].second);
        }
        m_widestLine = std::max(m_widestLine, visibleWidth);
        m_lines.push_back(line);
        start = line.end;
    }
    return m_lines;
}

Size TextFramesetter::suggestFrameSize(Size constraints)
{
    const auto& lines = linesForWidth(limitOf(constraints.width));
    double height = 0;
    for (const auto& line : lines) {
        if (height + line.ascent + line.descent > limitOf(constraints.height) + EPSILON)
            break;
        height += line.ascent + line.descent;
    }
    return { m_widestLine, height };
}

TextFrame TextFramesetter::createFrame(Rect rect)
{
    std::vector<TextFrame::Line> lines;
    const auto& spans = linesForWidth(limitOf(rect.width()));
    lines.reserve(spans.size());
    double top = 0;
    for (const auto& span : spans) {
        if (top + span.ascent + span.descent > rect.height() + EPSILON)
            break;
        auto line = makeLine(span);
        line.origin = { 0, rect.height() - top - span.ascent };
        top += span.ascent + span.descent;
        lines.push_back(std::move(line));
    }
    return TextFrame(rect, std::move(lines));
}

TextFrame::Line TextFramesetter::makeLine(const LineSpan& span) const
{
    TextFrame::Line line;
    line.ascent = span.ascent;
    line.descent = span.descent;
    if (span.begin == span.end)
        return line;
    const auto& last = m_glyphs[span.end - 1];
    line.range = { m_glyphs[span.begin].utf16, last.utf16 + last.units - m_glyphs[span.begin].utf16 };
    size_t runStart = span.begin;
    double offset = 0;
    double width = 0;
    for (size_t i = span.begin; i < span.end; ++i) {
        width += m_glyphs[i].advance;
        bool endsRun = i + 1 == span.end || m_glyphs[i].delegated || m_glyphs[i + 1].delegated
            || m_glyphs[i + 1].run != m_glyphs[i].run;
        if (!endsRun)
            continue;
        line.runs.push_back(makeRun(runStart, i + 1, offset, width));
        offset += width;
        width = 0;
        runStart = i + 1;
    }
    line.width = offset;
    for (size_t i = span.visibleEnd; i < span.end; ++i)
        line.trailingWhitespaceWidth += m_glyphs[i].advance;
    return line;
}

TextFrame::Run TextFramesetter::makeRun(size_t begin, size_t end, double offset, double width) const
{
    const auto& first = m_glyphs[begin];
    const auto& last = m_glyphs[end - 1];
    TextFrame::Run run;
    run.range = { first.utf16, last.utf16 + last.units - first.utf16 };
    run.text = m_text.string().substr(first.byte, last.byte + last.bytes - first.byte);
    run.style = m_text.runs()[first.run].style;
    run.offset = offset;
    run.width = width;
    run.ascent = first.ascent;
    run.descent = first.descent;
    return run;
}

} // namespace kit::ui
