/*
 * Asks for the shop's list after building the views, splits the reply into hot groups and
 * categories, and fills the strip and the table from them. Pictures arrive on two paths: header
 * pictures through ImageDownloaders told apart by a numeric tag, and gift animations through one
 * GifDownloaderQueue whose results are matched by URL. Both paths store what they load in the
 * shared GiftType and Gift objects, so a recycled row can be drawn again without another download.
 * Taps on gifts come back through the row delegate and end in a pack page or the gift show.
 */
#include "Gift/GiftStoreViewController.h"

#include "Common/EmptyContentView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Gift/GifDownloaderQueue.h"
#include "Gift/GiftAccountViewController.h"
#include "Gift/GiftPackViewController.h"
#include "Gift/GiftPlaceholder.h"
#include "Gift/GiftRequests.h"
#include "Gift/GiftStoreCellView.h"
#include "Gift/GiftStoreView.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora {

namespace {

// The one retcode taken as success; any other value, or a missing retcode (read as 0), counts as a
// failed list.
constexpr int kGiftStoreListed = 1;
// The table starts 5 points above the lower edge of the hot area (93 against 98), so the hot
// background, added to the view later, overlaps the table's top.
constexpr double kGiftStoreTableTop = 93;
constexpr double kHotHeight = 98;
constexpr const char* kGiftStoreCellId = "NormalCell";

} // namespace

std::shared_ptr<GiftStoreViewController> GiftStoreViewController::create()
{
    auto screen = std::make_shared<GiftStoreViewController>(Private {});
    // The queue wants the screen as its delegate through a shared_ptr, which exists only after
    // make_shared has returned; the constructor could not do this.
    screen->m_gifDownloaderQueue = GifDownloaderQueue::initWithDelegate(
        std::static_pointer_cast<GifDownloaderQueueDelegate>(screen));
    return screen;
}

GiftStoreViewController::GiftStoreViewController(Private)
{
    setTitle(kit::localized("more_gift_store"));
    setAdTag(kScreenCode);
}

GiftStoreViewController::~GiftStoreViewController()
{
    cancelAllActions();
}

// Stops the list request, the header pictures and the gift animations. The map is emptied too,
// because startDownloadImage refuses a tag that still has an entry. The queue is checked for null
// since create() assigns it only after construction.
void GiftStoreViewController::cancelAllActions()
{
    GiftBaseViewController::cancelAllActions();
    for (auto& [tag, downloader] : m_imageDownQueue)
        downloader->cancelDownload();
    m_imageDownQueue.clear();
    if (m_gifDownloaderQueue)
        m_gifDownloaderQueue->stopAllTasks();
}

void GiftStoreViewController::viewDidLoad()
{
    GiftBaseViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("more_giftAcocount"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<GiftStoreViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->goToGiftAccount();
        }));
    layOutBelowTheBars();
    auto bounds = view()->bounds();
    m_tableView = kit::ui::TableView::create(
        { 0, kGiftStoreTableTop, bounds.width(), bounds.height() - kGiftStoreTableTop });
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    // Delegates are handed over as shared pointers to this screen, so viewDidLoad must run on an
    // instance that a shared_ptr owns, as create() provides.
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<GiftStoreViewController>()));
    m_tableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<GiftStoreViewController>()));
    view()->addSubview(m_tableView);
    auto hotArea = kit::ui::ImageView::create({ 0, 0, bounds.width(), kHotHeight });
    hotArea->setImage(kit::ui::Image::imageNamed("newGift_hot_bg"));
    hotArea->setUserInteractionEnabled(true);
    hotArea->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    view()->addSubview(hotArea);
    m_hotCellView = GiftStoreCellView::create({ 0, 0, bounds.width(), GiftStoreCellView::kTileHeight },
        GiftStoreCellView::kHotStrip, nullptr,
        std::static_pointer_cast<GiftStoreCellViewDelegate>(sharedSelf<GiftStoreViewController>()));
    hotArea->addSubview(m_hotCellView);
    // Added last, so it lies above both the table and the hot area until freshViewWithConnectError
    // decides whether it shows.
    m_noContentView = GiftPlaceholder::make(bounds.width(), bounds.height(), "coffee");
    view()->addSubview(m_noContentView);
    // Stays at the end: the reply handlers use the table, the hot strip and the placeholder
    // without null checks.
    getAllGifts();
}

void GiftStoreViewController::getAllGifts()
{
    askForList(GiftRequests::storeGifts(GiftRequester::current()));
}

// A refused list leaves m_entries and m_hotGiftAry as they were, so categories listed earlier stay
// on screen behind the alert.
void GiftStoreViewController::getAllGiftsReturn(const kit::Value& reply)
{
    if (getIntValueForKey(reply, "retcode", 0) != kGiftStoreListed) {
        showFailedAlert(kit::localized("gift_get_type_err"));
        return freshViewWithConnectError(false);
    }
    m_hotGiftAry = GiftTypeReading::hotGroups(reply);
    if (!m_hotGiftAry.empty()) {
        m_hotCellView->setGiftType(m_hotGiftAry.front());
        startDownloadImage(m_hotGiftAry.front()->picurl, kHotPictureTag);
    }
    m_entries = GiftTypeReading::categories(reply);
    freshViewWithConnectError(false);
}

void GiftStoreViewController::getAllGiftsFailed(const std::string& error)
{
    showFailedAlert(error);
    freshViewWithConnectError(true);
}

// Reloads the table from m_entries, then shows the placeholder only when there are no categories.
// connectError thus matters only for an empty list, where it is passed on to GiftPlaceholder.
void GiftStoreViewController::freshViewWithConnectError(bool connectError)
{
    m_tableView->reloadData();
    if (!m_entries.empty())
        return m_noContentView->setHidden(true);
    GiftPlaceholder::show(*m_noContentView, connectError, "gift_get_type_err", "search_no_result");
}

std::shared_ptr<kit::ui::TableViewCell> GiftStoreViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    const auto& category = m_entries[size_t(indexPath.row)];
    // A new cell gets its row view once, without a category; new and recycled cells alike are then
    // given theirs by setGiftType below.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kGiftStoreCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kGiftStoreCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(kit::ui::Color::clear());
        auto row = GiftStoreCellView::create({ 0, 4, view()->bounds().width(), GiftStoreCellView::kTileHeight },
            GiftStoreCellView::kCategoryRow, nullptr,
            std::static_pointer_cast<GiftStoreCellViewDelegate>(sharedSelf<GiftStoreViewController>()));
        row->setTag(kRowViewTag);
        cell->contentView()->addSubview(row);
    }
    // The tag carries the row, so row 3 asks under 303. A row that scrolls away and back while its
    // picture is loading does not start a second download.
    if (!category->typeImage)
        startDownloadImage(category->picurl, kFirstCategoryTag + uint32_t(indexPath.row));
    if (auto row = std::dynamic_pointer_cast<GiftStoreCellView>(cell->contentView()->viewWithTag(kRowViewTag)))
        row->setGiftType(category);
    return cell;
}

// Gives null when the table returns no cell for the row, so callers must check; a picture kept in
// typeImage is then used when the row is next built.
std::shared_ptr<GiftStoreCellView> GiftStoreViewController::rowViewAt(int row) const
{
    auto cell = m_tableView->cellForRowAtIndexPath({ 0, row });
    return cell ? std::dynamic_pointer_cast<GiftStoreCellView>(cell->contentView()->viewWithTag(kRowViewTag)) : nullptr;
}

// Pictures

void GiftStoreViewController::startDownloadImage(const std::string& url, uint32_t tag)
{
    auto key = std::to_string(tag);
    // One download at a time per tag; an empty URL has nothing to fetch.
    if (url.empty() || m_imageDownQueue.count(key))
        return;
    auto downloader = ImageDownloader::create();
    downloader->setTag(tag);
    downloader->setDelegate(std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<GiftStoreViewController>()));
    // Entered before the start, so that a result arriving at once still finds its entry to erase;
    // an entry added afterwards would block this tag for good.
    m_imageDownQueue[key] = downloader;
    downloader->startDownload(url);
}

void GiftStoreViewController::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    m_imageDownQueue.erase(std::to_string(tag));
    // Tags from 300 up belong to categories: 303 means row 3. The hot picture's 200 falls through
    // to the lines below.
    if (tag >= kFirstCategoryTag) {
        size_t row = tag - kFirstCategoryTag;
        // The list may have been replaced by a shorter one since the download began.
        if (row >= m_entries.size())
            return;
        m_entries[row]->typeImage = image;
        if (auto rowView = rowViewAt(int(row)))
            rowView->headerImageView()->setImage(image);
        return;
    }
    if (m_hotGiftAry.empty())
        return;
    m_hotGiftAry.front()->typeImage = image;
    m_hotCellView->headerImageView()->setImage(image);
}

// The placeholder picture stays. With the entry gone and typeImage still null, the next build of
// the row asks again.
void GiftStoreViewController::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    m_imageDownQueue.erase(std::to_string(tag));
}

// The URL serves as both arguments; the result is matched by URL too, so gifts that share a
// picture can be filled from one result.
void GiftStoreViewController::getGiftImages(const std::shared_ptr<Gift>& gift)
{
    if (gift)
        m_gifDownloaderQueue->addTaskWithIdentifier(gift->picurl, gift->picurl);
}

void GiftStoreViewController::fillFrames(GiftStoreCellView& row, const std::string& url, const ImageList& frames,
    double duration)
{
    if (!row.giftType())
        return;
    // Only tiles on screen are filled. The same index picks the gift and its tile, and gifts that
    // already have frames are passed over, which keeps a running animation from starting afresh.
    for (size_t index : row.onscreenIndexes()) {
        const auto& gift = row.giftType()->giftsArray[index];
        if (gift->picurl != url || !gift->imagesAry.empty())
            continue;
        gift->imagesAry = frames;
        gift->duration = duration;
        row.tileAt(index)->setGift(gift);
    }
}

void GiftStoreViewController::doneTaskWithTag(uint32_t, const std::string&, const std::string& urlString,
    const ImageList& imagesAry, double duration)
{
    // The queue exists before the views do, hence the null checks here and on the hot strip.
    if (m_tableView) {
        for (const auto& cell : m_tableView->visibleCells()) {
            if (auto row = std::dynamic_pointer_cast<GiftStoreCellView>(cell->contentView()->viewWithTag(kRowViewTag)))
                fillFrames(*row, urlString, imagesAry, duration);
        }
    }
    if (m_hotCellView && !m_hotGiftAry.empty())
        fillFrames(*m_hotCellView, urlString, imagesAry, duration);
}

// Choices

void GiftStoreViewController::giftStoreCellViewTaped(GiftStoreCellView&, const std::shared_ptr<Gift>& gift)
{
    if (!gift)
        return;
    // Anything but kSingle is treated as a pack. Both ways pass sendUid() on, so the receiver
    // chosen for the shop is kept.
    if (gift->protype != GiftType::kSingle) {
        auto pack = GiftPackViewController::create();
        pack->setGift(gift);
        pack->setSendUid(sendUid());
        if (auto navigation = navigationController())
            navigation->pushViewController(pack, true);
        return;
    }
    showGift(gift, kShowBuy, sendUid());
}

void GiftStoreViewController::goToGiftAccount()
{
    auto box = GiftAccountViewController::create();
    box->setSendUid(sendUid());
    if (auto navigation = navigationController())
        navigation->pushViewController(box, true);
}

} // namespace zelmora
