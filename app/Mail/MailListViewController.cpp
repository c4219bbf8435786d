/*
 * Shows one mail box as a table and handles loading, opening, paying for and deleting its mail. A
 * load takes two requests: the count, which fixes the number of pages, and then a page. Replies
 * come back through tHttpAsyncActionSucess() or tHttpAsyncActionFailed() and are told apart by
 * catalog number, with m_readingMails linking a read to its mail. Both ways of deleting put their
 * rows in m_dirtyMailsList and meet in deleteMsgs(). The unread number goes out through
 * postNewMail(), while the home's fresh flag tells it that the boxes have changed.
 */
#include "Mail/MailListViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Common/ZMAlertView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/LoadMoreCell.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MailReadScreen.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "Mail/MailAdminViewController.h"
#include "Mail/MailHomeViewController.h"
#include "Mail/MailInfoView.h"
#include "Mail/MailListReply.h"
#include "Mail/MailRequests.h"
#include "Modal/DeviceInfo.h"
#include "Modal/Mail.h"
#include "Modal/ProductInfo.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <algorithm>
#include <array>

namespace zelmora {

using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

constexpr const char* kMailListCellId = "PlainStyleCell";
constexpr const char* kMailListMoreCellId = "loadMoreCell";
constexpr int kInfoViewTag = 1001;
constexpr double kEditingHeightLoss = 29;
constexpr std::array<uint32_t, 6> kSystemAccounts { 7508, 2894338, 3286106, 20631499, 3, 22910713 };

void alert(const char* messageKey)
{
    kit::ui::AlertView::create("", kit::localized(messageKey), {}, kit::localized("photo_empty_avatar_cancel"))->show();
}

// The number is the new unread total, not a difference: callers pass the service's count, the size
// of the finished list or the lowered counter.
void postNewMail(int number)
{
    kit::NotificationCenter::defaultCenter().post(ZelmoraNewMail, nullptr, kit::Value { { "Number", number } });
}

} // namespace

std::shared_ptr<MailListViewController> MailListViewController::initMailBoxType(uint32_t type)
{
    return std::make_shared<MailListViewController>(type);
}

MailListViewController::MailListViewController(uint32_t type)
    : m_mailListType(type)
    , m_refreshTimer(TimerManager::create())
{
    setTitle(kit::localized(titleKeyForBox(type)));
}

MailListViewController::~MailListViewController()
{
    // The timer and the running requests call back into this controller, so both are ended before
    // it goes away.
    m_refreshTimer->stopTimer();
    cancelAllActions();
}

// Mail from these senders opens in the admin reader, and openMailAtIndex() tests this before it
// looks at the stamp.
bool MailListViewController::isSystemAccount(uint32_t uid)
{
    return std::find(kSystemAccounts.begin(), kSystemAccounts.end(), uid) != kSystemAccounts.end();
}

std::string MailListViewController::titleKeyForBox(uint32_t type)
{
    switch (type) {
    case MailRequests::BOX_UNREAD:
        return "mail_unreadbox";
    case MailRequests::BOX_INBOX:
        return "mail_inbox";
    case MailRequests::BOX_OUTBOX:
        return "mail_outbox";
    case MailRequests::BOX_ADMIN:
        return "mail_adminbox";
    default:
        return "mail";
    }
}

// In the unread box and the inbox, a mail that is unread (to_status 0) and free (read_free 1) has
// to be read before it can be deleted. An unread mail that still needs a stamp (read_free 0) may
// go. Since readReturn() sets read_free to 1 on the sender's other rows, reading one mail can make
// unread ones from the same sender undeletable.
bool MailListViewController::isDeletable(const Mail& mail) const
{
    if (m_mailListType != MailRequests::BOX_UNREAD && m_mailListType != MailRequests::BOX_INBOX)
        return true;
    return !(mail.to_status == 0 && mail.read_free == 1);
}

void MailListViewController::viewDidLoad()
{
    RefreshTableViewController::viewDidLoad();
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_noContentView = EmptyContentView::initWithFrame(kit::ui::Screen::mainScreen().bounds());
    m_noContentView->image()->setImage(kit::ui::Image::imageNamed("coffee"));
    m_noContentView->setHidden(true);
    tableView()->addSubview(m_noContentView);
    buildDeleteBar();
    m_pageIndex = m_pageCount = 1;
    m_showLoadMore = false;
    showWaitingView(std::nullopt);
    // Asks for the count alone; countReturn() goes on to the first page once the number of pages
    // is known.
    requestCount();
}

void MailListViewController::viewWillAppear(bool animated)
{
    RefreshTableViewController::viewWillAppear(animated);
    // The reading screen may have marked a row replied.
    if (tableView())
        tableView()->reloadData();
}

void MailListViewController::buildDeleteBar()
{
    auto bounds = view()->bounds();
    m_deleteBtnBg = kit::ui::ImageView::create(
        kit::ui::Image::imageNamed("mail_delete_bg")->stretchableImageWithLeftCapWidth(3, 22));
    m_deleteBtnBg->setFrame({ 0, bounds.height() - kDeleteBarHeight, bounds.width(), kDeleteBarHeight });
    m_deleteBtnBg->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleTopMargin | kit::ui::AutoresizingMask::FlexibleWidth);
    // The bar has to take touches for the buttons placed on it to work.
    m_deleteBtnBg->setUserInteractionEnabled(true);
    m_deleteBtnBg->setHidden(true);

    // The buttons belong to this controller's own views, so a strong capture would keep the
    // controller alive through itself.
    auto weak = weakSelf<MailListViewController>();
    // The button is clear and 80 wide; the box and tick images at its left end just show its
    // state, with the tick hidden or shown by m_selected.
    auto selectAll = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    selectAll->setFrame({ 0, 0, 80, kDeleteBarHeight });
    selectAll->setTag(kSelectAllButtonTag);
    selectAll->setBackgroundColor(kit::ui::Color::clear());
    selectAll->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock())
            self->selectAllMail();
    });
    m_deleteBtnBg->addSubview(selectAll);
    auto box = kit::ui::ImageView::create(kit::ui::Image::imageNamed("mail_delete_box"));
    box->setFrame({ 11, 10, 25, 25 });
    m_deleteBtnBg->addSubview(box);
    m_selectImageView = kit::ui::ImageView::create(kit::ui::Image::imageNamed("mail_delete_tick"));
    m_selectImageView->setFrame({ 11, 10, 25, 25 });
    m_selectImageView->setHidden(true);
    m_deleteBtnBg->addSubview(m_selectImageView);

    auto tipFont = kit::ui::Font::boldSystemFont(16);
    auto tipText = kit::localized("mail_delete_tip");
    double tipWidth = kit::ui::TextMeasurer::sizeOfText(tipText, tipFont).width;
    auto tip = kit::ui::Label::create({ 45, 1, tipWidth, kDeleteBarHeight });
    tip->setText(tipText);
    tip->setFont(tipFont);
    tip->setTextColor(kit::ui::Color::black());
    tip->setBackgroundColor(kit::ui::Color::clear());
    m_deleteBtnBg->addSubview(tip);
    // The second tip fills the space between the first tip and the delete button. In a bar 320
    // wide with a first tip of 60, it starts at 105 and is 90 wide, ending at 195, where the
    // button begins.
    auto tip1 = kit::ui::Label::create({ 45 + tipWidth, 1, bounds.width() - 170 - tipWidth, kDeleteBarHeight });
    tip1->setText(kit::localized("mail_delete_tip1"));
    tip1->setFont(kit::ui::Font::systemFont(14));
    tip1->setTextColor(kit::ui::Color::grayColor());
    tip1->setBackgroundColor(kit::ui::Color::clear());
    m_deleteBtnBg->addSubview(tip1);

    m_deleteMailsBtn = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_deleteMailsBtn->setFrame({ bounds.width() - 125, 8, 105, 32 });
    m_deleteMailsBtn->titleLabel()->setFont(kit::ui::Font::systemFont(15));
    m_deleteMailsBtn->setBackgroundImage(
        kit::ui::Image::imageNamed("mail_delete_btn_h")->stretchableImageWithLeftCapWidth(8, 16));
    // Shown while nothing is selected, when updateDeleteButton() disables the button.
    m_deleteMailsBtn
        ->setBackgroundImage(kit::ui::Image::imageNamed("mail_delete_btn")->stretchableImageWithLeftCapWidth(8, 16),
            kit::ui::ControlState::Disabled);
    m_deleteMailsBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock())
            self->deleteMails();
    });
    m_deleteBtnBg->addSubview(m_deleteMailsBtn);
    // Needs m_deleteMailsBtn, so it comes after the button is made; it sets the first title and
    // the disabled state.
    updateDeleteButton();
    view()->addSubview(m_deleteBtnBg);
}

// Loading

bool MailListViewController::isLoading() const
{
    // Anything in the queue counts, so a mail being read or deleted also holds back a refresh and
    // the next page.
    return !actionQueue()->dicActions().empty();
}

void MailListViewController::requestCount()
{
    auto request = MailRequests::count(MailRequester::current(), m_mailListType);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MailListViewController::requestPage()
{
    auto request = MailRequests::page(MailRequester::current(), m_mailListType, m_pageIndex);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MailListViewController::forceRefreshMailList()
{
    // Unlike reloadTableViewDataSource(), this does not give way to running requests but cancels
    // them. The reads among them get no reply, so their mails are forgotten too. The old rows stay
    // on show until the new reply replaces them.
    cancelAllActions();
    m_readingMails.clear();
    m_pageIndex = m_pageCount = 1;
    m_showLoadMore = false;
    requestCount();
}

void MailListViewController::reloadTableViewDataSource()
{
    // Gives way to a running request, so that a reply for an old page cannot mix with the new
    // first page.
    if (isLoading())
        return;
    RefreshTableViewController::reloadTableViewDataSource();
    m_pageIndex = 1;
    m_showLoadMore = false;
    requestCount();
}

void MailListViewController::loadMoreTableViewDataSource()
{
    // No paging in edit mode, while a request runs, past the last page, or before a reply has
    // confirmed that more pages exist.
    if (m_tableEditing || isLoading() || m_pageIndex >= m_pageCount || !m_showLoadMore)
        return;
    if (m_moreCell) {
        m_moreCell->doLoading();
        m_moreCell->setUserInteractionEnabled(false);
    }
    // Raised before the request because requestPage() sends m_pageIndex; loadFailed() takes the
    // step back.
    ++m_pageIndex;
    // Stays off while the page is on its way; pageReturn() turns it on again if pages remain.
    m_showLoadMore = false;
    requestPage();
}

bool MailListViewController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&)
{
    // Edit mode is reported as loading so that a pull does not start a refresh, which would
    // replace the Mail objects the selection points to.
    bool loading = isLoading() || m_tableEditing;
    setReloading(loading);
    return loading;
}

void MailListViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    RefreshTableViewController::tHttpAsyncActionSucess(catalog, value);
    // Each read has its own number, the base plus its row, so reads are caught as a range before
    // the fixed numbers in the switch.
    if (catalog >= MailRequests::CATALOG_READ_BASE) {
        closeWaitingAlertView();
        auto found = m_readingMails.find(catalog);
        // No entry means the read was dropped by forceRefreshMailList(), so its reply is ignored.
        if (found == m_readingMails.end())
            return;
        auto mail = found->second;
        // Removed before the reply is handled, because the handling may start another read under
        // the same number.
        m_readingMails.erase(found);
        return readReturn(mail, value);
    }
    switch (catalog) {
    case MailRequests::CATALOG_PAGE:
        closeWaitingAlertView();
        return pageReturn(value);
    case MailRequests::CATALOG_COUNT:
        // The waiting view is left up here, since a box with mail goes straight on to its page
        // request.
        return countReturn(value);
    case MailRequests::CATALOG_DELETE:
        closeWaitingAlertView();
        return deleteReturn(value);
    default:
        return;
    }
}

void MailListViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // Taken off the queue first, so that isLoading() no longer counts the failed request during
    // the steps below.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == MailRequests::CATALOG_PAGE || catalog == MailRequests::CATALOG_COUNT)
        loadFailed();
    else if (catalog == MailRequests::CATALOG_DELETE)
        enterNormalMode();
    else if (catalog >= MailRequests::CATALOG_READ_BASE)
        m_readingMails.erase(catalog);
    showFailedAlert(err);
}

void MailListViewController::loadFailed()
{
    freshViewWithConnectError(true);
    doneLoadingTableViewData();
    // Takes back the step made for the next page: if page 3 failed, the rows held still end with
    // page 2. The first page has no step to take back.
    if (m_pageIndex > 1)
        --m_pageIndex;
    tableView()->reloadData();
}

void MailListViewController::showNotice(const std::string& key)
{
    doneLoadingTableViewData();
    showWaitingAlertView(kit::localized(key), kTipWarning, kNoticeSeconds);
    freshViewWithConnectError(false);
}

void MailListViewController::countReturn(const kit::Value& value)
{
    auto reply = MailCountReply::read(value);
    if (reply.retcode != 1)
        return showNotice("mail_list_get_err");
    // Set before the page is requested, because pageReturn() compares m_pageIndex with it to tell
    // whether more pages follow.
    m_pageCount = MailRequests::pagesForCount(reply.count);
    m_showLoadMore = m_pageCount > 1;
    // The count covers the whole box, so the badge is right before any row has arrived. Other
    // boxes must not post theirs, as it is not a number of unread mails.
    if (m_mailListType == MailRequests::BOX_UNREAD)
        postNewMail(int(reply.count));
    if (reply.count > 0)
        return requestPage();
    // With a count of 0 no page reply will come to clear the old rows, so it is done here.
    m_mailsList.clear();
    showNotice("mail_list_null");
}

void MailListViewController::pageReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    auto reply = MailPageReply::read(value, m_mailListType);
    // A refused page leaves the rows already held in place and only takes away the "more" row.
    if (reply.retcode != 1) {
        m_showLoadMore = false;
        return freshViewWithConnectError(false);
    }
    // The first page replaces the list and later pages are added to it. Clearing only now keeps
    // the old rows visible during a refresh.
    if (m_pageIndex == 1)
        m_mailsList.clear();
    for (auto& mail : reply.mails) {
        bool isAd = mail->msgType == MailPageReply::AD_TYPE;
        // The service may send the ad opened last as unread again. The unread box leaves it out
        // and the other boxes show it as read. One id is remembered, so an ad opened earlier is
        // not covered.
        if (isAd && !m_lastReadAdMailId.empty() && mail->msg_id == m_lastReadAdMailId) {
            if (m_mailListType == MailRequests::BOX_UNREAD)
                continue;
            mail->to_status = 1;
        }
        m_mailsList.push_back(std::move(mail));
    }
    m_showLoadMore = m_pageIndex < m_pageCount;
    // Once the last page is in, the number of rows held replaces the service's count. It includes
    // ads and leaves out the ad skipped above.
    if (m_mailListType == MailRequests::BOX_UNREAD && m_pageIndex >= m_pageCount)
        postNewMail(int(m_mailsList.size()));
    freshViewWithConnectError(false);
}

void MailListViewController::freshViewWithConnectError(bool connectError)
{
    if (!tableView())
        return;
    tableView()->reloadData();
    // With rows to show, a connection error changes nothing here: the old rows stay, and the empty
    // view with its error text is kept for an empty list.
    if (!m_mailsList.empty()) {
        m_noContentView->setHidden(true);
        tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::SingleLine);
        return;
    }
    m_noContentView->setHidden(false);
    m_noContentView->text()->setText(kit::localized(connectError ? "connect_err_list" : "mail_list_result_none"));
    m_noContentView->image()->setImage(
        kit::ui::Image::imageNamed(connectError ? "no_connect.png" : "mail_loading.png"));
    tableView()->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
}

// Opening and reading

// A refresh makes new rows, so a mail is found again by its id when its row object is gone.
std::optional<size_t> MailListViewController::indexOf(const std::shared_ptr<Mail>& mail) const
{
    auto found = std::find(m_mailsList.begin(), m_mailsList.end(), mail);
    // The same object is looked for first, so a mail without an id can be found only while its own
    // row object is in the list.
    if (found == m_mailsList.end() && mail && !mail->msg_id.empty()) {
        found = std::find_if(m_mailsList.begin(), m_mailsList.end(),
            [&](const auto& row) { return row->msg_id == mail->msg_id; });
    }
    if (found == m_mailsList.end())
        return std::nullopt;
    return size_t(found - m_mailsList.begin());
}

// Falls back to the mail passed in when its row is gone, so a caller can go on working with a mail
// no longer listed.
std::shared_ptr<Mail> MailListViewController::currentRow(const std::shared_ptr<Mail>& mail) const
{
    auto row = indexOf(mail);
    return row ? m_mailsList[*row] : mail;
}

void MailListViewController::openMailAtIndex(size_t row)
{
    if (row >= m_mailsList.size())
        return;
    auto mail = m_mailsList[row];
    // Ads are taken out first: they carry an ad id and read_free 1, so further down they would be
    // requested as ordinary mail.
    if (mail->msgType == MailPageReply::AD_TYPE)
        return openAd(mail);
    if (m_mailListType == MailRequests::BOX_ADMIN) {
        auto reader = MailAdminViewController::create();
        push(reader);
        reader->showMailInfo(mail->msg_id);
        // Marked as read in the list at once, without waiting for a reply, and just this row is
        // redrawn.
        if (mail->to_status == 0) {
            mail->to_status = 1;
            tableView()->reloadRowsAtIndexPaths({ { 0, int(row) } }, kit::ui::TableViewRowAnimation::None);
        }
        return;
    }
    // Comes before the stamp test, so mail from these accounts opens without the prompt whatever
    // its read_free is.
    if (isSystemAccount(mail->from_uid))
        return openAdminMail(mail);
    if (mail->read_free != 0)
        return readMail(mail);
    askStamp(mail);
}

void MailListViewController::openAd(const std::shared_ptr<Mail>& mail)
{
    mail->to_status = 1;
    // Remembered for pageReturn(), which uses it to keep this ad from coming back as unread.
    m_lastReadAdMailId = mail->msg_id;
    if (auto services = AppDelegateServices::current()) {
        // The target is in to_uid, where readAd() put the "go" value.
        services->gotoView(int(mail->to_uid), mail->linkurl());
        services->didClickAd(mail->msg_id, adTag());
    }
    // In the other boxes the ad stays listed and just changes to its read state; in the unread box
    // it has to leave.
    if (m_mailListType != MailRequests::BOX_UNREAD)
        return tableView()->reloadData();
    removeMail(mail);
    markHomeForFresh();
    tableView()->reloadData();
    refreshWhenEmpty();
}

void MailListViewController::openAdminMail(const std::shared_ptr<Mail>& mail)
{
    auto reader = MailAdminViewController::create();
    push(reader);
    reader->showMailInfoEx(mail->msg_id);
    markHomeForFresh();
    // A mail already read was counted off before, so lowering the counter again would make the
    // badge too small.
    if (mail->to_status != 0)
        return;
    mail->to_status = 1;
    lowerUnreadCounter();
    if (m_mailListType == MailRequests::BOX_UNREAD)
        removeMail(mail);
    tableView()->reloadData();
    // Comes after the removal, since that may have taken the last row.
    refreshWhenEmpty();
}

void MailListViewController::askStamp(const std::shared_ptr<Mail>& mail)
{
    statTrackerEvent(std::string("MailReadAlert"), std::nullopt);
    bool isMan = ShareData::sharedInstance().curUserInfo()->isMan();
    auto prompt = ZMAlertView::paidActionAlert(kit::localized("mail_unfree_read_tip"), isMan);
    // The tag records the row at the time of the prompt. The button below uses the captured mail
    // instead, as the row may have moved by then.
    if (auto row = indexOf(mail))
        prompt->setTag(int(kReadAlertTagBase + *row));
    // The mail is held strongly, so it outlives a refresh while the prompt is open and readMail()
    // can find its row again by id. The controller is held weakly and may be gone when the button
    // is pressed.
    prompt->addButtonWithTitle(kit::localized("ok"), kit::ui::ModalAlertButtonType::Destructive,
        [weak = weakSelf<MailListViewController>(), mail](kit::ui::ModalAlertView&) {
            auto self = weak.lock();
            if (!self)
                return;
            self->statTrackerEvent(std::string("MailReadAlertStamp"), std::nullopt);
            self->readMail(mail);
        });
    prompt->addButtonWithTitle(kit::localized("cancel"), kit::ui::ModalAlertButtonType::Cancel, nullptr);
    prompt->show();
}

void MailListViewController::readMail(const std::shared_ptr<Mail>& mail)
{
    auto row = indexOf(mail);
    if (!row)
        return; // The row went away (a refresh) while a prompt or a purchase was open.
    // Gives each row its own number, so that a reply leads back to its mail: row 4 is read under
    // the base plus 4.
    uint32_t catalog = MailRequests::CATALOG_READ_BASE + uint32_t(*row);
    auto request = MailRequests::read(MailRequester::current(), m_mailListType, mail->msg_id, m_pageIndex,
        uint32_t(*row), catalog);
    showWaitingView(std::nullopt);
    // Remembered only when the queue took the request; otherwise no reply would come to remove the
    // entry.
    if (actionQueue()->addTAction(request.action(actionDelegate())))
        m_readingMails[catalog] = mail;
}

void MailListViewController::readReturn(const std::shared_ptr<Mail>& started, const kit::Value& value)
{
    // The list may have been refreshed since the request, so the changes below go to the row
    // object now shown.
    auto mail = currentRow(started);
    auto reply = MailReadReply::read(value);
    // The mail is kept while the purchase screen is open; purchaseSuccessed() reads it again once
    // a stamp is bought, and purchaseFailed() lets it go.
    if (reply.retcode == MailReadReply::NO_STAMP) {
        m_loadMail = mail;
        return popupProductsToBuyFor("mail", mail->from_uid);
    }
    bool inboxes = m_mailListType == MailRequests::BOX_UNREAD || m_mailListType == MailRequests::BOX_INBOX;
    // Has to be tested before to_status is overwritten with the reply's value below.
    if (mail->to_status == 0 && inboxes)
        lowerUnreadCounter();
    // A reply without a sender carries no mail to show, so the row keeps its old content and no
    // reader opens.
    if (reply.from_uid == 0)
        return;
    mail->from_uid = reply.from_uid;
    mail->content = reply.content;
    mail->contentUnescapingFromHTML();
    mail->to_status = reply.to_status;
    // For a voice mail the value itself becomes the msgType, and the length comes with it.
    if (reply.voicemsg != 0) {
        mail->msgType = reply.voicemsg;
        mail->voicelength = reply.voicelength;
        mail->status = 0;
    }
    openReader(mail);
    if (m_mailListType == MailRequests::BOX_UNREAD) {
        // The local pointer and the reader still hold the mail after it leaves the list.
        removeMail(mail);
        markHomeForFresh();
        tableView()->reloadData();
        refreshWhenEmpty();
    }
    if (inboxes) {
        // One mail read makes the sender's other mails in this list free, so openMailAtIndex()
        // opens them without asking for a stamp. If three rows come from the same uid and one is
        // read, the other two get read_free 1.
        for (auto& row : m_mailsList) {
            if (row->from_uid == mail->from_uid)
                row->read_free = 1;
        }
        markHomeForFresh();
        tableView()->reloadData();
    }
}

void MailListViewController::openReader(const std::shared_ptr<Mail>& mail)
{
    auto screen = ScreenRegistry::shared().makeScreen(ScreenRequest("MailReadViewController"));
    auto reader = std::dynamic_pointer_cast<MailReadScreen>(screen);
    // The cast gives null both when no screen was made and when the screen made cannot show mail;
    // either way nothing is pushed.
    if (!reader) {
        kit::log::warning("mail list: the mail reading screen is not available");
        return;
    }
    screen->view()->setFrame({ 0, 0, 320, 416 });
    screen->setHidesBottomBarWhenPushed(true);
    // The mail is handed over before the push, so the screen has its content when it appears.
    reader->showMailInfo(mail);
    push(std::move(screen));
}

void MailListViewController::lowerUnreadCounter()
{
    auto& device = *ShareData::sharedInstance().deviceInfo();
    // The counter is shared through ShareData and stops at 0, so a late or repeated read cannot
    // make the badge negative. The value is posted even when it did not change.
    if (device.bangeNumber > 0)
        --device.bangeNumber;
    postNewMail(device.bangeNumber);
}

void MailListViewController::removeMail(const std::shared_ptr<Mail>& mail)
{
    // Does nothing when the mail has already gone, and finds it by id when a refresh has replaced
    // its object.
    if (auto row = indexOf(mail))
        m_mailsList.erase(m_mailsList.begin() + std::ptrdiff_t(*row));
}

void MailListViewController::markHomeForFresh()
{
    // The home holds the lists strongly, so the way back is weak and may be empty.
    if (auto home = m_parentHomeViewCtr.lock())
        home->setIsNeedFreshMail(true);
}

// The rows held may be just the first pages of the box, so an emptied list is loaded again to
// bring up what remains.
void MailListViewController::refreshWhenEmpty()
{
    if (m_mailsList.empty())
        refreshWithWaiting();
}

void MailListViewController::refreshWithWaiting()
{
    showWaitingView(std::nullopt);
    reloadTableViewDataSource();
}

void MailListViewController::push(std::shared_ptr<kit::ui::ViewController> screen)
{
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->pushViewController(std::move(screen), true);
}

void MailListViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    RefreshTableViewController::purchaseSuccessed(engine, product);
    // Taken out as it is read, so one purchase resumes at most one mail and a later purchase does
    // not open it again.
    auto mail = std::exchange(m_loadMail, nullptr);
    // A stamp pays for the waiting mail alone; another product may change what the whole list
    // shows, so the list is loaded again.
    if (product && product->type == "stamp") {
        if (mail)
            readMail(mail);
        return;
    }
    refreshWithWaiting();
}

void MailListViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    RefreshTableViewController::purchaseFailed(engine, std::move(product), error);
    // Forgotten, so that a stamp bought later for another reason does not open this mail.
    m_loadMail.reset();
}

// Edit mode and deletion

void MailListViewController::refreshTableFrame()
{
    auto bounds = view()->bounds();
    // Leaves room for the delete bar at the bottom: a view 416 high gets a table of 387.
    if (m_tableEditing)
        bounds = { bounds.x(), bounds.y(), bounds.width(), bounds.height() - kEditingHeightLoss };
    tableView()->setFrame(bounds);
}

void MailListViewController::enterEditMode()
{
    // The delete bar and its buttons are made in viewDidLoad(), so before that there is nothing to
    // show.
    if (!isViewLoaded())
        return;
    m_deleteMore = true;
    m_tableEditing = true;
    m_deleteBtnBg->setHidden(false);
    refreshTableFrame();
    // Emptied before updateDeleteButton(), so the button starts disabled and without a number.
    clearSelection();
    m_selectImageView->setHidden(true);
    m_selected = false;
    updateDeleteButton();
    tableView()->reloadData();
}

void MailListViewController::enterNormalMode()
{
    m_deleteMore = false;
    // Also reached after a single row was deleted by swiping, when the bar and the table frame
    // were not changed. The home is still told below.
    if (m_tableEditing) {
        m_tableEditing = false;
        m_deleteBtnBg->setHidden(true);
        clearSelection();
        m_selected = false;
        m_selectImageView->setHidden(true);
        refreshTableFrame();
        tableView()->reloadData();
    }
    if (auto home = m_parentHomeViewCtr.lock())
        home->setNormalMode();
}

// Compares objects, not ids, so a row made anew by a refresh does not count as selected.
bool MailListViewController::isSelected(const std::shared_ptr<Mail>& mail) const
{
    return std::find(m_dirtyMailsList.begin(), m_dirtyMailsList.end(), mail) != m_dirtyMailsList.end();
}

void MailListViewController::clearSelection()
{
    m_dirtyMailsList.clear();
}

// The row must be inside the list. Whether it may be deleted is not tested here;
// willSelectRowAtIndexPath() has done so before the tap arrives.
void MailListViewController::toggleSelection(size_t row)
{
    const auto& mail = m_mailsList[row];
    if (isSelected(mail))
        m_dirtyMailsList.erase(std::find(m_dirtyMailsList.begin(), m_dirtyMailsList.end(), mail));
    else
        m_dirtyMailsList.push_back(mail);
    updateDeleteButton();
}

void MailListViewController::updateDeleteButton()
{
    size_t count = m_dirtyMailsList.size();
    m_deleteMailsBtn->setEnabled(count > 0);
    m_deleteMailsBtn->setTitle(
        count > 0 ? kit::format(kit::localized("mail_delete_format").c_str(), int(count)) : kit::localized("Delete"));
}

void MailListViewController::selectAllMail()
{
    // m_selected is the state of the select-all button, not a check that every row is chosen:
    // picking rows by hand does not change it.
    if (m_selected) {
        clearSelection();
    } else {
        for (const auto& mail : m_mailsList) {
            // Rows picked by hand are kept and not added twice, and rows that may not be deleted
            // are passed over without a message.
            if (isDeletable(*mail) && !isSelected(mail))
                m_dirtyMailsList.push_back(mail);
        }
    }
    m_selected = !m_selected;
    m_selectImageView->setHidden(!m_selected);
    updateDeleteButton();
    tableView()->reloadData();
}

void MailListViewController::deleteMails()
{
    auto sheet = kit::ui::ActionSheet::create(kit::localized("mail_delete_ask"),
        std::static_pointer_cast<kit::ui::ActionSheetDelegate>(sharedSelf<MailListViewController>()),
        kit::localized("cancel"), kit::localized("ok"));
    sheet->setTag(kDeleteSheetTag);
    sheet->showInView(view());
}

void MailListViewController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    if (sheet.tag() != kDeleteSheetTag)
        return;
    // Button 0 confirms the deletion; any other button gives up the selection and leaves edit
    // mode.
    if (buttonIndex == 0)
        deleteMsgs();
    else
        enterNormalMode();
}

void MailListViewController::deleteMsgs()
{
    if (m_dirtyMailsList.empty())
        return;
    std::vector<std::string> ids;
    for (const auto& mail : m_dirtyMailsList) {
        // Ads are unknown to the delete request, so their ids are left out. With three mails and
        // one ad selected, three ids are sent, and removeSelectedRows() takes out all four rows
        // once the service agrees.
        if (!mail->msg_id.empty() && mail->msgType != MailPageReply::AD_TYPE)
            ids.push_back(mail->msg_id);
    }
    if (ids.empty())
        return removeSelectedRows(); // Ads and rows without id live only in this list.
    statTrackerEvent(std::string("MailDelete"), std::nullopt);
    showWaitingView(std::nullopt);
    auto request = MailRequests::deleteMsgs(MailRequester::current(), m_mailListType, MailRequests::msgidText(ids));
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MailListViewController::deleteReturn(const kit::Value& value)
{
    // A reply without a retcode reads as 0 and so counts as failed. The rows stay in the list.
    if (getIntValueForKey(value, "retcode", 0) != 1) {
        showFailedAlert(kit::localized("mail_delete_failed"));
        return enterNormalMode();
    }
    removeSelectedRows();
}

void MailListViewController::removeSelectedRows()
{
    markHomeForFresh();
    // Taken over and cleared here because enterNormalMode() clears the selection only in edit
    // mode; after a swipe it would otherwise keep the deleted mail.
    auto selected = std::move(m_dirtyMailsList);
    m_dirtyMailsList.clear();
    for (const auto& mail : selected)
        removeMail(mail);
    // Leaves edit mode before the view is refreshed, so the table has its full height again when
    // the empty view may appear.
    enterNormalMode();
    freshViewWithConnectError(false);
    if (!m_mailsList.empty())
        return;
    showWaitingAlertView(kit::localized("mail_delete_successful"), kTipOK, kAlertCloseTime);
    // The reload waits a little so that the success message can be seen before the waiting view
    // replaces it.
    m_refreshTimer->startTimerWithTimeInterval(kRefreshAfterDeleteSeconds, sharedSelf<MailListViewController>(),
        &MailListViewController::refreshWithWaiting, false);
}

// The table

int MailListViewController::numberOfRowsInSection(TableView&, int)
{
    if (m_mailsList.empty())
        return 0;
    // The "more" row comes after the mail: with 20 mails it is row 20 of 21. The other table
    // methods know it by an index not below the list's size.
    return int(m_mailsList.size()) + (m_showLoadMore ? 1 : 0);
}

double MailListViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    return size_t(indexPath.row) < m_mailsList.size() ? kRowHeight : kMoreRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> MailListViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    size_t row = size_t(indexPath.row);
    if (row >= m_mailsList.size()) {
        // There is one such cell, kept as a member so that loadMoreTableViewDataSource() can
        // switch it to its loading look.
        if (!m_moreCell)
            m_moreCell = LoadMoreCell::initWithStyle(kit::ui::TableViewCellStyle::Default, kMailListMoreCellId);
        // Undoes the loading look and the blocked touches left by the last page request.
        m_moreCell->finishedLoad();
        m_moreCell->setUserInteractionEnabled(true);
        return m_moreCell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMailListCellId);
    std::shared_ptr<MailInfoView> info;
    if (cell) {
        // A reused cell already has its row view, found by tag, so just the mail in it is changed.
        info = std::dynamic_pointer_cast<MailInfoView>(cell->contentView()->viewWithTag(kInfoViewTag));
    } else {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Subtitle, kMailListCellId);
        info = MailInfoView::initWithFrame({ 0, 0, tableView.bounds().width(), kRowHeight });
        info->setTag(kInfoViewTag);
        // The view is made at the table's width of that moment and has to follow later changes, as
        // draw() places things from the right edge.
        info->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
        cell->contentView()->addSubview(info);
    }
    const auto& mail = m_mailsList[row];
    cell->setAccessoryType(m_tableEditing && isSelected(mail) ? kit::ui::TableViewCellAccessoryType::Checkmark
                                                              : kit::ui::TableViewCellAccessoryType::None);
    if (info)
        info->setMail(mail);
    return cell;
}

std::optional<IndexPath> MailListViewController::willSelectRowAtIndexPath(TableView&, IndexPath indexPath)
{
    if (!m_deleteMore)
        return indexPath;
    size_t row = size_t(indexPath.row);
    if (row >= m_mailsList.size())
        return std::nullopt;
    // A row already selected may always be tapped, so that it can be taken out of the selection
    // even if it has become undeletable since.
    if (!isSelected(m_mailsList[row]) && !isDeletable(*m_mailsList[row])) {
        alert("mail_delete_forbid");
        return std::nullopt;
    }
    return indexPath;
}

void MailListViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    size_t row = size_t(indexPath.row);
    if (m_deleteMore) {
        tableView.deselectRowAtIndexPath(indexPath, false);
        if (row < m_mailsList.size())
            toggleSelection(row);
        // Builds the cell again so that its checkmark follows the changed selection.
        tableView.reloadRowsAtIndexPaths({ indexPath }, kit::ui::TableViewRowAnimation::None);
        return;
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The row after the last mail is the "more" row, and tapping it loads the next page.
    if (row >= m_mailsList.size())
        return loadMoreTableViewDataSource();
    statTrackerEvent(std::string("MailRead"), std::nullopt);
    openMailAtIndex(row);
}

bool MailListViewController::canEditRowAtIndexPath(TableView&, IndexPath indexPath)
{
    // Swiping to delete is off during multi-select, which uses the same selection list, and on the
    // "more" row, which has no mail.
    return !m_deleteMore && size_t(indexPath.row) < m_mailsList.size();
}

void MailListViewController::commitEditingStyle(TableView&, kit::ui::TableViewCellEditingStyle style,
    IndexPath indexPath)
{
    size_t row = size_t(indexPath.row);
    if (style != kit::ui::TableViewCellEditingStyle::Delete || m_deleteMore || row >= m_mailsList.size())
        return;
    if (!isDeletable(*m_mailsList[row]))
        return alert("mail_delete_forbid1");
    // Replaces the selection with this one row and deletes without the question asked for a
    // multiple selection.
    m_dirtyMailsList = { m_mailsList[row] };
    deleteMsgs();
}

} // namespace zelmora
