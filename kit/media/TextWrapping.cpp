#include "kit/media/TextWrapping.h"

#include "kit/media/FontMap.h"

#include <pango/pango.h>

#include <algorithm>
#include <utility>

namespace kit::media {

namespace {

bool continuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of the character at or before `at`.
std::size_t characterStart(const std::string& text, std::size_t at)
{
    while (at > 0 && at < text.size() && continuesCharacter(text[at]))
        --at;
    return at;
}

// The direction of the paragraph [begin, end): that of its first letter with one, else left to right.
TextDirection directionOf(const std::string& text, std::size_t begin, std::size_t end)
{
    // What Pango's own layout picks a paragraph's direction by; deprecated with nothing in its place.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    auto direction = pango_find_base_dir(text.data() + begin, static_cast<int>(end - begin));
    G_GNUC_END_IGNORE_DEPRECATIONS
    return direction == PANGO_DIRECTION_RTL ? TextDirection::RightToLeft : TextDirection::LeftToRight;
}

TextLayout::Line shifted(TextLayout::Line line, std::size_t by)
{
    line.begin += by;
    line.end += by;
    line.next += by;
    return line;
}

} // namespace

TextWrapping& TextWrapping::shared()
{
    static TextWrapping wrapping;
    return wrapping;
}

const TextWrapping::Wrapped& TextWrapping::of(std::string_view text, const kit::ui::Font& font, double width,
    WrapMode wrap)
{
    Style style { font, std::max(width, 0.0), wrap, FontMap::keyOf(font) };
    style.key.append(reinterpret_cast<const char*>(&style.width), sizeof style.width);
    style.key += wrap == WrapMode::Character ? 'c' : 'w';
    if (m_known && m_givenStyle == style.key && m_given == text)
        return m_wrapped;
    m_known = false;
    m_wrapped.text = TextLayout::laidOutText(text);
    m_wrapped.lines.clear();
    const auto& laid = m_wrapped.text;
    // Paragraphs end where Pango's do: at "\n", "\r\n", "\r" or U+2029. Only "\n" and "\r\n" are
    // split at here; Pango breaks at the others within a paragraph just the same.
    std::size_t begin = 0;
    while (true) {
        auto lineBreak = laid.find('\n', begin);
        if (lineBreak == std::string::npos) {
            wrapParagraph(begin, laid.size(), laid.size(), style);
            break;
        }
        auto end = lineBreak > begin && laid[lineBreak - 1] == '\r' ? lineBreak - 1 : lineBreak;
        wrapParagraph(begin, end, lineBreak + 1, style);
        begin = lineBreak + 1;
    }
    // A line break at the very end starts no line of its own.
    if (m_wrapped.lines.size() > 1 && m_wrapped.lines.back().begin == laid.size())
        m_wrapped.lines.pop_back();
    m_given = text;
    m_givenStyle = std::move(style.key);
    m_known = true;
    return m_wrapped;
}

void TextWrapping::wrapParagraph(std::size_t begin, std::size_t end, std::size_t next, const Style& style)
{
    const auto& text = m_wrapped.text;
    auto& lines = m_wrapped.lines;
    auto direction = TextDirection::Natural;
    auto start = begin;
    auto bytes = PIECE_BYTES;
    while (true) {
        bool whole = style.width <= 0 || end - start <= bytes;
        auto cut = whole ? end : characterStart(text, start + bytes);
        const auto& laid = piece(std::string_view(text).substr(start, cut - start), style, direction);
        if (whole) {
            for (const auto& line : laid)
                lines.push_back(shifted(line, start));
            if (!laid.empty())
                lines.back().next = next;
            return;
        }
        if (laid.size() < 2) { // One line longer than the piece: a longer piece.
            bytes *= 2;
            continue;
        }
        for (std::size_t i = 0; i + 1 < laid.size(); ++i)
            lines.push_back(shifted(laid[i], start));
        start += laid.back().begin;
        bytes = PIECE_BYTES;
        if (direction == TextDirection::Natural)
            direction = directionOf(text, begin, end);
    }
}

const TextWrapping::Lines& TextWrapping::piece(std::string_view text, const Style& style, TextDirection direction)
{
    auto key = style.key;
    key += static_cast<char>(direction);
    key += text;
    if (auto found = m_pieceByKey.find(key); found != m_pieceByKey.end()) {
        m_pieces.splice(m_pieces.begin(), m_pieces, found->second);
        return found->second->lines;
    }
    TextLayout layout(text, style.font, style.width, style.wrap, direction);
    keep(std::move(key), layout.lines());
    return m_pieces.front().lines;
}

void TextWrapping::keep(std::string key, Lines lines)
{
    m_pieceBytes += key.size();
    m_pieces.push_front({ std::move(key), std::move(lines) });
    m_pieceByKey.emplace(m_pieces.front().key, m_pieces.begin());
    // The piece just laid out stays, whatever its size.
    while (m_pieces.size() > 1 && m_pieceBytes > MAX_KEPT_BYTES) {
        auto& last = m_pieces.back();
        m_pieceBytes -= last.key.size();
        m_pieceByKey.erase(last.key);
        m_pieces.pop_back();
    }
}

} // namespace kit::media
