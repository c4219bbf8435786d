/*
 * Shapes a text with Pango once, in the constructor, and keeps what measuring and drawing read
 * later. Both constructors first make the text valid UTF-8 of the same length, then set fonts and
 * attributes, then call layOut(), which sets the wrapping and the text and has readLines() record
 * each line's byte range, widths and advances. stops() works from those records and Pango's
 * character attributes, while drawLine() and the font queries go back to Pango's own lines. Those
 * lines belong to m_layout, so nothing may change the layout after the constructor.
 */
#include "kit/media/TextLayout.h"

#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace kit::media {

namespace {

// A no-break space is not listed, so it counts in its line's width; a tab has become a space by
// now.
bool hangs(char32_t c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == 0x3000 || c == 0x2028 || c == 0x2029;
}

// The line's end less the white space that hangs past its edge.
std::size_t lineEndBeforeSpaces(const std::string& text, std::size_t begin, std::size_t end)
{
    // Steps back by whole characters, since U+3000 and the two separators take three bytes each.
    while (end > begin) {
        const char* previous = g_utf8_find_prev_char(text.data() + begin, text.data() + end);
        if (!previous || !hangs(g_utf8_get_char(previous)))
            break;
        end = static_cast<std::size_t>(previous - text.data());
    }
    return end;
}

// The text less the spaces at its very end, which Pango would count (below).
std::size_t lengthBeforeClosingSpaces(const std::string& text)
{
    auto length = text.size();
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

// Pango lets the spaces at a line break hang past the edge, but counts those that end a paragraph:
// when wrapping, they take no room here, so that they never push the paragraph's last word to a
// line of its own. (Those that end the text are left out of the layout instead, which costs
// nothing.)
void hideSpacesEndingParagraphs(const std::string& text, PangoAttrList* attributes)
{
    PangoRectangle nothing {};
    for (std::size_t end = 0; end < text.size(); ++end) {
        if (text[end] != '\n' && text[end] != '\r')
            continue;
        auto begin = end;
        while (begin > 0 && text[begin - 1] == ' ')
            --begin;
        if (begin == end)
            continue;
        // A shape of zero size takes the place of the spaces' glyphs: for "ab", two spaces and a
        // line break it covers bytes 2 to 4 and leaves the break alone.
        auto* hidden = pango_attr_shape_new(&nothing, &nothing);
        hidden->start_index = static_cast<guint>(begin);
        hidden->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attributes, hidden);
    }
}

} // namespace

// Appends each character of the line and its logical advance (a cluster's shared among its
// characters), in the order of the text.
void TextLayout::appendAdvances(PangoLayoutLine* line)
{
    auto first = m_advances.size();
    std::vector<int> widths;
    for (auto* item = line->runs; item; item = item->next) {
        auto* run = static_cast<PangoGlyphItem*>(item->data);
        widths.assign(static_cast<std::size_t>(run->item->num_chars), 0);
        // Pango counts the run's offset from the start of the text it is given, so the whole text
        // is passed and not the run's part.
        pango_glyph_item_get_logical_widths(run, m_text.c_str(), widths.data());
        const char* at = m_text.c_str() + run->item->offset;
        for (int width : widths) {
            m_advances.push_back({ static_cast<std::uint32_t>(at - m_text.c_str()), width });
            at = g_utf8_next_char(at);
        }
    }
    // Runs come in visual order, so with mixed directions the characters need sorting back into
    // text order.
    std::sort(m_advances.begin() + static_cast<std::ptrdiff_t>(first), m_advances.end(),
        [](const Advance& a, const Advance& b) { return a.byte < b.byte; });
}

// The bytes Pango reads as the text given: what is not UTF-8 (a NUL included) becomes "?", a tab a
// space, each byte for a byte, so that every offset into the text stays an offset into the layout's.
std::string TextLayout::laidOutText(std::string_view text)
{
    std::string made(text);
    std::replace(made.begin(), made.end(), '\t', ' ');
    const char* end = nullptr;
    std::size_t from = 0;
    // With an explicit length a NUL is an error too. Each bad byte is replaced and checking
    // resumes after it: "a", 0xFF, "b" fails at byte 1, becomes "a?b" and goes on from byte 2.
    while (!g_utf8_validate(made.data() + from, static_cast<gssize>(made.size() - from), &end)) {
        auto bad = static_cast<std::size_t>(end - made.data());
        made[bad] = '?';
        from = bad + 1;
    }
    return made;
}

TextLayout::TextLayout(std::string_view text, const kit::ui::Font& font, double width, WrapMode wrap,
    TextDirection direction)
    : m_text(laidOutText(text))
{
    m_layout = pango_layout_new(FontMap::shared().context(direction));
    // Otherwise Pango would take each paragraph's direction from its own letters rather than from
    // the context.
    if (direction != TextDirection::Natural)
        pango_layout_set_auto_dir(m_layout, FALSE);
    pango_layout_set_font_description(m_layout, FontMap::shared().description(font));
    layOut(width, wrap);
}

TextLayout::TextLayout(std::string_view text, const std::vector<TextSpan>& spans, double width, WrapMode wrap)
    : m_text(laidOutText(text))
{
    auto& fonts = FontMap::shared();
    m_layout = pango_layout_new(fonts.context());
    const PangoFontDescription* base = spans.empty() ? nullptr : fonts.description(spans.back().font);
    if (base)
        pango_layout_set_font_description(m_layout, base);
    auto* attributes = pango_attr_list_new();
    for (const auto& span : spans) {
        auto begin = static_cast<guint>(std::min(span.begin, m_text.size()));
        auto end = static_cast<guint>(std::min(span.end, m_text.size()));
        if (begin >= end)
            continue;
        // A span in the layout's own font needs no attribute: each one would be copied, merged and
        // compared at every step of Pango's itemizing.
        if (const auto* description = fonts.description(span.font); description != base) {
            auto* font = pango_attr_font_desc_new(description);
            font->start_index = begin;
            font->end_index = end;
            // The list takes ownership of the attribute.
            pango_attr_list_insert(attributes, font);
        }
        if (!span.placeholder)
            continue;
        const auto& box = *span.placeholder;
        // Pango measures y downwards from the baseline, so the box's top is negative: ascent 12,
        // descent 3 and width 20 give y -12288, height 15360 and width 20480 at 1024 units a
        // point.
        PangoRectangle logical { 0, static_cast<int>(-box.ascent * PANGO_SCALE),
            static_cast<int>(box.width * PANGO_SCALE), static_cast<int>((box.ascent + box.descent) * PANGO_SCALE) };
        auto* shape = pango_attr_shape_new(&logical, &logical);
        shape->start_index = begin;
        shape->end_index = end;
        pango_attr_list_insert(attributes, shape);
    }
    pango_layout_set_attributes(m_layout, attributes);
    pango_attr_list_unref(attributes);
    layOut(width, wrap);
}

TextLayout::~TextLayout()
{
    g_object_unref(m_layout);
}

void TextLayout::layOut(double width, WrapMode wrap)
{
    // A word broken between lines gets no hyphen, as on the phone.
    auto* attributes = pango_layout_get_attributes(m_layout);
    // The layout owns the list it returns; the extra reference balances the unref below, which a
    // newly made list needs too.
    if (attributes)
        pango_attr_list_ref(attributes);
    else
        attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    bool wrapping = width > 0;
    if (wrapping)
        hideSpacesEndingParagraphs(m_text, attributes);
    pango_layout_set_attributes(m_layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_wrap(m_layout, wrap == WrapMode::Character ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Pango takes -1 as no width limit; 100.5 points become 102912 units.
    pango_layout_set_width(m_layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    // m_text keeps the closing spaces even when the layout does not get them, so the last line's
    // next still reaches the text's end.
    auto length = wrapping ? lengthBeforeClosingSpaces(m_text) : m_text.size();
    pango_layout_set_text(m_layout, m_text.data(), static_cast<int>(length));
    FontMap::shared().noteMissingGlyphs(m_layout);
    readLines();
}

void TextLayout::readLines()
{
    auto* lines = pango_layout_get_lines_readonly(m_layout);
    auto count = g_slist_length(lines);
    m_lines.reserve(count);
    m_pangoLines.reserve(count);
    m_charactersBefore.reserve(count);
    m_firstAdvance.reserve(count + 1);
    std::size_t characters = 0;
    std::size_t counted = 0; // Bytes.
    for (auto* item = lines; item; item = item->next) {
        auto* pangoLine = static_cast<PangoLayoutLine*>(item->data);
        auto begin = static_cast<std::size_t>(pangoLine->start_index);
        // Characters are counted only from the previous line's begin, so the text is walked once
        // rather than once for each line. After "é" and a line break, the second line begins at
        // byte 3 with 2 characters before it.
        characters += static_cast<std::size_t>(
            g_utf8_pointer_to_offset(m_text.c_str() + counted, m_text.c_str() + std::max(begin, counted)));
        counted = std::max(begin, counted);
        m_pangoLines.push_back(pangoLine);
        m_charactersBefore.push_back(characters);
        Line line;
        line.begin = static_cast<std::size_t>(pangoLine->start_index);
        line.end = lineEndBeforeSpaces(m_text, line.begin, line.begin + static_cast<std::size_t>(pangoLine->length));
        line.next = item->next ? static_cast<std::size_t>(static_cast<PangoLayoutLine*>(item->next->data)->start_index)
                               : m_text.size();
        m_firstAdvance.push_back(m_advances.size());
        appendAdvances(pangoLine);
        // This line's advances are the last in the list, so the walk runs to its end. In "ab "
        // without wrapping, the space lies at line.end and adds to advance but not to width.
        for (auto advance = m_advances.begin() + static_cast<std::ptrdiff_t>(m_firstAdvance.back());
             advance != m_advances.end(); ++advance) {
            double width = double(advance->width) / PANGO_SCALE;
            if (advance->byte < line.end)
                line.width += width;
            line.advance += width;
        }
        m_widest = std::max(m_widest, line.width);
        m_lines.push_back(line);
    }
    // One entry more than there are lines, so that stops() can read m_firstAdvance[index + 1] for
    // the last line too.
    m_firstAdvance.push_back(m_advances.size());
}

std::vector<TextLayout::Stop> TextLayout::stops(std::size_t index, bool everyCharacter) const
{
    if (index >= m_pangoLines.size())
        return {};
    auto* line = m_pangoLines[index];
    int attributeCount = 0;
    const auto* attributes = pango_layout_get_log_attrs_readonly(m_layout, &attributeCount);
    auto begin = static_cast<std::size_t>(line->start_index);
    auto characterIndex = static_cast<glong>(m_charactersBefore[index]);
    std::vector<Stop> stops { { begin, 0 } };
    double x = 0;
    for (auto i = m_firstAdvance[index]; i < m_firstAdvance[index + 1]; ++i) {
        // The sum runs in text order, so on a right-to-left line x is a distance along the text
        // and not a place from the left edge.
        x += double(m_advances[i].width) / PANGO_SCALE;
        ++characterIndex;
        auto next = static_cast<std::size_t>(g_utf8_next_char(m_text.c_str() + m_advances[i].byte) - m_text.c_str());
        // Pango keeps an attribute for each position, the one after the last character included.
        // For "e" and a combining acute accent (2 bytes) the stops are at bytes 0 and 3;
        // everyCharacter adds byte 1, marked as inside a cluster.
        bool between = characterIndex >= attributeCount || attributes[characterIndex].is_cursor_position;
        if (between || everyCharacter)
            stops.push_back({ next, x, between });
    }
    return stops;
}

std::string TextLayout::missingCharacters() const
{
    return FontMap::missingCharacters(m_layout);
}

std::vector<std::string> TextLayout::faceFamilies() const
{
    std::vector<std::string> families;
    for (auto* item = pango_layout_get_lines_readonly(m_layout); item; item = item->next) {
        for (auto* runs = static_cast<PangoLayoutLine*>(item->data)->runs; runs; runs = runs->next) {
            auto* font = static_cast<PangoGlyphItem*>(runs->data)->item->analysis.font;
            auto* description = font ? pango_font_describe(font) : nullptr;
            const char* family = description ? pango_font_description_get_family(description) : nullptr;
            // The first run is recorded even when it has no family, as an empty string.
            if (families.empty() || families.back() != (family ? family : ""))
                families.emplace_back(family ? family : "");
            // The family name belongs to the description, so this comes after the name is copied.
            if (description)
                pango_font_description_free(description);
        }
    }
    return families;
}

bool TextLayout::hasColourGlyphs() const
{
    PangoFont* checked = nullptr;
    for (auto* item = pango_layout_get_lines_readonly(m_layout); item; item = item->next) {
        for (auto* runs = static_cast<PangoLayoutLine*>(item->data)->runs; runs; runs = runs->next) {
            auto* font = static_cast<PangoGlyphItem*>(runs->data)->item->analysis.font;
            if (!font || font == checked)
                continue;
            checked = font;
            auto* face = hb_font_get_face(pango_font_get_hb_font(font));
            // This looks at the colour tables of the whole face, whichever of its glyphs are used.
            if (hb_ot_color_has_png(face) || hb_ot_color_has_layers(face) || hb_ot_color_has_svg(face))
                return true;
        }
    }
    return false;
}

void TextLayout::drawLine(cairo_t* cr, std::size_t index, double x, double baseline) const
{
    if (index >= m_pangoLines.size())
        return;
    auto* line = m_pangoLines[index];
    // Pango draws the line with its baseline's left end at cairo's current point.
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, line);
}

} // namespace kit::media
