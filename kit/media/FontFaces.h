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
// known is read without the lock, since laying text out asks for one per character.

#include <cstdint>
#include <memory>
#include <vector>

namespace kit::media {

enum class FaceStyle { Regular, Bold };

// A glyph rendered as 8-bit coverage, placed relative to the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;             // Pixels from the pen to the bitmap's left edge.
    int top = 0;              // Pixels from the baseline up to the bitmap's top edge.
    std::vector<std::uint8_t> coverage;
};

class FontFaces {
public:
    static FontFaces& shared();

    double advance(char32_t codePoint, FaceStyle style); // In ems.
    double ascender(FaceStyle style) const;              // In ems, above the baseline.
    double descender(FaceStyle style) const;             // In ems, below the baseline (positive).
    // Coverage of a glyph at `pixelSize` pixels per em; empty for a missing glyph or a control.
    GlyphBitmap render(char32_t codePoint, FaceStyle style, double pixelSize);

    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;
    ~FontFaces();

private:
    FontFaces();
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace kit::media
