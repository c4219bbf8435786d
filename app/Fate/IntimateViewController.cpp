/*
 * Drives a table screen with two modes. viewDidLoad asks for recent encounters, and when that
 * reply lists nobody, the same list is filled by a paged search around the device's position, or
 * an explanatory panel covers the table if no position is known. Replies and failures arrive
 * through the two tHttpAsyncAction methods, which sort them by catalog number to a handler that
 * updates m_entriesList and reloads the table. Row buttons carry their row in the tag, and
 * memberAt turns it back into a member. Greetings remember their target so that a purchase can
 * repeat them, while the group greeting keeps its filtered recipients from the confirmation until
 * the reply.
 */
#include "Fate/IntimateViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/LoadMoreCell.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/services/LocationManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

#include <algorithm>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr const char* kUserInfoCellId = "userInfoCell";
constexpr const char* kLoadMoreCellId = "loadMoreCell";
// Both row styles share one reuse identifier. That works because the switch to near search happens
// while the list is still empty, before a member cell of the other style has been made.
constexpr int kIntimateRowStyle = 5;
constexpr int kNearRowStyle = 0;
// Greeting catalogs are this base plus the row, which keeps them apart from the request catalogs 1
// to 4: the greeting of row 3 runs as 103.
constexpr uint32_t kGreetingCatalogBase = 100;
constexpr int32_t kNoticeService = 999;
constexpr double kNoResultSeconds = 1.5;
constexpr double kFailureSeconds = 1.0;

bool signedIn()
{
    return ShareData::sharedInstance().currentUid() != 0;
}

// The group greeting history is kept per signed-in account. Filtering and saving must both use
// this key, or members already greeted would be offered again.
std::string historyKey()
{
    return std::to_string(ShareData::sharedInstance().currentUid());
}

bool deviceLocated()
{
    return ShareData::sharedInstance().deviceInfo()->locationed;
}

// Sizing comes last because it depends on text and font. setUpTipView reads the resulting frame to
// place whatever follows the label.
std::shared_ptr<Label> tipLabel(const std::string& key, double fontSize, Color colour)
{
    auto label = Label::create();
    label->setText(kit::localized(key));
    label->setFont(Font::systemFont(fontSize));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    label->sizeToFit();
    return label;
}

std::shared_ptr<ImageView> tipImage(const char* name)
{
    auto image = ImageView::create(Image::imageNamed(name));
    image->sizeToFit();
    return image;
}

void placeAt(View& view, double x, double y)
{
    view.setFrame({ x, y, view.frame().width(), view.frame().height() });
}

} // namespace

std::shared_ptr<IntimateViewController> IntimateViewController::create()
{
    // The instance has to be owned by a shared_ptr, since sharedSelf and weakSelf hand it out as
    // delegate and to closures. For the same reason the delegates are set in viewDidLoad and not
    // in the constructor.
    return std::make_shared<IntimateViewController>();
}

IntimateViewController::IntimateViewController()
{
    setTitle(kit::localized("square_intimate_title"));
    setAdTag(kAdTag);
}

// Stops requests and avatar downloads first, then detaches from the table, which may be held
// elsewhere and outlive this screen.
IntimateViewController::~IntimateViewController()
{
    cancelAllActions();
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

bool IntimateViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

// Building

void IntimateViewController::viewDidLoad()
{
    // The order matters: the table must exist before the empty view is added to it, and the bar
    // button before the first request, whose reply enables it.
    ATViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    buildTable();
    // The closure holds the screen weakly. The screen owns the button, so a strong capture would
    // form a cycle and neither would be freed.
    m_groupMailButton = BarButtonItem::create(kit::localized("intimate_qunfa"), BarButtonItemStyle::Plain,
        [weak = weakSelf<IntimateViewController>()](BarButtonItem&) {
            if (auto self = weak.lock())
                self->intimateAllClicked();
        });
    // There is nobody to greet yet; getIntimateDataReturn enables the button once encounters are
    // listed.
    m_groupMailButton->setEnabled(false);
    navigationItem()->setRightBarButtonItem(m_groupMailButton);
    m_noContentView = EmptyContentView::initWithFrame(view()->bounds());
    m_noContentView->image()->setImage(Image::imageNamed("coffee.png"));
    m_tableView->addSubview(m_noContentView);
    m_pageIndex = 1;
    getIntimateData();
    setUpTipView();
    // The panel is built ahead and stays hidden until getIntimateDataReturn finds neither an
    // encounter nor a usable position.
    m_tipView->setHidden(true);
}

void IntimateViewController::buildTable()
{
    m_tableView = TableView::create(view()->bounds(), TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(Color::colorWithPatternImage(Image::imageNamed("home_background")));
    // A narrow white header stands above the first row until showNearHint replaces it with the
    // hint.
    auto band = View::create({ 0, 0, view()->bounds().width(), 6 });
    band->setBackgroundColor(Color::whiteColor());
    m_tableView->setTableHeaderView(band);
    m_tableView->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf<IntimateViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<TableViewDelegate>(sharedSelf<IntimateViewController>()));
    view()->addSubview(m_tableView);
}

void IntimateViewController::setUpTipView()
{
    // A repeated call replaces the old panel instead of stacking a second one over it. The new
    // panel starts visible, so the caller decides whether to hide it.
    if (m_tipView)
        m_tipView->removeFromSuperview();
    const double width = view()->bounds().width();
    m_tipView = View::create(view()->bounds());
    m_tipView->setBackgroundColor(Color::whiteColor());
    m_tipView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);

    auto picture = tipImage("more_intimate_tip");
    placeAt(*picture, (width - picture->frame().width()) / 2, 20);
    m_tipView->addSubview(picture);
    auto intro = tipLabel("intimate_tip_1", 13, Color::rgb255(181, 137, 137));
    // The label is widened to the full view so that its centred alignment takes effect; only the
    // measured height is kept.
    intro->setFrame({ 0, picture->frame().maxY() + 15, width, intro->frame().height() });
    m_tipView->addSubview(intro);

    // From here on positions are relative to the box, and each item is placed from the frame of
    // the one before it, so a longer translation pushes its neighbours along.
    auto box = View::create({ 20, intro->frame().maxY() + 15, width - 40, 145 });
    box->setBackgroundColor(Color::rgb255(249, 231, 231));
    m_tipView->addSubview(box);
    auto how = tipLabel("intimate_tip_2", 14, Color::rgb255(136, 117, 117));
    placeAt(*how, 40, 10);
    box->addSubview(how);
    auto first = tipImage("more_intimate_1");
    placeAt(*first, 40, how->frame().maxY() + 10);
    box->addSubview(first);
    auto turnOn = tipLabel("intimate_tip_3", 14, Color::rgb255(110, 87, 87));
    placeAt(*turnOn, first->frame().maxX() + 5, first->frame().y());
    box->addSubview(turnOn);
    // Shows a hook when location services are on and a text when they are off. The casts are
    // needed because the two branches yield different pointer types. The state is read once, when
    // the panel is built.
    std::shared_ptr<View> state = kit::services::LocationManager::locationServicesEnabled()
        ? std::static_pointer_cast<View>(tipImage("more_intimate_hook"))
        : std::static_pointer_cast<View>(tipLabel("intimate_tip_5", 14, Color::rgb255(194, 84, 84)));
    placeAt(*state, turnOn->frame().maxX() + 12, turnOn->frame().y());
    box->addSubview(state);
    auto where = Label::create();
    where->setText(kit::localized("intimate_tip_location"));
    where->setFont(Font::systemFont(13));
    where->setTextColor(Color::rgb255(145, 134, 134));
    where->setBackgroundColor(Color::clear());
    where->setNumberOfLines(0);
    // Measured at the same width of 180 that the frame gets, so the height matches the lines the
    // text wraps into.
    const auto whereSize = TextMeasurer::sizeOfText(where->text(), where->font(), { 180, 0 }, LineBreakMode::WordWrap);
    where->setFrame({ turnOn->frame().x(), first->frame().maxY() + 5, 180, whereSize.height });
    box->addSubview(where);
    auto second = tipImage("more_intimate_2");
    placeAt(*second, first->frame().x(), where->frame().maxY() + 5);
    box->addSubview(second);
    auto meet = tipLabel("intimate_tip_4", 14, Color::rgb255(110, 87, 87));
    placeAt(*meet, second->frame().maxX() + 5, second->frame().y());
    box->addSubview(meet);
    view()->addSubview(m_tipView);
}

// Brings the row last opened up to date, as its member may have been greeted on the profile
// screen. On the first appearance the list is empty, memberAt gives null and nothing happens.
void IntimateViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    auto member = memberAt(m_lastEditedRow);
    if (!member || !m_tableView)
        return;
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(m_tableView->cellForRowAtIndexPath({ 0, m_lastEditedRow }));
    if (!cell)
        return;
    if (ShareData::sharedInstance().isFateUsers(member->uid)) {
        // The flag goes on the member as well as the button, because cellForRowAtIndexPath sets
        // the button from it when the row is laid out again.
        member->hasSendFate = true;
        if (cell->sendFate())
            cell->sendFate()->setEnabled(false);
    }
    if (cell->infoView())
        cell->infoView()->setNeedsDisplay();
}

// Requests

bool IntimateViewController::queueHoldsRequests() const
{
    // Finished requests are removed before their handlers run, so a handler asking here learns
    // only about the others.
    return !actionQueue()->dicActions().empty();
}

void IntimateViewController::getIntimateData()
{
    const auto requester = FateRequester::current();
    // With nobody signed in, no request is queued and no waiting view is shown that would then
    // have to be closed.
    if (requester.uid == 0)
        return;
    auto config = kit::Archive::read(ZelmoraLocalData::userConfigArchivePath());
    // An unreadable archive, one that is not an object and a missing setting all give an empty
    // value, which maxDisFor turns into 2.0 km.
    kit::Value alertdis = config && config->is_object() && config->contains("alertdis") ? (*config)["alertdis"]
                                                                                        : kit::Value();
    showWaitingView(std::nullopt);
    auto request = IntimateRequests::intimateMembers(requester, IntimateRequests::maxDisFor(alertdis));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// Asks for page m_pageIndex around m_search_loc, so both must be set before the call. Only the
// first page shows the waiting view; for later pages the load-more row shows the progress.
void IntimateViewController::doSearch()
{
    if (m_pageIndex == 1)
        showWaitingView(kit::localized("connect_loading"));
    // Set before the reply comes, because row height and cell style depend on it as soon as the
    // table reloads.
    m_nearSearch = true;
    auto request = IntimateRequests::nearSearch(FateRequester::current(), int(m_pageIndex), m_search_loc);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// Removing the action and closing the waiting view come before the handler. An empty encounter
// reply starts doSearch from inside its handler, and the waiting view that opens there would
// otherwise be closed at once.
void IntimateViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    switch (catalog) {
    case IntimateRequests::CATALOG_INTIMATE:
        return getIntimateDataReturn(value);
    case IntimateRequests::CATALOG_GROUP_MAIL:
        return sendGroupMailsToReturn(value);
    case IntimateRequests::CATALOG_NEAR_SEARCH:
        return searchUsersReturn(value);
    case IntimateRequests::CATALOG_MAIL_PERMISSION:
        return getSendMailPermissionsReturn(value);
    default:
        return;
    }
}

void IntimateViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    switch (catalog) {
    case IntimateRequests::CATALOG_INTIMATE:
        return getIntimateDataFailed(err);
    case IntimateRequests::CATALOG_GROUP_MAIL:
        // No reply arrived, so the button that sendGroupMailsTo disabled is given back for another
        // try. Once a reply has come the button is gone and the pointer is null.
        if (m_groupMailButton)
            m_groupMailButton->setEnabled(true);
        return showFailedAlert(err);
    case IntimateRequests::CATALOG_NEAR_SEARCH:
        return searchUserFailed(err);
    case IntimateRequests::CATALOG_MAIL_PERMISSION:
        return getSendMailPermissionsFailed(err);
    default:
        return;
    }
}

// Ends in one of four ways: an alert when the code is not 0, the list of encounters, a near search
// when there are none but the position is known, or the explanatory panel.
void IntimateViewController::getIntimateDataReturn(const kit::Value& value)
{
    auto reply = IntimateReply::read(value);
    if (reply.code != 0)
        return showFailedAlert(kit::localized("connect_load_locationnotify_err"));
    if (reply.num >= 1) {
        m_groupMailButton->setEnabled(true);
        auto& share = ShareData::sharedInstance();
        for (const auto& member : reply.members) {
            // Members greeted earlier are marked here, so their greeting button is disabled from
            // the first layout.
            if (share.isFateUsers(member->uid))
                member->hasSendFate = true;
            m_entriesList.push_back(member);
        }
        return freshViewWithConnectError(false);
    }
    const auto& device = *ShareData::sharedInstance().deviceInfo();
    // Both checks are needed: location services may be on while the device has not yet found its
    // position.
    if (kit::services::LocationManager::locationServicesEnabled() && device.locationed) {
        // The position is stored once, so all later pages search around the same place even if the
        // device moves meanwhile.
        m_search_loc = IntimateRequests::locText(device.longitude, device.latitude);
        return doSearch();
    }
    m_groupMailButton->setEnabled(false);
    m_tipView->setHidden(false);
    // The panel shares its parent with the table, so it is raised to cover the empty list.
    view()->bringSubviewToFront(m_tipView);
}

void IntimateViewController::getIntimateDataFailed(const std::string& error)
{
    showFailedAlert(error);
    freshViewWithConnectError(true);
}

void IntimateViewController::showNearHint()
{
    const double width = view()->bounds().width();
    auto header = View::create({ 0, 0, width, kHintHeight });
    auto picture = ImageView::create(header->bounds());
    picture->setImage(Image::imageNamed("more_intimate_hint"));
    header->addSubview(picture);
    auto label = Label::create({ 80, 3, width - 80, 30 });
    label->setText(kit::localized("more_intimate_hint"));
    label->setBackgroundColor(Color::clear());
    label->setTextColor(Color::rgb255(127, 118, 93));
    label->setTextAlignment(TextAlignment::Left);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(13));
    header->addSubview(label);
    m_tableView->setTableHeaderView(header);
}

// Merges one page into the list. A negative code leaves the list as it was and takes the page
// number back, so the next attempt asks for the same page.
void IntimateViewController::searchUsersReturn(const kit::Value& value)
{
    // Sorting by distance is requested only when the device has a position; otherwise the members
    // keep the order of the reply.
    auto reply = NearReply::read(value, deviceLocated());
    if (reply.code >= 0) {
        if (m_pageIndex == 1) {
            // Page 1 starts a fresh list, later pages add to it.
            m_entriesList.clear();
            showNearHint();
        }
        if (reply.num != 0) {
            auto& share = ShareData::sharedInstance();
            for (const auto& member : reply.members) {
                if (share.isFateUsers(member->uid))
                    member->hasSendFate = true;
                // Each holder of the service goes to the very front, so holders end up in reverse
                // order of arrival: with holders A and B around an ordinary member C, the reply A,
                // C, B becomes B, A, C.
                if (member->hasService(kNoticeService))
                    m_entriesList.insert(m_entriesList.begin(), member);
                else
                    m_entriesList.push_back(member);
            }
            // A page with members keeps the load-more row, as another page may follow; only an
            // empty page removes it.
            m_showLoadMore = true;
        } else {
            m_showLoadMore = false;
            // An empty page after earlier ones just ends the paging. If the whole list is empty,
            // the hint about near members goes too and a short warning appears.
            if (m_entriesList.empty()) {
                m_tableView->setTableHeaderView(nullptr);
                showWaitingAlertView(kit::localized("search_result_null"), kTipWarning, kNoResultSeconds);
            }
        }
    } else {
        stepPageBack();
    }
    freshViewWithConnectError(false);
}

// Undoes the increment of loadMoreTableViewDataSource: after page 3 fails the number returns to 2,
// and the next load asks for 3 again. Page 1 stays, so the unsigned number cannot drop to 0.
void IntimateViewController::stepPageBack()
{
    if (m_pageIndex > 1)
        --m_pageIndex;
}

void IntimateViewController::searchUserFailed(const std::string& error)
{
    stepPageBack();
    if (m_moreCell)
        m_moreCell->finishedLoad();
    // The activity indicator is shared by the application, so it is switched off only when no
    // other request of this queue is still running.
    if (!queueHoldsRequests())
        Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    m_tableView->reloadData();
    showWaitingAlertView(error, kTipWarning, kFailureSeconds);
}

void IntimateViewController::freshViewWithConnectError(bool connectError)
{
    m_tableView->reloadData();
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // Rows already listed win over an error: the placeholder, for a failed connection or an empty
    // result, appears only with an empty list.
    if (!m_entriesList.empty()) {
        m_noContentView->setHidden(true);
        return;
    }
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "search_result_null"));
    m_noContentView->image()->setImage(Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
    m_noContentView->setHidden(false);
}

// Reached by tapping the last row and by dragging near the end. Refusing while requests are queued
// keeps the two from raising the page number twice for one load. The increment comes first because
// doSearch reads it.
void IntimateViewController::loadMoreTableViewDataSource()
{
    if (!m_showLoadMore || queueHoldsRequests() || !m_moreCell)
        return;
    m_moreCell->doLoading();
    ++m_pageIndex;
    doSearch();
}

// Rows

std::shared_ptr<UserInfo> IntimateViewController::memberAt(int row) const
{
    // Gives null for the load-more row, whose index equals the list size, and for negative or
    // outdated rows. Callers rely on this instead of checking ranges themselves.
    return row >= 0 && size_t(row) < m_entriesList.size() ? m_entriesList[size_t(row)] : nullptr;
}

int IntimateViewController::numberOfRowsInSection(TableView&, int)
{
    // With 3 members and more to load there are 4 rows, and row 3 is the load-more row.
    return int(m_entriesList.size()) + (m_showLoadMore ? 1 : 0);
}

double IntimateViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    if (size_t(indexPath.row) >= m_entriesList.size())
        return kLoadMoreRowHeight;
    if (m_nearSearch)
        return kNearRowHeight;
    // Among encounters row 1, the second one, is 6 higher than the others; near rows have returned
    // above with a single height.
    return indexPath.row == 1 ? kSecondIntimateRowHeight : kIntimateRowHeight;
}

// The cell is kept in a member so that loading and failure handling can reach it outside the
// layout. Each layout returns it to its idle look.
std::shared_ptr<TableViewCell> IntimateViewController::loadMoreCell(TableView& tableView)
{
    if (!m_moreCell) {
        m_moreCell = tableView.dequeueReusableCell<LoadMoreCell>(kLoadMoreCellId);
        if (!m_moreCell)
            m_moreCell = LoadMoreCell::initWithStyle(TableViewCellStyle::Default, kLoadMoreCellId);
    }
    m_moreCell->finishedLoad();
    return m_moreCell;
}

std::shared_ptr<UserInfoCell> IntimateViewController::memberCell(TableView& tableView)
{
    // A reused cell already has its handlers. Wiring it again would add a second target, and one
    // tap would act twice.
    if (auto cell = tableView.dequeueReusableCell<UserInfoCell>(kUserInfoCellId))
        return cell;
    auto cell = UserInfoCell::create(TableViewCellStyle::Default, kUserInfoCellId);
    cell->setType(m_nearSearch ? kNearRowStyle : kIntimateRowStyle);
    cell->createLayout();
    auto weak = weakSelf<IntimateViewController>();
    auto wire = [weak](const std::shared_ptr<Button>& button, void (IntimateViewController::*action)(Control&)) {
        if (!button)
            return;
        // The handler holds the screen weakly, because the screen owns the table and the table its
        // cells. The row is not captured: it is read from the tag at the moment of the tap, so the
        // handler stays right when the cell is reused.
        button->addTarget(ControlEvent::TouchUpInside, [weak, action](Control& sender) {
            if (auto self = weak.lock())
                ((*self).*action)(sender);
        });
    };
    wire(cell->sendFate(), &IntimateViewController::clickOnSendFateBtn);
    // The near style has no mail or map wiring, and the row layout touches those buttons only for
    // the same style.
    if (cell->type() == kIntimateRowStyle) {
        wire(cell->senMailBtn(), &IntimateViewController::clickOnSendFateMail);
        wire(cell->locationBtn(), &IntimateViewController::clickOnLocationBtn);
    }
    return cell;
}

std::shared_ptr<TableViewCell> IntimateViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    auto member = memberAt(indexPath.row);
    if (!member)
        return loadMoreCell(tableView);
    auto cell = memberCell(tableView);
    // Tags are renewed on every layout, as a reused cell still carries its former row. For row 7
    // the greeting, mail and map buttons get 7, 5007 and 10007, and each handler subtracts its own
    // base.
    if (cell->sendFate())
        cell->sendFate()->setTag(indexPath.row);
    if (cell->type() == kIntimateRowStyle) {
        cell->senMailBtn()->setTag(indexPath.row + kMailTagBase);
        cell->locationBtn()->setTag(indexPath.row + kLocationTagBase);
        setBtnTitle(*member, *cell->locationBtn(), *cell->locationLable(), *cell->intimateLable());
    }
    m_avatars.rowLaidOut(tableView, member, indexPath, downloadDelegate());
    // Set in both directions, since a reused cell may come from a row whose button was disabled.
    if (cell->sendFate())
        cell->sendFate()->setEnabled(!member->hasSendFate.get());
    cell->setUserInfo(member);
    return cell;
}

void IntimateViewController::setBtnTitle(UserInfo& member, Button& button, Label& locationLable, Label& timeLable)
{
    const std::string location = member.userStreet.empty()
        ? kit::localized("more_intimate_here")
        : member.userStreet + " " + kit::localized("more_intimate_near");
    locationLable.setText(location);
    const std::string time = kit::format("%@: %@", kit::localized("intimate_time"), member.lastLogin);
    timeLable.setText(time);
    // The upper limit never falls below 150, because std::clamp requires its low bound not to
    // exceed its high one. A view 320 wide gives 180; one 280 wide would give 140 and is raised to
    // 150.
    const double maxWidth = std::max(150.0, view()->bounds().width() - 140);
    // With a limit of 180, a text 90 wide still gets 150, and one 230 wide is cut to 180. The time
    // label then starts 28 to the right of that width, at 208 in the second case.
    const double width = std::clamp(TextMeasurer::widthOfText(location, Font::boldSystemFont(12)), 150.0, maxWidth);
    button.setFrame({ 0, 0, width, button.frame().height() });
    timeLable.setFrame({ width + 28, 6, TextMeasurer::widthOfText(time, Font::systemFont(12)) + 15, 21 });
}

void IntimateViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto member = memberAt(indexPath.row);
    if (!member)
        return loadMoreTableViewDataSource();
    // The profile gets a new object holding just the uid, so it does not share the list's own
    // member.
    auto profileOf = std::make_shared<UserInfo>();
    profileOf->uid = member->uid;
    auto profile = ScreenRegistry::shared().makeScreen(MemberScreens::profile(profileOf, uint32_t(kAdTag)));
    if (auto navigation = navigationController(); navigation && profile)
        navigation->pushViewController(profile, true);
    // viewWillAppear refreshes this row when the profile is closed.
    m_lastEditedRow = indexPath.row;
}

void IntimateViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate)
{
    // If the table keeps rolling, the avatars wait for scrollViewDidEndDecelerating, so rows that
    // merely pass by are not fetched.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
    // Starts the next page before the end is reached: with content 1844 high, releasing at an
    // offset above 1471 loads more.
    if (m_showLoadMore && scrollView.contentSize().height - scrollView.contentOffset().y < kLoadMoreDistance)
        loadMoreTableViewDataSource();
}

void IntimateViewController::scrollViewDidEndDecelerating(ScrollView&)
{
    loadImagesForOnscreenRows();
}

// Row buttons

bool IntimateViewController::signInFirst()
{
    // True means the caller must stop: nobody is signed in and the login view has been requested
    // where the services are available.
    if (signedIn())
        return false;
    if (auto services = AppDelegateServices::current())
        services->switchToLoginView(unsigned(kAdTag));
    return true;
}

void IntimateViewController::clickOnSendFateBtn(Control& sender)
{
    if (signInFirst())
        return;
    auto member = memberAt(sender.tag());
    if (!member)
        return;
    // Target and catalog are remembered for resendFate, which repeats the greeting after a
    // purchase. The catalog also carries the row back to sendFateSuccessed.
    m_toSayHiUid = member->uid;
    m_toSayHiCatalog = uint32_t(sender.tag()) + kGreetingCatalogBase;
    beginSendFate(m_toSayHiUid, m_toSayHiCatalog, std::nullopt, false, {}, kAdTag);
}

void IntimateViewController::clickOnSendFateMail(Control& sender)
{
    if (signInFirst())
        return;
    auto member = memberAt(sender.tag() - kMailTagBase);
    if (!member)
        return;
    // The permission reply is read only for a code and a message, so the addressee is kept here
    // until it arrives.
    m_whriteToUser = member;
    showWaitingView(std::nullopt);
    auto request =
        IntimateRequests::mailPermission(FateRequester::current(), member->uid, createMailSrcWithEntrance(kAdTag));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void IntimateViewController::getSendMailPermissionsReturn(const kit::Value& value)
{
    // A reply without a code counts as refused. A code of 0 or more is passed on to the mail view.
    const int retcode = getIntValueForKey(value, "retcode", -1);
    if (retcode < 0) {
        // An empty text explains nothing, as the mail screens read it too.
        auto msg = getStringValueForKey(value, "msg", "");
        return showFailedAlert(msg.empty() ? kit::localized("send_mail_err") : msg);
    }
    if (auto services = AppDelegateServices::current(); services && m_whriteToUser)
        services->openWriteMailViewToUser(m_whriteToUser, retcode, unsigned(kAdTag));
}

void IntimateViewController::getSendMailPermissionsFailed(const std::string& error)
{
    Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    showFailedAlert(error);
}

void IntimateViewController::clickOnLocationBtn(Control& sender)
{
    if (signInFirst())
        return;
    auto member = memberAt(sender.tag() - kLocationTagBase);
    if (!member)
        return;
    ScreenRequest request("CenterMapViewController");
    request.member = member;
    auto map = ScreenRegistry::shared().makeScreen(request);
    auto navigation = navigationController();
    if (!map || !navigation)
        return;
    // Set before the push, because the bar is arranged while the screen is being pushed.
    map->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(map, true);
}

// Greetings and purchases

void IntimateViewController::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    // Both sides are converted to int first, so a catalog below 100 gives a negative row, which
    // memberAt rejects, instead of wrapping to a huge number.
    const int row = int(toSayHiCatalog) - int(kGreetingCatalogBase);
    auto member = memberAt(row);
    // The uid is compared because the row may hold someone else by now: a page loaded meanwhile
    // can put members at the top and shift the rest down.
    if (member && member->uid == toSayHiUid) {
        member->hasSendFate = true;
        if (auto cell = std::dynamic_pointer_cast<UserInfoCell>(m_tableView->cellForRowAtIndexPath({ 0, row }))) {
            if (cell->sendFate())
                cell->sendFate()->setEnabled(false);
            if (cell->infoView())
                cell->infoView()->setNeedsDisplay();
        }
    }
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
}

void IntimateViewController::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // Only this code leads to the offer of products; other failures are left to the base class.
    if (retcode == -1)
        popupProductsToBuyFor("fate", toSayHiUid);
}

// Repeats the last greeting with the same target and catalog, so its result finds the same row. It
// differs from the first attempt in the flag and the added parameters.
void IntimateViewController::resendFate(const ParameterList& additionalParams)
{
    beginSendFate(m_toSayHiUid, m_toSayHiCatalog, std::nullopt, true, additionalParams, kAdTag);
}

void IntimateViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // The tag is read before the base class handles the purchase, so the decision below does not
    // depend on what that leaves in the engine.
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseSuccessed(engine, product);
    if (tag == PurchaseEngine::kPreferentialTag || tag == PurchaseEngine::kDiamondTag)
        return;
    resendFate(FateRetrySuffix::afterPurchase(product ? product->type : std::string()));
}

void IntimateViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    const int tag = engine.purchaseingTag();
    ATViewController::purchaseFailed(engine, product, error);
    if (tag == PurchaseEngine::kPreferentialTag || tag == PurchaseEngine::kDiamondTag)
        return;
    // The greeting is repeated only when a suffix exists for this product type and error; without
    // one the failure ends here.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(product ? product->type : std::string(), error))
        resendFate(*suffix);
}

// The group greeting

void IntimateViewController::intimateAllClicked()
{
    if (m_entriesList.empty())
        return;
    std::vector<std::string> uids;
    for (const auto& member : m_entriesList)
        uids.push_back(std::to_string(member->uid));
    // The filtered list is kept in a member because it is needed twice later: when the alert is
    // confirmed and when a successful send is recorded.
    m_readyToSentLists = ZelmoraLocalData::filterUsers(uids, historyKey());
    if (m_readyToSentLists.empty()) {
        AlertView::create("", kit::localized("mail_more_send_none"), {}, kit::localized("ok"))->show();
        return;
    }
    auto alert = AlertView::create(kit::localized("intimate_qunfa"),
        kit::format(kit::localized("mail_more_tip_f").c_str(), int(m_readyToSentLists.size())),
        std::static_pointer_cast<AlertViewDelegate>(sharedSelf<IntimateViewController>()), kit::localized("ok"),
        { kit::localized("cancel") });
    alert->setTag(kGroupMailAlertTag);
    alert->show();
}

void IntimateViewController::clickedButtonAtIndex(AlertView& alertView, int buttonIndex)
{
    // The alert is created with "ok" as its first button, so index 0 confirms and "cancel" sends
    // nothing.
    if (alertView.tag() == kGroupMailAlertTag && buttonIndex == 0)
        sendGroupMailsTo(m_readyToSentLists);
}

void IntimateViewController::sendGroupMailsTo(const std::vector<std::string>& uids)
{
    statTrackerEvent(std::string("SendGroupIntimate"), std::string("SendGroupIntimate"));
    showWaitingView(kit::localized("connect_sending"));
    // Disabled while the request runs, so a second tap cannot send the greeting twice.
    if (m_groupMailButton)
        m_groupMailButton->setEnabled(false);
    auto request = IntimateRequests::groupMail(FateRequester::current(), uids);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void IntimateViewController::sendGroupMailsToReturn(const kit::Value& value)
{
    // One group greeting per visit, whatever the service answered.
    navigationItem()->setRightBarButtonItem(nullptr);
    m_groupMailButton = nullptr;
    // Only 1 counts as success; a missing code reads as 0 and therefore as a failure.
    if (getIntValueForKey(value, "retcode", 0) != 1)
        return showFailedAlert(kit::localized("mail_more_sending_failed"));
    // Recorded only after success, so members of a refused send remain available for a later group
    // greeting.
    ZelmoraLocalData::saveSentUsers(m_readyToSentLists, historyKey());
    AlertView::create("",
        kit::format(kit::localized("mail_more_send_result_format").c_str(), getIntValueForKey(value, "sucnum", 0)), {},
        kit::localized("ok"))
        ->show();
}

// Avatars

std::weak_ptr<IconDownloaderDelegate> IntimateViewController::downloadDelegate()
{
    // Returned as a weak pointer, so a download still under way does not keep the screen alive.
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<IntimateViewController>());
}

void IntimateViewController::loadImagesForOnscreenRows()
{
    m_avatars.loadImagesForOnscreenRows(*m_tableView, m_entriesList, downloadDelegate());
}

void IntimateViewController::appImageDidLoad(IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*m_tableView, indexPath);
}

// Extends the base cancellation to the avatar downloads, which the loader keeps apart from the
// request queue. The destructor relies on this too.
void IntimateViewController::cancelAllActions()
{
    ATViewController::cancelAllActions();
    m_avatars.cancelImageDownloadActions();
}

} // namespace zelmora
