/*
 * Keeps finished layouts in a list ordered by use, with a map from font and text to the list node.
 * line() moves a hit to the front, or lays the text out and keeps it; keep() then drops entries
 * from the back until both limits hold.
 */
#include "kit/media/TextLayoutCache.h"

#include "kit/media/FontMap.h"

#include <utility>

namespace kit::media {

TextLayoutCache& TextLayoutCache::shared()
{
    // The font map first, so that it outlives the layouts kept.
    (void)FontMap::shared();
    static TextLayoutCache cache;
    return cache;
}

std::shared_ptr<const TextLayout> TextLayoutCache::line(std::string_view text, const kit::ui::Font& font)
{
    if (text.size() > MAX_KEPT_TEXT)
        return std::make_shared<const TextLayout>(text, font, 0, WrapMode::Word);
    auto key = FontMap::keyOf(font);
    key += text;
    if (auto found = m_byKey.find(key); found != m_byKey.end()) {
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->layout;
    }
    auto layout = std::make_shared<const TextLayout>(text, font, 0, WrapMode::Word);
    keep(std::move(key), layout);
    return layout;
}

void TextLayoutCache::keep(std::string key, std::shared_ptr<const TextLayout> layout)
{
    m_textBytes += key.size();
    m_entries.push_front({ std::move(key), std::move(layout) });
    // The map's key is a view of the string inside the list node, which stays in place when the
    // node is spliced.
    m_byKey.emplace(m_entries.front().key, m_entries.begin());
    while (m_entries.size() > MAX_LAYOUTS || m_textBytes > MAX_TEXT_BYTES) {
        auto& last = m_entries.back();
        m_textBytes -= last.key.size();
        // Erased before the node goes, since the map's key looks into it.
        m_byKey.erase(last.key);
        m_entries.pop_back();
    }
}

} // namespace kit::media
