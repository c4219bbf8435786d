/*
 * Loads a pack's contents, shows them in table rows under a header, and buys the pack without
 * leaving the page. A good reply fills the pack's Gift and m_entries, then rebuilds the header and
 * reloads the table. The rows and m_entries share the same Gift objects, so a picture or selection
 * set through one is seen through the other. Pictures are asked for while the table is at rest,
 * and results are matched to visible tiles by picture URL. After a purchase the selected gift is
 * sent to the chat before the page is popped.
 */
#include "Gift/GiftPackViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/JumpCodes.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Gift/GifDownloaderQueue.h"
#include "Gift/GiftPackHeaderView.h"
#include "Gift/GiftPlaceholder.h"
#include "Gift/GiftRequests.h"
#include "Gift/GiftStoreView.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PurchaseEngine.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"
#include "Modal/ProductInfo.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr int kListed = 1;
constexpr const char* kPackCellId = "GiftPackCell";
constexpr int kAdPageFlag = 1;
constexpr int kPackOrderFlag = 2;

bool choosesAGift(int protype)
{
    return protype == GiftType::kPackN || protype == GiftType::kPackM;
}

} // namespace

std::shared_ptr<GiftPackViewController> GiftPackViewController::create()
{
    auto screen = std::make_shared<GiftPackViewController>(Private {});
    // The queue takes a shared pointer to its delegate, which cannot be had inside the
    // constructor.
    screen->m_gifDownloaderQueue = GifDownloaderQueue::initWithDelegate(
        std::static_pointer_cast<GifDownloaderQueueDelegate>(screen));
    return screen;
}

GiftPackViewController::GiftPackViewController(Private)
    : m_timerManager1(TimerManager::create())
{
}

GiftPackViewController::~GiftPackViewController()
{
    m_timerManager1->stopTimer();
    actionQueue()->stopAllActions();
    // create() sets the queue only after construction, so it may still be null here.
    if (m_gifDownloaderQueue)
        m_gifDownloaderQueue->stopAllTasks();
}

void GiftPackViewController::viewDidLoad()
{
    GiftBaseViewController::viewDidLoad();
    // Later code dereferences gift() without a check, so a page opened with no gift gets an empty
    // one.
    if (!gift())
        setGift(std::make_shared<Gift>());
    setTitle(gift()->name);
    auto bounds = view()->bounds();
    m_tableView = kit::ui::TableView::create(bounds);
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<GiftPackViewController>()));
    m_tableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<GiftPackViewController>()));
    view()->addSubview(m_tableView);
    m_noContentView = GiftPlaceholder::make(bounds.width(), bounds.height(), "coffee");
    view()->addSubview(m_noContentView);
    // The reply handlers use the table and the placeholder, so the request goes out last.
    getGiftPacket();
}

void GiftPackViewController::getGiftPacket()
{
    askForList(GiftRequests::packInfo(GiftRequester::current(), gift()->pid));
}

void GiftPackViewController::getGiftPacketReturn(const kit::Value& reply)
{
    if (getIntValueForKey(reply, "retcode", 0) != kListed) {
        showFailedAlert(kit::localized("gift_get_pack_err"));
        // connectError is false because the server did answer; an empty page then shows the pack's
        // own error text.
        return freshViewWithConnectError(false);
    }
    // The pack's own fields go in first: the title, the bid passed below, the choice of a first
    // gift and the header all read them from gift().
    gift()->setAttributeWithDictionary(reply);
    setTitle(gift()->name);
    auto gifts = GiftTypeReading::gifts(getArrayValueForKey(reply, "data", kit::Value::array()), gift()->bid);
    for (auto& inside : gifts)
        inside->bid.clear();
    // Only a pack of a choosing type with a receiver starts with a choice, so an order made
    // without tapping a tile still has the first gift's pid in cid.
    if (choosesAGift(gift()->protype) && sendUid() != 0 && !gifts.empty()) {
        gifts.front()->selected = true;
        gift()->cid = gifts.front()->pid;
    }
    m_entries = std::move(gifts);
    createPackHeaderView();
    freshViewWithConnectError(false);
}

void GiftPackViewController::getGiftPacketFailed(const std::string& error)
{
    showFailedAlert(error);
    freshViewWithConnectError(true);
}

// The placeholder appears only while m_entries is empty, so a failed reload leaves the gifts
// already listed on the page.
void GiftPackViewController::freshViewWithConnectError(bool connectError)
{
    m_tableView->reloadData();
    if (!m_entries.empty())
        return m_noContentView->setHidden(true);
    GiftPlaceholder::show(*m_noContentView, connectError, "gift_get_pack_err", "search_no_result");
}

void GiftPackViewController::createPackHeaderView()
{
    double width = m_tableView->bounds().width();
    auto font = kit::ui::Font::systemFont(12);
    // The text is measured at the label's own width, 20 in from each side, so that the wrapped
    // lines fit. An empty description takes no height.
    double textHeight = gift()->description.empty() ? 0
                                                    : kit::ui::TextMeasurer::sizeOfText(gift()->description, font,
                                                        { width - 40, 1e9 }, kit::ui::LineBreakMode::WordWrap)
                                                          .height;
    double h = textHeight + 16;
    // A text 40 high gives h = 56, a background 133 high and a header of 187, which leaves 54
    // under the background for the preview line.
    auto header = kit::ui::View::create({ 0, 0, width, headerHeight(textHeight) });
    auto background = kit::ui::ImageView::create({ 0, 0, width, h + 77 });
    if (auto image = kit::ui::Image::imageNamed("newGift_pack_bg"))
        background->setImage(image->stretchableImageWithLeftCapWidth(160, 67));
    header->addSubview(background);
    auto description = kit::ui::Label::create({ 20, 75, width - 40, textHeight });
    description->setBackgroundColor(kit::ui::Color::clear());
    description->setNumberOfLines(0);
    description->setFont(font);
    description->setTextColor(kit::ui::Color::rgb255(101, 101, 101));
    description->setText(gift()->description);
    header->addSubview(description);
    // The page holds the header view and the header view holds this callback, so a strong pointer
    // here would form a cycle.
    m_giftPackHeaderView = GiftPackHeaderView::create(header->bounds(), gift()->proamount, sendUid(), gift(), h,
        [weak = weakSelf<GiftPackViewController>()] {
            if (auto self = weak.lock())
                self->buyGift();
        });
    header->addSubview(m_giftPackHeaderView);
    m_tableView->setTableHeaderView(header);
}

// Rows

// The kinds: 1 the first row (the card's top), 0 a middle one, 2 the last (its foot) and 3 the only
// row, which is top and foot at once, so that a pack of up to four gifts shows a closed card.
int GiftPackViewController::rowKind(int row, int rows)
{
    // The single row has to be caught here, before the test for the last row. Of three rows, 0, 1
    // and 2 give the kinds 1, 0 and 2.
    if (row == 0)
        return rows == 1 ? 3 : 1;
    return row == rows - 1 ? 2 : 0;
}

int GiftPackViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    // Rounds up: five gifts give (5 + 3) / 4 = 2 rows, and an empty pack gives none.
    return int((m_entries.size() + GiftPackView::kPerRow - 1) / GiftPackView::kPerRow);
}

std::vector<std::shared_ptr<Gift>> GiftPackViewController::giftsOfRow(int row) const
{
    // The row must be below the row count, or the range could start past the end. With six gifts,
    // row 1 covers indices 4 and 5.
    size_t first = size_t(row) * GiftPackView::kPerRow;
    size_t last = std::min(m_entries.size(), first + GiftPackView::kPerRow);
    return { m_entries.begin() + long(first), m_entries.begin() + long(last) };
}

std::shared_ptr<kit::ui::TableViewCell> GiftPackViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    auto gifts = giftsOfRow(indexPath.row);
    int kind = rowKind(indexPath.row, numberOfRowsInSection(tableView, 0));
    // Nothing is queued while the table moves; the two scroll callbacks ask for the visible rows'
    // pictures once it stops.
    if (!tableView.isDragging() && !tableView.isDecelerating()) {
        for (const auto& inside : gifts) {
            if (inside->imagesAry.empty())
                m_gifDownloaderQueue->addTaskWithIdentifier(inside->picurl, inside->picurl);
        }
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kPackCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kPackCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(kit::ui::Color::clear());
        auto row = GiftPackView::create({ 0, 0, tableView.bounds().width(), kRowHeight }, kind, gifts,
            std::static_pointer_cast<GiftPackViewDelegate>(sharedSelf<GiftPackViewController>()));
        row->setTag(kRowViewTag);
        row->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
        cell->contentView()->addSubview(row);
    }
    // A recycled cell still holds another row's gifts, so they are replaced here whether or not
    // the cell is new.
    if (auto row = std::dynamic_pointer_cast<GiftPackView>(cell->contentView()->viewWithTag(kRowViewTag)))
        row->setGiftsAry(gifts);
    struct Background {
        const char* name;
        int topCap;
    };
    // Indexed by rowKind, so the entries must stay in the order middle, first, last, only. The
    // background is set on each call because a recycled cell may come from a row of another kind.
    const Background backgrounds[] = { { "newGift_pack_cellbg_n", 3 }, { "newGift_pack_cellbg_t", 4 },
        { "newGift_pack_cellbg_b", 1 }, { "newGift_pack_cellbg_o", 7 } };
    auto background = kit::ui::ImageView::create();
    if (auto image = kit::ui::Image::imageNamed(backgrounds[kind].name))
        background->setImage(image->stretchableImageWithLeftCapWidth(160, backgrounds[kind].topCap));
    cell->setBackgroundView(background);
    return cell;
}

std::vector<std::shared_ptr<GiftPackView>> GiftPackViewController::onscreenRows() const
{
    std::vector<std::shared_ptr<GiftPackView>> rows;
    for (const auto& cell : m_tableView->visibleCells()) {
        if (auto row = std::dynamic_pointer_cast<GiftPackView>(cell->contentView()->viewWithTag(kRowViewTag)))
            rows.push_back(std::move(row));
    }
    return rows;
}

void GiftPackViewController::loadImagesForOnscreenRows()
{
    for (const auto& row : onscreenRows()) {
        for (const auto& inside : row->giftsAry()) {
            if (inside->imagesAry.empty())
                m_gifDownloaderQueue->addTaskWithIdentifier(inside->picurl, inside->picurl);
        }
    }
}

void GiftPackViewController::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void GiftPackViewController::doneTaskWithTag(uint32_t, const std::string&, const std::string& urlString,
    const ImageList& imagesAry, double duration)
{
    // The queue exists from create() on but the table only from viewDidLoad, and onscreenRows
    // needs the table.
    if (!m_tableView)
        return;
    for (const auto& row : onscreenRows()) {
        const auto& gifts = row->giftsAry();
        for (size_t index = 0; index < gifts.size(); ++index) {
            // Several tiles may share a picture, so the search goes on after a match. A gift whose
            // row is out of sight misses the result and, with imagesAry still empty, is asked for
            // again when its row is shown.
            if (gifts[index]->picurl != urlString)
                continue;
            gifts[index]->imagesAry = imagesAry;
            gifts[index]->duration = duration;
            row->reDisplayGiftStoreView(gifts[index], index);
        }
    }
}

// Choosing and buying

void GiftPackViewController::giftPackViewTaped(GiftPackView&, const std::shared_ptr<Gift>& chosen, GiftStoreView&)
{
    if (sendUid() == 0 || !choosesAGift(gift()->protype) || !chosen)
        return;
    // Clearing all entries first, rows out of sight included, leaves one selected gift;
    // showAlertAndDealSuccessed takes the first selected one it finds.
    for (auto& inside : m_entries)
        inside->selected = false;
    chosen->selected = true;
    gift()->cid = chosen->pid;
    for (const auto& row : onscreenRows()) {
        const auto& gifts = row->giftsAry();
        for (size_t index = 0; index < gifts.size(); ++index)
            row->reDisplayGiftStoreViewSelectStatus(gifts[index], index);
    }
}

// Unlike the base screens' hand-off this never opens another pack page: the pack is bought here.
void GiftPackViewController::purchaseGiftProduct(std::shared_ptr<ProductInfo> product)
{
    if (!product)
        return;
    if (!product->statisticsid.empty())
        statTrackerEvent(product->statisticsid, std::nullopt);
    // Flag 1 with an address opens the web page. Flag 1 without one goes on to the buy centre, as
    // a flag of 3 would, while 0 and 2 are bought here.
    if (!product->url.empty() && product->flag == kAdPageFlag) {
        if (auto services = AppDelegateServices::current())
            services->gotoView(int(JumpCode::WebPage), product->url);
        return;
    }
    if (product->flag != 0 && product->flag != kPackOrderFlag)
        return gotoBuyCenter();
    // A purchase already under way blocks a second one, so repeated taps do not start another
    // engine.
    if (purchaseingViewController())
        return;
    // The product is moved away here, so its fields have to be read above this line.
    auto engine = PurchaseEngine::make({ std::move(product), 0, sendUid(),
        std::static_pointer_cast<PurchaseDelegate>(sharedSelf<GiftPackViewController>()) });
    if (!engine || !beginOverlay(OverlayKind::Purchase, engine))
        return;
    auto delegate = kit::ui::Application::sharedApplication().delegate();
    auto window = delegate ? delegate->window() : nullptr;
    if (window && engine->purchaseView())
        window->addSubview(engine->purchaseView());
}

void GiftPackViewController::purchaseSended(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Popping the page may release its last owner while the base class still has work to do below.
    auto keepAlive = sharedSelf<GiftPackViewController>();
    showAlertAndDealSuccessed();
    GiftBaseViewController::purchaseSended(engine, std::move(product));
}

void GiftPackViewController::showAlertAndDealSuccessed()
{
    auto chosen = std::find_if(m_entries.begin(), m_entries.end(), [](const auto& inside) { return inside->selected; });
    // With nothing selected no message is sent, yet the page is still popped. No alert is raised
    // here, despite the method's name.
    if (chosen != m_entries.end())
        sendChatMessage(*chosen);
    buyPackSucess();
}

void GiftPackViewController::buyPackSucess()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

} // namespace zelmora
