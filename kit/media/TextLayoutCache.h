#pragma once

// The one-line layouts measured and drawn last, kept whole (shaped glyphs and all), so that a text
// drawn at every frame (the labels of a list being dragged, a title sliding in, a clock) is shaped
// once rather than at each measuring and each frame. The least recently used go first once the
// layouts kept hold more than a few screens of text; a text longer than a screen's lines is laid
// out each time and not kept.

#include "kit/graphics/Font.h"
#include "kit/media/TextLayout.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kit::media {

class TextLayoutCache {
public:
    static TextLayoutCache& shared();

    // With FontMap's lock held. `text` laid out on one line in `font`, as
    // TextLayout(text, font, 0, WrapMode::Word) lays it out.
    std::shared_ptr<const TextLayout> line(std::string_view text, const kit::ui::Font& font);

    // The bytes of text the kept layouts hold at most, and the most layouts kept.
    static constexpr std::size_t MAX_TEXT_BYTES = 48 * 1024;
    static constexpr std::size_t MAX_LAYOUTS = 512;
    // A longer text is not kept.
    static constexpr std::size_t MAX_KEPT_TEXT = 1024;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const TextLayout> layout;
    };

    void keep(std::string key, std::shared_ptr<const TextLayout> layout);

    std::list<Entry> m_entries; // The most recently used first.
    std::unordered_map<std::string_view, std::list<Entry>::iterator> m_byKey;
    std::size_t m_textBytes = 0;
};

} // namespace kit::media
