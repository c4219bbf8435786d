/*
 * Shows the square's menu and opens the screen behind a tapped row. What a row displays comes from
 * the bundle's square list, but where it leads comes from kRowScreens, and only the row index
 * links the two. Reordering the list without the table would therefore open the wrong screens.
 * Screens are made by name through the ScreenRegistry, so their classes are not included here.
 */
#include "Square/SquareViewController.h"

#include "Handoff/ScreenRegistry.h"
#include "Square/SquareCellView.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cmath>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kSquareCellId = "SquareCell";

struct RowScreen {
    const char* screen;
    bool hidesBottomBar;
    const char* titleKey; // Set on the screen when given.
};

// By row index, whatever the list's rows say.
const RowScreen kRowScreens[] = {
    { "MapViewController", true, nullptr },
    { "MeetViewController", true, nullptr },
    { "WhoLookMeViewController_iPhone", false, nullptr },
    { "CupidArrowViewController", true, "square_qlove_title" },
    { "SquareShakeViewController", false, nullptr },
    { "ImpressViewController", false, nullptr },
    { "NearViewController", false, nullptr },
    { "IntimateViewController", false, nullptr },
};

// Returns an array in every case. If the file can't be read or holds something else, the array is
// empty and the table simply shows no rows.
kit::Value readSquareList()
{
    auto path = kit::Bundle::main().pathForResource("square", "plist");
    auto list = path ? kit::Archive::read(*path) : std::nullopt;
    if (!list || !list->is_array()) {
        kit::log::warning("square: the bundle's square list is missing or not a list");
        return kit::Value::array();
    }
    return *list;
}

} // namespace

std::shared_ptr<SquareViewController> SquareViewController::create()
{
    return std::make_shared<SquareViewController>();
}

SquareViewController::SquareViewController()
{
    setTitle(kit::localized("square_title"));
}

void SquareViewController::loadView()
{
    ViewController::loadView();
    m_tableView = TableView::create(view()->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<SquareViewController>()));
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<SquareViewController>()));
    m_tableView->setBackgroundColor(
        kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background.png")));
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_tableView);
}

void SquareViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Read only while the list is empty, so a further load of the view reuses it, and a failed
    // read gets another try.
    if (m_squareList.empty())
        m_squareList = readSquareList();
}

void SquareViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (kit::ui::isVersion7OrLater() && navigationController())
        navigationController()->navigationBar()->setTranslucent(true);
}

bool SquareViewController::shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation)
{
    return orientation == kit::ui::InterfaceOrientation::Portrait;
}

int SquareViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_squareList.size());
}

double SquareViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kRowHeight;
}

std::shared_ptr<TableViewCell> SquareViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    // A reused cell already has its SquareCellView, so views are added only to new cells;
    // otherwise they would pile up as the table scrolls.
    auto cell = tableView.dequeueReusableCell<TableViewCell>(kSquareCellId);
    if (!cell) {
        cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, kSquareCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::Gray);
        auto rowView = SquareCellView::create({ 0, 0, view()->bounds().width(), kRowHeight });
        rowView->setTag(kCellViewTag);
        cell->contentView()->addSubview(rowView);
    }
    // Runs for new and reused cells alike. The tag finds the row view again, and its content is
    // replaced because a reused cell still shows another row.
    if (auto rowView = std::dynamic_pointer_cast<SquareCellView>(cell->contentView()->viewWithTag(kCellViewTag)))
        rowView->setSquareDicInfo(m_squareList.at(size_t(indexPath.row)));
    return cell;
}

void SquareViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    // Done before the returns below, so the row doesn't stay highlighted when no screen opens.
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The bundle's list may be longer than the table, whose eight entries cover rows 0 to 7. Row 4
    // opens the shake screen, while a tap on a row 8 does nothing.
    if (indexPath.row < 0 || size_t(indexPath.row) >= std::size(kRowScreens))
        return;
    const RowScreen& row = kRowScreens[indexPath.row];
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest(row.screen));
    if (!screen)
        return; // The registry has told why.
    auto navigation = navigationController();
    // Without a navigation controller the screen just made is dropped again when this returns.
    if (!navigation) {
        kit::log::notice(std::string("square: ") + row.screen + " has no navigation to go on");
        return;
    }
    // Replaces whatever title the screen gave itself when it was created. Only row 3 has a key;
    // the others keep their own title.
    if (row.titleKey)
        screen->setTitle(kit::localized(row.titleKey));
    // The title and the bar setting have to come before the push, because std::move gives the
    // screen away there and leaves this pointer unusable.
    screen->setHidesBottomBarWhenPushed(row.hidesBottomBar);
    navigation->pushViewController(std::move(screen), true);
}

} // namespace zelmora
