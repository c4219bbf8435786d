#include "kit/ui/TextFramesetter.h"

#include "kit/foundation/Text.h"
#include "kit/media/FontFaces.h"
#include "kit/ui/LineBreaking.h"

#include <algorithm>
#include <limits>

namespace kit::ui {

namespace {

constexpr double LAYOUT_EPSILON = 1e-9;

double limitOf(double value) { return value > 0 ? value : std::numeric_limits<double>::infinity(); }

} // namespace

TextFramesetter::TextFramesetter(AttributedString text)
    : m_text(std::make_shared<const AttributedString>(std::move(text)))
{
    auto& faces = kit::media::FontFaces::shared();
    const auto& runs = m_text->runs();
    std::string_view string = m_text->string();
    m_spanMetrics.reserve(runs.size());
    for (const auto& run : runs) {
        const auto& style = run.style;
        auto face = style.font.bold ? kit::media::FaceStyle::Bold : kit::media::FaceStyle::Regular;
        m_spanMetrics.push_back(style.runDelegate
                ? SpanMetrics { style.runDelegate->ascent, style.runDelegate->descent }
                : SpanMetrics { faces.ascender(face) * style.font.pointSize,
                    faces.descender(face) * style.font.pointSize });
    }
    // Every byte but a continuation byte starts a code point: enough room without counting them.
    m_glyphs.reserve(string.size());
    size_t byte = 0;
    size_t utf16 = 0;
    for (size_t run = 0; run < runs.size(); ++run) {
        const auto& style = runs[run].style;
        auto face = style.font.bold ? kit::media::FaceStyle::Bold : kit::media::FaceStyle::Regular;
        double pointSize = style.font.pointSize;
        bool delegated = style.runDelegate.has_value();
        double delegateWidth = delegated ? style.runDelegate->width : 0;
        // Spans count their pieces' code units as appended; should the joined text decode to more,
        // the rest belongs to the last span.
        bool last = run + 1 == runs.size();
        auto runEnd = runs[run].range.location + runs[run].range.length;
        while ((utf16 < runEnd || last) && byte < string.size()) {
            Glyph glyph;
            auto lead = static_cast<unsigned char>(string[byte]);
            if (lead < 0x80) {
                glyph.codePoint = lead;
                glyph.bytes = 1;
            } else {
                auto decoded = kit::text::decodeUtf8At(string, byte);
                glyph.codePoint = decoded.value;
                glyph.bytes = static_cast<std::uint8_t>(decoded.length);
            }
            glyph.units = glyph.codePoint > 0xFFFF ? 2 : 1;
            glyph.utf16 = utf16;
            glyph.byte = byte;
            glyph.run = run;
            glyph.delegated = delegated;
            glyph.advance = delegated ? delegateWidth : faces.advance(glyph.codePoint, face) * pointSize;
            utf16 += glyph.units;
            byte += glyph.bytes;
            m_glyphs.push_back(glyph);
        }
    }
}

const std::vector<TextFramesetter::LineSpan>& TextFramesetter::linesForWidth(double width)
{
    // Wrapping anywhere between the widest line and the width wrapped for gives the same lines.
    if (m_wrappedWidth >= 0 && width <= m_wrappedWidth + LAYOUT_EPSILON && width + LAYOUT_EPSILON >= m_widestLine)
        return m_lines;
    m_lines.clear();
    m_widestLine = 0;
    m_wrappedWidth = width;
    size_t start = 0;
    while (start < m_glyphs.size()) {
        LineSpan line { start, m_glyphs.size(), m_glyphs.size() };
        double used = 0;
        size_t lastBreak = start;
        // What the line shows leaves out its trailing spaces and line break: its width and end, as
        // the line stands and at its last break opportunity.
        double visibleWidth = 0;
        double visibleWidthAtBreak = 0;
        size_t visibleEnd = start;
        size_t visibleEndAtBreak = start;
        for (size_t i = start; i < m_glyphs.size(); ++i) {
            const auto& glyph = m_glyphs[i];
            if (i > start && linebreak::canBreakBetween(m_glyphs[i - 1].codePoint, glyph.codePoint)) {
                lastBreak = i;
                visibleWidthAtBreak = visibleWidth;
                visibleEndAtBreak = visibleEnd;
            }
            if (linebreak::isLineBreak(glyph.codePoint)) {
                line.end = i + 1;
                break;
            }
            bool space = linebreak::isSpace(glyph.codePoint);
            if (!space && i > start && used + glyph.advance > width + LAYOUT_EPSILON) {
                line.end = i;
                if (lastBreak > start) {
                    line.end = lastBreak;
                    visibleWidth = visibleWidthAtBreak;
                    visibleEnd = visibleEndAtBreak;
                }
                break;
            }
            used += glyph.advance;
            if (!space) {
                visibleWidth = used;
                visibleEnd = i + 1;
            }
        }
        line.visibleEnd = visibleEnd;
        // Every character of a span shares its metrics, and the line's spans follow each other.
        for (auto span = m_glyphs[line.begin].run; span <= m_glyphs[line.end - 1].run; ++span) {
            line.ascent = std::max(line.ascent, m_spanMetrics[span].ascent);
            line.descent = std::max(line.descent, m_spanMetrics[span].descent);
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
        if (height + line.ascent + line.descent > limitOf(constraints.height) + LAYOUT_EPSILON)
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
        if (top + span.ascent + span.descent > rect.height() + LAYOUT_EPSILON)
            break;
        auto line = makeLine(span);
        line.origin = { 0, rect.height() - top - span.ascent };
        top += span.ascent + span.descent;
        lines.push_back(std::move(line));
    }
    return TextFrame(rect, m_text, std::move(lines));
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
    // A run a span, but for characters with a run delegate, which stand alone.
    line.runs.reserve(last.run - m_glyphs[span.begin].run + 1);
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
    run.bytes = { first.byte, last.byte + last.bytes - first.byte };
    run.span = first.run;
    run.offset = offset;
    run.width = width;
    run.ascent = m_spanMetrics[first.run].ascent;
    run.descent = m_spanMetrics[first.run].descent;
    return run;
}

} // namespace kit::ui
