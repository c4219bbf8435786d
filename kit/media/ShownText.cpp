/*
 * Trims a text to what its lines could show, so that the cost of laying it out follows the width
 * and not the text's length. One bound in code points is worked out from font, width and line
 * count; start() keeps that many from the front, end() from the back, and line() cuts first and
 * then drops control characters.
 */
#include "kit/media/ShownText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kit::media {

namespace {

constexpr double NARROWEST_SHOWN_CHARACTER = 0.2; // In ems.
constexpr double CODE_POINTS_PER_SHOWN_CHARACTER = 4;

// How many code points `lines` lines of `width` can show at most; none when there is no bound.
std::optional<double> shownCodePoints(const kit::ui::Font& font, double width, std::size_t lines)
{
    if (font.pointSize <= 0 || lines == std::numeric_limits<std::size_t>::max())
        return std::nullopt;
    // Ten-point text 100 points wide gives 100 / 2 + 1 = 51 characters, so 204 code points a line.
    auto perLine = std::ceil(std::min(width, ShownText::MAX_LINE_WIDTH) / (NARROWEST_SHOWN_CHARACTER * font.pointSize))
        + 1;
    return static_cast<double>(lines) * perLine * CODE_POINTS_PER_SHOWN_CHARACTER;
}

bool continuesCodePoint(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string_view ShownText::start(std::string_view text, const kit::ui::Font& font, double width, std::size_t lines,
    bool& cut)
{
    cut = false;
    auto bound = shownCodePoints(font, width, lines);
    // A text never has more code points than bytes, so one this short needs no scan.
    if (!bound || *bound >= static_cast<double>(text.size()))
        return text;
    double counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (continuesCodePoint(text[i]))
            continue;
        // The cut falls where the next code point begins, so no UTF-8 sequence is split.
        if (counted++ == *bound) {
            cut = true;
            return text.substr(0, i);
        }
    }
    return text;
}

std::string_view ShownText::end(std::string_view text, const kit::ui::Font& font, double width)
{
    auto bound = shownCodePoints(font, width, 1);
    if (!bound || *bound >= static_cast<double>(text.size()))
        return text;
    double counted = 0;
    for (auto i = text.size(); i > 0; --i) {
        // Going backwards, a code point's first byte comes last, so it is counted there and kept
        // whole.
        if (!continuesCodePoint(text[i - 1]) && ++counted == *bound)
            return text.substr(i - 1);
    }
    return text;
}

std::string ShownText::line(std::string_view text, const kit::ui::Font& font)
{
    bool cut = false;
    auto shown = start(text, font, MAX_LINE_WIDTH, 1, cut);
    std::string line;
    line.reserve(shown.size());
    for (char c : shown) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\t')
            line += ' ';
        else if (byte >= 0x20 && byte != 0x7F)
            line += c;
    }
    return line;
}

} // namespace kit::media
