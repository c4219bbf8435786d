/*
 * Answers the layout library's callbacks in two phases. During layout it hands out font handles,
 * measures words and records the absolute address of each picture wanted; during drawing it turns
 * boxes, borders, text and pictures into DrawingContext calls, and does nothing while no context
 * is set. Pictures are listed by load_image, supplied by the owner through setImage, and found
 * again because both sides build the address the same way. The viewport has to be set before
 * layout, since media features and the client rectangle are read from it.
 */
#include "kit/ui/PageContainer.h"

#include "kit/graphics/Color.h"
#include "kit/media/FontMap.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace kit::ui {

namespace {

// Pages are laid out one CSS pixel to a point, as the phone's browser does at the device's width.
constexpr int kPageFontSize = 16;
// A background tiled beyond this many copies is drawn once: the copies would cost more than the page.
constexpr int kMaximumTiles = 400;

Color colorOf(const litehtml::web_color& color)
{
    // The library counts alpha from 0 to 255, while Color takes that one part as a fraction: 51
    // becomes 0.2.
    return Color::rgb255(color.red, color.green, color.blue, color.alpha / 255.0);
}

Rect rectOf(const litehtml::position& position)
{
    return { static_cast<double>(position.x), static_cast<double>(position.y), static_cast<double>(position.width),
        static_cast<double>(position.height) };
}

bool drawsBorder(const litehtml::border& border)
{
    return border.width > 0 && border.style != litehtml::border_style_none
        && border.style != litehtml::border_style_hidden && border.color.alpha > 0;
}

std::string schemeAndAuthorityOf(const std::string& address)
{
    auto scheme = address.find("://");
    if (scheme == std::string::npos)
        return {};
    return address.substr(0, address.find('/', scheme + 3));
}

// Absolute addresses stay; "//host", "/path", "?query", "#fragment" and relative paths are read
// against the base as a browser reads them (without folding "..": the stand-in never needs it).
std::string addressAgainst(const std::string& base, const std::string& reference)
{
    // A colon marks a scheme only when it comes before any "/", "?" or "#". "mailto:x" is absolute
    // and stays as it is, but "a/b:c" is a relative path.
    auto colon = reference.find(':');
    if (colon != std::string::npos && reference.find_first_of("/?#") > colon)
        return reference;
    if (reference.starts_with("//"))
        return base.substr(0, base.find(':') + 1) + reference;
    if (reference.starts_with("/"))
        return schemeAndAuthorityOf(base) + reference;
    // A fragment keeps the base's query and replaces only its fragment, whereas a "?query" below
    // replaces both.
    if (reference.starts_with("#"))
        return base.substr(0, base.find('#')) + reference;
    if (reference.starts_with("?"))
        return base.substr(0, base.find_first_of("?#")) + reference;
    // The query and fragment go first, because a slash inside them would be taken for the end of
    // the directory.
    auto path = base.substr(0, base.find_first_of("?#"));
    auto slash = path.rfind('/');
    if (slash == std::string::npos || slash < schemeAndAuthorityOf(path).size())
        return schemeAndAuthorityOf(path) + "/" + reference;
    return path.substr(0, slash + 1) + reference;
}

bool sameColor(const litehtml::web_color& a, const litehtml::web_color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

} // namespace

PageContainer::PageContainer(std::string baseUrl, std::size_t maximumImages)
    : m_baseUrl(std::move(baseUrl))
    , m_maximumImages(maximumImages)
{
}

void PageContainer::setImage(const std::string& address, std::shared_ptr<const Image> image)
{
    // The key has to be the address exactly as imageAddresses() lists it, or drawing won't find
    // the picture. A second call for the same address replaces the first picture.
    m_images[address] = std::move(image);
}

std::shared_ptr<const Image> PageContainer::image(const std::string& address) const
{
    auto found = m_images.find(address);
    return found == m_images.end() ? nullptr : found->second;
}

std::optional<std::string> PageContainer::takeClickedLink()
{
    return std::exchange(m_clickedLink, std::nullopt);
}

std::string PageContainer::resolve(const std::string& reference) const
{
    return addressAgainst(m_baseUrl, reference);
}

const PageContainer::PageFont* PageContainer::fontFor(litehtml::uint_ptr handle) const
{
    // Handles are positions in m_fonts plus one, which leaves 0 free to mean "no font". Zero or a
    // handle past the end gives nullptr, which callers must check.
    return handle > 0 && handle <= m_fonts.size() ? m_fonts[handle - 1].get() : nullptr;
}

litehtml::uint_ptr PageContainer::create_font(const litehtml::tchar_t*, int size, int weight,
    litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* fm)
{
    // The face the page names is ignored. The size is held to 1 to 400, and the weight is reduced
    // to a yes or no at 600.
    Font font { "System", static_cast<double>(std::clamp(size, 1, 400)), weight >= 600,
        italic == litehtml::fontStyleItalic };
    if (fm) {
        auto metrics = kit::media::FontMap::shared().metrics(font);
        // Rounding both parts up keeps glyphs inside the line box: an ascent of 14.2 and a descent
        // of 3.5 become 15 and 4, for a height of 19.
        fm->ascent = static_cast<int>(std::ceil(metrics.ascent));
        fm->descent = static_cast<int>(std::ceil(metrics.descent));
        fm->height = fm->ascent + fm->descent;
        // The x-height is estimated from the point size, not read from the face: 16 points give 8.
        fm->x_height = static_cast<int>(std::round(font.pointSize * 0.52));
        // Spaces need drawing only when a line runs under or through them; otherwise they leave no
        // mark.
        fm->draw_spaces = (decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough))
            != 0;
    }
    // Each font has its own allocation, so pointers from fontFor stay valid as the vector grows.
    // The size after the push is the new handle, 1 for the first font.
    m_fonts.push_back(std::make_unique<PageFont>(PageFont { font, decoration, {} }));
    return m_fonts.size();
}

// Fonts live as long as the page: the library asks for each once and keeps the handle.
void PageContainer::delete_font(litehtml::uint_ptr)
{
}

int PageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont)
{
    const auto* font = fontFor(hFont);
    if (!font || !text)
        return 0;
    // A page repeats its words: each is measured once in each font, however many others come between.
    auto [kept, added] = font->widths.try_emplace(text, 0);
    // Only a text new to this font goes on to be counted, so the same word in two fonts counts
    // twice.
    if (!added)
        return kept->second;
    ++m_measured;
    // With a limit of 100 the 101st new text is the first to be refused. Its entry stays in the
    // map at 0, so asking for it again also gives 0; widths measured earlier are still returned.
    if (measuredPastLimit())
        return 0;
    // The library places words at whole points: each word's width to the nearest one, so that a line
    // of words neither gains nor loses on the whole.
    kept->second = static_cast<int>(std::lround(TextMeasurer::widthOfText(text, font->font)));
    return kept->second;
}

void PageContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
    litehtml::web_color color, const litehtml::position& pos)
{
    const auto* font = fontFor(hFont);
    if (!m_drawing || !font)
        return;
    m_drawing->setFillColor(colorOf(color));
    auto size = m_drawing->drawText(text, Point { static_cast<double>(pos.x), static_cast<double>(pos.y) }, font->font);
    // Decoration lines grow with the text, from 1 point at size 16 and below to 2 at size 32.
    double thickness = std::max(1.0, font->font.pointSize / 16);
    // The position is the top of the text, so the baseline lies one ascent below it. The underline
    // starts one thickness under the baseline, and the strike-through 0.3 of the font size above
    // it, 4.8 points at size 16.
    double baseline = pos.y + kit::media::FontMap::shared().metrics(font->font).ascent;
    if (font->decoration & litehtml::font_decoration_underline)
        m_drawing->fillRect({ static_cast<double>(pos.x), baseline + thickness, size.width, thickness });
    if (font->decoration & litehtml::font_decoration_linethrough)
        m_drawing->fillRect(
            { static_cast<double>(pos.x), baseline - font->font.pointSize * 0.3, size.width, thickness });
}

int PageContainer::pt_to_px(int pt) const
{
    // CSS counts 96 pixels and 72 points to the inch, so 12pt becomes 16px.
    return static_cast<int>(std::lround(pt * 4.0 / 3.0));
}
int PageContainer::get_default_font_size() const
{
    return kPageFontSize;
}
const litehtml::tchar_t* PageContainer::get_default_font_name() const
{
    return "System";
}

void PageContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker)
{
    if (!m_drawing)
        return;
    auto box = rectOf(marker.pos);
    if (!marker.image.empty()) {
        // A marker picture that hasn't arrived draws nothing, and no bullet takes its place.
        if (auto image = imageFor(marker.image.c_str(), marker.baseurl))
            m_drawing->drawImage(image, box);
        return;
    }
    m_drawing->setFillColor(colorOf(marker.color));
    m_drawing->setStrokeColor(colorOf(marker.color));
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        break;
    case litehtml::list_style_type_circle:
        m_drawing->strokeEllipse(box);
        break;
    case litehtml::list_style_type_square:
        m_drawing->fillRect(box);
        break;
    default:
        m_drawing->fillEllipse(box);
        break;
    }
}

void PageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool)
{
    if (!src || !*src)
        return;
    // The style sheet's own base may be relative, so it is resolved against the page first and the
    // source is then read against the result. An empty base means the page's.
    auto address = addressAgainst(baseurl && *baseurl ? resolve(baseurl) : m_baseUrl, src);
    // The limit is tested before the search, so a full list costs no scan. Addresses past it are
    // dropped without a sign, and the owner never sees them.
    if (m_imageAddresses.size() < m_maximumImages
        && std::find(m_imageAddresses.begin(), m_imageAddresses.end(), address) == m_imageAddresses.end())
        m_imageAddresses.push_back(std::move(address));
}

std::shared_ptr<const Image> PageContainer::imageFor(const litehtml::tchar_t* src,
    const litehtml::tchar_t* baseurl) const
{
    if (!src || !*src)
        return nullptr;
    // This has to build the address just as load_image does, because the result is the key the
    // owner stored the picture under.
    return image(addressAgainst(baseurl && *baseurl ? resolve(baseurl) : m_baseUrl, src));
}

void PageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz)
{
    auto image = imageFor(src, baseurl);
    // A picture not yet handed in reports 0 by 0.
    sz.width = image ? static_cast<int>(std::ceil(image->size().width)) : 0;
    sz.height = image ? static_cast<int>(std::ceil(image->size().height)) : 0;
}

void PageContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg)
{
    if (!m_drawing)
        return;
    m_drawing->saveGState();
    auto clip = rectOf(bg.clip_box);
    // The top left corner's horizontal radius is applied to all four corners.
    double radius = bg.border_radius.top_left_x;
    if (radius > 0)
        m_drawing->clipToPath(Path::roundedRect(rectOf(bg.border_box), radius));
    // This clip narrows the rounded one, so the paint stays inside both. The colour goes down
    // first and the picture over it.
    m_drawing->clipToRect(clip);
    if (bg.color.alpha > 0) {
        m_drawing->setFillColor(colorOf(bg.color));
        m_drawing->fillRect(clip);
    }
    if (auto image = imageFor(bg.image.c_str(), bg.baseurl.c_str()))
        drawBackgroundImage(*image, bg);
    m_drawing->restoreGState();
}

void PageContainer::drawBackgroundImage(const Image& image, const litehtml::background_paint& paint)
{
    // The drawing call below takes the shared pointer, so the picture is looked up again; the
    // reference passed in serves only for its size.
    auto shared = imageFor(paint.image.c_str(), paint.baseurl.c_str());
    Size size { static_cast<double>(paint.image_size.width), static_cast<double>(paint.image_size.height) };
    // When the library gives no usable size, the picture's own is taken. If that is empty too,
    // nothing is drawn, which also keeps the divisions below from dividing by zero.
    if (size.width <= 0 || size.height <= 0)
        size = image.size();
    if (size.width <= 0 || size.height <= 0)
        return;
    auto clip = rectOf(paint.clip_box);
    bool repeatX = paint.repeat == litehtml::background_repeat_repeat
        || paint.repeat == litehtml::background_repeat_repeat_x;
    bool repeatY = paint.repeat == litehtml::background_repeat_repeat
        || paint.repeat == litehtml::background_repeat_repeat_y;
    double startX = paint.position_x, startY = paint.position_y;
    // Moves the start by whole tiles to the last one that begins at or before the clip's edge.
    // With a position of 30, a clip from 5 and tiles 10 wide, ceil(25 / 10) = 3 tiles back gives
    // 0. A start far to the left moves forward the same way: -25 with a clip from 0 becomes -5.
    if (repeatX)
        startX -= std::ceil((startX - clip.minX()) / size.width) * size.width;
    if (repeatY)
        startY -= std::ceil((startY - clip.minY()) / size.height) * size.height;
    // Counts the tiles needed to reach the clip's far edge, the last one perhaps cut: from 0 to 48
    // with tiles of 10 takes 5.
    int columns = repeatX ? static_cast<int>(std::ceil((clip.maxX() - startX) / size.width)) : 1;
    int rows = repeatY ? static_cast<int>(std::ceil((clip.maxY() - startY) / size.height)) : 1;
    // For example, 25 columns by 20 rows make 500 copies, past the limit, so one copy is drawn at
    // the start worked out above.
    if (static_cast<long>(columns) * rows > kMaximumTiles)
        columns = rows = 1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            m_drawing->drawImage(shared,
                { startX + column * size.width, startY + row * size.height, size.width, size.height });
    }
}

void PageContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& borders,
    const litehtml::position& draw_pos, bool)
{
    if (!m_drawing)
        return;
    auto box = rectOf(draw_pos);
    const auto& top = borders.top;
    // One stroke can draw the whole frame only when the four sides share width and colour.
    bool even = top.width == borders.left.width && top.width == borders.right.width && top.width == borders.bottom.width
        && sameColor(top.color, borders.left.color) && sameColor(top.color, borders.right.color)
        && sameColor(top.color, borders.bottom.color);
    double radius = borders.radius.top_left_x;
    if (even && radius > 0 && drawsBorder(top)) {
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // outer edge on the box. A width of 4 and a radius of 10 give a path inset by 2 with
        // radius 8.
        double inset = top.width / 2.0;
        m_drawing->setStrokeColor(colorOf(top.color));
        m_drawing->setLineWidth(top.width);
        m_drawing->strokePath(Path::roundedRect(box.insetBy(inset, inset), std::max(0.0, radius - inset)));
        return;
    }
    auto side = [this](const litehtml::border& border, Rect strip) {
        if (!drawsBorder(border))
            return;
        m_drawing->setFillColor(colorOf(border.color));
        m_drawing->fillRect(strip);
    };
    // The strips overlap at the corners, and the later ones win: left and right cover the ends of
    // top and bottom.
    side(borders.top, { box.minX(), box.minY(), box.width(), static_cast<double>(borders.top.width) });
    side(borders.bottom,
        { box.minX(), box.maxY() - borders.bottom.width, box.width(), static_cast<double>(borders.bottom.width) });
    side(borders.left, { box.minX(), box.minY(), static_cast<double>(borders.left.width), box.height() });
    side(borders.right,
        { box.maxX() - borders.right.width, box.minY(), static_cast<double>(borders.right.width), box.height() });
}

void PageContainer::set_caption(const litehtml::tchar_t* caption)
{
    m_title = caption ? caption : "";
}

void PageContainer::set_base_url(const litehtml::tchar_t* base_url)
{
    // A relative base is read against the current one. Addresses are built from m_baseUrl at the
    // moment of each call, so a change between a picture's request and its drawing would alter its
    // key.
    if (base_url && *base_url)
        m_baseUrl = resolve(base_url);
}

// Style sheets of other addresses are not fetched: the page's own styles lay it out.
void PageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&)
{
}
void PageContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&)
{
}

void PageContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&)
{
    // Only the latest link is kept: a second click before takeClickedLink replaces the first.
    if (url && *url)
        m_clickedLink = resolve(url);
}

void PageContainer::set_cursor(const litehtml::tchar_t*)
{
}

void PageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    auto change = [&text](auto convert, std::size_t count) {
        // The conversion goes through unsigned char because toupper and tolower are undefined for
        // negative values, which a plain char may hold. The smaller of count and size keeps
        // capitalize off an empty text.
        for (std::size_t i = 0; i < std::min(count, text.size()); ++i)
            text[i] = static_cast<char>(convert(static_cast<unsigned char>(text[i])));
    };
    if (tt == litehtml::text_transform_uppercase)
        change(::toupper, text.size());
    else if (tt == litehtml::text_transform_lowercase)
        change(::tolower, text.size());
    else if (tt == litehtml::text_transform_capitalize)
        change(::toupper, 1);
}

void PageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool)
{
    if (!m_drawing)
        return;
    // Each call saves a state that del_clip restores, so the two must come in pairs on the same
    // context. Nested clips narrow one another.
    m_drawing->saveGState();
    m_drawing->clipToRect(rectOf(pos));
}

void PageContainer::del_clip()
{
    if (m_drawing)
        m_drawing->restoreGState();
}

void PageContainer::get_client_rect(litehtml::position& client) const
{
    client = { 0, 0, static_cast<int>(m_viewport.width), static_cast<int>(m_viewport.height) };
}

std::shared_ptr<litehtml::element> PageContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
    const std::shared_ptr<litehtml::document>&)
{
    // A null answer lets the library create its own element for the tag.
    return nullptr;
}

void PageContainer::get_media_features(litehtml::media_features& media) const
{
    auto screen = Screen::mainScreen().bounds().size;
    media.type = litehtml::media_type_screen;
    // The page's width and height come from the viewport and the device's from the screen, so they
    // differ when the page fills only part of the screen.
    media.width = static_cast<int>(m_viewport.width);
    media.height = static_cast<int>(m_viewport.height);
    media.device_width = static_cast<int>(screen.width);
    media.device_height = static_cast<int>(screen.height);
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    // CSS takes 96 dots per inch as scale 1, so a screen of scale 2 reports 192.
    media.resolution = static_cast<int>(96 * Screen::mainScreen().scale());
}

void PageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "en";
    culture = "";
}

} // namespace kit::ui
