/*
 * Shows the product groups and leads from a group to its detail page. viewDidLoad sends the stamp
 * and list requests together, and their replies come back through the two tHttpAsyncAction
 * handlers, told apart by catalog. A fresh, a kept and a bundled list all end in showGroups, which
 * replaces m_entries, the vector that table rows, selections and picture downloads index by row.
 * Pictures arrive later, so their callbacks check the row against m_entries again. setAdType has
 * to be called before the view loads, because viewDidLoad is where the code is turned into a
 * group.
 */
#include "Purchase/PurchaseViewController.h"

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AdBanner.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"
#include "Purchase/PurchaseCellView.h"
#include "Purchase/PurchaseDrawing.h"
#include "Purchase/PurchaseDetailViewController.h"
#include "Purchase/PurchaseHeaderView.h"
#include "Purchase/PurchaseInfo.h"
#include "Purchase/PurchaseRequests.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

// The ad has a section of its own, so a row number in the group section is directly an index into
// m_entries whether or not the banner is showing.
constexpr int kAdSection = 0;
constexpr int kGroupSection = 1;

// The jump codes that open one group at once.
std::optional<std::string> groupOfCode(int code)
{
    // Checked before the cast below: -1 would otherwise turn into 4294967295 and be compared as if
    // it were a real code.
    if (code < 0)
        return std::nullopt;
    switch (uint32_t(code)) {
    case JumpCode::BuyStamps:
        return "stamp";
    case JumpCode::BuyPreferential:
        return "preferential";
    case JumpCode::BuyDiamond:
        return "diamond";
    case JumpCode::BuyMailSend:
        return "mailsend";
    case JumpCode::BuyMailRead:
        return "mailread";
    }
    return std::nullopt;
}

// The list the application ships for the member's sex.
kit::Value bundledGroups()
{
    // Gives an empty array when the resource is missing, cannot be read or is not an array, so
    // showGroups can take the result without a check and simply shows no groups.
    auto member = ShareData::sharedInstance().curUserInfo();
    auto path = kit::Bundle::main().pathForResource(kit::format("purchase_%@", member ? member->sex : ""), "plist");
    auto groups = path ? kit::Archive::read(*path) : std::nullopt;
    return groups && groups->is_array() ? *groups : kit::Value::array();
}

} // namespace

std::shared_ptr<PurchaseViewController> PurchaseViewController::create()
{
    return std::make_shared<PurchaseViewController>(Private {});
}

PurchaseViewController::PurchaseViewController(Private)
{
    setTitle(kit::localized("tabbar_title_buy"));
    setAdTag(kScreenCode);
}

PurchaseViewController::~PurchaseViewController()
{
    // The queued requests and the banner were both given this screen as their delegate, so both
    // are stopped before it goes.
    actionQueue()->stopAllActions();
    if (m_bannerView)
        m_bannerView->stopRequest();
}

void PurchaseViewController::loadView()
{
    // The base class has to build the view first: the banner takes its width from it and the table
    // is added to it.
    ATViewController::loadView();
    if (kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Phone)
        startBanner();
    m_tableView = PurchaseDrawing::addProductTable(*view());
}

void PurchaseViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<PurchaseViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<PurchaseViewController>()));
    // The callback holds the screen weakly. The token is a member, so a strong reference here
    // would keep the screen alive through its own observer and the destructor would not run.
    m_successObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kInAppPurchaseManagerTransactionSucceededNotification,
        [weak = weakSelf<PurchaseViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->getStampNum();
        });
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("more_account"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<PurchaseViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->gotoAccountCenter();
        }));
    m_headerView = PurchaseHeaderView::create({ 0, 0, view()->bounds().width(), 51 }, PurchaseHeaderView::kStampHeader, false);
    // A blank stands in for the count until the stamp reply arrives.
    m_headerView->setAccountDic(PurchaseHeaderView::accountDicWithStamps(" "));
    m_tableView->setTableHeaderView(m_headerView);
    // A code that names a group wins over the type given to setDetailType; any other code leaves
    // that type as it was.
    if (auto group = groupOfCode(m_adType))
        m_detailType = *group;
    getStampNum();
    getRecommendProductList();
}

void PurchaseViewController::startBanner()
{
    m_bannerView = AdBanner::make({ { 0, 0, view()->bounds().width(), kRowHeight }, adTag(),
        std::static_pointer_cast<ZMAdViewDelegate>(sharedSelf<PurchaseViewController>()) });
    // No banner may be available; the ad section then keeps zero rows and the rest of the screen
    // works unchanged.
    if (!m_bannerView)
        return;
    m_bannerView->setIsCanClosed(false);
    m_bannerView->startRequest();
}

void PurchaseViewController::adViewIsReadyToShow()
{
    m_numberOfAd = 1;
    m_tableView->reloadData();
}

void PurchaseViewController::adViewIsReadyToQuit()
{
    m_numberOfAd = 0;
    m_tableView->reloadData();
}

std::optional<std::filesystem::path> PurchaseViewController::cachedListPath()
{
    // The sex, language and channel go into the file name and the member into the directory. For
    // example, sex "1", language "en" and channel 3 give purchase_1_en_3.plist. Reading and
    // writing both go through here, so a change to the name leaves lists kept earlier unread.
    const auto& share = ShareData::sharedInstance();
    auto member = share.curUserInfo();
    const auto& device = *share.deviceInfo();
    std::string name = kit::format("purchase_%@_%@", member ? member->sex : "", device.appLang);
    name = kit::format("%@_%d.plist", name, device.channelID);
    return ZelmoraLocalData::safeFilePath(ZelmoraLocalData::getCurrentUserStoreageDirectory(), name);
}

// Requests

void PurchaseViewController::send(const PurchaseRequest& request)
{
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void PurchaseViewController::getStampNum()
{
    // Paired with stopWaitingProcess in both the success and the failure handler; a new exit from
    // either has to keep that pairing.
    startWaitingProcess();
    send(PurchaseRequests::getStampNum(PurchaseRequester::current()));
}

void PurchaseViewController::getRecommendProductList()
{
    showWaitingView(std::nullopt);
    send(PurchaseRequests::getRecommendProductList(PurchaseRequester::current()));
}

void PurchaseViewController::cancelAllActions()
{
    // Picture downloads do not run through the action queue, so the base class would not stop
    // them.
    m_imageDownloadsInProgress.cancelAll();
    ATViewController::cancelAllActions();
}

void PurchaseViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    switch (catalog) {
    case PurchaseRequests::CATALOG_STAMP_NUM: {
        stopWaitingProcess();
        // A reply that is not ok leaves the header with the count it already shows.
        auto reply = StampNumReply::from(value);
        if (reply.ok)
            m_headerView->setStampNum(reply.num);
        return;
    }
    case PurchaseRequests::CATALOG_GROUP_LIST:
        return getProductListReturn(value);
    }
}

void PurchaseViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The base handler is not called here, so the finished action is taken off the queue by hand.
    // A failed stamp request ends quietly, while a failed list request shows the error and then
    // falls back to the kept groups.
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == PurchaseRequests::CATALOG_STAMP_NUM) {
        stopWaitingProcess();
        return;
    }
    closeWaitingAlertView();
    showFailedAlert(err);
    showKeptGroups();
}

void PurchaseViewController::getProductListReturn(const kit::Value& value)
{
    closeWaitingAlertView();
    if (const auto reply = GroupListReply::from(value); reply.ok) {
        // Failing to keep the list is only logged, since the groups just received can still be
        // shown. A reply that is not ok is never written, so it cannot replace the last good list.
        if (auto cached = cachedListPath(); cached && kit::Archive::write(*cached, reply.groups).isError())
            kit::log::warning("buy centre: the product list was not kept");
        return showGroups(reply.groups);
    }
    showKeptGroups();
}

void PurchaseViewController::showKeptGroups()
{
    auto cached = cachedListPath();
    auto stored = cached ? kit::Archive::read(*cached) : std::nullopt;
    // The kept file is used only if it holds an array. No path, no file or another kind of value
    // leads to the bundled list.
    showGroups(stored && stored->is_array() ? *stored : bundledGroups());
}

void PurchaseViewController::showGroups(const kit::Value& groups)
{
    m_entries = PurchaseInfo::listFromArray(groups);
    m_tableView->reloadData();
    if (m_detailType.empty())
        return;
    // Runs for whichever list is shown, so a jump also works from a kept or bundled one. The first
    // group of the wanted type opens, and with no match the member stays on the list.
    for (const auto& group : m_entries) {
        if (group->type == m_detailType)
            return gotoPurchaseDetail(group);
    }
}

void PurchaseViewController::gotoPurchaseDetail(const std::shared_ptr<PurchaseInfo>& group)
{
    auto detail = PurchaseDetailViewController::create();
    detail->setGroup(*group);
    if (auto navigation = navigationController())
        navigation->pushViewController(detail, true);
}

// Table

int PurchaseViewController::numberOfRowsInSection(kit::ui::TableView&, int section)
{
    return section == kAdSection ? m_numberOfAd : int(m_entries.size());
}

std::shared_ptr<kit::ui::TableViewCell> PurchaseViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    // The ad row is handled before m_entries is touched, because its row number does not refer to
    // a group.
    if (indexPath.section == kAdSection) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("PurchaseAdCell");
        if (!cell)
            cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "PurchaseAdCell");
        cell->setBackgroundColor(kit::ui::Color::clear());
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        if (m_bannerView)
            cell->contentView()->addSubview(m_bannerView->bannerView());
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier("PurchaseCell");
    // Subviews and backgrounds are made once per cell. A reused cell already has its row view,
    // found again by kCellViewTag, and only gets the new group.
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "PurchaseCell");
        cell->setBackgroundColor(kit::ui::Color::clear());
        auto rowView = std::make_shared<PurchaseCellView>(kit::ui::Rect { 0, 0, view()->bounds().width(), kRowHeight });
        rowView->setTag(kCellViewTag);
        cell->contentView()->addSubview(rowView);
        cell->setBackgroundView(PurchaseDrawing::stretchedBackground("purchase_cell_bg_2"));
        cell->setSelectedBackgroundView(PurchaseDrawing::stretchedBackground("purchase_cell_bg_1"));
    }
    const auto& group = m_entries.at(size_t(indexPath.row));
    if (auto rowView = std::dynamic_pointer_cast<PurchaseCellView>(cell->contentView()->viewWithTag(kCellViewTag)))
        rowView->setPurchaseInfo(group);
    if (!group->image)
        startPictureDownload(indexPath);
    return cell;
}

void PurchaseViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    if (indexPath.section == kAdSection)
        return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    gotoPurchaseDetail(m_entries.at(size_t(indexPath.row)));
}

// Pictures

void PurchaseViewController::startPictureDownload(kit::ui::IndexPath indexPath)
{
    const auto& group = m_entries.at(size_t(indexPath.row));
    m_imageDownloadsInProgress.start(*m_tableView, indexPath, group->pic,
        std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<PurchaseViewController>()));
}

void PurchaseViewController::loadPicturesForOnscreenRows()
{
    // Skips the ad row and groups that already have a picture. The size check covers rows the
    // table still reports after m_entries has become shorter.
    for (const auto& indexPath : m_tableView->indexPathsForVisibleRows()) {
        if (indexPath.section == kGroupSection && size_t(indexPath.row) < m_entries.size()
            && !m_entries[size_t(indexPath.row)]->image)
            startPictureDownload(indexPath);
    }
}

void PurchaseViewController::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // If the table is still gliding, the rows under the finger are not the final ones, so loading
    // waits for scrollViewDidEndDecelerating.
    if (!willDecelerate)
        loadPicturesForOnscreenRows();
}

void PurchaseViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadPicturesForOnscreenRows();
}

void PurchaseViewController::appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>& image,
    kit::ui::IndexPath indexPath)
{
    // The download is marked finished before the row is checked, so a picture for a row that no
    // longer exists does not stay listed as in progress.
    m_imageDownloadsInProgress.finished(indexPath);
    if (indexPath.section != kGroupSection || size_t(indexPath.row) >= m_entries.size())
        return;
    m_entries[size_t(indexPath.row)]->image = image;
    m_tableView->reloadData();
}

void PurchaseViewController::appImageLoadFailedWithIndexPath(const std::string&, kit::ui::IndexPath indexPath)
{
    // The group keeps no picture, so the download is started again the next time its cell is built
    // or scrolling stops with the row visible.
    m_imageDownloadsInProgress.finished(indexPath);
}

} // namespace zelmora
