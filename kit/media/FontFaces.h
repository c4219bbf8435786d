#pragma once

// The faces every text of the platform is measured and drawn with, loaded once with FreeType for
// the whole process:
// - Liberation Sans, Regular, Bold, Italic and Bold Italic: the system font, with the widths of
//   the phone's;
// - WenQuanYi Micro Hei for what the system font lacks: Chinese, Japanese and Korean characters,
//   full-width forms and most symbols (drawn emboldened in bold text, since it has no bold face);
// - Noto Color Emoji for the emoji, drawn in colour.
// A character takes its glyph from the first of these that has one. Each face is found through
// fontconfig by family and style and taken only from its own file: a machine without that file
// gets the face as missing (logged) rather than whatever it would choose instead, so measured
// figures are the same on every machine with the packages installed. A missing styled face of the
// system font stands in with the regular one.
//
// Metrics are read unscaled (font units divided by units per em), without hinting. A character no
// face has measures one em, is not drawn, and is logged once per process. Control characters and
// the invisible formatting characters (variation selectors, joiners, marks of direction) measure
// and draw nothing. If no face loads at all, every other character measures 0.6 em.
//
// Thread-safe: one lock guards FreeType and the filling of the glyph tables. A glyph once known is
// read without the lock, since laying text out asks for one per character. Drawing uses Cairo's
// own faces of the same files, which Cairo locks itself, so that glyphs are drawn on any thread
// without waiting for (or racing) the measuring.

#include "kit/graphics/Font.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

namespace kit::media {

enum class FaceStyle : std::uint8_t { Regular, Bold, Italic, BoldItalic };

FaceStyle faceStyleOf(const kit::ui::Font& font);

// Where a character is drawn from: a glyph of one of the faces, and how far it advances the pen.
struct FaceGlyph {
    static constexpr std::uint8_t NO_FACE = 0xFF;

    double advance = 0; // In ems.
    std::uint16_t index = 0;
    std::uint8_t face = NO_FACE;

    bool drawn() const { return face != NO_FACE; }
};

class FontFaces {
public:
    static FontFaces& shared();

    FaceGlyph glyph(char32_t codePoint, FaceStyle style)
    {
        if (codePoint < ASCII_END) // Read once, as the faces load: most characters of most texts.
            return m_ascii[static_cast<std::size_t>(style)][codePoint];
        return glyphBeyondAscii(codePoint, style);
    }
    double advance(char32_t codePoint, FaceStyle style) { return glyph(codePoint, style).advance; }
    double ascender(FaceStyle style) const;  // In ems, above the baseline, of the system font.
    double descender(FaceStyle style) const; // In ems, below the baseline (positive).
    // In ems, how far any glyph of any face the style draws with reaches above and below the
    // baseline (below positive).
    double inkAbove(FaceStyle style) const;
    double inkBelow(FaceStyle style) const;
    // The face a glyph of `face` is drawn with in `style`; null when its file did not load.
    cairo_font_face_t* drawingFace(std::uint8_t face, FaceStyle style) const;
    // Whether the glyphs of `face` carry their own colours (the emoji), whatever the text's colour.
    bool drawsInColour(std::uint8_t face) const;
    // The file `face` was loaded from; empty when it was not found.
    std::string filePath(std::uint8_t face) const;

    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;
    ~FontFaces();

private:
    static constexpr char32_t ASCII_END = 0x80;
    static constexpr std::size_t STYLE_COUNT = 4;

    FontFaces();
    FaceGlyph glyphBeyondAscii(char32_t codePoint, FaceStyle style);

    struct State;
    std::unique_ptr<State> m_state;
    std::array<std::array<FaceGlyph, ASCII_END>, STYLE_COUNT> m_ascii {};
};

} // namespace kit::media
