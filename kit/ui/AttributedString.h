#pragma once

// Attributed text: a UTF-8 text whose spans carry a style (font, colour, stroke width) and, where
// something other than a glyph takes a character's place in the line (an inline picture), a run
// delegate that gives that character fixed metrics instead of its glyph's. Positions and lengths
// count UTF-16 code units, as all of kit's texts do.
//
// Appending text whose style equals the last span's extends that span, so the spans are always the
// longest stretches of one style. TextFramesetter lays the text out in lines.

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/ui/Range.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::ui {

// Metrics that replace a character's glyph: the height above and below the baseline and the advance.
struct RunDelegate {
    double ascent = 0;
    double descent = 0;
    double width = 0;
    bool operator==(const RunDelegate&) const = default;
};

struct TextStyle {
    Font font = Font::fontWithName("Helvetica", 12);
    Color foregroundColor = Color::black();
    // In percent of the font size, as the platform takes it: 0 fills the glyphs, a positive width
    // strokes their outlines only, a negative one strokes and fills them.
    double strokeWidth = 0;
    std::optional<RunDelegate> runDelegate;
    bool operator==(const TextStyle&) const = default;
};

class AttributedString {
public:
    // A span of one style.
    struct Run {
        Range range;
        TextStyle style;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    AttributedString(std::string_view text, const TextStyle& style);

    void append(std::string_view text, const TextStyle& style);
    void append(const AttributedString& other);
    // Room for `bytes` of text in `spans` spans, for a caller that knows about how much it appends.
    void reserve(std::size_t bytes, std::size_t spans);

    const std::string& string() const { return m_text; }
    // In UTF-16 code units.
    std::size_t length() const { return m_length; }
    bool empty() const { return m_text.empty(); }
    const std::vector<Run>& runs() const { return m_runs; }
    // The style of the character at `index`; none past the end.
    const TextStyle* styleAt(std::size_t index) const;

private:
    std::string m_text;
    std::size_t m_length = 0;
    std::vector<Run> m_runs;
};

} // namespace kit::ui
