#include "kit/media/FontMap.h"

#include "kit/foundation/Log.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <unordered_set>

namespace kit::media {

namespace {

constexpr const char* kSystemFamily = "Liberation Sans";
// After the system face, in the order a character looks for its glyph. The colour emoji are left to
// fontconfig's rules for emoji presentation: named here, they would draw the digits and spaces next
// to an emoji.
constexpr const char* kFallbackFamilies[] = { "WenQuanYi Micro Hei", "Noto Sans", "Noto Sans Arabic",
    "Noto Sans Hebrew", "Noto Sans Thai", "Noto Sans Devanagari", "Noto Sans Symbols", "Noto Sans Symbols2" };
constexpr const char* kEmojiFamily = "Noto Color Emoji";

// Liberation Sans's own, should it be missing.
constexpr double kFallbackAscent = 0.905;
constexpr double kFallbackDescent = 0.212;

std::string familyElement(const char* family)
{
    return std::string("<string>") + family + "</string>";
}

// Only our families are seen: every other installed face is rejected. A pattern that asks for the
// system face asks for the fallback faces right after it, as strongly: fontconfig sorts the faces
// as it would for the whole list named in a font's description, which then names only the system
// face: Pango hashes and compares a description's family at each change of attributes or script
// as it itemizes, and with all nine names that took a tenth of a short chat text's layout.
std::string selectionRules()
{
    std::string rules = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                        "<fontconfig><selectfont><rejectfont><pattern/></rejectfont><acceptfont>";
    auto accept = [&rules](const char* family) {
        rules += "<pattern><patelt name=\"family\">" + familyElement(family) + "</patelt></pattern>";
    };
    accept(kSystemFamily);
    for (const char* family : kFallbackFamilies)
        accept(family);
    accept(kEmojiFamily);
    rules += "</acceptfont></selectfont><match target=\"pattern\"><test name=\"family\">" + familyElement(kSystemFamily)
        + "</test><edit name=\"family\" mode=\"append\" binding=\"strong\">";
    for (const char* family : kFallbackFamilies)
        rules += familyElement(family);
    return rules + "</edit></match></fontconfig>";
}

// The system's configuration narrowed to our families, or null when fontconfig cannot load one.
FcConfig* loadConfig()
{
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return nullptr;
    auto rules = selectionRules();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue))
        kit::log::warning("text: fontconfig did not take the font selection; every installed face is used");
    if (!FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        return nullptr;
    }
    auto* fonts = FcConfigGetFonts(config, FcSetSystem);
    if (!fonts || fonts->nfont == 0)
        kit::log::warning("text: fontconfig finds none of the text faces; install scripts/install-deps.sh's fonts");
    return config;
}

cairo_font_options_t* unhintedOptions()
{
    auto* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    return options;
}

PangoContext* newContext(PangoFontMap* map)
{
    auto* context = pango_font_map_create_context(map);
    auto* options = unhintedOptions();
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    // Fixed, not the process's locale: a text is laid out alike wherever it runs.
    pango_context_set_language(context, pango_language_from_string("en"));
    return context;
}

std::string missingCharacterName(char32_t codePoint)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

void appendMissingCharacter(std::string& out, char32_t c)
{
    char bytes[6];
    auto length = g_unichar_to_utf8(static_cast<gunichar>(c), bytes);
    out.append(bytes, static_cast<std::size_t>(length));
}

// Calls `found` with each character of the laid-out layout that no face has.
template<typename Found>
void forEachMissing(PangoLayout* layout, Found found)
{
    for (auto* line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
        for (auto* item = static_cast<PangoLayoutLine*>(line->data)->runs; item; item = item->next) {
            const auto* glyphs = static_cast<PangoGlyphItem*>(item->data)->glyphs;
            for (int i = 0; i < glyphs->num_glyphs; ++i) {
                auto glyph = glyphs->glyphs[i].glyph;
                if (glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                    found(static_cast<char32_t>(glyph & ~PANGO_GLYPH_UNKNOWN_FLAG));
            }
        }
    }
}

} // namespace

struct FontMap::State {
    FcConfig* config = nullptr;
    PangoFontMap* map = nullptr;
    // By size, weight and slant.
    std::map<std::tuple<double, bool, bool>, PangoFontDescription*> descriptions;
    // The system face's ascent and descent in ems, by weight and slant.
    std::map<std::pair<bool, bool>, std::pair<double, double>> metrics;
    std::unordered_set<char32_t> missing;
};

FontMap& FontMap::shared()
{
    static FontMap map; // Thread-safe initialisation: once for the process.
    return map;
}

void FontMap::prepare()
{
    (void)shared().metrics(kit::ui::Font::systemFont(kit::ui::Font::systemFontSize()));
}

FontMap::FontMap()
    : m_state(std::make_unique<State>())
{
    m_state->config = loadConfig();
    if (!m_state->config)
        kit::log::warning("text: fontconfig did not load its configuration");
    // Pango's font map sets fontconfig's current configuration up on a thread of its own (FcInit),
    // which its first layout waits for, though it then uses ours: made current first, ours is
    // found there, rather than the system's configuration being read and built a second time.
    else if (!FcConfigSetCurrent(m_state->config))
        kit::log::warning("text: fontconfig did not take the configuration as its current one");
    m_state->map = pango_cairo_font_map_new();
    if (m_state->config)
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(m_state->map), m_state->config);
    m_context = newContext(m_state->map);
}

PangoContext* FontMap::context(TextDirection direction)
{
    if (direction == TextDirection::Natural)
        return m_context;
    bool rightToLeft = direction == TextDirection::RightToLeft;
    auto*& directed = m_directed[rightToLeft ? 1 : 0];
    if (!directed) {
        directed = newContext(m_state->map);
        pango_context_set_base_dir(directed, rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    }
    return directed;
}

FontMap::~FontMap()
{
    for (auto& [key, description] : m_state->descriptions)
        pango_font_description_free(description);
    g_object_unref(m_context);
    for (auto* directed : m_directed) {
        if (directed)
            g_object_unref(directed);
    }
    g_object_unref(m_state->map);
    if (m_state->config)
        FcConfigDestroy(m_state->config);
}

const PangoFontDescription* FontMap::description(const kit::ui::Font& font)
{
    auto key = std::tuple(font.pointSize, font.bold, font.italic);
    auto found = m_state->descriptions.find(key);
    if (found != m_state->descriptions.end())
        return found->second;
    auto* description = pango_font_description_from_string(kSystemFamily);
    pango_font_description_set_absolute_size(description, std::max(font.pointSize, 0.0) * PANGO_SCALE);
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    m_state->descriptions.emplace(key, description);
    return description;
}

std::string FontMap::keyOf(const kit::ui::Font& font)
{
    std::string key(reinterpret_cast<const char*>(&font.pointSize), sizeof font.pointSize);
    key += static_cast<char>((font.bold ? 1 : 0) | (font.italic ? 2 : 0));
    return key;
}

FontMetrics FontMap::metrics(const kit::ui::Font& font)
{
    auto held = lock();
    auto key = std::pair(font.bold, font.italic);
    auto found = m_state->metrics.find(key);
    if (found == m_state->metrics.end()) {
        constexpr double kSize = 1000;
        auto* description = pango_font_description_from_string(kSystemFamily);
        pango_font_description_set_absolute_size(description, kSize * PANGO_SCALE);
        pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        auto* loaded = pango_font_map_load_font(m_state->map, m_context, description);
        pango_font_description_free(description);
        std::pair<double, double> ems { kFallbackAscent, kFallbackDescent };
        if (loaded) {
            auto* fontMetrics = pango_font_get_metrics(loaded, nullptr);
            ems = { pango_font_metrics_get_ascent(fontMetrics) / (kSize * PANGO_SCALE),
                pango_font_metrics_get_descent(fontMetrics) / (kSize * PANGO_SCALE) };
            pango_font_metrics_unref(fontMetrics);
            g_object_unref(loaded);
        }
        found = m_state->metrics.emplace(key, ems).first;
    }
    return { found->second.first * font.pointSize, found->second.second * font.pointSize };
}

void FontMap::noteMissingGlyphs(PangoLayout* layout)
{
    forEachMissing(layout, [this](char32_t c) {
        if (m_state->missing.insert(c).second)
            kit::log::warning("text: no face has a glyph for " + missingCharacterName(c));
    });
}

std::string FontMap::missingCharacters(PangoLayout* layout)
{
    std::string missing;
    forEachMissing(layout, [&missing](char32_t c) { appendMissingCharacter(missing, c); });
    return missing;
}

} // namespace kit::media
