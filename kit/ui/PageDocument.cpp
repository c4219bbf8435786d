#include "kit/ui/PageDocument.h"

#include "kit/ui/DrawingContext.h"
#include "kit/ui/HtmlPageCheck.h"
#include "kit/ui/PageContainer.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit::ui {

namespace {

// What a browser shows of elements the page does not style, in the phone's proportions.
constexpr const char* kDefaultPageStyle = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav, aside, main, figure,
figcaption { display: block; }
head, style, script, title, meta, link, base, noscript, template { display: none; }
html { color: black; }
body { margin: 8px; line-height: 1.3; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4 { margin: 1.12em 0; font-weight: bold; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
p, blockquote, ul, ol, dl, fieldset, figure { margin: 1em 0; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
ul, ol, dir, menu { padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
dd { margin-left: 40px; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre { white-space: pre; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: .83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: .83em; }
sup { vertical-align: super; font-size: .83em; }
center { text-align: center; }
a:link, a { color: #007aff; text-decoration: underline; }
hr { border: 1px inset #ccc; margin: .5em 0; height: 0; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
br { display: block; }
input, button, select, textarea { display: inline-block; }
button { border: 1px solid #c7c7cc; padding: 4px 10px; background-color: #f7f7f7; }
)";

litehtml::context& pageContext()
{
    static litehtml::context context = [] {
        litehtml::context made;
        made.load_master_stylesheet(kDefaultPageStyle);
        return made;
    }();
    return context;
}

// The library lays out a table's cells three times, for their narrowest and widest and then at the
// width they get; a table inside a cell is laid out again at each of those.
constexpr std::size_t kLayoutPassesPerTable = 3;

bool isTableBox(const litehtml::element& element)
{
    auto display = element.get_display();
    return display == litehtml::display_table || display == litehtml::display_inline_table;
}

// What laying out the tree the library built will cost, before it does: the most tables inside each
// other (its anonymous tables and the ones style sheets made count as <table> elements do), and the
// boxes it lays out, each counted once for every pass the tables around it take. Walked with a
// stack of its own.
struct PageLayoutWork {
    std::size_t tableNesting = 0;
    std::size_t boxes = 0;
};

PageLayoutWork layoutWorkOf(const litehtml::element::ptr& root, std::size_t boxLimit)
{
    PageLayoutWork work;
    std::vector<std::pair<litehtml::element*, std::size_t>> pending { { root.get(), 0 } };
    while (!pending.empty()) {
        auto [element, tables] = pending.back();
        pending.pop_back();
        tables += isTableBox(*element);
        work.tableNesting = std::max(work.tableNesting, tables);
        std::size_t passes = 1;
        for (std::size_t i = 0; i < tables && passes <= boxLimit; ++i)
            passes *= kLayoutPassesPerTable;
        work.boxes = std::min(work.boxes + passes, boxLimit + 1);
        for (std::size_t i = 0; i < element->get_children_count(); ++i)
            pending.emplace_back(element->get_child(static_cast<int>(i)).get(), tables);
    }
    return work;
}

// The pictures drawn as <img> elements, by their source as written, each at the largest box the
// page gives it.
void collectDrawnPictures(const litehtml::element::ptr& root, std::map<std::string, Size>& drawn)
{
    std::vector<litehtml::element*> pending { root.get() };
    while (!pending.empty()) {
        auto* element = pending.back();
        pending.pop_back();
        const auto* source = element->get_attr("src");
        if (source && *source && std::string_view(element->get_tagName()) == "img") {
            auto box = element->get_placement();
            auto& size = drawn[source];
            size = { std::max(size.width, static_cast<double>(box.width)),
                std::max(size.height, static_cast<double>(box.height)) };
        }
        for (std::size_t i = 0; i < element->get_children_count(); ++i)
            pending.push_back(element->get_child(static_cast<int>(i)).get());
    }
}

litehtml::position positionOf(Rect rect)
{
    return { static_cast<int>(std::floor(rect.minX())), static_cast<int>(std::floor(rect.minY())),
        static_cast<int>(std::ceil(rect.width())) + 1, static_cast<int>(std::ceil(rect.height())) + 1 };
}

} // namespace

Result<std::unique_ptr<PageDocument>> PageDocument::create(std::string_view html, std::string baseUrl,
    const PageLimits& limits)
{
    auto checked = HtmlPageCheck::check(html, limits);
    if (!checked)
        return checked.error();
    auto page =
        std::make_unique<PageDocument>(std::make_unique<PageContainer>(std::move(baseUrl), limits.images), limits);
    page->m_container->limitMeasuring(limits.measuredTexts);
    try {
        page->m_document =
            litehtml::document::createFromUTF8(checked.value().c_str(), page->m_container.get(), &pageContext());
    } catch (const std::exception& error) {
        // The library throws on some style sheets it cannot read (a media query it cannot split, say);
        // what it had built goes with the exception.
        return Error { HtmlPageCheck::ERROR_PAGE_UNREADABLE, std::string("the page cannot be read: ") + error.what() };
    }
    if (page->m_container->measuredPastLimit())
        return Error { HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX, "the page has too many different words" };
    page->m_container->limitMeasuring(std::nullopt);
    // Building the tree is linear; laying it out is not for tables inside tables.
    auto work = layoutWorkOf(page->m_document->root(), limits.laidOutBoxes);
    if (work.tableNesting > limits.tableNesting || work.boxes > limits.laidOutBoxes)
        return Error { HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX, "the page has too many tables inside tables" };
    return page;
}

PageDocument::PageDocument(std::unique_ptr<PageContainer> container, const PageLimits& limits)
    : m_container(std::move(container))
    , m_limits(limits)
{
}

// The document goes first: it hands its fonts back to the container as it goes.
PageDocument::~PageDocument()
{
    m_document.reset();
}

Size PageDocument::layout(Size viewport)
{
    m_viewport = viewport;
    m_container->setViewport(viewport);
    int width = std::clamp(static_cast<int>(viewport.width), 1, m_limits.maximumExtent);
    m_document->render(width);
    m_size = { std::clamp(static_cast<double>(m_document->width()), viewport.width,
                   static_cast<double>(m_limits.maximumExtent)),
        std::clamp(static_cast<double>(m_document->height()), 0.0, static_cast<double>(m_limits.maximumExtent)) };
    return m_size;
}

void PageDocument::draw(DrawingContext& context, Rect visible) const
{
    auto clip = positionOf(visible);
    m_container->setDrawing(&context);
    m_document->draw(0, 0, 0, &clip);
    m_container->setDrawing(nullptr);
}

std::optional<std::string> PageDocument::linkAt(Point point)
{
    int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    litehtml::position::vector redraw;
    (void)m_container->takeClickedLink();
    m_document->on_lbutton_down(x, y, x, y, redraw);
    m_document->on_lbutton_up(x, y, x, y, redraw);
    m_document->on_mouse_leave(redraw);
    return m_container->takeClickedLink();
}

Color PageDocument::canvasColor() const
{
    auto root = m_document->root();
    for (const auto& element : { root, root ? root->select_one("body") : nullptr }) {
        const auto* background = element ? element->get_background(true) : nullptr;
        if (background && background->m_color.alpha > 0) {
            const auto& color = background->m_color;
            return Color::rgb255(color.red, color.green, color.blue, color.alpha / 255.0);
        }
    }
    return Color::whiteColor();
}

const std::string& PageDocument::title() const
{
    return m_container->title();
}
const std::vector<std::string>& PageDocument::imageAddresses() const
{
    return m_container->imageAddresses();
}

std::map<std::string, Size> PageDocument::drawnPictureSizes() const
{
    std::map<std::string, Size> bySource, byAddress;
    collectDrawnPictures(m_document->root(), bySource);
    for (const auto& [source, size] : bySource) {
        auto& kept = byAddress[m_container->resolve(source)];
        kept = { std::max(kept.width, size.width), std::max(kept.height, size.height) };
    }
    return byAddress;
}

void PageDocument::setImage(const std::string& address, std::shared_ptr<const Image> image)
{
    m_container->setImage(address, std::move(image));
}

std::shared_ptr<const Image> PageDocument::image(const std::string& address) const
{
    return m_container->image(address);
}

} // namespace kit::ui
