#include "Fate/CharmContentViewController.h"

#include "Common/AppColors.h"
#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/LoadMoreCell.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Fate/CharmViewController.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr const char* kMemberCellId = "MyCharmCellIndentifier";
constexpr const char* kMoreCellId = "loadMoreCell";
constexpr int kCharmListStyle = 13;
constexpr const char* kMedals[] = { "more_gift_charmFisrt", "more_gift_charmsecond", "more_gift_charmthird" };

// The labels' lines are 13 to 15 points high: the font is one that fits them.
std::shared_ptr<Label> headLabel(Rect frame, int tag, TextAlignment alignment, Color colour)
{
    auto label = Label::create(frame);
    label->setFont(Font::systemFont(frame.height() < 15 ? 11 : 13));
    label->setTag(tag);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(alignment);
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<UserInfo> ownEntry()
{
    auto entry = std::make_shared<UserInfo>();
    if (auto me = ShareData::sharedInstance().curUserInfo()) {
        entry->avatarImage = me->avatarImage;
        entry->avatarURL = me->avatarURL;
        entry->uid = me->uid;
    }
    entry->nickName = kit::localized("more_gift_mynickname");
    return entry;
}

void applyStanding(UserInfo& member, const CharmStanding& standing)
{
    member.charmRank = standing.rank;
    member.charmValue = standing.charm;
}

} // namespace

std::shared_ptr<CharmContentViewController> CharmContentViewController::create()
{
    return std::make_shared<CharmContentViewController>();
}

CharmContentViewController::CharmContentViewController()
    : m_myUserInfo(ownEntry())
{
}

CharmContentViewController::~CharmContentViewController()
{
    cancelAllActions();
    if (m_headView)
        m_headView->removeFromSuperview();
}

std::string CharmContentViewController::rankText(int32_t rank)
{
    return rank < 1 ? std::string("1000+") : std::to_string(rank);
}

int CharmContentViewController::backgroundIndex(int row, int rows)
{
    if (rows < 2)
        return 0;
    if (row == 0)
        return 1;
    return row == rows - 1 ? 3 : 2;
}

void CharmContentViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    view()->setBackgroundColor(Color::whiteColor());
    tableView()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView()->setBackgroundColor(Color::clear());
    m_noContentView = EmptyContentView::initWithFrame(Screen::mainScreen().bounds());
    m_noContentView->image()->setImage(Image::imageNamed("coffee.png"));
    m_noContentView->setHidden(true);
    tableView()->addSubview(m_noContentView);
    buildHeadView();
    cancelAllActions();
    m_pageIndex = 1;
    showWaitingView(std::nullopt);
    requestPage();
}

// The head row

void CharmContentViewController::buildHeadView()
{
    if (m_headView)
        return;
    const double width = view()->bounds().width();
    m_headView = View::create({ 0, 0, width, kHeadHeight });
    auto background = ImageView::create(m_headView->bounds());
    background->setImage(Image::imageNamed("charm_list_bg"));
    m_headView->addSubview(background);
    m_headView->addSubview(headLabel({ 0, 31, 60, 13 }, kRankTag, TextAlignment::Center, Color::rgb255(44, 37, 27)));
    auto avatar = ImageView::create({ 66, 5, 55, 67 });
    avatar->setTag(kAvatarTag);
    m_headView->addSubview(avatar);
    auto caption = headLabel({ 130, 15, 53, 15 }, 0, TextAlignment::Left, Color::rgb255(85, 85, 85));
    caption->setText(kit::localized("more_gift_charmvalueDesc"));
    m_headView->addSubview(caption);
    m_headView->addSubview(headLabel({ 186, 16, 100, 13 }, kCharmTag, TextAlignment::Left, AppColors::pink()));
    auto hint = headLabel({ 130, 38, 108, 35 }, kHintTag, TextAlignment::Left, Color::rgb255(151, 106, 23));
    hint->setFont(Font::systemFont(11));
    hint->setNumberOfLines(0);
    m_headView->addSubview(hint);
    m_giftButton = Button::buttonWithType(ButtonType::Custom);
    m_giftButton->setFrame({ width - 80, 0, 80, 80 });
    m_giftButton->setTag(kGiftButtonTag);
    m_giftButton->setImageEdgeInsets({ 12, 22, 32, 22 });
    m_headView->addSubview(m_giftButton);
    auto giftCaption = headLabel({ width - 80, 50, 80, 12 }, kGiftCaptionTag, TextAlignment::Center, AppColors::pink());
    giftCaption->setFont(Font::systemFont(12));
    m_headView->addSubview(giftCaption);
    if (auto parent = m_parentHomeViewCtr.lock())
        parent->view()->addSubview(m_headView);
}

bool CharmContentViewController::showsOwnEntry() const
{
    return m_scanUserInfo && m_scanUserInfo->uid == ShareData::sharedInstance().currentUid();
}

void CharmContentViewController::reloadHeadView()
{
    if (!m_headView)
        return;
    const bool own = showsOwnEntry();
    const UserInfo empty;
    const UserInfo& entry = own ? *m_myUserInfo : (m_scanUserInfo ? *m_scanUserInfo : empty);
    std::dynamic_pointer_cast<Label>(m_headView->viewWithTag(kRankTag))->setText(rankText(entry.charmRank));
    std::dynamic_pointer_cast<ImageView>(m_headView->viewWithTag(kAvatarTag))
        ->setImage(entry.avatarImage ? entry.avatarImage : Image::imageNamed("image_loading_m.png"));
    std::dynamic_pointer_cast<Label>(m_headView->viewWithTag(kCharmTag))->setText(entry.charmValue);
    std::dynamic_pointer_cast<Label>(m_headView->viewWithTag(kHintTag))
        ->setText(kit::localized(own ? "charm_value_hint" : "charm_vlue_hint_other"));
    std::dynamic_pointer_cast<Label>(m_headView->viewWithTag(kGiftCaptionTag))
        ->setText(kit::localized(own ? "charm_addcharm" : "chat_gift"));
    m_giftButton->setImage(Image::imageNamed(own ? "charm_sendgiftself" : "charmlist_sendgift"), ControlState::Normal);
    // One action at a time: the button gives to whoever the row shows.
    if (m_giftTarget)
        m_giftButton->removeTarget(m_giftTarget);
    auto weak = weakSelf<CharmContentViewController>();
    m_giftTarget = m_giftButton->addTarget(ControlEvent::TouchUpInside, [weak, own] {
        if (auto self = weak.lock())
            own ? self->sendMySelfGift() : self->sendGift();
    });
}

void CharmContentViewController::sendGift()
{
    auto parent = m_parentHomeViewCtr.lock();
    if (parent && m_scanUserInfo && m_scanUserInfo->uid != 0)
        parent->showGiftIntercept(m_scanUserInfo->uid);
}

void CharmContentViewController::sendMySelfGift()
{
    auto parent = m_parentHomeViewCtr.lock();
    const uint32_t me = ShareData::sharedInstance().currentUid();
    if (parent && me != 0)
        parent->showGiftIntercept(me);
}

// Requests

bool CharmContentViewController::isLoading() const
{
    return !actionQueue()->dicActions().empty();
}

void CharmContentViewController::requestPage()
{
    const CharmQuery query { m_pageIndex, m_timeType, m_sexType, m_countryKey,
        m_scanUserInfo ? m_scanUserInfo->uid : 0 };
    auto request = CharmRequests::charmRanking(FateRequester::current(), query);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void CharmContentViewController::reloadTableViewDataSource()
{
    RefreshTableViewController::reloadTableViewDataSource();
    m_pageIndex = 1;
    cancelAllActions();
    requestPage();
}

void CharmContentViewController::loadMoreTableViewDataSource()
{
    if (isLoading() || !m_moreCell || !m_showLoadMore)
        return;
    m_moreCell->doLoading();
    ++m_pageIndex;
    requestPage();
}

bool CharmContentViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    bool loading = isLoading(); // The ranking is never edited.
    setReloading(loading);
    return loading;
}

void CharmContentViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    RefreshTableViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog == CharmRequests::CATALOG_RANKING)
        rankingReturn(value);
}

void CharmContentViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == CharmRequests::CATALOG_RANKING)
        rankingFailed(err);
}

void CharmContentViewController::rankingReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = CharmReply::read(value);
    if (reply.retcode < 1) {
        if (m_pageIndex != 1)
            --m_pageIndex;
        return freshViewWithConnectError(false);
    }
    m_showLoadMore = !reply.dataFinished;
    if (m_moreCell)
        m_moreCell->finishedLoad();
    if (m_pageIndex == 1) {
        m_dataSource.clear();
        if (reply.own)
            applyStanding(*m_myUserInfo, *reply.own);
        if (reply.viewed && m_scanUserInfo)
            applyStanding(*m_scanUserInfo, *reply.viewed);
        reloadHeadView();
    }
    m_dataSource.insert(m_dataSource.end(), reply.members.begin(), reply.members.end());
    freshViewWithConnectError(false);
}

void CharmContentViewController::rankingFailed(const std::string& error)
{
    showWaitingAlertView(error, kTipWarning, kAlertCloseTime);
    doneLoadingTableViewData();
    if (m_moreCell)
        m_moreCell->finishedLoad();
    if (m_pageIndex != 1)
        --m_pageIndex;
    freshViewWithConnectError(true);
}

void CharmContentViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    if (!m_dataSource.empty()) {
        m_noContentView->setHidden(true);
        return;
    }
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "more_meet_empty"));
    m_noContentView->image()->setImage(Image::imageNamed(connectError ? "no_connect.png" : "search_no_result.png"));
    m_noContentView->setHidden(false);
}

// Rows

int CharmContentViewController::numberOfRowsInSection(TableView&, int)
{
    return int(m_dataSource.size()) + (m_showLoadMore ? 1 : 0);
}

double CharmContentViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    return size_t(indexPath.row) < m_dataSource.size() ? kMemberRowHeight : kLoadMoreRowHeight;
}

void CharmContentViewController::setBackgrounds(TableViewCell& cell, int row, int rows)
{
    const int index = backgroundIndex(row, rows);
    cell.setBackgroundView(ImageView::create(Image::imageNamed(kit::format("more_cell_bg_%d", index))));
    cell.setSelectedBackgroundView(ImageView::create(Image::imageNamed(kit::format("more_cell_selectbg_%d", index))));
}

std::shared_ptr<TableViewCell> CharmContentViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    const int rows = numberOfRowsInSection(tableView, indexPath.section);
    if (size_t(indexPath.row) >= m_dataSource.size())
        return loadMoreCell(tableView, rows);
    return memberCell(tableView, indexPath, rows);
}

std::shared_ptr<TableViewCell> CharmContentViewController::loadMoreCell(TableView& tableView, int rows)
{
    if (!m_moreCell) {
        m_moreCell = tableView.dequeueReusableCell<LoadMoreCell>(kMoreCellId);
        if (!m_moreCell)
            m_moreCell = LoadMoreCell::initWithStyle(TableViewCellStyle::Default, kMoreCellId);
    }
    m_moreCell->finishedLoad();
    setBackgrounds(*m_moreCell, rows - 1, rows);
    return m_moreCell;
}

std::shared_ptr<TableViewCell> CharmContentViewController::memberCell(TableView& tableView, IndexPath indexPath,
    int rows)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kMemberCellId);
    if (!cell) {
        cell = UserInfoCell::create(TableViewCellStyle::Default, kMemberCellId);
        cell->setBackgroundColor(Color::clear());
        cell->setType(kCharmListStyle);
        auto medal = ImageView::create({ 23, 21, 38, 38 });
        medal->setTag(kMedalTag);
        cell->contentView()->addSubview(medal);
        cell->createLayout();
    }
    const size_t row = size_t(indexPath.row);
    const auto& member = m_dataSource[row];
    auto medal = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(kMedalTag));
    medal->setHidden(true);
    cell->charmLable()->setText(member->charmValue);
    cell->rankLable()->setText(std::to_string(row + 1));
    if (row < std::size(kMedals)) {
        medal->setHidden(false);
        medal->setImage(Image::imageNamed(kMedals[row]));
        cell->rankLable()->setText("");
    }
    setBackgrounds(*cell, indexPath.row, rows);
    cell->setUserInfo(member);
    if (!reloading())
        m_avatars.rowLaidOut(tableView, member, indexPath, downloadDelegate());
    return cell;
}

void CharmContentViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (size_t(indexPath.row) >= m_dataSource.size())
        return loadMoreTableViewDataSource();
    auto parent = m_parentHomeViewCtr.lock();
    auto navigation = parent ? parent->navigationController() : nullptr;
    if (!navigation)
        return;
    auto profile = ScreenRegistry::shared().makeScreen(
        MemberScreens::profile(m_dataSource[size_t(indexPath.row)], uint32_t(adTag())));
    if (profile)
        navigation->pushViewController(profile, true);
}

// Avatars

std::weak_ptr<IconDownloaderDelegate> CharmContentViewController::downloadDelegate()
{
    return std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<CharmContentViewController>());
}

void CharmContentViewController::loadImagesForOnscreenRows()
{
    if (!reloading())
        m_avatars.loadImagesForOnscreenRows(*tableView(), m_dataSource, downloadDelegate());
}

void CharmContentViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate)
{
    RefreshTableViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void CharmContentViewController::scrollViewDidEndDecelerating(ScrollView&)
{
    loadImagesForOnscreenRows();
}

void CharmContentViewController::appImageDidLoad(IndexPath indexPath)
{
    m_avatars.appImageDidLoad(*tableView(), indexPath);
}

void CharmContentViewController::cancelAllActions()
{
    RefreshTableViewController::cancelAllActions();
    m_avatars.cancelImageDownloadActions();
}

void CharmContentViewController::didReceiveMemoryWarning()
{
    cancelAllActions();
    for (auto& member : m_dataSource)
        member->avatarImage.reset();
    if (isViewLoaded())
        tableView()->reloadData();
    RefreshTableViewController::didReceiveMemoryWarning();
}

} // namespace zelmora
