#pragma once

// What the layout library asks of the platform while it lays out and draws a page: fonts measured
// by TextMeasurer with kit's faces, and every box, border, text and picture drawn into a
// DrawingContext, as any view draws. Pictures are named here as the page asks for them (up to the
// limit) and drawn once the owner hands them in; until then they take the size the page gives them.

#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/media/Image.h"

#include <litehtml/html.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kit::ui {

class DrawingContext;

class PageContainer final : public litehtml::document_container {
public:
    PageContainer(std::string baseUrl, std::size_t maximumImages);

    void setViewport(Size size) { m_viewport = size; }
    const std::string& baseUrl() const { return m_baseUrl; }
    const std::string& title() const { return m_title; }
    // The absolute addresses of the pictures the page asked for, in order, without repeats.
    const std::vector<std::string>& imageAddresses() const { return m_imageAddresses; }
    void setImage(const std::string& address, std::shared_ptr<const Image> image);
    std::shared_ptr<const Image> image(const std::string& address) const;
    // The link a tap reached, taken once.
    std::optional<std::string> takeClickedLink();
    // The address `reference` names, read against the page's base.
    std::string resolve(const std::string& reference) const;

    // Texts measured with the page's fonts are kept for the page, each measured once. Past `texts`
    // different ones (nullopt: no limit) the rest measure as nothing, and the page is to be refused:
    // each costs the text engine a layout of its own.
    void limitMeasuring(std::optional<std::size_t> texts) { m_measuringLimit = texts; }
    bool measuredPastLimit() const { return m_measuringLimit && m_measured > *m_measuringLimit; }

    // Draws go into `context` until the next call (nullptr: none).
    void setDrawing(DrawingContext* context) { m_drawing = context; }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
        unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
        litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
        bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
        bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
        const litehtml::string_map& attributes, const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct PageFont {
        Font font;
        unsigned decoration = 0;
        // Each word's width in this font, measured once for the page.
        mutable std::unordered_map<std::string, int> widths;
    };

    const PageFont* fontFor(litehtml::uint_ptr handle) const;
    std::shared_ptr<const Image> imageFor(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const;
    void drawBackgroundImage(const Image& image, const litehtml::background_paint& paint);

    std::string m_baseUrl;
    std::size_t m_maximumImages;
    Size m_viewport;
    std::string m_title;
    std::vector<std::unique_ptr<PageFont>> m_fonts;
    std::vector<std::string> m_imageAddresses;
    std::map<std::string, std::shared_ptr<const Image>> m_images;
    std::optional<std::string> m_clickedLink;
    std::optional<std::size_t> m_measuringLimit;
    std::size_t m_measured = 0;
    DrawingContext* m_drawing = nullptr;
};

} // namespace kit::ui
