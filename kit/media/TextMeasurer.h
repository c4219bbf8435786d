#pragma once

// Text metrics of the platform's fonts, for labels, buttons, text fields and the "size with font"
// calls: the same layout that is drawn (TextLayout, on Pango with the faces of FontMap), so a text
// measures as it draws and wraps alike in a label, a bubble and a page.
//
// The metric:
// - A text's width is the sum of its shaped glyphs' advances at the font's point size (one point
//   per pixel at scale 1), kerning included, each glyph from the face that has it, unhinted and
//   unrounded. A character no face has is drawn as a box and measured as one.
// - The line height is the system face's ascender plus descender times the point size (about 1.117
//   em for Liberation Sans), whatever faces the line draws from; lines follow each other without
//   extra leading.
// - Reported sizes are rounded up to whole points, as the platform's do, and never wider than a
//   width constraint. The empty text measures 0 × 0.
// - Word wrap breaks where the Unicode line breaking rules allow (after spaces and hyphens, between
//   ideographs but not before closing or after opening punctuation, never at a no-break space), a
//   word longer than the line between grapheme clusters; character wrap between any two grapheme
//   clusters. "\n" always breaks a line in the constrained calls; the one-line calls ignore it and
//   the other control characters. Spaces at the end of a line hang: they neither count in its
//   width nor push it to wrap.
// - Truncation puts "…" (U+2026) at the end, the start or the middle, cutting between grapheme
//   clusters; spaces next to the ellipsis are dropped. When not even the ellipsis fits, the
//   truncated text is empty.
// - Only what can be shown is laid out (ShownText): a constrained call reads no further into the
//   text than its lines can show, and a one-line call no further than 4096 points of it, however
//   long the text.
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
