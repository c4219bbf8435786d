/*
 * Runs the page of one product group: lists its products, starts a purchase for the tapped one and
 * keeps the header current. setGroup has to come before the view loads, because viewDidLoad builds
 * title, header and footer from the fields it copies. Header requests go through the action queue
 * and return to tHttpAsyncActionSucess, which tells them apart by catalog; a successful purchase
 * sends them again. Pictures take their own path through PictureDownloads and end in the product
 * objects or the footer.
 */
#include "Purchase/PurchaseDetailViewController.h"

#include "Common/JumpCodes.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Handoff/NamedEvents.h"
#include "Purchase/ProductCellView.h"
#include "Purchase/ProductFooterView.h"
#include "Purchase/PurchaseDrawing.h"
#include "Purchase/PurchaseHeaderView.h"
#include "Purchase/PurchaseInfo.h"
#include "Purchase/PurchaseRequests.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

constexpr double kPurchaseDetailHeaderHeight = 51;
constexpr double kHeaderWithExpiryHeight = 78;

} // namespace

std::shared_ptr<PurchaseDetailViewController> PurchaseDetailViewController::create()
{
    // Creation goes through here so that the page is owned by a shared pointer, which sharedSelf
    // and weakSelf rely on.
    return std::make_shared<PurchaseDetailViewController>(Private {});
}

PurchaseDetailViewController::PurchaseDetailViewController(Private)
{
    setAdTag(JumpCode::BuyCentre);
}

PurchaseDetailViewController::~PurchaseDetailViewController()
{
    // Only the queued requests need stopping here, as the picture downloads are cancelled when
    // their own container is destroyed.
    actionQueue()->stopAllActions();
}

void PurchaseDetailViewController::setGroup(const PurchaseInfo& group)
{
    m_type = group.type;
    m_detailTitle = group.name;
    // The list is copied but its products are shared, so a picture stored in one here is seen by
    // whoever else holds that product.
    m_entries = group.list;
    m_footUrl = group.pic;
    m_detailDesc = group.detailDesc;
}

void PurchaseDetailViewController::loadView()
{
    ATViewController::loadView();
    m_tableView = PurchaseDrawing::addProductTable(*view());
}

void PurchaseDetailViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<PurchaseDetailViewController>()));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<PurchaseDetailViewController>()));
    // The observer holds the page weakly, so the registration does not keep it alive and a
    // notification after its end does nothing.
    m_successObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kInAppPurchaseManagerTransactionSucceededNotification,
        [weak = weakSelf<PurchaseDetailViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->reloadHeader();
        });
    setTitle(m_detailTitle);
    double width = view()->bounds().width();
    if (isStampPage()) {
        m_headerView = PurchaseHeaderView::create({ 0, 0, width, kPurchaseDetailHeaderHeight },
            PurchaseHeaderView::kStampHeader, false);
        // A blank takes the place of the count until the stamp request is answered.
        m_headerView->setAccountDic(PurchaseHeaderView::accountDicWithStamps(" "));
    } else {
        m_headerView = PurchaseHeaderView::create({ 0, 0, width, kPurchaseDetailHeaderHeight },
            PurchaseHeaderView::kServiceHeader, false);
    }
    m_tableView->setTableHeaderView(m_headerView);
    double tableWidth = m_tableView->bounds().width();
    // The description must already be known here, as the footer's height is measured from it at
    // the table's width.
    m_footerView = std::make_shared<ProductFooterView>(
        kit::ui::Rect { 0, 0, tableWidth, ProductFooterView::heightFor(m_detailDesc, tableWidth) });
    m_footerView->setType(m_type);
    m_footerView->setDetailDesc(m_detailDesc);
    m_tableView->setTableFooterView(m_footerView);
    // The footer's picture shares the rows' download map under a section of its own, which is how
    // the finished picture is told apart later.
    if (!m_footUrl.empty())
        m_imageDownloadsInProgress.start(*m_tableView, { kFooterSection, 0 }, m_footUrl,
            std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<PurchaseDetailViewController>()));
    if (isStampPage())
        getStampNum();
    else
        getHasService();
}

void PurchaseDetailViewController::reloadHeader()
{
    // A stamp page keeps its header and only receives a new count, while a service page may have
    // its header replaced when the reply arrives.
    if (isStampPage())
        return getStampNum();
    m_headerView->setNeedsDisplay();
    getHasService();
}

// Requests

void PurchaseDetailViewController::send(const PurchaseRequest& request)
{
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void PurchaseDetailViewController::getStampNum()
{
    startWaitingProcess();
    send(PurchaseRequests::getStampNum(PurchaseRequester::current()));
}

void PurchaseDetailViewController::getHasService()
{
    startWaitingProcess();
    send(PurchaseRequests::getHasService(PurchaseRequester::current()));
}

void PurchaseDetailViewController::cancelAllActions()
{
    // Picture downloads are held in their own map, so they are cancelled here in addition to what
    // the base class does.
    m_imageDownloadsInProgress.cancelAll();
    ATViewController::cancelAllActions();
}

void PurchaseDetailViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    stopWaitingProcess();
    if (catalog == PurchaseRequests::CATALOG_STAMP_NUM) {
        auto reply = StampNumReply::from(value);
        // A reply that is not ok leaves the count shown before.
        if (reply.ok)
            m_headerView->setStampNum(reply.num);
    } else if (catalog == PurchaseRequests::CATALOG_SERVICES) {
        getHasServiceReturn(value);
    }
}

// Failures leave the header as it was.
void PurchaseDetailViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    actionQueue()->removeFinishedAction(catalog);
    stopWaitingProcess();
}

void PurchaseDetailViewController::getHasServiceReturn(const kit::Value& value)
{
    auto reply = ServicesReply::from(value);
    if (!reply.ok)
        return;
    for (const auto& service : reply.services) {
        // A service has to match the page's type and carry an end date; the first that does sets
        // the header and ends the search.
        if (PurchaseDrawing::typeOfService(service.serviceId) != m_type || !service.expiryDate)
            continue;
        // The page starts with a header 51 high and changes to one of 78 to make room for the
        // date. The field is replaced together with the table's header, so that later updates
        // reach the view on display.
        m_headerView = PurchaseHeaderView::create({ 0, 0, view()->bounds().width(), kHeaderWithExpiryHeight },
            PurchaseHeaderView::kServiceHeader, false);
        m_headerView->setExpiry_time(*service.expiryDate);
        m_tableView->setTableHeaderView(m_headerView);
        return;
    }
}

// Purchases

void PurchaseDetailViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // The row is released before the base class handles the result, and likewise after a failure,
    // so the highlight does not outlast the purchase.
    deselectAll();
    ATViewController::purchaseSuccessed(engine, std::move(product));
}

void PurchaseDetailViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    deselectAll();
    ATViewController::purchaseFailed(engine, std::move(product), error);
}

void PurchaseDetailViewController::deselectAll()
{
    if (auto selected = m_tableView->indexPathForSelectedRow())
        m_tableView->deselectRowAtIndexPath(*selected, true);
}

// Table

std::shared_ptr<kit::ui::TableViewCell> PurchaseDetailViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("ProductCell");
    // Row view and backgrounds are made once per cell. A reused cell already holds them, and its
    // row view is found again by tag.
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "ProductCell");
        cell->setBackgroundColor(kit::ui::Color::clear());
        auto rowView = std::make_shared<ProductCellView>(kit::ui::Rect { 0, 0, view()->bounds().width(), kRowHeight });
        rowView->setTag(kCellViewTag);
        cell->contentView()->addSubview(rowView);
        cell->setBackgroundView(PurchaseDrawing::stretchedBackground("purchase_detail_cell_bg_normal"));
        cell->setSelectedBackgroundView(PurchaseDrawing::stretchedBackground("purchase_detail_cell_bg_pressed"));
    }
    const auto& product = m_entries.at(size_t(indexPath.row));
    if (auto rowView = std::dynamic_pointer_cast<ProductCellView>(cell->contentView()->viewWithTag(kCellViewTag))) {
        // Set on every use, because a reused cell still carries the flag of the row it showed
        // before.
        rowView->setPreferential_tab(indexPath.row == 0 && !isStampPage());
        rowView->setProductInfo(product);
    }
    // While the table is moving this request is refused, and the row is picked up when scrolling
    // ends.
    if (!product->image)
        startPictureDownload(indexPath);
    return cell;
}

void PurchaseDetailViewController::didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath)
{
    beginPurchase(m_entries.at(size_t(indexPath.row)), 0, 0);
}

// Pictures

void PurchaseDetailViewController::startPictureDownload(kit::ui::IndexPath indexPath)
{
    // Calling this repeatedly for a row is fine, since start ignores an empty address and a
    // download already running.
    m_imageDownloadsInProgress.start(*m_tableView, indexPath, m_entries.at(size_t(indexPath.row))->picurl,
        std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<PurchaseDetailViewController>()));
}

void PurchaseDetailViewController::loadPicturesForOnscreenRows()
{
    for (const auto& indexPath : m_tableView->indexPathsForVisibleRows()) {
        // The row is tested against the list first because operator[] does no range check.
        if (size_t(indexPath.row) < m_entries.size() && !m_entries[size_t(indexPath.row)]->image)
            startPictureDownload(indexPath);
    }
}

void PurchaseDetailViewController::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // If the table will still glide, start would refuse every row, so loading waits for
    // scrollViewDidEndDecelerating.
    if (!willDecelerate)
        loadPicturesForOnscreenRows();
}

void PurchaseDetailViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadPicturesForOnscreenRows();
}

void PurchaseDetailViewController::appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>& image,
    kit::ui::IndexPath indexPath)
{
    // The entry goes first, for footer and rows alike, or a later start for this index path would
    // be refused as still running.
    m_imageDownloadsInProgress.finished(indexPath);
    // This test has to precede the row lookup: the footer's path has row 0, and its picture would
    // otherwise go to the first product.
    if (indexPath.section == kFooterSection)
        return m_footerView->setImage(image);
    if (size_t(indexPath.row) >= m_entries.size())
        return;
    m_entries[size_t(indexPath.row)]->image = image;
    // The reload asks for the visible cells again, and a product that now has its image starts no
    // further download.
    m_tableView->reloadData();
}

void PurchaseDetailViewController::appImageLoadFailedWithIndexPath(const std::string&, kit::ui::IndexPath indexPath)
{
    // The product stays without an image, so a row is tried again when its cell is next requested
    // or scrolling ends. The footer's picture is requested only in viewDidLoad.
    m_imageDownloadsInProgress.finished(indexPath);
}

} // namespace zelmora
