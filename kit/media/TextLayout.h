#pragma once

// A text laid out in lines by Pango with the faces of FontMap: shaped (kerning, ligatures, marks on
// their bases, joined scripts), ordered (bidirectional text) and broken into lines by the Unicode
// rules (a line breaks where UAX #14 allows, CJK punctuation kept with its neighbours, a no-break
// space never broken; a word longer than the line breaks between grapheme clusters). Each "\n"
// starts a paragraph. The one engine behind every text the platform measures and draws.
//
// Positions are byte offsets into the text given; widths are logical advances in points,
// unrounded. A line's end leaves out its trailing white space and line break, which hang past the
// edge: they neither count in its width nor push it to wrap.
//
// Made, read, drawn and destroyed with FontMap's lock held; it may be kept between (a layout drawn
// at every frame is shaped once).

#include "kit/graphics/Font.h"
#include "kit/media/FontMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace kit::media {

enum class WrapMode : unsigned char {
    Word,      // At line break opportunities; a word longer than the line between grapheme clusters.
    Character, // Between any two grapheme clusters.
};

// What stands in for each character of a span: a box of fixed metrics (an inline picture).
struct TextPlaceholder {
    double ascent = 0;
    double descent = 0;
    double width = 0;
};

// A stretch of an attributed text in one font, or of placeholders.
struct TextSpan {
    std::size_t begin = 0; // Bytes.
    std::size_t end = 0;
    kit::ui::Font font;
    std::optional<TextPlaceholder> placeholder;
};

class TextLayout {
public:
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;  // Without its trailing white space and line break.
        std::size_t next = 0; // Where the next line begins.
        double width = 0;     // Of [begin, end).
        // Of the whole line, its trailing white space included (without wrapping, all of it; when
        // wrapping, the spaces that end the text or a paragraph advance nothing).
        double advance = 0;
    };
    // A place between two characters of a line (or at its ends), the logical advance of the line
    // up to it, and whether it lies between two grapheme clusters (where a text may be cut).
    struct Stop {
        std::size_t byte = 0;
        double x = 0;
        bool betweenClusters = true;
    };

    // `width` 0 or less: no wrapping. Each paragraph in its own direction, or in `direction`.
    TextLayout(std::string_view text, const kit::ui::Font& font, double width, WrapMode wrap,
        TextDirection direction = TextDirection::Natural);
    // An attributed text: `spans` cover it in order (what they leave out takes the last span's font).
    TextLayout(std::string_view text, const std::vector<TextSpan>& spans, double width, WrapMode wrap);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The text laid out: the one given, with bytes that are not UTF-8 read as "?" and tabs as spaces.
    const std::string& text() const { return m_text; }
    // What a layout of `text` lays out (text()), byte for byte: laying it out again changes nothing.
    static std::string laidOutText(std::string_view text);
    const std::vector<Line>& lines() const { return m_lines; }
    double widestLine() const { return m_widest; }
    // From the line's begin to its end and its trailing white space, in the order of the text; only
    // those between grapheme clusters unless `everyCharacter`.
    std::vector<Stop> stops(std::size_t line, bool everyCharacter = false) const;
    // The characters no face has, as UTF-8.
    std::string missingCharacters() const;
    // The family of the face of each run of glyphs (runs of one family as one), in the order the
    // lines draw them.
    std::vector<std::string> faceFamilies() const;
    // Whether any glyph carries its own colours (an emoji), whatever the colour it is drawn in.
    bool hasColourGlyphs() const;

    // Draws line `line` in the context's source with its baseline's left end at (x, baseline).
    void drawLine(cairo_t* cr, std::size_t line, double x, double baseline) const;

private:
    // A character of a line and its logical advance in Pango units.
    struct Advance {
        std::uint32_t byte = 0;
        int width = 0;
    };

    void layOut(double width, WrapMode wrap);
    void readLines();
    void appendAdvances(PangoLayoutLine* line);

    std::string m_text;
    PangoLayout* m_layout = nullptr;
    std::vector<Line> m_lines;
    // Pango's line for each of m_lines, and the characters before it.
    std::vector<PangoLayoutLine*> m_pangoLines;
    std::vector<std::size_t> m_charactersBefore;
    // The characters of every line in the order of the text, read once for its width and its stops;
    // those of line i from m_firstAdvance[i] to m_firstAdvance[i + 1].
    std::vector<Advance> m_advances;
    std::vector<std::size_t> m_firstAdvance;
    double m_widest = 0;
};

} // namespace kit::media
