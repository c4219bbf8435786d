#pragma once

// Attributed text laid out in a rectangle by TextFramesetter: its lines, each with the origin of its
// baseline, and the runs of glyphs on each line.
//
// Coordinates are those of the platform's text frames: y points up, and a line's origin is the
// left end of its baseline relative to the bottom left corner of the frame's rectangle, so the
// first line's origin is near the rectangle's top (rect height − its ascent). A run is a stretch of
// one style on one line; a character with a run delegate is always a run of its own, so an inline
// picture's place is found as a run.
//
// A frame shares the framesetter's attributed text instead of copying a piece of it into every run:
// a run names its text and style by position, and the frame answers them.

#include "kit/graphics/Geometry.h"
#include "kit/ui/AttributedString.h"

#include <memory>
#include <string_view>
#include <vector>

namespace kit::ui {

class DrawingContext;

class TextFrame {
public:
    struct Run {
        Range range;         // In the attributed text, UTF-16 code units.
        Range bytes;         // In the attributed text's UTF-8 string.
        std::size_t span = 0; // Index of its style's span in the attributed text.
        double offset = 0;   // From the line's origin to the run's first character.
        double width = 0;    // Typographic advance of the run.
        double ascent = 0;   // The font's, or the run delegate's.
        double descent = 0;
    };

    struct Line {
        Range range;
        Point origin;
        double ascent = 0;   // The largest of its runs'.
        double descent = 0;
        double width = 0;    // Typographic width, trailing white space included.
        double trailingWhitespaceWidth = 0;
        std::vector<Run> runs;
    };

    TextFrame() = default;
    TextFrame(Rect rect, std::shared_ptr<const AttributedString> text, std::vector<Line> lines)
        : m_rect(rect)
        , m_text(std::move(text))
        , m_lines(std::move(lines))
    {
    }

    Rect rect() const { return m_rect; }
    const std::vector<Line>& lines() const { return m_lines; }
    // Of a run of this frame's lines.
    std::string_view text(const Run& run) const;
    const TextStyle& style(const Run& run) const;
    // The part of the text that found room in the rectangle.
    Range visibleStringRange() const;

    // Draws the visible runs of each line: one line of text per run, in the run's font and colour.
    // Runs with a run delegate or a clear colour draw nothing. Like the platform's text frames it
    // expects a context whose y axis points up, so a view flips its context before (translate by
    // its height, scale y by −1). Glyph outlines are filled; a stroke width is not drawn.
    void draw(DrawingContext& context) const;

private:
    Rect m_rect;
    std::shared_ptr<const AttributedString> m_text;
    std::vector<Line> m_lines;
};

} // namespace kit::ui
