/*
 * Lays out a fixed JSON list of entries as a two-column table of tiles under a banner, and pushes
 * the screen named by the tapped tile or banner page. A tile's place in the list is worked out
 * from its row and column when it is filled, and worked out again from its tag and stored index
 * path when it is tapped, so the two sums must agree. Appearing reloads the table, which puts the
 * pictures back through the same filling path, and disappearing strips them. Both kinds of tap end
 * in one push routine.
 */
#include "Square/SquareFreeViewController.h"

#include "Custom/CategoryButton.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/ScreenRegistry.h"
#include "Square/CircleScrollView.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kGridCellId = "SquareFreeCellIndentifer";
constexpr double kGridTop = 10;
constexpr double kTileBorderWidth = 2;
constexpr double kSquareFreeBadgeWidth = 50;
constexpr double kSquareFreeBadgeHeight = 43;
constexpr int kTilesPerRow = 2;

} // namespace

std::shared_ptr<SquareFreeViewController> SquareFreeViewController::create()
{
    return std::make_shared<SquareFreeViewController>();
}

// The scale is taken once, from the main screen's width: 320 gives 1, and 375 gives about 1.17,
// which makes a 141-wide tile about 165 wide.
SquareFreeViewController::SquareFreeViewController()
    : m_scale(kit::ui::Screen::mainScreen().bounds().width() / 320)
{
    setTitle(kit::localized("tabbar_title_square"));
    setAdTag(kSquareAdTag);
}

SquareFreeViewController::~SquareFreeViewController() = default;

// The order here is the order on screen: entries 0 and 1 fill the first row, 2 and 3 the second.
// Each "class" is handed to the screen registry as it stands, so a misspelt one leaves its tile
// without a screen to open.
kit::Value SquareFreeViewController::getDataSource()
{
    return kit::Value::parse(R"([
        {"class":"CupidArrowViewController","title":"square_qlove_title","image":"square_cupid_icon","hidesBottomBarWhenPushed":"1"},
        {"class":"MapViewController","title":"square_map_title","image":"square_map_icon","hidesBottomBarWhenPushed":"1"},
        {"class":"NearViewController","title":"square_near_person","image":"square_near_icon","hidesBottomBarWhenPushed":"0"},
        {"class":"IntimateViewController","title":"square_intimate_title","image":"square_intimate_icon","hidesBottomBarWhenPushed":"0"},
        {"class":"TogetherSearchViewController","title":"square_together_titile","image":"square_together_icon","hidesBottomBarWhenPushed":"0","ShowNew":"1"},
        {"class":"MeetViewController","title":"more_meet","image":"square_meet_icon","hidesBottomBarWhenPushed":"1"},
        {"class":"FindFateController","title":"more_findfate","image":"square_findfate_icon","hidesBottomBarWhenPushed":"1"},
        {"class":"SquareShakeViewController","title":"square_shake_title","image":"square_shake_icon","hidesBottomBarWhenPushed":"0"}
    ])");
}

void SquareFreeViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    layOutBelowTheBars();
    const double width = view()->bounds().width();
    const double bannerHeight = width / 320 * kBannerHeight;
    m_circleScrollView = CircleScrollView::create({ 0, 0, width, bannerHeight });
    m_circleScrollView->setCircleScrollDelegate(
        std::static_pointer_cast<CircleScrollViewDelegate>(sharedSelf<SquareFreeViewController>()));
    view()->addSubview(m_circleScrollView);

    // The banner's height and the gap are taken off the table's height as well as added to its
    // top, so the table ends at the view's bottom edge. At a width of 320 it starts at 107.
    m_squareTable =
        TableView::create({ 0, bannerHeight + kGridTop, width, view()->bounds().height() - bannerHeight - kGridTop },
            kit::ui::TableViewStyle::Plain);
    m_squareTable->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleHeight);
    m_squareTable->setBackgroundColor(kit::ui::Color::clear());
    m_squareTable->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_squareTable->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<SquareFreeViewController>()));
    m_squareTable->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<SquareFreeViewController>()));
    view()->addSubview(m_squareTable);
    // Setting the entries after the data source is enough, because viewWillAppear reloads the
    // table once they are here.
    m_controllersArray = getDataSource();
}

void SquareFreeViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    showPictures(true);
}

// Pictures are dropped after the screen has gone, not in a "will" step, so they stay visible
// during the outgoing transition.
void SquareFreeViewController::viewDidDisappear(bool animated)
{
    ATViewController::viewDidDisappear(animated);
    showPictures(false);
}

// Needs the banner and table that viewDidLoad builds, as neither is checked here.
void SquareFreeViewController::showPictures(bool shown)
{
    view()->setBackgroundColor(shown
            ? kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background"))
            : kit::ui::Color::clear());
    m_circleScrollView->showSlides(shown);
    if (shown)
        return m_squareTable->reloadData(); // Fills each tile again.
    // Only the tile backgrounds are cleared; titles, tags and index paths stay, and fillTile sets
    // the backgrounds again on the next reload.
    for (const auto& cell : m_squareTable->visibleCells()) {
        for (int i = 0; i < kTilesPerRow; ++i) {
            if (auto tile = std::dynamic_pointer_cast<CategoryButton>(cell->contentView()->viewWithTag(kTileTag + i)))
                tile->setBackgroundImage(nullptr);
        }
    }
}

void SquareFreeViewController::viewDidAppear(bool animated)
{
    // The navigation bar is shared with the screens pushed on it, so its translucency is set at
    // every appearance and not once at load.
    ATViewController::viewDidAppear(animated);
    if (kit::ui::isVersion7OrLater() && navigationController())
        navigationController()->navigationBar()->setTranslucent(true);
}

// The grid

int SquareFreeViewController::numberOfSectionsInTableView(TableView&)
{
    return 1;
}

int SquareFreeViewController::numberOfRowsInSection(TableView&, int)
{
    // Rounds up so that an odd last entry still gets a row: 8 entries make 4 rows, 9 would make 5.
    return int((entryCount() + kTilesPerRow - 1) / kTilesPerRow);
}

double SquareFreeViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    // Unscaled, the 109 holds the 10 above a tile, its 96 of height and 3 below.
    return kRowHeight * m_scale;
}

std::shared_ptr<TableViewCell> SquareFreeViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    // A reused row brings its tiles along, found by tag, so everything that differs between rows
    // has to be set again in the loop below.
    auto cell = tableView.dequeueReusableCell<TableViewCell>(kGridCellId);
    if (!cell)
        cell = newGridRow(kGridCellId);
    for (int i = 0; i < kTilesPerRow; ++i) {
        auto tile = std::dynamic_pointer_cast<CategoryButton>(cell->contentView()->viewWithTag(kTileTag + i));
        if (!tile)
            continue;
        const size_t entry = size_t(kTilesPerRow * indexPath.row + i);
        // Set both ways, since a reused row may come with a hidden tile. With 9 entries, the
        // second tile of row 4 would be entry 9 and stay hidden.
        tile->setHidden(entry >= entryCount());
        if (entry < entryCount())
            fillTile(*tile, entry, indexPath);
    }
    return cell;
}

std::shared_ptr<TableViewCell> SquareFreeViewController::newGridRow(const char* reuseIdentifier)
{
    auto cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(kit::ui::Color::clear());
    const double width = view()->bounds().width();
    // The width left over is split into three equal gaps, at both edges and between the tiles. At
    // 320 that is (320 - 282) / 3, about 12.7, putting the tiles at about 12.7 and 166.3.
    const double gap = (width - kTilesPerRow * kTileWidth * m_scale) / 3;
    for (int i = 0; i < kTilesPerRow; ++i) {
        auto tile = CategoryButton::create({ (i + 1) * gap + i * kTileWidth * m_scale, kTileTop * m_scale,
            kTileWidth * m_scale, kTileHeight * m_scale });
        // The tag carries the column, 100 or 101; cellForRowAtIndexPath, showPictures and
        // cellBtnDown all rely on it.
        tile->setTag(kTileTag + i);
        tile->layer().setBorderColor(kit::ui::Color::whiteColor());
        tile->layer().setBorderWidth(kTileBorderWidth);
        // Keeps two tiles from being pressed at the same time.
        tile->setExclusiveTouch(true);
        // The screen owns the table and through it the tiles, so a strong capture here would form
        // a cycle and keep the screen alive.
        tile->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<SquareFreeViewController>()](kit::ui::Control& sender) {
                auto self = weak.lock();
                if (auto tapped = dynamic_cast<CategoryButton*>(&sender); self && tapped)
                    self->cellBtnDown(*tapped);
            });
        // Each tile gets a badge when it is built, and fillTile shows or hides it per entry, so a
        // row can be reused for any entries.
        auto badge = kit::ui::ImageView::create(kit::ui::Image::imageNamed("square_new"));
        badge->setFrame({ 2, 2, kSquareFreeBadgeWidth * m_scale, kSquareFreeBadgeHeight * m_scale });
        badge->setTag(kBadgeTag);
        tile->addSubview(badge);
        cell->contentView()->addSubview(tile);
    }
    return cell;
}

// The entry must be below entryCount(), which the caller checks first.
void SquareFreeViewController::fillTile(CategoryButton& tile, size_t entry, IndexPath indexPath)
{
    const kit::Value& item = m_controllersArray.at(entry);
    tile.nameLable()->setText(kit::localized(getStringValueForKey(item, "title", "")));
    tile.setBackgroundImage(kit::ui::Image::imageNamed(getWholeStringValueForKey(item, "image", "")));
    // The key's presence alone decides: an entry with "ShowNew":"0" would show the badge too.
    if (auto badge = tile.viewWithTag(kBadgeTag))
        badge->setHidden(!item.contains("ShowNew"));
    // Must be renewed on each fill, or a tap on a reused tile would open the feature of its former
    // row.
    tile.indexPath = indexPath;
}

// Opening a feature

void SquareFreeViewController::cellBtnDown(CategoryButton& tile)
{
    auto navigation = navigationController();
    // The hub itself counts as one. A quick second tap finds two controllers and stops here, so a
    // feature isn't pushed twice.
    if (navigation && navigation->viewControllers().size() > 1)
        return; // A feature is already on top, or on its way in.
    // Reverses the sum in cellForRowAtIndexPath: tag 101 in row 2 gives 101 - 100 + 2 * 2 = 5, the
    // MeetViewController entry. The sum is signed so that a tag below 100 can show up as a
    // negative index and be refused before the cast to size_t.
    const long index = long(tile.tag()) - kTileTag + kTilesPerRow * long(tile.indexPath.row);
    if (index < 0 || size_t(index) >= entryCount())
        return;
    const kit::Value& item = m_controllersArray.at(size_t(index));
    pushFeature(getWholeStringValueForKey(item, "class", ""),
        getIntValueForKey(item, "hidesBottomBarWhenPushed", 0) != 0);
}

void SquareFreeViewController::circleScrollViewSelectedAtIndex(int page)
{
    // Page numbers follow the banner's slides; a page other than 0 or 1 does nothing. The event
    // for page 0 is sent before the push, so it counts the tap even if no screen opens.
    if (page == 0) {
        statTrackerEvent(std::string(kFacePageLabel));
        pushFeature("AppearanceViewController", false);
    } else if (page == 1) {
        pushFeature("BroadcastViewController", true);
    }
}

void SquareFreeViewController::pushFeature(const std::string& screen, bool hidesBottomBar)
{
    auto navigation = navigationController();
    // The screen is made before the navigation is tested, so an unknown name ends here and the
    // notice below is kept for a screen that exists but has nowhere to go.
    auto feature = ScreenRegistry::shared().makeScreen(ScreenRequest(screen));
    if (!feature)
        return; // The registry has told why.
    if (!navigation) {
        kit::log::notice("square: " + screen + " has no navigation to go on");
        return;
    }
    // Has to be set before the push, which is when the navigation acts on it.
    feature->setHidesBottomBarWhenPushed(hidesBottomBar);
    navigation->pushViewController(std::move(feature), true);
}

} // namespace zelmora
