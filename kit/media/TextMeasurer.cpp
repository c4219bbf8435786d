/*
 * Turns text and a font into widths, sizes and the strings that are drawn. One-line calls pass the
 * text through ShownText and TextLayoutCache and read the advance of its line. Constrained calls
 * wrap a bounded start of the text with TextWrapping, copy out the lines that fit the height and,
 * in a truncating mode, replace the last one. FontMap's lock covers the caches shared between
 * threads. A method that holds it may call another that takes it again, so it has to be a lock the
 * same thread can take twice.
 */
#include "kit/media/TextMeasurer.h"

#include "kit/media/FontMap.h"
#include "kit/media/ShownText.h"
#include "kit/media/TextLayout.h"
#include "kit/media/TextLayoutCache.h"
#include "kit/media/TextWrapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

namespace kit::ui {

namespace {

using kit::media::ShownText;
using kit::media::TextLayout;
using kit::media::WrapMode;

// Slack for sums of fractional advances: a text of width 100.0000000001 still fits into 100.
constexpr double EPSILON = 1e-9;
constexpr std::string_view ELLIPSIS = "\u2026";

bool fitsIn(double width, double available)
{
    return width <= available + EPSILON;
}
double roundUp(double points)
{
    // Takes the slack off before rounding, so 12.0000000001 becomes 12 and not 13, while 12.3
    // becomes 13.
    return std::ceil(points - EPSILON);
}

// The widths of the short one-line texts measured last (times, counts, titles, names), which screens
// measure again at every layout. Forgotten all at once when full. Used under FontMap's lock.
class ShortLineWidths {
public:
    static ShortLineWidths& shared()
    {
        static ShortLineWidths widths;
        return widths;
    }

    std::optional<double> find(std::string_view text, const Font& font) const
    {
        // Texts this long are not stored either, so building a key for them would be wasted.
        if (text.size() > MAX_TEXT)
            return std::nullopt;
        auto found = m_widths.find(keyOf(text, font));
        return found == m_widths.end() ? std::nullopt : std::optional(found->second);
    }

    void store(std::string_view text, const Font& font, double width)
    {
        if (text.size() > MAX_TEXT)
            return;
        // Checked before the insert, so the map holds at most MAX_ENTRIES widths.
        if (m_widths.size() >= MAX_ENTRIES)
            m_widths.clear();
        m_widths.emplace(keyOf(text, font), width);
    }

private:
    static constexpr std::size_t MAX_TEXT = 64;
    static constexpr std::size_t MAX_ENTRIES = 2048;

    // The text after the font's size and style, which no text of MAX_TEXT bytes can be mistaken for.
    static std::string keyOf(std::string_view text, const Font& font)
    {
        auto key = kit::media::FontMap::keyOf(font);
        key += text;
        return key;
    }

    std::unordered_map<std::string, double> m_widths;
};

bool isTruncating(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingTail
        || mode == LineBreakMode::TruncatingMiddle;
}

bool isHanging(char c)
{
    // The plain space alone counts; tabs and no-break spaces stay next to an ellipsis.
    return c == ' ';
}

std::string_view trimmedEnd(std::string_view text)
{
    while (!text.empty() && isHanging(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trimmedStart(std::string_view text)
{
    while (!text.empty() && isHanging(text.front()))
        text.remove_prefix(1);
    return text;
}

// The first line of the text wrapped to `width`: what fits, to its last word or grapheme cluster.
// Wrapped as the kept lines are: a label's text is cut again at every frame that draws it.
std::string firstLine(const std::string& text, const Font& font, double width, WrapMode wrap)
{
    // The line's offsets count bytes of `wrapped.text`, which may differ from `text`, so the line
    // must be cut from the former. The result is a copy, as the reference lasts until the next
    // call of TextWrapping.
    const auto& wrapped = kit::media::TextWrapping::shared().of(text, font, width, wrap);
    if (wrapped.lines.empty())
        return {};
    const auto& line = wrapped.lines.front();
    return wrapped.text.substr(line.begin, line.end - line.begin);
}

std::string truncateTail(const TextLayout& layout, double available)
{
    // The last stop that fits wins. With stops at 0, 10, 20 and 30 and 25 available, the text is
    // cut at the stop at 20. With no room beside the ellipsis the first stop stays and the
    // ellipsis stands alone.
    auto stops = layout.stops(0);
    std::size_t end = stops.front().byte;
    for (const auto& stop : stops) {
        if (fitsIn(stop.x, available))
            end = stop.byte;
    }
    return std::string(trimmedEnd(std::string_view(layout.text()).substr(0, end))) + std::string(ELLIPSIS);
}

std::string truncateHead(const TextLayout& layout, double available)
{
    // Mirror of truncateTail: walks from the end and measures what lies behind each stop. With
    // stops at 0, 10, 20 and 30 and 15 available, the 10 behind the stop at 20 fit and the 20
    // behind the stop at 10 do not, so the text begins at the stop at 20.
    auto stops = layout.stops(0);
    double total = stops.back().x;
    std::size_t begin = stops.back().byte;
    for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
        if (fitsIn(total - stop->x, available))
            begin = stop->byte;
    }
    return std::string(ELLIPSIS) + std::string(trimmedStart(std::string_view(layout.text()).substr(begin)));
}

// Keeps as many grapheme clusters as fit, the extra one (for an odd count) at the front.
std::string truncateMiddle(const TextLayout& layout, double available)
{
    // The stops bound the clusters, one more stop than clusters. Of 5 clusters, keeping 3 means 2
    // in front and 1 at the back: the text up to stops[2] and from stops[4] on. The first try
    // keeps all of them, which can fit when the caller wants an ellipsis regardless; it then lands
    // in the middle of the whole text.
    auto stops = layout.stops(0);
    auto clusters = stops.size() - 1;
    double total = stops.back().x;
    std::string_view text = layout.text();
    for (auto kept = clusters; kept > 0; --kept) {
        auto front = (kept + 1) / 2;
        auto back = kept / 2;
        const auto& frontEnd = stops[front];
        const auto& backBegin = stops[clusters - back];
        if (fitsIn(frontEnd.x + total - backBegin.x, available))
            return std::string(trimmedEnd(text.substr(0, frontEnd.byte))) + std::string(ELLIPSIS)
                + std::string(trimmedStart(text.substr(backBegin.byte)));
    }
    return std::string(ELLIPSIS);
}

double ellipsisWidth(const Font& font)
{
    return TextMeasurer::widthOfText(ELLIPSIS, font);
}

// `line` (one line, no line breaks) as drawn `width` wide with `mode`, when it does not fit.
std::string truncate(const std::string& line, const Font& font, double width, LineBreakMode mode)
{
    // The modes without an ellipsis show what the first wrapped line holds; Clip cuts like
    // CharacterWrap.
    switch (mode) {
    case LineBreakMode::Clip:
    case LineBreakMode::CharacterWrap:
        return firstLine(line, font, width, WrapMode::Character);
    case LineBreakMode::WordWrap:
        return firstLine(line, font, width, WrapMode::Word);
    default:
        break;
    }
    // The ellipsis takes its room first and the text gets what is left. If it does not fit itself,
    // the result is empty.
    auto ellipsis = ellipsisWidth(font);
    if (!fitsIn(ellipsis, width))
        return {};
    auto kept = kit::media::TextLayoutCache::shared().line(line, font);
    const auto& layout = *kept;
    if (layout.lines().empty())
        return std::string(ELLIPSIS);
    if (mode == LineBreakMode::TruncatingHead)
        return truncateHead(layout, width - ellipsis);
    if (mode == LineBreakMode::TruncatingMiddle)
        return truncateMiddle(layout, width - ellipsis);
    return truncateTail(layout, width - ellipsis);
}

std::size_t maximumLines(const Font& font, double height)
{
    // No constraint on the height: a limit no text reaches, which callers then compare against
    // like any other.
    if (height <= 0)
        return std::numeric_limits<std::size_t>::max();
    // With a line height of 20, a height of 40 gives 2 lines, 39 gives 1, and 10 gives 0, which is
    // raised to 1. The slack keeps a height computed as a multiple of the line height from losing
    // a line to rounding.
    auto lines = std::floor(height / TextMeasurer::lineHeight(font) + EPSILON);
    return std::max<std::size_t>(1, static_cast<std::size_t>(lines));
}

// The last visible line of a text that goes on: the rest of its paragraph, truncated with an
// ellipsis even when it would fit, since the text does not end there.
TextLine truncatedLastLine(std::string_view text, std::size_t begin, const Font& font, double width, LineBreakMode mode)
{
    // Takes the paragraph from the line's start up to its line break, not just the wrapped line,
    // so that text wrapped onto the next line can fill the room up to the ellipsis. Without a line
    // break, npos as the count means up to the end.
    auto end = text.find('\n', begin);
    auto paragraph =
        ShownText::line(trimmedEnd(text.substr(begin, end == std::string_view::npos ? end : end - begin)), font);
    auto ellipsis = ellipsisWidth(font);
    std::string line;
    // Otherwise `line` stays empty and measures 0.
    if (fitsIn(ellipsis, width)) {
        auto kept = kit::media::TextLayoutCache::shared().line(paragraph, font);
        const auto& layout = *kept;
        if (layout.lines().empty())
            line = std::string(ELLIPSIS);
        else if (mode == LineBreakMode::TruncatingHead)
            line = truncateHead(layout, width - ellipsis);
        else if (mode == LineBreakMode::TruncatingMiddle)
            line = truncateMiddle(layout, width - ellipsis);
        else
            line = truncateTail(layout, width - ellipsis);
    }
    // Measured anew, as the ellipsis is now shaped together with the text.
    return { line, TextMeasurer::widthOfText(line, font) };
}

} // namespace

double TextMeasurer::lineHeight(const Font& font)
{
    return kit::media::FontMap::shared().metrics(font).lineHeight();
}

double TextMeasurer::widthOfText(std::string_view text, const Font& font)
{
    // Answered without taking the lock or laying anything out.
    if (text.empty() || font.pointSize <= 0)
        return 0;
    // Held from the lookup to the store, because both the widths and the layout cache are shared.
    auto held = kit::media::FontMap::shared().lock();
    if (auto known = ShortLineWidths::shared().find(text, font))
        return *known;
    // Kept: what is measured is mostly drawn next.
    auto layout = kit::media::TextLayoutCache::shared().line(ShownText::line(text, font), font);
    // On one line, spaces at its end take their room.
    double width = layout->lines().empty() ? 0 : layout->lines().front().advance;
    // Stored under the text as given, not as ShownText changed it, so that the next lookup can hit
    // before any of that work.
    ShortLineWidths::shared().store(text, font, width);
    return width;
}

Size TextMeasurer::sizeOfText(std::string_view text, const Font& font)
{
    if (text.empty())
        return {};
    return { roundUp(widthOfText(text, font)), roundUp(lineHeight(font)) };
}

Size TextMeasurer::sizeOfText(std::string_view text, const Font& font, Size constrainedTo, LineBreakMode mode)
{
    // Measures the very lines linesOfText answers, truncation included, so size and lines agree.
    auto lines = linesOfText(text, font, constrainedTo, mode);
    if (lines.empty())
        return {};
    double width = 0;
    for (const auto& line : lines)
        width = std::max(width, line.width);
    // Rounding up can pass a fractional constraint: a line of 99.3 in 99.5 becomes 100 and is
    // brought back to 99.5.
    width = roundUp(width);
    if (constrainedTo.width > 0)
        width = std::min(width, constrainedTo.width);
    // Rounded once for all lines: 3 lines of 13.4 make 40.2 and so 41, where rounding each would
    // give 42.
    return { width, roundUp(static_cast<double>(lines.size()) * lineHeight(font)) };
}

std::string TextMeasurer::truncatedText(std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    bool cut = false;
    auto line = ShownText::line(ShownText::start(text, font, width, 1, cut), font);
    // Covers truncate() too, since TextWrapping must be called with this lock held.
    auto held = kit::media::FontMap::shared().lock();
    // A text that was cut short goes on, so it is truncated even if the start kept of it would
    // fit. One that fits comes back as given, not as the shown line.
    if (!cut && fitsIn(widthOfText(line, font), width))
        return std::string(text);
    return truncate(line, font, width, mode);
}

std::vector<TextLine> TextMeasurer::linesOfText(std::string_view text, const Font& font, Size constrainedTo,
    LineBreakMode mode)
{
    if (text.empty())
        return {};
    auto limit = maximumLines(font, constrainedTo.height);
    bool cut = false;
    // Without a width constraint, MAX_LINE_WIDTH still bounds how much of each line is read.
    auto shown = ShownText::start(text, font, constrainedTo.width > 0 ? constrainedTo.width : ShownText::MAX_LINE_WIDTH,
        limit, cut);
    // `wrapped` refers to the shared wrapping's own storage. The lock must last, and nothing below
    // may wrap another text, until the last use of `laidText`.
    auto held = kit::media::FontMap::shared().lock();
    const auto& wrapped = kit::media::TextWrapping::shared().of(shown, font, constrainedTo.width,
        mode == LineBreakMode::CharacterWrap ? WrapMode::Character : WrapMode::Word);
    const auto& laid = wrapped.lines;
    const std::string& laidText = wrapped.text;
    // The limit may be the largest number there is, so the lines reserved are counted from those
    // laid out.
    std::size_t count = std::min(laid.size(), limit);
    cut = cut || laid.size() > limit;
    std::vector<TextLine> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back({ laidText.substr(laid[i].begin, laid[i].end - laid[i].begin), laid[i].width });
    // The last line is laid out again from where it began, in the place of its wrapped form. Clip
    // and the wrapping modes keep the wrapped line.
    if (cut && isTruncating(mode) && constrainedTo.width > 0 && count > 0)
        lines.back() = truncatedLastLine(laidText, laid[count - 1].begin, font, constrainedTo.width, mode);
    return lines;
}

double TextMeasurer::fittingFontSize(std::string_view text, const Font& font, double width, double minimumSize)
{
    // Takes the width to grow in proportion to the size, so the text is measured once. At 12
    // points and 120 wide it needs 10 per point; for a width of 95 and a minimum of 8, sizes 11
    // and 10 need 110 and 100, and 9 needs 90 and is answered.
    auto widthPerPoint = font.pointSize > 0 ? widthOfText(text, font) / font.pointSize : 0;
    // A minimum at or above the font's size leaves that size alone; the text is not enlarged.
    if (fitsIn(widthPerPoint * font.pointSize, width) || minimumSize >= font.pointSize)
        return font.pointSize;
    for (auto size = font.pointSize - 1; size > minimumSize; size -= 1) {
        if (fitsIn(widthPerPoint * size, width))
            return size;
    }
    return minimumSize;
}

} // namespace kit::ui
