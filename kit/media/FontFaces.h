#pragma once

// The two faces every text of the platform is measured and drawn with: DejaVu Sans and DejaVu Sans
// Bold, loaded once with FreeType for the whole process. Metrics are read unscaled (font units
// divided by units per em), without hinting, so they are the same on every machine.
//
// A code point the face has no glyph for measures exactly one em; control characters (below
// U+0020, and U+007F) measure nothing. If a face file cannot be loaded, a warning is logged and
// every printable code point measures 0.6 em, so nothing crashes and results stay deterministic.
//
// Thread-safe: one lock guards FreeType and the filling of the advance tables. An advance once
// known is read without the lock, since laying text out asks for one per character. Drawing uses
// Cairo's own faces of the same files, which Cairo locks itself, so that glyphs are drawn on any
// thread without waiting for (or racing) the measuring.

#include <array>
#include <cstdint>
#include <memory>

typedef struct _cairo_font_face cairo_font_face_t;

namespace kit::media {

enum class FaceStyle { Regular, Bold };

class FontFaces {
public:
    static FontFaces& shared();

    // In ems.
    double advance(char32_t codePoint, FaceStyle style)
    {
        if (codePoint < ASCII_END) // Read once, as the faces load: most characters of most texts.
            return m_asciiAdvances[static_cast<std::size_t>(style)][codePoint];
        return advanceBeyondAscii(codePoint, style);
    }
    double ascender(FaceStyle style) const;              // In ems, above the baseline.
    double descender(FaceStyle style) const;             // In ems, below the baseline (positive).
    // In ems, how far any glyph of the face reaches above and below the baseline (below positive).
    double inkAbove(FaceStyle style) const;
    double inkBelow(FaceStyle style) const;
    // The face glyphs are drawn with, made from the same file; null when the file did not load.
    cairo_font_face_t* drawingFace(FaceStyle style) const;

    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;
    ~FontFaces();

private:
    static constexpr char32_t ASCII_END = 0x80;

    FontFaces();
    double advanceBeyondAscii(char32_t codePoint, FaceStyle style);

    struct State;
    std::unique_ptr<State> m_state;
    std::array<std::array<double, ASCII_END>, 2> m_asciiAdvances {};
};

} // namespace kit::media
