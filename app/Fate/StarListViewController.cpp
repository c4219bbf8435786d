/*
 * Loads a sectioned list of star names, shows it in a table and lays a second, temporary table
 * over it while the search field is in use. viewDidLoad builds the views and then queues the
 * request; its reply fills m_starKeys and m_starNames, and both the list and the search read the
 * names. Focusing the search field creates the result table and its controller, keyboard
 * notifications size that table, typing refills it, and removeSearchView takes it down. Choosing a
 * name in either table ends in openStar, which pushes the star-face screen.
 */
#include "Fate/StarListViewController.h"

#include "Common/AppColors.h"
#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Fate/FateBars.h"
#include "Fate/StarFaceViewController.h"
#include "Fate/StarSearchController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/graphics/GeometryValue.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kNavigationBarHeight = 44;
constexpr double kSearchTableTop7 = 82;

} // namespace

// viewDidLoad hands out weakSelf(), so the screen has to be owned by a shared_ptr, as it is here.
std::shared_ptr<StarListViewController> StarListViewController::create()
{
    return std::make_shared<StarListViewController>();
}

StarListViewController::StarListViewController()
{
    setTitle(kit::localized("square_pick_star"));
}

StarListViewController::~StarListViewController()
{
    // Ends a list request still under way, since the screen would be gone when its reply came.
    actionQueue()->stopAllActions();
}

bool StarListViewController::isVersion7OrLater()
{
    return FateBars::isVersion7OrLater();
}

void StarListViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // From this version on a view may extend under the bars; turning that off keeps y = 0, where
    // the search bar sits, below the navigation bar.
    if (isVersion7OrLater())
        setEdgesForExtendedLayout(RectEdge::None);
    const Rect bounds = view()->bounds();
    m_starListTable = TableView::create({ 0, kSearchBarHeight, bounds.width(), bounds.height() - kSearchBarHeight });
    m_starListTable->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_starListTable->setDataSource(weakSelf<StarListViewController>());
    m_starListTable->setDelegate(weakSelf<StarListViewController>());
    view()->addSubview(m_starListTable);
    layoutSearchBar();
    m_noContentView = EmptyContentView::initWithFrame(bounds);
    m_noContentView->image()->setImage(Image::imageNamed("coffee.png"));
    m_noContentView->setHidden(true);
    view()->addSubview(m_noContentView);
    observeKeyboard();
    showWaitingView(std::nullopt);
    (void)actionQueue()->addTAction(
        StarFaceRequests::superStarList(StarFaceRequester::current()).action(actionDelegate()));
}

void StarListViewController::layoutSearchBar()
{
    m_searchView = SearchBar::create({ 0, 0, view()->bounds().width(), kSearchBarHeight });
    m_searchView->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    if (auto background = Image::imageNamed("search_searchbarBg"))
        m_searchView->setBackgroundImage(background->stretchableImageWithLeftCapWidth(10, 22));
    m_searchView->setPlaceholder(kit::localized("search_defalt_starface_placeholder"));
    m_searchView->setDelegate(weakSelf<StarListViewController>());
    view()->addSubview(m_searchView);
}

void StarListViewController::observeKeyboard()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    // The handlers hold the screen weakly: the notification center outlives it, and a strong
    // capture would let the screen's own observers keep it alive.
    m_keyboardShown = center.addObserver(KeyboardWillShowNotification,
        [weak = weakSelf<StarListViewController>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->keyboardWasShown(note);
        });
    m_keyboardHidden = center.addObserver(KeyboardWillHideNotification,
        [weak = weakSelf<StarListViewController>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->keyboardWasHidden(note);
        });
}

// The list

void StarListViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog != StarFaceRequests::CATALOG_STAR_LIST)
        return;
    auto reply = StarListReply::read(value);
    if (reply.retcode != 1) {
        showFailedAlert(kit::localized("connect_loaded_err"));
        return freshViewWithConnectError(true);
    }
    // Entry i of the keys heads entry i of the names, so both are replaced together before the
    // table reloads.
    m_starKeys = std::move(reply.starKeys);
    m_starNames = std::move(reply.starNames);
    freshViewWithConnectError(false);
}

void StarListViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err); // Shows the error text.
    if (catalog == StarFaceRequests::CATALOG_STAR_LIST)
        freshViewWithConnectError(true);
}

// The placeholder depends on the names alone: sections without rows, or no sections at all, count
// as empty. connectError only chooses its text and picture, so a list that still has names stays
// visible after an error.
void StarListViewController::freshViewWithConnectError(bool connectError)
{
    m_starListTable->reloadData();
    bool empty = true;
    for (const auto& names : m_starNames)
        empty = empty && names.empty();
    m_noContentView->setHidden(!empty);
    if (!empty)
        return;
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "broadcast_result_null"));
    m_noContentView->image()->setImage(Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
}

int StarListViewController::numberOfRowsInSection(TableView&, int section)
{
    // The section count comes from the keys and the rows from the names, so a key without an entry
    // in the names gets 0 rows instead of an out-of-range read. The cell and selection methods use
    // this count as their bounds check too.
    return section >= 0 && size_t(section) < m_starNames.size() ? int(m_starNames[size_t(section)].size()) : 0;
}

std::shared_ptr<TableViewCell> StarListViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    static const std::string identifier = "starListCellIndentifier";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    std::shared_ptr<Label> name;
    if (!cell) {
        cell = TableViewCell::create(TableViewCellStyle::Default, identifier);
        name = Label::create({ 35, 13, 200, 14 });
        name->setFont(Font::systemFont(13));
        name->setTextColor(Color::rgb255(40, 40, 40));
        name->setBackgroundColor(Color::clear());
        name->setTag(1);
        cell->contentView()->addSubview(name);
    } else {
        // Relies on the label being the first subview of the content view. With another view in
        // front of it the cast would give null or the wrong label, and the reused cell would keep
        // its old name.
        name = std::dynamic_pointer_cast<Label>(cell->contentView()->subviews().front());
    }
    if (name && numberOfRowsInSection(tableView, indexPath.section) > indexPath.row)
        name->setText(m_starNames[size_t(indexPath.section)][size_t(indexPath.row)]);
    return cell;
}

std::shared_ptr<View> StarListViewController::viewForHeaderInSection(TableView& tableView, int section)
{
    auto header = View::create({ 0, 0, tableView.bounds().width(), kHeaderHeight });
    header->setBackgroundColor(Color::colorWithPatternImage(Image::imageNamed("detail_header_l")));
    auto key = Label::create({ 35, 6, 200, 13 });
    key->setFont(Font::boldSystemFont(11)); // What its 13 points hold.
    key->setBackgroundColor(Color::clear());
    key->setText(section >= 0 && size_t(section) < m_starKeys.size() ? m_starKeys[size_t(section)] : std::string());
    header->addSubview(key);
    return header;
}

void StarListViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (numberOfRowsInSection(tableView, indexPath.section) > indexPath.row)
        openStar(m_starNames[size_t(indexPath.section)][size_t(indexPath.row)]);
}

void StarListViewController::openStar(const std::string& name)
{
    auto starFace = StarFaceViewController::create();
    starFace->setStarName(name);
    if (auto navigation = navigationController())
        navigation->pushViewController(starFace, true);
}

// Searching

std::vector<std::string> StarListViewController::searchFromStarName(const std::string& text) const
{
    // A plain substring test: "an" finds "Dana" but not "Anna". A name listed under two keys is
    // found twice, and an empty text would match every name, which is why textDidChange stops
    // blanks before calling this.
    std::vector<std::string> found;
    for (const auto& names : m_starNames) {
        for (const auto& name : names) {
            if (name.find(text) != std::string::npos)
                found.push_back(name);
        }
    }
    return found;
}

bool StarListViewController::searchBarShouldBeginEditing(SearchBar& searchBar)
{
    searchBar.setShowsCancelButton(true, true);
    // Asked for only after the button has been switched on, and styled only if the bar returns
    // one.
    if (auto cancel = searchBar.cancelButton()) {
        cancel->setBackgroundImage(Image::imageNamed("search_barCancle"));
        cancel->setTitleColor(Color::black());
    }
    // The result table has to exist before the keyboard appears, because placeSearchTable does
    // nothing without it.
    loadSearchView();
    return true;
}

void StarListViewController::loadSearchView()
{
    // A search is already open; a second pass would stack another table and status strip over the
    // first.
    if (m_searchTableView)
        return;
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, true);
    if (isVersion7OrLater()) {
        m_stateBarView = View::create({ 0, 0, view()->bounds().width(), kStatusBarHeight });
        m_stateBarView->setBackgroundColor(AppColors::pink());
        view()->addSubview(m_stateBarView);
    }
    m_starListTable->setScrollEnabled(false);
    m_searchController = std::make_shared<StarSearchController>(
        [weak = weakSelf<StarListViewController>()](TableView& tableView, IndexPath indexPath) {
            if (auto self = weak.lock())
                self->searchTableViewDidSelectRowAtIndexPath(tableView, indexPath);
        });
    // One point high until the keyboard notification arrives and placeSearchTable gives it its
    // real frame.
    m_searchTableView = TableView::create({ 0, kSearchTableTop7, view()->bounds().width(), 1 });
    m_searchTableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto background = View::create(m_searchTableView->bounds());
    background->setBackgroundColor(Color::black());
    m_searchTableView->setBackgroundView(background);
    m_searchTableView->setAlpha(0.77);
    m_searchTableView->setDataSource(m_searchController);
    m_searchTableView->setDelegate(m_searchController);
    view()->addSubview(m_searchTableView);
}

void StarListViewController::textDidChange(SearchBar&, const std::string& searchText)
{
    const std::string text = kit::text::trim(searchText);
    if (text.empty() || !m_searchController)
        return; // Blanks keep the previous results.
    // The controller and the result table are created and reset together, so the check on the
    // controller above covers the table as well.
    m_searchController->setDataSource(searchFromStarName(text));
    m_searchTableView->reloadData();
}

void StarListViewController::keyboardWasShown(const kit::Notification& note)
{
    // The frame the keyboard will have once its animation ends. Without one the table is sized as
    // if there were no keyboard.
    const auto* end = kit::findValue(note.userInfo, KeyboardFrameEndUserInfoKey);
    placeSearchTable(end ? kit::ui::rectValue(*end).height() : 0);
}

void StarListViewController::keyboardWasHidden(const kit::Notification&)
{
    placeSearchTable(0);
}

void StarListViewController::placeSearchTable(double keyboardHeight)
{
    if (!m_searchTableView)
        return;
    const bool version7 = isVersion7OrLater();
    const double top = version7 ? kSearchTableTop7 : kSearchBarHeight;
    // With a view 568 high and a keyboard of 216, version 7 gives 568 - 62 - 216 - 20 = 270, so
    // the table runs from 82 to 352, which is 216 above the bottom. Earlier versions start at 62
    // and get 290, ending at 352 too. If nothing is left, the frame below still keeps a height of
    // 1.
    const double height = view()->bounds().height() - kSearchBarHeight - keyboardHeight
        - (version7 ? kStatusBarHeight : 0);
    m_searchTableView->setFrame({ 0, top, view()->bounds().width(), std::max(height, 1.0) });
}

void StarListViewController::searchTableViewDidSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (!m_searchController || indexPath.row < 0 || size_t(indexPath.row) >= m_searchController->dataSource().size())
        return;
    // removeSearchView resets m_searchController, which holds the callback this call came through;
    // the local copy keeps it alive until the method returns. openStar comes first because the
    // name is read from that same controller.
    auto keepAlive = m_searchController;
    openStar(m_searchController->dataSource()[size_t(indexPath.row)]);
    removeSearchView();
}

void StarListViewController::searchBarSearchButtonClicked(SearchBar& searchBar)
{
    endSearch(searchBar);
}

void StarListViewController::searchBarCancelButtonClicked(SearchBar& searchBar)
{
    endSearch(searchBar);
}

// The Search key and Cancel both end here: results follow the typing, so neither key starts a
// search, and the text is cleared as the search closes.
void StarListViewController::endSearch(SearchBar& searchBar)
{
    searchBar.setText("");
    removeSearchView();
    (void)searchBar.resignFirstResponder();
    searchBar.setShowsCancelButton(false, true);
}

// Undoes loadSearchView. A chosen result calls it directly, without endSearch, so it also drops
// the keyboard and the cancel button itself. The null checks let it run when no search is open or
// when no status strip was made.
void StarListViewController::removeSearchView()
{
    m_starListTable->setScrollEnabled(true);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    if (m_searchTableView)
        m_searchTableView->removeFromSuperview();
    if (m_stateBarView)
        m_stateBarView->removeFromSuperview();
    (void)m_searchView->resignFirstResponder();
    m_searchView->setShowsCancelButton(false, true);
    m_searchTableView.reset();
    m_searchController.reset();
    m_stateBarView.reset();
}

} // namespace zelmora
