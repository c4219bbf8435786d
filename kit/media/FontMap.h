#pragma once

// The faces every text of the platform is shaped and drawn with, found through fontconfig by
// pattern, once for the whole process: one Pango font map over a fontconfig configuration of our
// own and one Pango context, which every layout shares.
//
// The configuration is the system's (its font folders, caches and rules: synthetic bold for a face
// without one, the colour emoji for emoji presentation) with only the families below accepted, so
// that a text comes out the same on every machine with the packages of scripts/install-deps.sh
// installed, and fallback sorts a few families rather than every installed one. A font asks for
// its families in this order, in its weight and slant: Liberation Sans (the system face, with the
// phone's metrics), WenQuanYi Micro Hei (Chinese, Japanese, Korean, full-width forms), Noto Sans
// and its scripts (Arabic, Hebrew, Thai, Devanagari, symbols); an emoji in emoji presentation
// comes from Noto Color Emoji. A character takes its glyph from the first face that has one. A character no face has is
// drawn as a box and logged once per process.
//
// Shaping (kerning, ligatures, marks, joining), line breaking and bidirectional ordering are
// Pango's. Glyphs are unhinted and placed at unrounded positions, so a text measures the same at
// every scale; sizes are in points (a point a pixel at scale 1).
//
// Thread-safe through one lock: Pango's font map and context may be used by one thread at a time,
// so whoever lays out or draws holds lock() meanwhile.

#include "kit/graphics/Font.h"

#include <memory>
#include <mutex>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;

namespace kit::media {

// The direction a paragraph is laid out in: its own (that of its first letter with one), or one
// given, as for the rest of a paragraph laid out a piece at a time.
enum class TextDirection : unsigned char { Natural, LeftToRight, RightToLeft };

// Where a font's lines stand: its system face's ascent above the baseline and descent below it, in
// points.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight() const { return ascent + descent; }
};

class FontMap {
public:
    static FontMap& shared();
    // Sets the shared font map up with the system face loaded. Called on a worker as the program
    // starts, fontconfig's set-up runs while the first screen is built rather than when its first
    // text waits for it; whoever needs the map before it is ready waits for it.
    static void prepare();

    // Held while a layout of the shared context is made, read or drawn.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }

    // With lock() held. The context layouts are made in: the one every layout of its own direction
    // shares, or one that lays every paragraph out in `direction`.
    PangoContext* context(TextDirection direction = TextDirection::Natural);
    // With lock() held. The description of `font`, kept as long as the font map.
    const PangoFontDescription* description(const kit::ui::Font& font);
    // Bytes that tell apart fonts that lay a text out differently (size and style), all of one
    // length: a key for what is kept per font.
    static std::string keyOf(const kit::ui::Font& font);
    // The metrics of the system face in `font`'s style and size.
    FontMetrics metrics(const kit::ui::Font& font);

    // With lock() held. Logs, once per process for each, the characters of the laid-out `layout`
    // that no face has.
    void noteMissingGlyphs(PangoLayout* layout);
    // With lock() held. The characters of the laid-out `layout` that no face has, as UTF-8.
    static std::string missingCharacters(PangoLayout* layout);

    FontMap(const FontMap&) = delete;
    FontMap& operator=(const FontMap&) = delete;
    ~FontMap();

private:
    FontMap();

    struct State;
    std::recursive_mutex m_mutex;
    std::unique_ptr<State> m_state;
    PangoContext* m_context = nullptr;
    PangoContext* m_directed[2] = {};
};

} // namespace kit::media
