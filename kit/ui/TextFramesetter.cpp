/*
 * Wraps attributed text into lines and cuts them into runs for a TextFrame. The constructor turns
 * each style run's UTF-16 range into a byte span with its ascent and descent. linesForWidth does
 * the wrapping and keeps the result, which suggestFrameSize and createFrame both read, so
 * measuring and then framing at the suggested width need not wrap twice.
 */
#include "kit/ui/TextFramesetter.h"

#include "kit/media/FontMap.h"
#include "kit/media/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::ui {

namespace {

// Absorbs rounding, so a frame made at exactly the suggested size does not lose its last line.
constexpr double LAYOUT_EPSILON = 1e-9;

// Zero or a negative value means no limit.
double limitOf(double value)
{
    return value > 0 ? value : std::numeric_limits<double>::infinity();
}

// UTF-16 code units of the character whose UTF-8 form starts with `lead`.
std::size_t utf16UnitsOfLead(unsigned char lead)
{
    // Lead bytes from F0 up start four-byte forms, which take a surrogate pair in UTF-16.
    return lead >= 0xF0 ? 2 : 1;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Walks a UTF-8 text forwards, counting the UTF-16 code units before each byte it reaches.
class Utf16Walker {
public:
    explicit Utf16Walker(std::string_view text)
        : m_text(text)
    {
    }

    // Calls must come with rising byte positions, as the count never goes back. In "aé" followed
    // by a four-byte emoji, byte 3 gives 2 units and byte 7 gives 4.
    std::size_t unitsBefore(std::size_t byte)
    {
        for (; m_byte < byte && m_byte < m_text.size(); ++m_byte) {
            auto c = static_cast<unsigned char>(m_text[m_byte]);
            if (!isContinuation(c))
                m_units += utf16UnitsOfLead(c);
        }
        return m_units;
    }

private:
    std::string_view m_text;
    std::size_t m_byte = 0;
    std::size_t m_units = 0;
};

} // namespace

TextFramesetter::TextFramesetter(AttributedString text)
    : m_text(std::make_shared<const AttributedString>(std::move(text)))
{
    auto& fonts = kit::media::FontMap::shared();
    std::string_view string = m_text->string();
    const auto& runs = m_text->runs();
    m_spans.reserve(runs.size());
    std::size_t byte = 0;
    std::size_t units = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& style = runs[i].style;
        Span span;
        span.begin = byte;
        // Spans count their pieces' code units as appended; should the joined text decode to more,
        // the rest belongs to the last span.
        bool last = i + 1 == runs.size();
        auto end = runs[i].range.location + runs[i].range.length;
        // Whole characters are taken, so a span never ends inside one. With runs "é" { 0, 1 } and
        // "ab" { 1, 2 }, the first span stops at byte 2 and the second at byte 4.
        while (byte < string.size() && (units < end || last)) {
            units += utf16UnitsOfLead(static_cast<unsigned char>(string[byte]));
            do
                ++byte;
            while (byte < string.size() && isContinuation(static_cast<unsigned char>(string[byte])));
        }
        span.end = byte;
        span.delegated = style.runDelegate.has_value();
        if (span.delegated) {
            span.ascent = style.runDelegate->ascent;
            span.descent = style.runDelegate->descent;
        } else {
            auto metrics = fonts.metrics(style.font);
            span.ascent = metrics.ascent;
            span.descent = metrics.descent;
        }
        m_spans.push_back(span);
    }
}

std::size_t TextFramesetter::spanAt(std::size_t byte) const
{
    // Finds the first span ending after the byte, which passes over empty spans. With ends 2 and
    // 4, byte 1 gives span 0 and byte 2 gives span 1; a byte at the text's end falls to the last
    // span. There must be at least one span.
    auto found = std::upper_bound(m_spans.begin(), m_spans.end(), byte,
        [](std::size_t at, const Span& span) { return at < span.end; });
    return found == m_spans.end() ? m_spans.size() - 1 : static_cast<std::size_t>(found - m_spans.begin());
}

// The reference is to the kept lines, which the next call with an unsuitable width replaces.
// Wrapped at 200 with a widest line of 180, a width of 190 reuses them, while 170 or 210 wraps
// anew.
const std::vector<TextFramesetter::LineSpan>& TextFramesetter::linesForWidth(double width)
{
    // Wrapping anywhere between the widest line and the width wrapped for gives the same lines.
    if (m_wrappedWidth >= 0 && width <= m_wrappedWidth + LAYOUT_EPSILON && width + LAYOUT_EPSILON >= m_widestLine)
        return m_lines;
    m_lines.clear();
    m_widestLine = 0;
    m_wrappedWidth = width;
    // spanAt needs a span, so text without runs ends here with no lines.
    if (m_spans.empty())
        return m_lines;
    std::vector<kit::media::TextSpan> spans;
    spans.reserve(m_spans.size());
    const auto& runs = m_text->runs();
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        kit::media::TextSpan span { m_spans[i].begin, m_spans[i].end, runs[i].style.font, std::nullopt };
        if (const auto& delegate = runs[i].style.runDelegate)
            span.placeholder = kit::media::TextPlaceholder { delegate->ascent, delegate->descent, delegate->width };
        spans.push_back(std::move(span));
    }
    // Held until the function returns, so it covers both the layout and the queries for stops.
    auto held = kit::media::FontMap::shared().lock();
    kit::media::TextLayout layout(m_text->string(), spans, std::isinf(width) ? 0 : width, kit::media::WrapMode::Word);
    // One walker serves all lines: the stops move forwards through the text, so it is read only
    // once.
    Utf16Walker walker(m_text->string());
    const auto& lines = layout.lines();
    m_lines.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& laid = lines[i];
        if (laid.begin >= laid.next)
            continue; // An empty line after a final line break.
        LineSpan line;
        for (const auto& stop : layout.stops(i, true)) {
            line.stops.push_back({ stop.byte, walker.unitsBefore(stop.byte), stop.x });
            // Marks where the visible part ends; makeLine measures the trailing white space from
            // this stop.
            if (stop.byte == laid.end)
                line.visibleEnd = line.stops.size() - 1;
        }
        // makeLine takes the range from the first and last stops, so without this one the break
        // would belong to no line.
        if (line.stops.back().byte < laid.next) // The line break, which advances nothing.
            line.stops.push_back({ laid.next, walker.unitsBefore(laid.next), line.stops.back().x });
        for (auto span = spanAt(laid.begin), last = spanAt(laid.next - 1); span <= last; ++span) {
            line.ascent = std::max(line.ascent, m_spans[span].ascent);
            line.descent = std::max(line.descent, m_spans[span].descent);
        }
        m_widestLine = std::max(m_widestLine, laid.width);
        m_lines.push_back(std::move(line));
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
        // The height is taken literally, unlike the width: a height of 0 does not mean unlimited.
        if (top + span.ascent + span.descent > rect.height() + LAYOUT_EPSILON)
            break;
        auto line = makeLine(span);
        // Turns the distance from the top into a y that points up. In a height of 40, lines with
        // ascent 12 and descent 4 get origins at 28 and 12.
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
    const auto& stops = span.stops;
    // Each piece of text lies between two stops, so fewer than two leave a line without runs.
    if (stops.size() < 2)
        return line;
    line.range = { stops.front().utf16, stops.back().utf16 - stops.front().utf16 };
    // A run a span, but for characters with a run delegate, which stand alone. The stops go
    // forwards, and so do their spans.
    std::size_t runStart = 0;
    auto current = spanAt(stops.front().byte);
    auto runSpan = current;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        auto next = current;
        // Moves on to the span that holds the next stop, stepping over empty ones and staying on
        // the last at the text's end.
        while (next + 1 < m_spans.size() && m_spans[next].end <= stops[i + 1].byte)
            ++next;
        // A run closes at the line's end, after each delegated character, or where the style span
        // changes. With span ends 2 and 4 and stops at 0, 2, 3 and 4, the runs are bytes 0 to 2
        // and 2 to 4.
        bool endsRun = i + 2 == stops.size() || m_spans[current].delegated || next != current;
        current = next;
        if (!endsRun)
            continue;
        line.runs.push_back(makeRun(stops[runStart], stops[i + 1], runSpan));
        runStart = i + 1;
        // The next run belongs to the span it starts in, so this is set only after the finished
        // run has used the old value.
        runSpan = current;
    }
    line.width = stops.back().x;
    line.trailingWhitespaceWidth = stops.back().x - stops[span.visibleEnd].x;
    return line;
}

TextFrame::Run TextFramesetter::makeRun(const Stop& from, const Stop& to, std::size_t span) const
{
    TextFrame::Run run;
    run.range = { from.utf16, to.utf16 - from.utf16 };
    run.bytes = { from.byte, to.byte - from.byte };
    run.span = span;
    run.offset = from.x;
    run.width = to.x - from.x;
    run.ascent = m_spans[span].ascent;
    run.descent = m_spans[span].descent;
    return run;
}

} // namespace kit::ui
