#pragma once

// Lays attributed text out in lines, as the platform's framesetter does, with the metrics of
// TextMeasurer (unhinted FreeType advances from the face that draws each character, no kerning; a
// character with a run delegate takes the delegate's width, ascent and descent instead of its
// glyph's).
//
// Lines break:
// - at every "\n", which ends the line it stands on;
// - otherwise where the next character would pass the width, at the last break opportunity on the
//   line: after a space (spaces at the end of a line hang past the edge and never push it to wrap),
//   and before or after a Chinese, Japanese or Korean character or full-width form, except before
//   closing punctuation (",", "。", "）", ...) and after opening punctuation ("(", "「", ...);
// - a line without any opportunity is broken between the last character that fits and the next.
// A line is as high as the largest ascent plus the largest descent of the characters on it, spaces
// and run delegates included; lines follow each other without extra leading.
//
// The suggested size is as wide as the widest line without its trailing spaces and as high as the
// lines together; not rounded.

#include "kit/ui/AttributedString.h"
#include "kit/ui/TextFrame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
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
    // Kept small: a text is laid out from one of these per character.
    struct Glyph {
        double advance = 0;
        std::size_t utf16 = 0; // Index of its first code unit.
        std::size_t byte = 0;
        std::size_t run = 0; // Index of its span in the attributed text.
        char32_t codePoint = 0;
        std::uint8_t units = 1; // UTF-16 code units.
        std::uint8_t bytes = 0;
        bool delegated = false;
    };
    // Glyphs [begin, end) of one line; `visibleEnd` leaves out its trailing spaces and line break.
    struct LineSpan {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t visibleEnd = 0;
        double ascent = 0;
        double descent = 0;
    };
    // Ascent and descent of a span: its font's, or its run delegate's.
    struct SpanMetrics {
        double ascent = 0;
        double descent = 0;
    };

    const std::vector<LineSpan>& linesForWidth(double width);
    TextFrame::Line makeLine(const LineSpan& span) const;
    // `width` is the sum of the run's advances, added up as its line was split into runs.
    TextFrame::Run makeRun(std::size_t begin, std::size_t end, double offset, double width) const;

    std::shared_ptr<const AttributedString> m_text;
    std::vector<Glyph> m_glyphs;
    std::vector<SpanMetrics> m_spanMetrics;
    // The last wrapping, kept for a frame made at the width suggested for it.
    std::vector<LineSpan> m_lines;
    double m_wrappedWidth = -1;
    double m_widestLine = 0;
};

} // namespace kit::ui
