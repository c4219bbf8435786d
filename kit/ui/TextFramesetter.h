#pragma once

// Lays attributed text out in lines, as the platform's framesetter does, with the text engine that
// labels use (kit/media/TextLayout: shaping with kerning, Unicode line breaking, fallback faces), so
// a text wraps alike in a bubble and in a label. A character with a run delegate takes the
// delegate's width, ascent and descent instead of its glyph's.
//
// Lines break at every "\n", and otherwise where the Unicode rules allow before the next character
// would pass the width (a word longer than the line between grapheme clusters); spaces at the end
// of a line hang past the edge and never push it to wrap. A line is as high as the largest ascent
// plus the largest descent of the spans on it (each its font's system face's, or its run
// delegate's); lines follow each other without extra leading.
//
// The suggested size is as wide as the widest line without its trailing spaces and as high as the
// lines together; not rounded.

#include "kit/ui/AttributedString.h"
#include "kit/ui/TextFrame.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kit::ui {

class TextFramesetter {
public:
    explicit TextFramesetter(AttributedString text);

    const AttributedString& attributedString() const { return *m_text; }

    // The size the text needs: lines wrapped to `constraints.width`, as many as fit into
    // `constraints.height`. A width or height of 0 or less means no limit that way.
    Size suggestFrameSize(Size constraints);
    // The text laid out in `rect`: lines wrapped to its width, from its top, as many as fit whole
    // into its height. The frame shares the text with the framesetter.
    TextFrame createFrame(Rect rect);

private:
    // Where a span of the attributed text lies in its UTF-8 string, and its metrics.
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
        double ascent = 0;
        double descent = 0;
        bool delegated = false;
    };
    // A character boundary of a line: its byte, its UTF-16 index and the advance up to it.
    struct Stop {
        std::size_t byte = 0;
        std::size_t utf16 = 0;
        double x = 0;
    };
    // One line: its stops from its first character to where the next line starts (line break
    // included, advancing nothing), and where what it shows ends.
    struct LineSpan {
        std::vector<Stop> stops;
        std::size_t visibleEnd = 0; // Index into `stops`.
        double ascent = 0;
        double descent = 0;
    };

    const std::vector<LineSpan>& linesForWidth(double width);
    TextFrame::Line makeLine(const LineSpan& span) const;
    TextFrame::Run makeRun(const Stop& from, const Stop& to, std::size_t span) const;
    std::size_t spanAt(std::size_t byte) const;

    std::shared_ptr<const AttributedString> m_text;
    std::vector<Span> m_spans;
    // The last wrapping, kept for a frame made at the width suggested for it.
    std::vector<LineSpan> m_lines;
    double m_wrappedWidth = -1;
    double m_widestLine = 0;
};

} // namespace kit::ui
