/*
 * Shows a paged member list with an extra last row that asks for the next page. Row numbers index
 * m_entries directly and the load-more row is the one just past the last entry, so row count,
 * height, cell and tap must agree on that. A tap there raises m_pageIndex and calls
 * getEntriesFromNet; freshViewWithConnectError ends the round by clearing the reloading flag and
 * redrawing. Avatar downloads start from rows built at rest and from the end of a scroll, and come
 * back through appImageDidLoad.
 */
#include "Parent/ATUsersTableViewController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;
using kit::ui::TableViewCell;

namespace {

constexpr const char* kATUsersUserInfoCellId = "userInfoCell";
constexpr const char* kATUsersLoadMoreCellId = "loadMoreCell";

std::shared_ptr<kit::ui::ActivityIndicatorView> spinnerOf(const TableViewCell& cell)
{
    // Null for a cell without an accessory or with one of another type, so callers test the
    // result.
    return std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(cell.accessoryView());
}

} // namespace

ATUsersTableViewController::~ATUsersTableViewController()
{
    // Within a destructor the call resolves to this class's own version; a subclass's override is
    // not run from here.
    cancelAllActions();
}

void ATUsersTableViewController::initData()
{
    // With page 1 of 1 and no load-more row, loadMoreTableViewDataSource refuses to run until a
    // reply has set the counts.
    m_entries.clear();
    m_avatars = {};
    m_pageIndex = 1;
    m_pageCount = 1;
    m_showLoadMore = false;
}

void ATUsersTableViewController::viewDidLoad()
{
    ATTableViewController::viewDidLoad();
    m_noContentView = EmptyContentView::initWithFrame(view()->bounds());
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee"));
    // Hidden until a load has ended, so a list still waiting for its first page does not look
    // empty.
    m_noContentView->setHidden(true);
    tableView()->addSubview(m_noContentView);
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
}

bool ATUsersTableViewController::isLoadMoreRow(IndexPath indexPath) const
{
    // With 20 entries, rows 0 to 19 are members and row 20 is the load-more row.
    return m_showLoadMore && size_t(indexPath.row) == m_entries.size();
}

int ATUsersTableViewController::numberOfRowsInSection(TableView&, int)
{
    // An empty list has no rows even when m_showLoadMore is set, so the load-more row never stands
    // alone.
    if (m_entries.empty())
        return 0;
    return int(m_entries.size()) + (m_showLoadMore ? 1 : 0);
}

double ATUsersTableViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    return isLoadMoreRow(indexPath) ? kLoadMoreRowHeight : kMemberRowHeight;
}

std::shared_ptr<TableViewCell> ATUsersTableViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    // Decided by the entry count alone, since loadMoreTableViewDataSource clears m_showLoadMore
    // while the load-more row is still in the table.
    if (size_t(indexPath.row) < m_entries.size())
        return setUserInfoCellItem(tableView, indexPath);
    return loadMoreCell(tableView);
}

std::shared_ptr<TableViewCell> ATUsersTableViewController::setUserInfoCellItem(TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kATUsersUserInfoCellId);
    // Layout and button handler are set up only for a new cell; doing so on reuse would add the
    // handler again each time. The handler holds the screen weakly, so a button does not keep it
    // alive.
    if (!cell) {
        cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, kATUsersUserInfoCellId);
        cell->setType(int(m_userInfoType));
        cell->createLayout();
        if (auto button = cell->sendFate()) {
            button->addTarget(kit::ui::ControlEvent::TouchUpInside,
                [weak = weakSelf<ATUsersTableViewController>()](kit::ui::Control& sender) {
                    if (auto self = weak.lock())
                        self->clickOnSendFateBtn(sender);
                });
        }
    }
    const auto& member = m_entries.at(size_t(indexPath.row));
    auto button = cell->sendFate();
    // Renewed on every reuse, because clickOnSendFateBtn learns the row from this tag.
    if (button)
        button->setTag(indexPath.row);
    cell->setTag(int(member->uid));
    // No download is begun for rows that fly past; the scroll callbacks catch up once the table
    // rests.
    if (!tableView.isDragging() && !tableView.isDecelerating() && !member->avatarImage)
        startIconDownload(member, indexPath);
    // Set in both directions, or a reused cell would keep the disabled button of the member it
    // showed before.
    if (button)
        button->setEnabled(!member->hasSendFate);
    cell->setUserInfo(member);
    return cell;
}

std::shared_ptr<TableViewCell> ATUsersTableViewController::loadMoreCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kATUsersLoadMoreCellId);
    if (!cell) {
        cell = TableViewCell::create(kit::ui::TableViewCellStyle::Default, kATUsersLoadMoreCellId);
        auto spinner = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
        spinner->setFrame({ 0, 0, 20, 20 });
        cell->setAccessoryView(spinner);
    }
    // Everything from here on is reset for reused cells too: showLoadMoreLoading may have left
    // this one with the loading text, a running spinner and touches switched off.
    auto label = cell->textLabel();
    label->setText(kit::localized("more_value"));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(kit::ui::Color::black());
    label->setFont(kit::ui::Font::systemFont(17));
    cell->setUserInteractionEnabled(true);
    if (auto spinner = spinnerOf(*cell))
        spinner->stopAnimating();
    return cell;
}

void ATUsersTableViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (isLoadMoreRow(indexPath))
        return loadMoreTableViewDataSource();
    if (size_t(indexPath.row) < m_entries.size())
        didSelectUserAtIndexPath(indexPath);
}

void ATUsersTableViewController::didSelectUserAtIndexPath(IndexPath indexPath)
{
    auto request = MemberScreens::profile(m_entries.at(size_t(indexPath.row)), uint32_t(adTag()));
    auto page = ScreenRegistry::shared().makeScreen(request);
    auto navigation = navigationController();
    if (!page || !navigation) {
        kit::log::warning("member list: no profile page to open");
        return;
    }
    navigation->pushViewController(page, true);
}

void ATUsersTableViewController::loadMoreTableViewDataSource()
{
    // On page 3 of 3 nothing is loaded; on page 1 of 3 the code below asks for page 2.
    if (reloading() || !(m_pageIndex < m_pageCount) || !m_showLoadMore)
        return;
    // The row is changed first, while m_entries.size() still gives its position. The index is
    // raised before the fetch because getEntriesFromNet loads the page it names, and clearing
    // m_showLoadMore turns away a second tap until a reply sets it again.
    showLoadMoreLoading();
    ++m_pageIndex;
    m_showLoadMore = false;
    getEntriesFromNet();
}

void ATUsersTableViewController::showLoadMoreLoading()
{
    // The table may have no cell for that row, for instance when it is scrolled out of sight; then
    // there is nothing to change.
    auto cell = tableView() ? tableView()->cellForRowAtIndexPath({ 0, int(m_entries.size()) }) : nullptr;
    if (!cell)
        return;
    if (auto spinner = spinnerOf(*cell))
        spinner->startAnimating();
    cell->setUserInteractionEnabled(false); // One page at a time.
    cell->textLabel()->setText(kit::localized("connect_loading"));
}

void ATUsersTableViewController::freshViewWithConnectError(bool connectError)
{
    // Cleared before the rows are rebuilt, since startIconDownload asks for no avatar while a
    // reload runs.
    set_reloading(false);
    if (tableView())
        tableView()->reloadData();
    // A load can end before viewDidLoad has made the empty view.
    if (!m_noContentView)
        return;
    m_noContentView->setHidden(!m_entries.empty());
    if (!m_entries.empty())
        return;
    m_noContentView->text()->setText(connectError ? kit::localized("connect_err_list") : m_noConentTip);
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed(connectError ? "no_connect.png" : m_noConentImageName));
}

std::weak_ptr<IconDownloaderDelegate> ATUsersTableViewController::downloadDelegate()
{
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<ATUsersTableViewController>());
}

void ATUsersTableViewController::startIconDownload(const std::shared_ptr<UserInfo>& user, IndexPath forIndexPath)
{
    if (!reloading() && !user->avatarImage)
        m_avatars.startIconDownload(user, forIndexPath, downloadDelegate());
}

void ATUsersTableViewController::loadImagesForOnscreenRows()
{
    if (tableView() && !reloading())
        m_avatars.loadImagesForOnscreenRows(*tableView(), m_entries, downloadDelegate());
}

void ATUsersTableViewController::appImageDidLoad(IndexPath indexPath)
{
    if (tableView())
        m_avatars.appImageDidLoad(*tableView(), indexPath); // The downloader has put the avatar on the member.
    // Forgotten only after the row has been given its new avatar.
    m_avatars.forget(indexPath);
}

void ATUsersTableViewController::cancelImageDownloadActions()
{
    m_avatars.cancelImageDownloadActions();
}

void ATUsersTableViewController::cancelAllActions()
{
    // The queue is emptied before closeWaitingAlertView, which puts out the network indicator only
    // when no action is left in it.
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    cancelImageDownloadActions();
    closeWaitingAlertView();
}

void ATUsersTableViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate)
{
    ATTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    // If the table is still gliding, scrollViewDidEndDecelerating does this later, for the rows it
    // comes to rest on.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void ATUsersTableViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOnscreenRows();
}

} // namespace zelmora
