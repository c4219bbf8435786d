#pragma once

// Text metrics of the platform's fonts, for labels, buttons, text fields and the "size with font"
// calls. Every font is measured with the faces of FontFaces (Liberation Sans in the font's style,
// with per-character fallbacks for Chinese, Japanese, Korean and emoji), so a layout comes out the
// same on every machine and every run.
//
// The metric:
// - A text's width is the sum of the unhinted advance widths of its code points at the font's
//   point size (one point per pixel at scale 1), each from the face that draws it, without kerning
//   or shaping. Chinese characters and full-width forms are one em wide.
// - A code point no face has a glyph for is exactly one em wide. Control characters (tab, line
//   breaks) and invisible formatting characters take no width.
// - The line height is the system face's ascender plus descender times the point size
//   (about 1.117 em for Liberation Sans), whatever faces the line draws from; lines follow each
//   other without extra leading.
// - Reported sizes are rounded up to whole points, as the platform's do, and never wider than a
//   width constraint. The empty text measures 0 × 0.
// - Wrapping breaks after spaces (word wrap) or between any two code points (character wrap); a
//   word longer than the line is broken between code points. "\n" always breaks a line in the
//   constrained calls; the one-line calls ignore it. Spaces at the end of a line hang: they
//   neither count in its width nor push it to wrap.
// - Truncation puts "…" (U+2026) at the end, the start or the middle; spaces next to the ellipsis
//   are dropped. When not even the ellipsis fits, the truncated text is empty.
//
// Thread-safe.

#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/TextAlignment.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {

enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TruncatingHead, TruncatingTail, TruncatingMiddle };

// One laid-out line of a constrained text: what is drawn on it, and its width in points (unrounded).
struct TextLine {
    std::string text;
    double width = 0;
    bool operator==(const TextLine&) const = default;
};

class TextMeasurer {
public:
    // The size of the text on one line, however long.
    static Size sizeOfText(std::string_view text, const Font& font);
    // The size of the text wrapped to `constrainedTo.width`, with as many lines as fit into
    // `constrainedTo.height` (at least one); the last line is clipped or truncated by `mode`.
    // A width or height of 0 or less means no constraint in that direction.
    static Size sizeOfText(std::string_view text, const Font& font, Size constrainedTo, LineBreakMode mode);
    static double lineHeight(const Font& font);
    // The raw width of the text on one line, unrounded.
    static double widthOfText(std::string_view text, const Font& font);

    // The text as it is drawn on one line of `width` points with `mode`: unchanged when it fits;
    // clipped at the last code point (or, with word wrap, at the last word) that fits; or truncated.
    static std::string truncatedText(std::string_view text, const Font& font, double width, LineBreakMode mode);
    // The lines of the text as sizeOfText(text, font, constrainedTo, mode) lays them out.
    static std::vector<TextLine> linesOfText(std::string_view text, const Font& font, Size constrainedTo,
        LineBreakMode mode);

    // Shrink to fit: the font's size when the text fits `width` on one line, else the largest size
    // a whole number of points below it that fits, but never below `minimumSize` (the text may
    // then still be too wide and is truncated when drawn).
    static double fittingFontSize(std::string_view text, const Font& font, double width, double minimumSize);
};

} // namespace kit::ui
