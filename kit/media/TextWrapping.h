#pragma once

// A text's lines wrapped to a width, as one TextLayout of the whole text gives them, laid out a
// paragraph at a time and a long paragraph in pieces of a few kilobytes, each piece's lines kept:
// a text view asks for its text's lines (and those of the text before its caret) at every
// keystroke, and a keystroke then lays out again only the piece it changed, never the whole text.
// Pango's work on one long paragraph grows faster than its length (a paragraph of mixed scripts
// has thousands of runs); in pieces it stays linear.
//
// A piece starts where a line starts. Of a piece cut short of its paragraph's end only the lines
// before its last are taken: where a line ends depends on no more than the line after it. The
// rest of a paragraph keeps the paragraph's direction.

#include "kit/graphics/Font.h"
#include "kit/media/TextLayout.h"

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit::media {

class TextWrapping {
public:
    struct Wrapped {
        std::string text; // As laid out (TextLayout::laidOutText).
        // As TextLayout(text, font, width, wrap).lines() gives them, but for a closing line break,
        // which starts no line of its own.
        std::vector<TextLayout::Line> lines;
    };

    static TextWrapping& shared();

    // With FontMap's lock held. `width` 0 or less: no wrapping. Valid until the next call.
    const Wrapped& of(std::string_view text, const kit::ui::Font& font, double width, WrapMode wrap);

    // The bytes of a piece of a long paragraph, at most (more only for a line longer than that).
    static constexpr std::size_t PIECE_BYTES = 2048;
    // The bytes of text the kept pieces hold at most.
    static constexpr std::size_t MAX_KEPT_BYTES = 256 * 1024;

private:
    using Lines = std::vector<TextLayout::Line>;
    // What the lines depend on besides the text, and its bytes as a key.
    struct Style {
        kit::ui::Font font;
        double width = 0;
        WrapMode wrap = WrapMode::Word;
        std::string key;
    };
    struct Piece {
        std::string key;
        Lines lines;
    };

    void wrapParagraph(std::size_t begin, std::size_t end, std::size_t next, const Style& style);
    const Lines& piece(std::string_view text, const Style& style, TextDirection direction);
    void keep(std::string key, Lines lines);

    // The last wrapping asked for.
    std::string m_given;
    std::string m_givenStyle;
    Wrapped m_wrapped;
    bool m_known = false;

    // The pieces laid out last, the most recently used first, within a budget of text.
    std::list<Piece> m_pieces;
    std::unordered_map<std::string_view, std::list<Piece>::iterator> m_pieceByKey;
    std::size_t m_pieceBytes = 0;
};

} // namespace kit::media
