/*
 * Shows the member's authentications in a table and opens the upload screen for a kind that has no
 * proof yet. The first load and a pull-down both go through getAuthListData; the queue answers
 * with the request's catalog number, and the reply ends in freshViewWithConnectError, which
 * redraws the table and shows or hides the error view. A tap remembers its row in m_currentIndex
 * and pushes the upload screen, whose callback later writes the new state into that row's item.
 */
#include "Profile/AuthenticateListViewController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/EGORefreshTableHeaderView.h"
#include "Extends/NSDictionary+Additions.h"
#include "Profile/AuthenticateRequests.h"
#include "Profile/AuthenticateViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Color;

constexpr const char* kAuthenticateListCellIdentifier = "authenticateListCellIndentifier";
// Shared by the table's inset, its starting offset and the refresh header, which have to agree.
constexpr float kTopInset = 64;

} // namespace

std::shared_ptr<AuthenticateListViewController> AuthenticateListViewController::initWithNibName()
{
    return std::make_shared<AuthenticateListViewController>(Private {});
}

// make_shared needs a public constructor; the private tag type still keeps outside callers to
// initWithNibName.
AuthenticateListViewController::AuthenticateListViewController(Private)
{
    setTitle(kit::localized("more_my_auth"));
    setAdTag(kScreenCode);
}

AuthenticateListViewController::~AuthenticateListViewController()
{
    // Requests still in the queue report to this screen, so they end with it.
    actionQueue()->stopAllActions();
}

std::string AuthenticateListViewController::markForStatus(int status)
{
    switch (status) {
    case AuthenticateRequests::kNotUploaded:
        return kit::localized("more_auth_notupload");
    case AuthenticateRequests::kUnderReview:
        return kit::localized("more_avatar_checkState");
    case AuthenticateRequests::kAccepted:
        return kit::localized("more_auth_sucess");
    default:
        return {};
    }
}

int AuthenticateListViewController::statusOf(const kit::Value& item)
{
    // With this default, a row without a state shows the accepted mark and does not open the
    // upload screen.
    return getIntValueForKey(item, "status", AuthenticateRequests::kAccepted);
}

void AuthenticateListViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    // Rounding down makes the test go by whole numbers: 993.5 still counts as 993 and skips this
    // branch, 994 enters it.
    if (std::floor(kit::ui::foundationVersionNumber()) > 993) {
        refreshHeaderView()->setTopInSet(kTopInset);
        setEdgesForExtendedLayout(kit::ui::RectEdge::Top | kit::ui::RectEdge::Left | kit::ui::RectEdge::Right);
        // The rows start below the bar the view extends under.
        tableView()->setContentInset({ kTopInset, 0, 0, 0 });
        // The inset alone would leave the offset at 0, with the first 64 points of the rows under
        // the bar.
        tableView()->setContentOffset({ 0, -kTopInset });
    }
    // Made before the request goes out, because the reply handlers write to this view. It starts
    // hidden; a failure gives it another picture and a text.
    m_noContentView = EmptyContentView::initWithFrame(tableView()->bounds());
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee.png"));
    m_noContentView->setHidden(true);
    tableView()->addSubview(m_noContentView);
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    tableView()->setBackgroundColor(Color::clear());
    // Closed again by whichever of the two reply handlers runs.
    showWaitingView(std::string());
    getAuthListData();
}

void AuthenticateListViewController::getAuthListData()
{
    // The requester and the language are read anew for each request, so a refresh follows a change
    // in either.
    auto request =
        AuthenticateRequests::getAuthListData(ProfileRequester::current(), AuthenticateRequests::getCurrentLanguage());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void AuthenticateListViewController::reloadTableViewDataSource()
{
    RefreshTableViewController::reloadTableViewDataSource();
    getAuthListData();
}

bool AuthenticateListViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    // The queue itself is the loading state: one action left in it counts as loading. Both reply
    // handlers therefore remove the finished action before they do anything else.
    const bool loading = !actionQueue()->allActions().empty();
    setReloading(loading);
    return loading;
}

void AuthenticateListViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == AuthenticateRequests::CATALOG_LIST)
        getAuthListSucess(value);
}

void AuthenticateListViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == AuthenticateRequests::CATALOG_LIST)
        getAuthListFailed(err);
}

void AuthenticateListViewController::getAuthListSucess(const kit::Value& reply)
{
    doneLoadingTableViewData();
    auto list = AuthListReply::read(reply);
    // A reply that arrives with a retcode other than 1 is shown like a lost connection, but
    // without the alert that getAuthListFailed adds.
    if (!list.succeeded())
        return freshViewWithConnectError(true);
    // Success without an `info` array keeps the former rows, while an empty array clears the list.
    if (list.info)
        m_dataSource = std::move(*list.info);
    freshViewWithConnectError(false);
}

void AuthenticateListViewController::getAuthListFailed(const std::string& err)
{
    doneLoadingTableViewData();
    freshViewWithConnectError(true);
    showFailedAlert(err);
}

// Leaves m_dataSource alone, so rows from an earlier reply survive a failed refresh and are still
// there for the next one.
void AuthenticateListViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    m_noContentView->setHidden(!connectError);
    if (!connectError)
        return;
    m_noContentView->text()->setText(kit::localized("connect_err_list"));
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("no_connect.png"));
}

std::shared_ptr<kit::ui::TableViewCell> AuthenticateListViewController::cellForRowAtIndexPath(kit::ui::TableView& table,
    kit::ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kAuthenticateListCellIdentifier);
    // What is the same for all rows is set once, when the cell is made. The two texts are set
    // below on each call, because a reused cell still carries those of another row.
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Value1, kAuthenticateListCellIdentifier);
        cell->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("app_line")));
        auto arrow = kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_arrow"));
        arrow->setFrame({ 0, 0, 10, 14 });
        cell->setAccessoryView(arrow);
        auto detail = cell->detailTextLabel();
        detail->setFont(kit::ui::Font::systemFont(12));
        detail->setAdjustsFontSizeToFitWidth(true);
        detail->setMinimumFontSize(10);
        detail->setTextAlignment(kit::ui::TextAlignment::Right);
        detail->setTextColor(Color::lightGrayColor());
        detail->setHighlightedTextColor(Color::whiteColor());
    }
    const auto& item = m_dataSource.at(size_t(indexPath.row));
    cell->textLabel()->setText(getStringValueForKey(item, "name", ""));
    cell->detailTextLabel()->setText(markForStatus(statusOf(item)));
    return cell;
}

void AuthenticateListViewController::didSelectRowAtIndexPath(kit::ui::TableView& table, kit::ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_dataSource.size())
        return;
    const auto& item = m_dataSource[size_t(indexPath.row)];
    // A kind under review or accepted takes no new proof, so the tap ends here.
    if (statusOf(item) != AuthenticateRequests::kNotUploaded)
        return;
    // The callback brings back a state but no row, so the row has to be remembered here.
    m_currentIndex = indexPath.row;
    auto screen = AuthenticateViewController::init();
    // The list carries service numbers, the upload screen wants view types: 9 becomes 1 and 16
    // becomes 2.
    screen->setAuthType(AuthenticateRequests::viewTypeFor(getIntValueForKey(item, "id", 0)));
    screen->setComfortString(getStringValueForKey(item, "description", ""));
    screen->setAuthTitle(getStringValueForKey(item, "name", ""));
    // The callback holds the list weakly: the upload screen does not keep it alive, and a state
    // that comes after the list is gone is dropped.
    screen->setObserveObj(weakSelf<AuthenticateListViewController>(),
        [weak = weakSelf<AuthenticateListViewController>()](int state) {
            if (auto self = weak.lock())
                self->observeValueForKeyPath(state);
        });
    screen->setContainer(weakSelf<AuthenticateListViewController>());
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void AuthenticateListViewController::observeValueForKeyPath(int authState)
{
    // The index is -1 until a row has been opened, and a newer reply may have shortened the list;
    // in both cases the state is dropped.
    if (m_currentIndex < 0 || size_t(m_currentIndex) >= m_dataSource.size())
        return;
    // Written into the item itself, so the mark and the tap both follow it: after a 1 the row
    // reads as under review and no longer opens.
    m_dataSource[size_t(m_currentIndex)]["status"] = authState;
    tableView()->reloadData();
}

} // namespace zelmora
