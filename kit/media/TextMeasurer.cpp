#include "kit/media/TextMeasurer.h"

#include "kit/foundation/Text.h"
#include "kit/media/FontFaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::ui {

namespace {

using kit::media::FaceStyle;
using kit::media::FontFaces;

constexpr double EPSILON = 1e-9;
constexpr std::string_view ELLIPSIS = "\u2026";

struct Glyph {
    char32_t codePoint;
    size_t offset;
    size_t length;
    double advance; // Points.
};

// Glyphs [begin, end) drawn on one line.
struct GlyphRange {
    size_t begin;
    size_t end;
};

FaceStyle styleOf(const Font& font) { return font.bold ? FaceStyle::Bold : FaceStyle::Regular; }

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }
bool isLineBreak(char32_t c) { return c == '\n'; }

std::vector<Glyph> glyphsOf(std::string_view text, const Font& font)
{
    auto& faces = FontFaces::shared();
    auto style = styleOf(font);
    std::vector<Glyph> glyphs;
    for (const auto& cp : kit::text::decodeUtf8(text))
        glyphs.push_back({ cp.value, cp.offset, cp.length, faces.advance(cp.value, style) * font.pointSize });
    return glyphs;
}

double sumOf(const std::vector<Glyph>& glyphs, size_t begin, size_t end)
{
    double width = 0;
    for (size_t i = begin; i < end; ++i)
        width += glyphs[i].advance;
    return width;
}

std::string textOf(std::string_view text, const std::vector<Glyph>& glyphs, size_t begin, size_t end)
{
    if (begin >= end)
        return {};
    auto from = glyphs[begin].offset;
    return std::string(text.substr(from, glyphs[end - 1].offset + glyphs[end - 1].length - from));
}

size_t trimEnd(const std::vector<Glyph>& glyphs, size_t begin, size_t end)
{
    while (end > begin && (isSpace(glyphs[end - 1].codePoint) || isLineBreak(glyphs[end - 1].codePoint)))
        --end;
    return end;
}

size_t trimStart(const std::vector<Glyph>& glyphs, size_t begin, size_t end)
{
    while (begin < end && isSpace(glyphs[begin].codePoint))
        ++begin;
    return begin;
}

bool fits(double width, double available) { return width <= available + EPSILON; }
double roundUp(double points) { return std::ceil(points - EPSILON); }

// Where the line starting at `start` ends: the glyphs it draws and where the next one starts.
std::pair<size_t, size_t> lineEnd(const std::vector<Glyph>& glyphs, size_t start, double width, bool byWord)
{
    double used = 0;
    size_t lastBreak = start;
    for (size_t i = start; i < glyphs.size(); ++i) {
        const auto& glyph = glyphs[i];
        if (isLineBreak(glyph.codePoint))
            return { i, i + 1 };
        if (isSpace(glyph.codePoint)) { // Spaces hang past the edge and mark a break opportunity.
            used += glyph.advance;
            lastBreak = i + 1;
            continue;
        }
        if (i > start && !fits(used + glyph.advance, width)) {
            auto at = byWord && lastBreak > start ? lastBreak : i;
            return { at, at };
        }
        used += glyph.advance;
    }
    return { glyphs.size(), glyphs.size() };
}

std::vector<GlyphRange> wrap(const std::vector<Glyph>& glyphs, double width, bool byWord)
{
    std::vector<GlyphRange> lines;
    size_t start = 0;
    while (start < glyphs.size()) {
        auto [drawEnd, next] = lineEnd(glyphs, start, width, byWord);
        lines.push_back({ start, drawEnd });
        start = next;
    }
    return lines;
}

size_t longestPrefix(const std::vector<Glyph>& glyphs, double available)
{
    double used = 0;
    size_t count = 0;
    while (count < glyphs.size() && fits(used + glyphs[count].advance, available))
        used += glyphs[count++].advance;
    return count;
}

size_t longestSuffix(const std::vector<Glyph>& glyphs, double available)
{
    double used = 0;
    size_t count = 0;
    while (count < glyphs.size() && fits(used + glyphs[glyphs.size() - 1 - count].advance, available))
        used += glyphs[glyphs.size() - 1 - count++].advance;
    return count;
}

// Clip at the last word that fits, or at the last code point when no word does.
size_t wordClip(const std::vector<Glyph>& glyphs, double available)
{
    auto count = longestPrefix(glyphs, available);
    if (count == glyphs.size() || isSpace(glyphs[count].codePoint))
        return count;
    for (size_t i = count; i > 0; --i) {
        if (isSpace(glyphs[i - 1].codePoint))
            return i;
    }
    return count;
}

std::string truncateTail(std::string_view text, const std::vector<Glyph>& glyphs, double available)
{
    auto end = trimEnd(glyphs, 0, longestPrefix(glyphs, available));
    return textOf(text, glyphs, 0, end) + std::string(ELLIPSIS);
}

std::string truncateHead(std::string_view text, const std::vector<Glyph>& glyphs, double available)
{
    auto begin = trimStart(glyphs, glyphs.size() - longestSuffix(glyphs, available), glyphs.size());
    return std::string(ELLIPSIS) + textOf(text, glyphs, begin, glyphs.size());
}

// Keeps as many code points as fit, the extra one (for an odd count) at the front.
std::string truncateMiddle(std::string_view text, const std::vector<Glyph>& glyphs, double available)
{
    auto count = glyphs.size();
    for (size_t kept = count; kept > 0; --kept) {
        auto front = (kept + 1) / 2;
        auto back = kept / 2;
        if (fits(sumOf(glyphs, 0, front) + sumOf(glyphs, count - back, count), available)) {
            auto frontEnd = trimEnd(glyphs, 0, front);
            auto backBegin = trimStart(glyphs, count - back, count);
            return textOf(text, glyphs, 0, frontEnd) + std::string(ELLIPSIS) + textOf(text, glyphs, backBegin, count);
        }
    }
    return std::string(ELLIPSIS);
}

std::string truncate(std::string_view text, const std::vector<Glyph>& glyphs, double width, LineBreakMode mode,
    double ellipsis)
{
    switch (mode) {
    case LineBreakMode::Clip:
    case LineBreakMode::CharacterWrap:
        return textOf(text, glyphs, 0, longestPrefix(glyphs, width));
    case LineBreakMode::WordWrap:
        return textOf(text, glyphs, 0, trimEnd(glyphs, 0, wordClip(glyphs, width)));
    default:
        break;
    }
    if (!fits(ellipsis, width))
        return {};
    if (mode == LineBreakMode::TruncatingHead)
        return truncateHead(text, glyphs, width - ellipsis);
    if (mode == LineBreakMode::TruncatingMiddle)
        return truncateMiddle(text, glyphs, width - ellipsis);
    return truncateTail(text, glyphs, width - ellipsis);
}

bool isTruncating(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncatingHead || mode == LineBreakMode::TruncatingTail
        || mode == LineBreakMode::TruncatingMiddle;
}

size_t maximumLines(const Font& font, double height)
{
    if (height <= 0)
        return std::numeric_limits<size_t>::max();
    auto lines = std::floor(height / TextMeasurer::lineHeight(font) + EPSILON);
    return std::max<size_t>(1, static_cast<size_t>(lines));
}

double ellipsisWidth(const Font& font) { return FontFaces::shared().advance(0x2026, styleOf(font)) * font.pointSize; }

// The last visible line of a text that goes on: the rest of its paragraph, truncated with an
// ellipsis even when it would fit, since the text does not end there.
TextLine truncatedLastLine(std::string_view text, const std::vector<Glyph>& glyphs, size_t begin, const Font& font,
    double width, LineBreakMode mode)
{
    auto end = begin;
    while (end < glyphs.size() && !isLineBreak(glyphs[end].codePoint))
        ++end;
    auto paragraph = textOf(text, glyphs, begin, trimEnd(glyphs, begin, end));
    auto lineGlyphs = glyphsOf(paragraph, font);
    auto line = truncate(paragraph, lineGlyphs, width, mode, ellipsisWidth(font));
    return { line, TextMeasurer::widthOfText(line, font) };
}

} // namespace

double TextMeasurer::lineHeight(const Font& font)
{
    auto& faces = FontFaces::shared();
    auto style = styleOf(font);
    return (faces.ascender(style) + faces.descender(style)) * font.pointSize;
}

double TextMeasurer::widthOfText(std::string_view text, const Font& font)
{
    auto glyphs = glyphsOf(text, font);
    return sumOf(glyphs, 0, glyphs.size());
}

Size TextMeasurer::sizeOfText(std::string_view text, const Font& font)
{
    if (text.empty())
        return {};
    return { roundUp(widthOfText(text, font)), roundUp(lineHeight(font)) };
}

Size TextMeasurer::sizeOfText(std::string_view text, const Font& font, Size constrainedTo, LineBreakMode mode)
{
    auto lines = linesOfText(text, font, constrainedTo, mode);
    if (lines.empty())
        return {};
    double width = 0;
    for (const auto& line : lines)
        width = std::max(width, line.width);
    width = roundUp(width);
    if (constrainedTo.width > 0)
        width = std::min(width, constrainedTo.width);
    return { width, roundUp(static_cast<double>(lines.size()) * lineHeight(font)) };
}

std::string TextMeasurer::truncatedText(std::string_view text, const Font& font, double width, LineBreakMode mode)
{
    auto glyphs = glyphsOf(text, font);
    if (fits(sumOf(glyphs, 0, glyphs.size()), width))
        return std::string(text);
    return truncate(text, glyphs, width, mode, ellipsisWidth(font));
}

std::vector<TextLine> TextMeasurer::linesOfText(std::string_view text, const Font& font, Size constrainedTo,
    LineBreakMode mode)
{
    auto glyphs = glyphsOf(text, font);
    auto width = constrainedTo.width > 0 ? constrainedTo.width : std::numeric_limits<double>::infinity();
    auto ranges = wrap(glyphs, width, mode != LineBreakMode::CharacterWrap);
    auto limit = maximumLines(font, constrainedTo.height);
    bool cut = ranges.size() > limit;
    if (cut)
        ranges.resize(limit);
    std::vector<TextLine> lines;
    for (const auto& range : ranges) {
        auto end = trimEnd(glyphs, range.begin, range.end);
        lines.push_back({ textOf(text, glyphs, range.begin, end), sumOf(glyphs, range.begin, end) });
    }
    if (cut && isTruncating(mode) && constrainedTo.width > 0)
        lines.back() = truncatedLastLine(text, glyphs, ranges.back().begin, font, width, mode);
    return lines;
}

double TextMeasurer::fittingFontSize(std::string_view text, const Font& font, double width, double minimumSize)
{
    auto widthPerPoint = font.pointSize > 0 ? widthOfText(text, font) / font.pointSize : 0;
    if (fits(widthPerPoint * font.pointSize, width) || minimumSize >= font.pointSize)
        return font.pointSize;
    for (auto size = font.pointSize - 1; size > minimumSize; size -= 1) {
        if (fits(widthPerPoint * size, width))
            return size;
    }
    return minimumSize;
}

} // namespace kit::ui
