/*
 * Shows the owned gift groups as table sections, each with a header and a single row holding a
 * sideways strip. The list request fills m_dataSource, and the strips work on the same shared
 * group and gift objects, so a change to an amount or to the frames needs only a redraw. Frames
 * are requested by the strips, fetched by the download queue and written back into the gifts.
 * Ordinary gifts are given by tapping a tile, which opens the gift; bomb packets are sent from
 * their section header, and sendGiftReturn then marks the group as sent.
 */
#include "Gift/GiftAccountViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Gift/GifDownloaderQueue.h"
#include "Gift/GiftAccountButton.h"
#include "Gift/GiftPlaceholder.h"
#include "Gift/GiftRequests.h"
#include "Gift/GiftStoreView.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>

namespace zelmora {

namespace {

// The retcode that counts as success, both for the list reply and for the send reply.
constexpr int kSent = 1;
constexpr const char* kGiftAccountCellId = "GifAccountViewControllerindentifier";

} // namespace

std::shared_ptr<GiftAccountViewController> GiftAccountViewController::create()
{
    auto screen = std::make_shared<GiftAccountViewController>(Private {});
    // The queue needs a weak reference to the screen, which exists only once make_shared has
    // returned, so this cannot move into the constructor.
    screen->m_gifDownloaderQueue = GifDownloaderQueue::initWithDelegate(
        std::static_pointer_cast<GifDownloaderQueueDelegate>(screen));
    return screen;
}

GiftAccountViewController::GiftAccountViewController(Private)
{
    setTitle(kit::localized("more_giftAcocount"));
    setAdTag(kScreenCode);
}

GiftAccountViewController::~GiftAccountViewController()
{
    cancelAllActions();
}

void GiftAccountViewController::cancelAllActions()
{
    GiftBaseViewController::cancelAllActions();
    // Stopping also drops the queue's delegate, so this screen receives no more frames from it.
    // The check covers a screen whose queue has not been set yet.
    if (m_gifDownloaderQueue)
        m_gifDownloaderQueue->stopAllTasks();
}

void GiftAccountViewController::viewDidLoad()
{
    GiftBaseViewController::viewDidLoad();
    auto bounds = view()->bounds();
    m_tableView = kit::ui::TableView::create(bounds);
    m_tableView->setDataSource(
        std::static_pointer_cast<kit::ui::TableViewDataSource>(sharedSelf<GiftAccountViewController>()));
    m_tableView->setDelegate(
        std::static_pointer_cast<kit::ui::TableViewDelegate>(sharedSelf<GiftAccountViewController>()));
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundView(kit::ui::ImageView::create(kit::ui::Image::imageNamed("home_background")));
    view()->addSubview(m_tableView);
    m_noContentView = GiftPlaceholder::make(bounds.width(), bounds.height(), "search_no_result");
    m_noContentView->setHidden(true);
    // A subview of the table, so it scrolls with the table's content. It stays hidden until a
    // reply or failure has been handled.
    m_tableView->addSubview(m_noContentView);
    getGiftAccountDataRequest();
}

void GiftAccountViewController::getGiftAccountDataRequest()
{
    // A list already held is shown again without a new request.
    if (!m_dataSource.empty())
        return freshViewWithConnectError(false);
    askForList(GiftRequests::ownGifts(GiftRequester::current()));
}

void GiftAccountViewController::getGiftAccountDataSucess(const kit::Value& reply)
{
    // Owned groups without "is_send" count as sent here: a bomb packet is never offered twice.
    if (getIntValueForKey(reply, "retcode", 0) == kSent)
        m_dataSource = GiftTypeReading::ownedGroups(reply, 1);
    // Other retcodes leave m_dataSource as it was, so an empty one shows the
    // "more_gift_account_empty" notice and not the connection error.
    freshViewWithConnectError(false);
}

void GiftAccountViewController::getGiftAccountDataFailed(const std::string& error)
{
    showFailedAlert(error);
    freshViewWithConnectError(true);
}

void GiftAccountViewController::freshViewWithConnectError(bool connectError)
{
    // A reply may be handled before the view exists. The placeholder is created together with the
    // table, so this one check covers both.
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    if (!m_dataSource.empty())
        return m_noContentView->setHidden(true);
    GiftPlaceholder::show(*m_noContentView, connectError, "more_gift_account_empty", "search_no_result");
}

// Table

int GiftAccountViewController::numberOfSectionsInTableView(kit::ui::TableView&)
{
    return int(m_dataSource.size());
}

int GiftAccountViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    return 1;
}

// A packet already sent is reported as such even without a recipient. With isSend 0, sendUid 0
// gives the disabled "more_notSendBomb", and sendUid 42 gives the enabled "more_sendbomb".
std::pair<const char*, bool> GiftAccountViewController::bombButtonState(const GiftType& type, uint32_t sendUid)
{
    if (type.isSend != 0)
        return { "more_hadSendBomb", false };
    if (sendUid == 0)
        return { "more_notSendBomb", false };
    return { "more_sendbomb", true };
}

void GiftAccountViewController::showBombState(kit::ui::Button& button, const GiftType& type) const
{
    auto [key, enabled] = bombButtonState(type, sendUid());
    button.setTitle(kit::localized(key));
    button.setEnabled(enabled);
}

std::shared_ptr<kit::ui::View> GiftAccountViewController::viewForHeaderInSection(kit::ui::TableView&, int section)
{
    if (section < 0 || size_t(section) >= m_dataSource.size())
        return nullptr;
    const auto& type = *m_dataSource[size_t(section)];
    double width = view()->bounds().width();
    auto header = kit::ui::ImageView::create({ 0, 0, width, kHeaderHeight });
    if (auto image = kit::ui::Image::imageNamed("account_section_header3"))
        header->setImage(
            image->stretchableImageWithLeftCapWidth(int(image->size().width / 2), int(image->size().height / 2)));
    // Lets touches through to the button that may be added below.
    header->setUserInteractionEnabled(true);
    auto icon = kit::ui::ImageView::create({ 18, 3, 28, 28 });
    icon->setImage(kit::ui::Image::imageNamed("more_gift_sendgift"));
    header->addSubview(icon);
    auto font = kit::ui::Font::systemFont(15);
    auto size = kit::ui::TextMeasurer::sizeOfText(type.name, font);
    auto name = kit::ui::Label::create({ 60, (kHeaderHeight - size.height) / 2, size.width, size.height });
    name->setFont(font);
    name->setBackgroundColor(kit::ui::Color::clear());
    name->setText(type.name);
    header->addSubview(name);
    if (type.protype != GiftType::kBombPacket)
        return header;
    auto button = GiftAccountButton::create({ width - 90, 3, 70, 32 });
    // sendBombPackets reads this tag back to find the group, so it has to be the section's index
    // in m_dataSource.
    button->setTag(section);
    showBombState(*button, type);
    button->addTarget(kit::ui::ControlEvent::TouchUpInside,
        [weak = weakSelf<GiftAccountViewController>(), weakButton = std::weak_ptr<kit::ui::Button>(button)] {
            auto self = weak.lock();
            auto pressed = weakButton.lock();
            if (self && pressed)
                self->sendBombPackets(*pressed);
        });
    header->addSubview(button);
    return header;
}

std::shared_ptr<kit::ui::TableViewCell> GiftAccountViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    const auto& type = m_dataSource[size_t(indexPath.section)];
    auto cell = tableView.dequeueReusableCellWithIdentifier(kGiftAccountCellId);
    if (!cell) {
        // The strip is built once per cell, with its tap delegate and load handler, and later only
        // switched to another group.
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kGiftAccountCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        double width = view()->bounds().width();
        auto strip = GiftAccountTableView::initWithArray(type, { 0, 0, width, kRowHeight });
        strip->setTag(kStripTag);
        strip->setTapDelegate(
            std::static_pointer_cast<GiftAccountTableViewDelegate>(sharedSelf<GiftAccountViewController>()));
        // Weak, because the screen owns the table that holds this strip, and a strong capture
        // would close a cycle.
        strip->setGiftLoadHander([weak = weakSelf<GiftAccountViewController>()](const std::shared_ptr<Gift>& gift) {
            if (auto self = weak.lock())
                self->getGiftImages(gift);
        });
        cell->contentView()->addSubview(strip);
    }
    // Runs for new cells too. The reload inside initWithArray came before the load handler was
    // set, so this is the one that can ask for frames.
    if (auto strip = std::dynamic_pointer_cast<GiftAccountTableView>(cell->contentView()->viewWithTag(kStripTag))) {
        strip->setCurrentGiftType(type);
        strip->reloadData();
    }
    return cell;
}

// Frames

void GiftAccountViewController::getGiftImages(const std::shared_ptr<Gift>& gift)
{
    // The address is also the task key, so gifts with the same picture share one download while it
    // runs.
    if (gift)
        m_gifDownloaderQueue->addTaskWithIdentifier(gift->picurl, gift->picurl);
}

void GiftAccountViewController::doneTaskWithTag(uint32_t, const std::string&, const std::string& urlString,
    const ImageList& imagesAry, double duration)
{
    if (!m_tableView)
        return;
    // Looks through the visible rows only and fills every gift with this address, since one
    // download may answer for several. Gifts in other rows stay without frames, and their strip
    // asks again when it next loads its tiles.
    for (const auto& cell : m_tableView->visibleCells()) {
        auto strip = std::dynamic_pointer_cast<GiftAccountTableView>(cell->contentView()->viewWithTag(kStripTag));
        if (!strip)
            continue;
        const auto& gifts = strip->accountDataSource();
        for (size_t index = 0; index < gifts.size(); ++index) {
            const auto& gift = gifts[index];
            // Gifts that already have frames keep them, so a repeated report does not reset their
            // tiles.
            if (gift->picurl != urlString || !gift->imagesAry.empty())
                continue;
            gift->imagesAry = imagesAry;
            gift->duration = duration;
            if (auto tile = strip->tileAt(index))
                tile->setGift(gift);
        }
    }
}

// Giving

void GiftAccountViewController::giftAccountCellViewTaped(GiftAccountTableView& strip, const std::shared_ptr<Gift>& gift)
{
    // Cleared first, so a gift opened only for viewing cannot leave the strip of an earlier tap
    // behind to be charged for it.
    m_sendAccountTableView.reset();
    const auto& type = strip.currentGiftType();
    int showType = kShowOnly;
    // Sending needs a recipient and an ordinary group; bomb packets open for viewing only, as they
    // are sent through the header button.
    if (sendUid() != 0 && type && type->protype != GiftType::kBombPacket) {
        m_sendAccountTableView = strip.sharedSelf<GiftAccountTableView>();
        showType = kShowSend;
    }
    showGift(gift, showType, sendUid());
}

void GiftAccountViewController::giftShowViewControllerDealGiftSuccessed(GiftShow& show, std::shared_ptr<Gift> gift)
{
    auto strip = m_sendAccountTableView.lock();
    // Holds its own reference to the group, so `gifts` below stays valid even after the group is
    // taken out of m_dataSource.
    auto type = strip ? strip->currentGiftType() : nullptr;
    if (type && gift) {
        // An amount of 3 becomes 2 and the tile stays; an amount of 1 becomes 0 and the gift
        // leaves the group. A gift already at 0 is not lowered further but is removed as well.
        if (gift->amount > 0)
            --gift->amount;
        auto& gifts = type->giftsArray;
        // Matches by pointer, so `gift` has to be the very object held in the group.
        if (gift->amount == 0)
            gifts.erase(std::remove(gifts.begin(), gifts.end(), gift), gifts.end());
        // A group with gifts left redraws its own strip. An empty one loses its whole section,
        // which needs a table reload and may bring up the placeholder.
        if (!gifts.empty()) {
            strip->reloadData();
        } else {
            m_dataSource.erase(std::remove(m_dataSource.begin(), m_dataSource.end(), type), m_dataSource.end());
            freshViewWithConnectError(false);
        }
    }
    // Comes last because the gift is moved away here, after its amount has been used.
    GiftBaseViewController::giftShowViewControllerDealGiftSuccessed(show, std::move(gift));
}

void GiftAccountViewController::sendBombPackets(kit::ui::Button& button)
{
    int section = button.tag();
    if (section < 0 || size_t(section) >= m_dataSource.size())
        return;
    // The group and the button are remembered because the reply reaches sendGiftReturn without
    // either of them.
    m_bombType = m_dataSource[size_t(section)];
    m_sendBombPacketBtn = button.sharedSelf<kit::ui::Button>();
    // The conditions are checked again at the press, and the test for an empty group protects
    // front() below.
    if (m_bombType->protype != GiftType::kBombPacket || m_bombType->isSend != 0 || m_bombType->giftsArray.empty())
        return;
    setGift(m_bombType->giftsArray.front());
    sendGift();
}

void GiftAccountViewController::sendGiftReturn(const kit::Value& reply)
{
    // A reply without a retcode reads as 0 and is therefore treated as a failure.
    int retcode = getIntValueForKey(reply, "retcode", 0);
    if (retcode != kSent)
        return showFailedAlert(sendErrorText(retcode));
    bool toMyself = sendUid() == ShareData::sharedInstance().currentUid();
    showSucessAlert(kit::localized(toMyself ? "gift_send_succ_me" : "gift_send_succ"));
    if (!m_bombType)
        return;
    // The group is marked first, because showBombState reads isSend and a header built later takes
    // its state from there. The button on screen is updated directly, without a table reload; if
    // it is gone, the mark alone is enough.
    m_bombType->isSend = 1;
    if (auto button = m_sendBombPacketBtn.lock())
        showBombState(*button, *m_bombType);
}

} // namespace zelmora
