/*
 * Loads recommended members once, shows them in a three-column table and lets the user greet them
 * or open their profiles. One flat member index runs through everything: row and tile position
 * come from it by division and remainder, and it is also the say-hi button's tag and the key of
 * the avatar download. Pressing a button stores the member and the button, and the later sender
 * and purchase callbacks work on that stored pair. Avatars are fetched only while the table is at
 * rest.
 */
#include "Mail/RecommendUsersViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/RecommendItemView.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/PurchaseEngine.h"
#include "Mail/MailSendRequests.h"
#include "Mail/RecommendUsersRequests.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <ctime>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::IndexPath;

namespace {

constexpr const char* kRecommendCellId = "RecommendCell";
constexpr double kRecommendUsersTileWidth = 97;
// Less than kRowHeight: 175 - 166 leaves a gap of 9 between rows.
constexpr double kRecommendUsersTileHeight = 166;
// Left edges of the three tiles. With a width of 97 they cover 10 to 107, 110 to 207 and 220 to
// 317, so a new width or edge has to be checked against its neighbours.
constexpr double kTileX[RecommendUsersViewController::kPerRow] = { 10, 110, 220 };

// The current year and month-day ("MMdd") of the local calendar.
std::pair<int, std::string> today()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 9 March 2024 arrives as 124 and 2 and leaves
    // as 2024 and "0309". The padding matters, because the age sum compares this text with the
    // birthday.
    return { local.tm_year + 1900, kit::format("%.2d%.2d", local.tm_mon + 1, local.tm_mday) };
}

} // namespace

std::shared_ptr<RecommendUsersViewController> RecommendUsersViewController::create()
{
    return std::make_shared<RecommendUsersViewController>();
}

RecommendUsersViewController::RecommendUsersViewController()
{
    setTitle(kit::localized("say_hi"));
}

RecommendUsersViewController::~RecommendUsersViewController()
{
    // Nothing takes a downloader out of the map when it finishes, so the cancel also reaches
    // downloads that are already done.
    for (auto& [index, downloader] : m_downLoadAvatarProgress)
        downloader->cancelDownload();
    actionQueue()->stopAllActions();
}

void RecommendUsersViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    m_tableView = kit::ui::TableView::create(view()->bounds());
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setBackgroundColor(Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background")));
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    auto self = sharedSelf<RecommendUsersViewController>();
    m_tableView->setDataSource(std::static_pointer_cast<kit::ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<kit::ui::TableViewDelegate>(self));
    view()->addSubview(m_tableView);
    buildHeader();
    // The handler holds the page weakly: the page keeps the button through its navigation item,
    // and a strong link back would keep both alive for good.
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("return"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<RecommendUsersViewController>()](kit::ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->goBack();
        }));
    // The waiting view goes up before the request starts; the success and the failure handler each
    // take it down.
    showWaitingView(std::nullopt);
    loadRecommendUsers();
}

void RecommendUsersViewController::buildHeader()
{
    double w = view()->bounds().width();
    auto header = kit::ui::View::create({ 0, 0, w, kHeaderHeight });
    header->setBackgroundColor(Color::clear());
    auto face = kit::ui::ImageView::create(kit::ui::Image::imageNamed("recommend_Face"));
    face->setFrame({ 58, 30, 30, 30 });
    header->addSubview(face);
    auto sent = kit::ui::Label::create({ 100, 37, w - 100, 20 });
    sent->setFont(Font::systemFont(18));
    sent->setTextColor(Color::rgb255(102, 102, 102));
    sent->setBackgroundColor(Color::clear());
    sent->setText(kit::localized("recommend_sendmail_sucess"));
    header->addSubview(sent);
    auto more = kit::ui::Label::create({ 10, 94, w - 20, 16 });
    more->setFont(Font::systemFont(15));
    more->setTextColor(Color::black());
    more->setBackgroundColor(Color::clear());
    more->setText(kit::localized("recommend_sendmail_recommend"));
    header->addSubview(more);
    m_tableView->setTableHeaderView(header);
}

void RecommendUsersViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    // On the first appearance m_lookIndex is still -1 and nothing happens. After a profile was
    // opened, the member may have been greeted there, so the button remembered by openProfile is
    // brought up to date here without a table reload.
    if (m_lookIndex < 0 || m_lookIndex >= int(m_recommendUsers.size()) || !m_currentFateBtn)
        return;
    if (ShareData::sharedInstance().isFateUsers(m_recommendUsers[size_t(m_lookIndex)]->uid))
        m_currentFateBtn->setEnabled(false);
}

void RecommendUsersViewController::goBack()
{
    // The leave action may take the page's navigation down: hold on to both until done.
    auto keepAlive = sharedSelf<RecommendUsersViewController>();
    auto navigation = navigationController();
    // An opener that set no leave action leaves this function empty, and calling an empty
    // std::function throws.
    if (m_exitAndBack)
        m_exitAndBack();
    if (navigation)
        navigation->popViewControllerAnimated(false);
}

// MARK: Loading

void RecommendUsersViewController::loadRecommendUsers()
{
    auto request = RecommendUsersRequests::recommendUsers(RecommendUsersRequester::current(), m_come_from);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

// The waiting view closes for whatever catalog comes in, but only the recommendation reply is
// parsed. With a retcode other than 1 the list stays as it was, which on the first load means the
// header above no rows.
void RecommendUsersViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog != RecommendUsersRequests::CATALOG_RECOMMEND)
        return;
    auto [year, monthDay] = today();
    auto reply = RecommendUsersReply::read(value, year, monthDay);
    if (reply.retcode == 1)
        m_recommendUsers = std::move(reply.members);
    m_tableView->reloadData();
}

// Does not go through the base handler, as the success path does, so it takes the finished action
// off the queue itself.
void RecommendUsersViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    showFailedAlert(err);
}

// MARK: Rows

int RecommendUsersViewController::numberOfRowsInSection(kit::ui::TableView&, int)
{
    // Rounds up so that a part-filled row still counts: 6 members give 8 / 3 = 2 rows, 4 give 6 /
    // 3 = 2, and none give 2 / 3 = 0.
    return (int(m_recommendUsers.size()) + kPerRow - 1) / kPerRow;
}

// Builds the parts of a row that do not depend on a member: the background and three tiles tagged
// 10, 11 and 12. Since cells are reused for other rows, whatever belongs to a member is left to
// fillTile.
std::shared_ptr<kit::ui::TableViewCell> RecommendUsersViewController::makeCell(kit::ui::TableView&)
{
    double w = view()->bounds().width();
    auto cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kRecommendCellId);
    cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    auto image = kit::ui::Image::imageNamed("recommend_cellBg");
    auto background = kit::ui::ImageView::create(image ? image->stretchableImageWithLeftCapWidth(10, 80) : nullptr);
    background->setFrame({ 10, 0, w - 20, kRecommendUsersTileHeight });
    cell->contentView()->addSubview(background);
    for (int position = 0; position < kPerRow; ++position) {
        auto tile = RecommendItemView::create(
            { kTileX[position], 0, kRecommendUsersTileWidth, kRecommendUsersTileHeight });
        tile->setTag(kFirstTileTag + position);
        // No index is captured, because the tile will serve other members after reuse; the
        // button's tag is read at the moment of the press. The button is held weakly since it owns
        // this handler.
        tile->fateBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<RecommendUsersViewController>(), button = std::weak_ptr(tile->fateBtn())] {
                auto page = weak.lock();
                auto pressed = button.lock();
                if (page && pressed)
                    page->clickFateButton(pressed->tag());
            });
        cell->contentView()->addSubview(tile);
    }
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell>
RecommendUsersViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView, IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kRecommendCellId);
    if (!cell)
        cell = makeCell(tableView);
    // Runs for new and reused cells alike. Position 2 of row 1 gets index 1 * 3 + 2 = 5, the sixth
    // member.
    for (int position = 0; position < kPerRow; ++position) {
        auto tile = std::dynamic_pointer_cast<RecommendItemView>(
            cell->contentView()->viewWithTag(kFirstTileTag + position));
        if (tile)
            fillTile(*tile, indexPath.row * kPerRow + position);
    }
    return cell;
}

void RecommendUsersViewController::fillTile(RecommendItemView& tile, int index)
{
    // The last row may have spare tiles: with 4 members, row 1 covers indexes 3, 4 and 5, and the
    // last two are hidden. The old member is cleared as well, as a reused tile may still show one.
    if (index >= int(m_recommendUsers.size())) {
        tile.setHidden(true);
        tile.setRecommendUser(nullptr);
        return;
    }
    const auto& member = m_recommendUsers[size_t(index)];
    // Undoes the hiding a reused tile may carry from an earlier use in a part-filled row.
    tile.setHidden(false);
    tile.setRecommendUser(member);
    // The press handler made in makeCell passes this tag to clickFateButton, so it must be set on
    // each fill.
    tile.fateBtn()->setTag(index);
    tile.fateBtn()->setEnabled(!ShareData::sharedInstance().isFateUsers(member->uid));
    tile.setTapHandler([weak = weakSelf<RecommendUsersViewController>(), index](const std::shared_ptr<UserInfo>&) {
        if (auto page = weak.lock())
            page->openProfile(index);
    });
    // No download starts while the table moves. Rows that pass by are skipped, and
    // loadImagesForOnscreenRows fetches what is still visible once the table rests.
    if (!member->avatarImage && !m_tableView->isDragging() && !m_tableView->isDecelerating())
        startIconDownload(index);
}

// MARK: Avatars

void RecommendUsersViewController::startIconDownload(int index)
{
    // Entries stay in the map after the download ends, so each index is started once at most,
    // however often its row is drawn again.
    if (m_downLoadAvatarProgress.contains(index))
        return;
    auto downloader = IconDownloader::create();
    downloader->setUserInfo(m_recommendUsers[size_t(index)]);
    // The row of this path holds the flat member index, not a table row. appImageDidLoad reads it
    // back the same way, so the two must change together.
    downloader->setIndexPathInTableView(IndexPath { 0, index });
    downloader->setDelegate(weakSelf<RecommendUsersViewController>());
    m_downLoadAvatarProgress[index] = downloader;
    downloader->startDownload();
}

void RecommendUsersViewController::loadImagesForOnscreenRows()
{
    for (auto row : m_tableView->indexPathsForVisibleRows()) {
        for (int position = 0; position < kPerRow; ++position) {
            int index = row.row * kPerRow + position;
            // The bounds test is needed because the last visible row can reach past the end of the
            // list.
            if (index < int(m_recommendUsers.size()) && !m_recommendUsers[size_t(index)]->avatarImage)
                startIconDownload(index);
        }
    }
}

void RecommendUsersViewController::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // If the table glides on after the finger lifts, scrollViewDidEndDecelerating does this work
    // instead.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void RecommendUsersViewController::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    loadImagesForOnscreenRows();
}

void RecommendUsersViewController::appImageDidLoad(IndexPath indexPath)
{
    int index = indexPath.row;
    if (index < 0 || index >= int(m_recommendUsers.size()))
        return;
    // Turns the flat index back into a place in the table: index 5 is row 5 / 3 = 1 and the tile
    // tagged 10 + 5 % 3 = 12.
    auto cell = m_tableView->cellForRowAtIndexPath(IndexPath { 0, index / kPerRow });
    // Without a cell there is nothing to update now; when the row is drawn again, fillTile hands
    // the tile the same member, whose picture is then present.
    if (!cell)
        return;
    auto tile = std::dynamic_pointer_cast<RecommendItemView>(
        cell->contentView()->viewWithTag(kFirstTileTag + index % kPerRow));
    if (tile)
        tile->setAvatarImage(m_recommendUsers[size_t(index)]->avatarImage);
}

// MARK: Greetings

void RecommendUsersViewController::clickFateButton(int index)
{
    if (index < 0 || index >= int(m_recommendUsers.size()))
        return;
    // A greeting needs a signed-in account, so uid 0 leads to the login screen and leaves the
    // stored member and button untouched.
    if (ShareData::sharedInstance().currentUid() == 0) {
        if (auto frame = AppDelegateServices::current())
            frame->switchToLoginView(m_come_from);
        return;
    }
    auto cell = m_tableView->cellForRowAtIndexPath(IndexPath { 0, index / kPerRow });
    auto tile = cell ? std::dynamic_pointer_cast<RecommendItemView>(
                    cell->contentView()->viewWithTag(kFirstTileTag + index % kPerRow))
                     : nullptr;
    // The button may be null when no cell is found. The greeting goes ahead regardless, so the
    // callbacks check the button before using it.
    m_currentFateBtn = tile ? tile->fateBtn() : nullptr;
    m_currentUser = m_recommendUsers[size_t(index)];
    // The member's own flag is tested as well as the button's state, since fillTile enables the
    // button from ShareData alone. The flag comes from the reply and is set again by
    // sendFateSuccessed.
    if (m_currentUser->hasSendFate) {
        showFailedAlert(kit::localized("match_send_fate_has_before"));
        if (m_currentFateBtn)
            m_currentFateBtn->setEnabled(false);
        return;
    }
    ParameterList placement;
    if (!m_currentUser->trackInfoForServer.empty())
        placement.add("posid", m_currentUser->trackInfoForServer);
    // The first try passes false as fourth argument, while the retry in greetAgain passes true.
    beginSendFate(m_currentUser->uid, 0, std::nullopt, false, placement, int(m_come_from));
}

void RecommendUsersViewController::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    if (m_currentFateBtn)
        m_currentFateBtn->setEnabled(false);
    // Keeps a later press from sending again, even if a redraw has given the member an enabled
    // button.
    if (m_currentUser)
        m_currentUser->hasSendFate = true;
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
}

void RecommendUsersViewController::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // Retcode -1 leads on to the products to buy. The purchase ends in purchaseSuccessed or
    // purchaseFailed, and these can greet the same member again through m_currentUser.
    if (retcode == -1)
        popupProductsToBuyFor("fate", toSayHiUid);
}

ParameterList RecommendUsersViewController::greetingSuffix(const std::string& productType, bool delay,
    const std::string& posid)
{
    ParameterList suffix = FateRetrySuffix::afterPurchase(productType);
    if (delay)
        suffix.add("delay", "1");
    if (!posid.empty())
        suffix.add("posid", posid);
    return suffix;
}

void RecommendUsersViewController::greetAgain(const ParameterList& suffix)
{
    if (m_currentUser)
        beginSendFate(m_currentUser->uid, 0, std::nullopt, true, suffix, int(m_come_from));
}

void RecommendUsersViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Read before the base handler gets the engine, so that the test below uses the tag as it
    // stood when the purchase ended.
    int tag = engine.purchaseingTag();
    ATViewController::purchaseSuccessed(engine, product);
    // A purchase under the preferential tag brings no second greeting, nor does one made before a
    // say-hi button was pressed.
    if (tag == PurchaseEngine::kPreferentialTag || !m_currentUser)
        return;
    greetAgain(greetingSuffix(product ? product->type : "", false, m_currentUser->trackInfoForServer));
}

void RecommendUsersViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    int tag = engine.purchaseingTag();
    ATViewController::purchaseFailed(engine, product, error);
    // A failed purchase can still lead to a second greeting; the error and the tag together
    // decide. The suffix then carries delay=1, unlike the one after a success.
    if (!MailSendRequests::resendsAfterPurchaseFailure(error, tag) || !m_currentUser)
        return;
    greetAgain(greetingSuffix(product ? product->type : "", true, m_currentUser->trackInfoForServer));
}

// MARK: Profiles

void RecommendUsersViewController::openProfile(int index)
{
    if (index < 0 || index >= int(m_recommendUsers.size()))
        return;
    // Index and button are remembered for viewWillAppear, which uses them when the user comes back
    // from the profile.
    m_lookIndex = index;
    auto cell = m_tableView->cellForRowAtIndexPath(IndexPath { 0, index / kPerRow });
    auto tile = cell ? std::dynamic_pointer_cast<RecommendItemView>(
                    cell->contentView()->viewWithTag(kFirstTileTag + index % kPerRow))
                     : nullptr;
    m_currentFateBtn = tile ? tile->fateBtn() : nullptr;
    pushRegisteredScreen(MemberScreens::profile(m_recommendUsers[size_t(index)], m_come_from));
}

} // namespace zelmora
