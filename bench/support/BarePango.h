#pragma once

// Pango on its own, as a program that uses it directly would: the default fontconfig set-up, one
// font map, one context and one layout, Liberation Sans at a size in pixels (a point of ours), no
// hinting and unrounded glyph positions, wrapping by word and by character where a word is longer
// than the line. The yardstick for the client's own text layout.

#include <pango/pangocairo.h>

#include <string>
#include <vector>

namespace bench {

class BarePango {
public:
    BarePango()
        : m_map(pango_cairo_font_map_new())
        , m_context(pango_font_map_create_context(m_map))
    {
        auto* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(m_context, FALSE);
        m_layout = pango_layout_new(m_context);
    }
    ~BarePango()
    {
        g_object_unref(m_layout);
        g_object_unref(m_context);
        g_object_unref(m_map);
    }
    BarePango(const BarePango&) = delete;
    BarePango& operator=(const BarePango&) = delete;

    // Lays `text` out at `width` points (0: one line), returning its size in points.
    std::pair<double, double> layOut(const std::string& text, double size, double width, bool bold = false)
    {
        setFont(size, bold);
        pango_layout_set_width(m_layout, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
        pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(m_layout, text.data(), static_cast<int>(text.size()));
        int w = 0, h = 0;
        pango_layout_get_size(m_layout, &w, &h);
        return { double(w) / PANGO_SCALE, double(h) / PANGO_SCALE };
    }

    // The lines of the text as laid out last, without their trailing spaces and line breaks.
    std::vector<std::string> lines(const std::string& text) const
    {
        std::vector<std::string> result;
        for (auto* item = pango_layout_get_lines_readonly(m_layout); item; item = item->next) {
            auto* line = static_cast<PangoLayoutLine*>(item->data);
            auto piece = text.substr(static_cast<size_t>(line->start_index), static_cast<size_t>(line->length));
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n'))
                piece.pop_back();
            result.push_back(piece);
        }
        return result;
    }

private:
    void setFont(double size, bool bold)
    {
        if (size == m_size && bold == m_bold)
            return;
        auto* description = pango_font_description_from_string("Liberation Sans");
        pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
        pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(m_layout, description);
        pango_font_description_free(description);
        m_size = size;
        m_bold = bold;
    }

    PangoFontMap* m_map;
    PangoContext* m_context;
    PangoLayout* m_layout = nullptr;
    double m_size = 0;
    bool m_bold = false;
};

} // namespace bench
