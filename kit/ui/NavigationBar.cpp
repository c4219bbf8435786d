/*
 * Shows the top item of a stack of navigation items and lets the back button leave it. The setters
 * that affect layout only store their value and ask for a new layout; layoutSubviews then does the
 * visible work. It sets the backgrounds first, then the left views, then the right ones, and fits
 * the title into the room between the two edges those steps return. Changes to the item list go
 * through setItems, which also keeps each item's owner up to date. A tap on the back button asks
 * the delegate before the bar pops anything itself.
 */
#include "kit/ui/NavigationBar.h"

#include "kit/media/ImageContext.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/BarButtonAppearance.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit::ui {

namespace {

// Kept free at both ends of the bar and after each placed view.
constexpr double edgeMargin = 5;
constexpr double backItemHeight = 30;
constexpr double backItemPadding = 10;
constexpr double minimumBackItemWidth = 44;
constexpr double backChevronGap = 6;

// The chevron a back button without a picture of its own shows before its title.
std::shared_ptr<Image> backChevron(const Color& color)
{
    // The points lie 1.5 inside the top, bottom and right edges because a 2.5 wide line reaches
    // 1.25 to either side of its path. The tip sits at 10.5, half of the height 21.
    Size size { 12, 21 };
    DrawingContext drawing({ {}, size });
    Path chevron;
    chevron.moveTo({ 10.5, 1.5 });
    chevron.lineTo({ 1.5, 10.5 });
    chevron.lineTo({ 10.5, 19.5 });
    drawing.setStrokeColor(color);
    drawing.setLineWidth(2.5);
    drawing.strokePath(chevron);
    ImageContext context(size, false, Screen::mainScreen().scale());
    drawing.replay(context);
    return context.takeImage();
}

double linear(double component)
{
    return component <= 0.04045 ? component / 12.92 : std::pow((component + 0.055) / 1.055, 2.4);
}

// Whether black text stands out from the colour more than white text does (by their contrast ratios).
bool isLight(const Color& color)
{
    double luminance = 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
    // The left side is the contrast with black, the right side the contrast with white; they meet
    // at a luminance of about 0.18. White at 0.97 gives roughly 20 against 1, so black text wins;
    // white at 0.1 gives 1.2 against 17.5, so white text does.
    return (luminance + 0.05) / 0.05 > 1.05 / (luminance + 0.05);
}

} // namespace

Color barBackdropColor(BarStyle style, const std::optional<Color>& tint)
{
    // A fully clear tint counts as no tint. A half-transparent one is made opaque, so the backdrop
    // hides what lies behind it.
    if (tint && !tint->isClear())
        return tint->withAlphaComponent(1);
    if (style != BarStyle::Default)
        return Color::white(0.1);
    return foundationVersionNumber() > FoundationVersionNumber6_1 ? Color::white(0.97) : Color::rgb255(110, 132, 162);
}

std::shared_ptr<NavigationBar> NavigationBar::create(Rect frame)
{
    return std::make_shared<NavigationBar>(frame);
}

NavigationBar::NavigationBar(Rect frame)
    : View(frame)
    , m_translucent(foundationVersionNumber() > FoundationVersionNumber6_1)
{
    setAutoresizingMask(AutoresizingMask::FlexibleWidth);
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool)
{
    // Old owners are cleared before new ones are set: an item in both lists would otherwise end up
    // without an owner.
    for (auto& item : m_items)
        item->setOwner({});
    m_items = std::move(items);
    for (auto& item : m_items)
        item->setOwner(weakSelf<View>());
    setNeedsLayout();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated)
{
    if (!item)
        return;
    // Works on a copy, because setItems still needs the old list in m_items to release its owners.
    auto items = m_items;
    items.push_back(std::move(item));
    setItems(std::move(items), animated);
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool animated)
{
    if (m_items.empty())
        return nullptr;
    // The popped item stays in m_items until setItems runs, which is how it loses its owner.
    // Taking it straight out of m_items would leave it pointing at this bar.
    auto items = m_items;
    auto popped = items.back();
    items.pop_back();
    setItems(std::move(items), animated);
    return popped;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const
{
    return m_items.empty() ? nullptr : m_items.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const
{
    // The item just below the top: with A, B and C on the bar this is B.
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics)
{
    // A null image is stored like any other, and the lookup then gives null just as for metrics
    // that were never set, so passing null takes a picture away.
    m_backgroundImages[metrics] = std::move(image);
    setNeedsLayout();
}

std::shared_ptr<Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const
{
    auto found = m_backgroundImages.find(metrics);
    return found == m_backgroundImages.end() ? nullptr : found->second;
}

void NavigationBar::setTitleTextAttributes(TextAttributes attributes)
{
    m_titleAttributes = std::move(attributes);
    setNeedsLayout();
}

void NavigationBar::setStatusBarBackdrop(double height)
{
    // The navigation controller passes the height at each of its layouts; an unchanged value must
    // not ask for another one here.
    if (height == m_statusBarBackdropHeight)
        return;
    m_statusBarBackdropHeight = height;
    setNeedsLayout();
}

// What shows above the bar is what the bar shows: its picture, or its backdrop colour.
void NavigationBar::layoutStatusBarBackdrop()
{
    // The view is hidden rather than removed, so a later positive height can use it again.
    if (m_statusBarBackdropHeight <= 0) {
        if (m_statusBarBackdrop)
            m_statusBarBackdrop->setHidden(true);
        return;
    }
    if (!m_statusBarBackdrop) {
        m_statusBarBackdrop = ImageView::create();
        insertSubview(m_statusBarBackdrop, 0);
    }
    auto picture = backgroundImageForBarMetrics(BarMetrics::Default);
    m_statusBarBackdrop->setImage(picture);
    m_statusBarBackdrop->setBackgroundColor(picture ? Color::clear() : backdropColor());
    // The negative origin puts it above the bar's own top edge: a height of 20 covers -20 to 0 in
    // the bar's coordinates.
    m_statusBarBackdrop->setFrame({ 0, -m_statusBarBackdropHeight, bounds().width(), m_statusBarBackdropHeight });
    m_statusBarBackdrop->setHidden(false);
}

bool NavigationBar::isInternalSubview(const View& view) const
{
    // Before the backdrop is made the pointer is null, which matches no view.
    return &view == m_statusBarBackdrop.get();
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    setNeedsLayout();
}

void NavigationBar::setTintColor(Color color)
{
    m_tintColor = std::move(color);
    setNeedsLayout();
}

Color NavigationBar::itemTitleColor() const
{
    // A background picture for bar buttons calls for white captions on version 7 too, whatever the
    // tint.
    if (!isVersion7OrLater() || BarButtonAppearance::backgroundImage())
        return Color::whiteColor();
    return m_tintColor.value_or(Color::systemTintColor());
}

// The button made for an item takes the bar's caption colour; a custom view keeps its own colours.
std::shared_ptr<View> NavigationBar::tintedViewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    auto view = m_itemViews.viewForItem(item);
    // A custom view may itself be a Button, so the cast alone can't tell the two apart.
    if (auto button = std::dynamic_pointer_cast<Button>(view); button && !item->customView())
        button->setTitleColor(itemTitleColor());
    return view;
}

void NavigationBar::setBarTintColor(Color color)
{
    m_barTintColor = std::move(color);
    setNeedsLayout();
}

Font NavigationBar::titleFont() const
{
    // Both titleWidth and the title label use this font, so the width reserved while placing the
    // left side matches the label shown later.
    return m_titleAttributes.font.value_or(Font::boldSystemFont(17));
}

Color NavigationBar::titleColor() const
{
    if (m_titleAttributes.textColor)
        return *m_titleAttributes.textColor;
    return isLight(backdropColor()) ? Color::black() : Color::whiteColor();
}

std::shared_ptr<View> NavigationBar::viewForItem(const BarButtonItem& item) const
{
    auto view = m_itemViews.existingView(item);
    // A view made for the item may not be in the bar, or may have moved to another parent, so
    // having one is not enough to report it as shown.
    return view && view->superview().get() == this ? view : nullptr;
}

bool NavigationBar::showsBackButton() const
{
    auto top = topItem();
    // There must be an item to go back to. A left item on the top item takes the button's place
    // unless it is marked as a supplement.
    if (!backItem() || !top || top->hidesBackButton())
        return false;
    return !top->leftBarButtonItem() || top->leftItemsSupplementBackButton();
}

void NavigationBar::backButtonTapped()
{
    auto top = topItem();
    if (!top)
        return;
    // The delegate may let go of the bar while it handles the pop; this reference keeps the bar
    // alive until the method returns. The local top does the same for the item, which didPopItem
    // still needs.
    auto keepAlive = sharedSelf<NavigationBar>();
    if (auto delegate = m_delegate.lock()) {
        if (!delegate->shouldPopItem(*this, *top))
            return;
    }
    popNavigationItemAnimated(true);
    // Locked anew, since the delegate may have been replaced or destroyed since the first
    // question.
    if (auto delegate = m_delegate.lock())
        delegate->didPopItem(*this, *top);
}

void NavigationBar::clearItemViews()
{
    for (auto& placed : m_placed) {
        // A placed view may have been moved to another parent in the meantime, and then it is no
        // longer this bar's to remove.
        if (placed->superview().get() == this)
            placed->removeFromSuperview();
    }
    m_placed.clear();
    m_itemViews.prune();
    m_backButton.reset();
    m_titleLabel.reset();
    m_shownTitleView.reset();
}

void NavigationBar::layoutSubviews()
{
    auto background = backgroundImageForBarMetrics(BarMetrics::Default);
    // Made for the first picture and then kept; without a picture it is only hidden.
    if (background && !m_backgroundView) {
        m_backgroundView = ImageView::create();
        insertSubview(m_backgroundView, 0);
    }
    if (m_backgroundView) {
        std::static_pointer_cast<ImageView>(m_backgroundView)->setImage(background);
        m_backgroundView->setFrame(bounds());
        m_backgroundView->setHidden(!background);
    }
    layoutStatusBarBackdrop();
    // Views placed again stay subviews throughout: taking one off would end the editing of a
    // search field in the title. Only those no longer placed are taken off, after the placing.
    auto previous = std::exchange(m_placed, {});
    // m_placed is empty by now, so this takes no view off; it only resets what the last layout
    // recorded.
    clearItemViews();
    if (topItem()) {
        double left = placeLeft();
        double right = placeRight();
        placeTitle(left, right);
    }
    // The back button and the title label are made anew at each layout, so their old views go
    // here, while a reused title view or item view is found in m_placed and stays.
    for (const auto& view : previous) {
        if (view->superview().get() == this && std::find(m_placed.begin(), m_placed.end(), view) == m_placed.end())
            view->removeFromSuperview();
    }
}

double NavigationBar::placeLeft()
{
    // Returns the left limit for the title, margin included: a single view 44 wide gives 5 + 44 +
    // 5 = 54, and no views at all give 5.
    auto top = topItem();
    double x = edgeMargin;
    auto place = [&](const std::shared_ptr<View>& view) {
        Rect f = view->frame();
        // The view keeps its own size and is centred vertically: a height of 30 in a bar of 44
        // starts at 7.
        view->setFrame({ x, (bounds().height() - f.height()) / 2, f.width(), f.height() });
        addSubview(view);
        m_placed.push_back(view);
        x += f.width() + edgeMargin;
    };
    if (showsBackButton()) {
        auto back = backItem();
        // The wording comes from the item below, whose back item, if set, goes before its title.
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        m_backButton = Button::buttonWithType(ButtonType::Custom);
        m_backButton->setTitle(title.empty() ? "Back" : title);
        if (auto background = BarButtonAppearance::backButtonBackgroundImage()) {
            m_backButton->setBackgroundImage(background);
        } else {
            Color color = itemTitleColor();
            m_backButton->setTitleColor(color);
            m_backButton->setImage(backChevron(color));
            m_backButton->setTitleEdgeInsets({ 0, backChevronGap, 0, 0 });
            m_backButton->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
        }
        // The bar owns the button, so a strong reference in the handler would keep both alive for
        // good.
        m_backButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<NavigationBar>()] {
            if (auto self = weak.lock())
                self->backButtonTapped();
        });
        // Reads the button's current title, so it has to be called again after each change of
        // title.
        auto fittingWidth = [this] {
            return std::max(minimumBackItemWidth, m_backButton->sizeThatFits({}).width + backItemPadding);
        };
        double width = fittingWidth();
        if (!BarButtonAppearance::backButtonBackgroundImage()) {
            // Version 7 keeps the title in the middle of the bar: a back title that would push it
            // aside reads "Back" instead, and where even that is too long the chevron shows alone.
            const double titleLeft = (bounds().width() - titleWidth()) / 2;
            // The width is tested before each shortening, and the empty title is taken without a
            // test. In a bar of 320 with a title of 120, titleLeft is 100: a back button 90 wide
            // just fits (5 + 90 + 5), one of 91 becomes "Back".
            for (const char* shorter : { "Back", "" }) {
                if (x + width + edgeMargin <= titleLeft)
                    break;
                m_backButton->setTitle(shorter);
                width = fittingWidth();
            }
        }
        m_backButton->setFrame({ 0, 0, width, backItemHeight });
        place(m_backButton);
    }
    for (auto& item : top->leftBarButtonItems()) {
        // A space only moves the position; it adds no view and no margin.
        if (!item->isSpace())
            place(tintedViewForItem(item));
        else
            x += item->width();
    }
    return x;
}

double NavigationBar::titleWidth() const
{
    // Measured from the item because the title label doesn't exist yet while the left side is
    // being placed.
    auto top = topItem();
    if (auto view = top->titleView())
        return view->frame().width();
    return TextMeasurer::widthOfText(top->title(), titleFont());
}

double NavigationBar::placeRight()
{
    // Works inwards from the right end, so the first item is the outermost. In a bar of 320, views
    // of 40 and 30 start at 275 and 240, and the title's right limit becomes 235.
    double x = bounds().width() - edgeMargin;
    for (auto& item : topItem()->rightBarButtonItems()) {
        if (item->isSpace()) {
            x -= item->width();
            continue;
        }
        auto view = tintedViewForItem(item);
        Rect f = view->frame();
        x -= f.width();
        view->setFrame({ x, (bounds().height() - f.height()) / 2, f.width(), f.height() });
        addSubview(view);
        m_placed.push_back(view);
        x -= edgeMargin;
    }
    return x;
}

void NavigationBar::placeTitle(double left, double right)
{
    auto top = topItem();
    std::shared_ptr<View> title = top->titleView();
    if (!title) {
        m_titleLabel = Label::create();
        m_titleLabel->setText(top->title());
        m_titleLabel->setFont(titleFont());
        m_titleLabel->setTextColor(titleColor());
        m_titleLabel->setTextAlignment(TextAlignment::Center);
        // The label is offered only the room between the two sides, not the whole bar.
        Size fitting = m_titleLabel->sizeThatFits({ right - left, bounds().height() });
        m_titleLabel->setFrame({ 0, 0, fitting.width, fitting.height });
        title = m_titleLabel;
    }
    m_shownTitleView = title;
    Rect f = title->frame();
    // Where the sides meet or overlap the width becomes 0, and the inner max below keeps the
    // clamp's upper bound from falling under its lower one. With a bar of 320, left 100, right 310
    // and a width of 150, the centred position 85 moves to 100.
    double width = std::min(f.width(), std::max(0.0, right - left));
    // Centred in the bar, pushed aside by items that reach into the middle.
    double x = std::clamp((bounds().width() - width) / 2, left, std::max(left, right - width));
    title->setFrame({ x, (bounds().height() - f.height()) / 2, width, f.height() });
    addSubview(title);
    m_placed.push_back(title);
}

std::vector<std::string> NavigationBar::debugAttributes() const
{
    auto words = View::debugAttributes();
    if (m_barStyle != BarStyle::Default)
        words.push_back(m_barStyle == BarStyle::Black ? "black" : "black-translucent");
    return words;
}

} // namespace kit::ui
