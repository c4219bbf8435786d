#include "Mail/MailReadViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Custom/UserInfoCell.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/SingleAdBanner.h"
#include "Mail/MailContentView.h"
#include "Mail/MailHistoryReply.h"
#include "Mail/MailReadRequests.h"
#include "Mail/MailReplyBar.h"
#include "Mail/VoiceView.h"
#include "Modal/Mail.h"
#include "Modal/UserInfo.h"
#include "NewAudio/ClipRecorder.h"
#include "NewAudio/SpeechController.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextView.h"

#include <algorithm>

namespace zelmora {

using kit::ui::Image;
using kit::ui::IndexPath;
using kit::ui::TableView;

namespace {

constexpr const char* kUserCellId = "UserInfoIdentifier";
constexpr const char* kHeaderCellId = "MailHeaderCellIdentifier";
constexpr const char* kMailCellId = "MailContentCellIdentifier";
constexpr const char* kFooterCellId = "MailFooterCellIdentifier";
constexpr const char* kAdCellId = "MailAdCellIdentifier";
constexpr int kHeaderImageTag = 2;
constexpr int kHeaderLabelTag = 3;
constexpr double kPadHeaderShift = 30;
constexpr int kReplyCodeLow = -128;
constexpr int kVoiceCodeLow = -130;
constexpr int kCodeHigh = -111;
constexpr int kNeedsVoiceService = -98;
constexpr int kUploadAcceptedLocally = 1;

uint32_t readerUid()
{
    return ShareData::sharedInstance().currentUid();
}

// Without blanks and line feeds; other white space counts as content.
bool isBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; });
}

std::shared_ptr<kit::ui::ImageView> stretchedView(const char* name, int left, int top)
{
    return kit::ui::ImageView::create(Image::imageNamed(name)->stretchableImageWithLeftCapWidth(left, top));
}

} // namespace

std::shared_ptr<MailReadViewController> MailReadViewController::create()
{
    return std::make_shared<MailReadViewController>();
}

MailReadViewController::MailReadViewController()
{
    setTitle(kit::localized("mail_read"));
    setAdTag(kAdTag);
}

MailReadViewController::~MailReadViewController()
{
    if (m_adViewCtr)
        m_adViewCtr->stopRequest();
    if (m_speechController) {
        m_speechController->setDelegate({});
        // A clip recorded here and never sent belongs to nothing once the screen is gone.
        if (!m_speechMsgId.empty() && !m_speechController->actionIsProgressing(m_speechMsgId))
            (void)m_speechController->speechFileDelete(m_speechMsgId);
    }
    if (m_iconDownloader)
        m_iconDownloader->cancelDownload();
    cancelAllActions();
}

uint32_t MailReadViewController::correspondentOf(const Mail& mail)
{
    return mail.from_uid == readerUid() ? mail.to_uid : mail.from_uid;
}

double MailReadViewController::restingInset()
{
    return kit::ui::isVersion7OrLater() ? 64 : 0;
}

std::shared_ptr<kit::ui::TextView> MailReadViewController::replyField() const
{
    return m_footView ? m_footView->replyField() : nullptr;
}

std::string MailReadViewController::myNickname() const
{
    return ShareData::sharedInstance().curUserInfo()->nickName;
}

bool MailReadViewController::answersCurMail() const
{
    return m_curMail && m_curMail->from_uid != readerUid();
}

bool MailReadViewController::isClipShown() const
{
    return m_playBackgroundButton && !m_playBackgroundButton->isHidden();
}

std::string MailReadViewController::replyText() const
{
    auto field = replyField();
    return field ? field->text() : std::string();
}

// MARK: Building the view

void MailReadViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    auto weak = weakSelf<MailReadViewController>();
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("mail_send"),
        kit::ui::BarButtonItemStyle::Plain, [weak](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->actionSendMail();
        }));
    buildList();
    buildActionStrip();
    buildReplyBar();
    buildClipBar();
    m_textFieldHeight = kTextFieldHeight;
    m_keyBoardHeight = 0;
    m_arrayMails.clear();
    if (!m_theUser)
        m_theUser = std::make_shared<UserInfo>();
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background")));
    m_speechController = SpeechController::create();
    m_speechController->setDelegate(as<SpeechControllerDelegate>());
    m_recorder = ClipRecorder::create(as<ClipRecorderHost>(), m_footView->recordButton(), false);
    m_recorder->setSpeechController(m_speechController);
    startBanner();
    initFrame();
}

void MailReadViewController::buildList()
{
    m_mailInfoTable = TableView::create(view()->bounds(), kit::ui::TableViewStyle::Plain);
    m_mailInfoTable->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_mailInfoTable->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    m_mailInfoTable->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background")));
    m_mailInfoTable->setDataSource(as<kit::ui::TableViewDataSource>());
    m_mailInfoTable->setDelegate(as<kit::ui::TableViewDelegate>());
    // The screen's first view: the bars' room comes with the automatic scroll view insets.
    view()->addSubview(m_mailInfoTable);
}

void MailReadViewController::buildActionStrip()
{
    double width = view()->bounds().width();
    m_actionStrip = kit::ui::View::create({ 0, -kStripHeight, width, kStripHeight });
    m_actionStrip->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    double buttonWidth = (width - 30) / 2;
    auto weak = weakSelf<MailReadViewController>();
    auto makeButton = [&](double x, const std::string& title, void (MailReadViewController::*action)()) {
        auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
        button->setFrame({ x, 10, buttonWidth, 32 });
        button->setBackgroundImage(Image::imageNamed("history_image.png")->stretchableImageWithLeftCapWidth(8, 15));
        button->setTitle(title);
        button->setTitleColor(kit::ui::Color::black());
        button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(15));
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak, action] {
            if (auto self = weak.lock())
                (self.get()->*action)();
        });
        m_actionStrip->addSubview(button);
        return button;
    };
    auto block = makeButton(10, kit::localized(m_isBlock ? "mail_sender_unblock" : "mail_sender_block"),
        &MailReadViewController::actionBlock);
    block->setTag(kBlockButtonTag);
    makeButton(20 + buttonWidth, kit::localized("complain_btn"), &MailReadViewController::actionComplain);
    m_mailInfoTable->addSubview(m_actionStrip);
}

void MailReadViewController::buildReplyBar()
{
    auto bounds = view()->bounds();
    m_footView = MailReplyBar::create(bounds.width());
    m_footView->setFrame({ 0, bounds.height() - 50, bounds.width(), 50 });
    m_footView->replyField()->setDelegate(as<kit::ui::TextViewDelegate>());
    auto weak = weakSelf<MailReadViewController>();
    auto on = [weak](const std::shared_ptr<kit::ui::Button>& button, kit::ui::ControlEvent event,
                  void (MailReadViewController::*action)()) {
        button->addTarget(event, [weak, action] {
            if (auto self = weak.lock())
                (self.get()->*action)();
        });
    };
    using kit::ui::ControlEvent;
    on(m_footView->switchButton(), ControlEvent::TouchUpInside, &MailReadViewController::changeWordOrsounds);
    on(m_footView->quickSendBtn(), ControlEvent::TouchUpInside, &MailReadViewController::quickSendBtnClick);
    view()->addSubview(m_footView);
}

void MailReadViewController::buildClipBar()
{
    auto bounds = view()->bounds();
    auto weak = weakSelf<MailReadViewController>();
    m_playBackgroundButton = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_playBackgroundButton->setFrame({ 10, bounds.height() - 100, 90, 41 });
    m_playBackgroundButton->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    m_playBackgroundButton->setBackgroundImage(Image::imageNamed("mail_write_3_play_bg"));
    m_playBackgroundButton->setBackgroundImage(Image::imageNamed("mail_write_3_play_bg"),
        kit::ui::ControlState::Highlighted);
    m_playBackgroundButton->setTitleColor(kit::ui::Color::black());
    m_playBackgroundButton->titleLabel()->setFont(kit::ui::Font::systemFont(14));
    m_playBackgroundButton->setHidden(true);

    m_playButton = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    m_playButton->setFrame({ 4, 2, 32, 32 });
    m_playButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock())
            self->playButtonClicked();
    });
    m_animationImageView = kit::ui::ImageView::create({ 4, 3, 32, 32 });
    m_animationImageView->setImage(Image::imageNamed("play_btn.png"));
    m_animationImageView->setAnimationImages({ Image::imageNamed("chatfrom_voice_playing_f1.png"),
        Image::imageNamed("chatfrom_voice_playing_f2.png"), Image::imageNamed("chatfrom_voice_playing_f3") });
    m_animationImageView->setAnimationDuration(1);
    m_animationImageView->setAnimationRepeatCount(0);
    m_playButton->addSubview(m_animationImageView);
    m_playBackgroundButton->addSubview(m_playButton);

    auto deleteArea = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    deleteArea->setFrame({ 67, 0, 23, 23 });
    deleteArea->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock())
            self->deleteSpeechButtonClicked();
    });
    m_playBackgroundButton->addSubview(deleteArea);
    view()->addSubview(m_playBackgroundButton);
}

void MailReadViewController::startBanner()
{
    m_adViewCtr = SingleAdBanner::make(
        { SingleAdBanner::kTextMode, adTag(), weakSelf<kit::ui::ViewController>(), as<ZMAdMobDelegate>(), nullptr });
    if (!m_adViewCtr)
        return;
    m_adViewCtr->bannerView()->setFrame({});
    m_adViewCtr->startRequest();
}

// MARK: Appearing and events

void MailReadViewController::viewWillAppear(bool animated)
{
    ATViewController::viewWillAppear(animated);
    m_speechController->setDelegate(as<SpeechControllerDelegate>());
    initFrame();
    observeEvents(true);
}

void MailReadViewController::viewWillDisappear(bool animated)
{
    ATViewController::viewWillDisappear(animated);
    m_speechController->stopPlay();
    m_speechController->setDelegate({});
    observeEvents(false);
}

void MailReadViewController::observeEvents(bool observe)
{
    m_observers.clear();
    if (!observe)
        return;
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<MailReadViewController>();
    auto observeWith = [&](const std::string& name, void (MailReadViewController::*handler)()) {
        m_observers.push_back(center.addObserver(name, [weak, handler](const kit::Notification&) {
            if (auto self = weak.lock())
                (self.get()->*handler)();
        }));
    };
    observeWith(kit::ui::KeyboardDidShowNotification, &MailReadViewController::keyboardDidShow);
    observeWith(kit::ui::KeyboardWillHideNotification, &MailReadViewController::keyboardWillHide);
    observeWith(kit::ui::ApplicationWillEnterForegroundNotification, &MailReadViewController::willEnterForeground);
    observeWith(kit::ui::ApplicationDidEnterBackgroundNotification, &MailReadViewController::didEnterBackground);
}

void MailReadViewController::keyboardDidShow()
{
    exitRecord();
    m_keyBoardHeight = kit::ui::Keyboard::shared().frame().height();
    initFrame();
    int rows = m_mailInfoTable->numberOfSections() > 1 ? m_mailInfoTable->numberOfRowsInSection(1) : 0;
    if (rows > 0)
        m_mailInfoTable->scrollToRowAtIndexPath({ 1, rows - 1 }, kit::ui::TableViewScrollPosition::Bottom, true);
}

void MailReadViewController::keyboardWillHide()
{
    m_keyBoardHeight = 0;
    initFrame();
}

void MailReadViewController::didEnterBackground()
{
    m_speechController->stopPlay();
    exitRecord();
}

void MailReadViewController::willEnterForeground()
{
    if (m_speechMsgId.empty() || m_speechTimeLength == 0)
        return;
    m_playBackgroundButton->setHidden(false);
    m_animationImageView->stopAnimating();
}

// MARK: Layout and text entry

void MailReadViewController::initFrame()
{
    if (!m_mailInfoTable)
        return;
    auto bounds = view()->bounds();
    double listHeight = bounds.height() - m_keyBoardHeight - m_textFieldHeight - MailReplyBar::kMargin;
    m_mailInfoTable->setFrame({ 0, 0, bounds.width(), listHeight });
    m_footView->setFrame({ 0, listHeight, bounds.width(), m_textFieldHeight + MailReplyBar::kMargin });
    auto field = m_footView->replyField()->frame();
    m_footView->replyField()->setFrame({ field.x(), field.y(), field.width(), m_textFieldHeight });
}

void MailReadViewController::hideKeyBordAndQuickReply()
{
    m_footView->replyField()->resignFirstResponder();
    m_keyBoardHeight = 0;
    initFrame();
    m_footView->restoreGiftButton();
}

void MailReadViewController::textViewDidChange(kit::ui::TextView&)
{
    growTextBox();
}

void MailReadViewController::growTextBox()
{
    auto field = m_footView->replyField();
    double current = field->frame().height();
    double wanted = m_footView->measureHeightOfUITextView();
    if (wanted < MailReplyBar::kMinTextHeight || field->text().empty())
        wanted = MailReplyBar::kMinTextHeight;
    if (wanted != current) {
        if (wanted <= MailReplyBar::kMaxTextHeight) {
            m_textFieldHeight = wanted;
            initFrame();
            if (wanted < MailReplyBar::kMaxTextHeight)
                field->setScrollEnabled(false);
        } else if (!field->isScrollEnabled()) {
            field->setScrollEnabled(true);
            field->flashScrollIndicators();
        }
    }
    if (kit::ui::isVersion7OrLater())
        field->setScrollEnabled(true);
}

bool MailReadViewController::shouldChangeTextInRange(kit::ui::TextView& textView, kit::ui::Range,
    const std::string& text)
{
    if (text != "\n")
        return true;
    // Return sends: the line feed is never typed.
    if (textView.isFirstResponder()) {
        textView.resignFirstResponder();
        m_keyBoardHeight = 0;
        initFrame();
        actionSendMail();
    }
    return false;
}

void MailReadViewController::emptyReplyField()
{
    m_footView->replyField()->setText("");
    growTextBox();
}

// MARK: Showing a mail

void MailReadViewController::showMailInfo(std::shared_ptr<Mail> mail)
{
    if (!mail)
        return;
    m_curMail = std::move(mail);
    if (!m_theUser)
        m_theUser = std::make_shared<UserInfo>();
    m_theUser->uid = correspondentOf(*m_curMail);
    getUserInfo(m_theUser->uid);
    getUserBlockInfo();
    if (!m_curMail->content.empty())
        reloadList();
}

void MailReadViewController::reloadList()
{
    if (m_mailInfoTable)
        m_mailInfoTable->reloadData();
}

void MailReadViewController::addRequest(const MailRequest& request)
{
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MailReadViewController::getUserInfo(uint32_t uid)
{
    if (uid == 0)
        return;
    showWaitingView(std::nullopt);
    addRequest(MailReadRequests::profile(MailRequester::current(), uid));
}

void MailReadViewController::getUserInfoReturn(const kit::Value& value)
{
    auto user = MailProfileReply::read(value);
    if (!user)
        return;
    m_theUser = std::move(user);
    reloadList();
    downloadAvatar();
}

void MailReadViewController::downloadAvatar()
{
    if (!m_theUser || m_theUser->avatarURL.empty() || m_theUser->avatarImage)
        return;
    if (!m_iconDownloader)
        m_iconDownloader = IconDownloader::create();
    m_iconDownloader->setUserInfo(m_theUser);
    m_iconDownloader->setIndexPathInTableView({ 0, 0 });
    m_iconDownloader->setDelegate(as<IconDownloaderDelegate>());
    m_iconDownloader->startDownload();
}

void MailReadViewController::appImageDidLoad(IndexPath)
{
    reloadList();
    m_iconDownloader.reset();
}

// MARK: History

void MailReadViewController::expandBtnClick()
{
    statTrackerEvent(std::string(historyEvent()), std::nullopt);
    m_speechController->stopPlay();
    m_showAll = !m_showAll;
    if (m_showAll && m_arrayMails.empty())
        return loadMailHistory();
    reloadList();
}

void MailReadViewController::loadMailHistory()
{
    showWaitingView(std::nullopt);
    addRequest(MailReadRequests::history(MailRequester::current(), m_theUser->uid));
}

void MailReadViewController::loadMailHistoryReturn(const kit::Value& value)
{
    auto reply = MailHistoryReply::readHistory(value, { readerUid(), myNickname(), m_theUser->nickName });
    m_arrayMails = std::move(reply.mails);
    reloadList();
}

void MailReadViewController::loadMailHistoryFailed(const std::string&)
{
    m_showAll = !m_showAll;
}

// MARK: The list

bool MailReadViewController::hasAdSection() const
{
    return m_adViewCtr && m_adViewCtr->isAdShown();
}

int MailReadViewController::numberOfSectionsInTableView(TableView&)
{
    return hasAdSection() ? 3 : 2;
}

int MailReadViewController::numberOfRowsInSection(TableView&, int section)
{
    switch (section) {
    case 0:
        return 1;
    case 1:
        return m_showAll ? int(m_arrayMails.size()) + 2 : 3;
    case 2:
        return hasAdSection() ? 1 : 0;
    default:
        return 0;
    }
}

std::shared_ptr<Mail> MailReadViewController::mailAtRow(int row) const
{
    if (!m_showAll)
        return row == 1 ? m_curMail : nullptr;
    if (row < 1 || size_t(row) > m_arrayMails.size())
        return nullptr;
    return m_arrayMails[size_t(row - 1)];
}

double MailReadViewController::heightForRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    if (indexPath.section == 0)
        return kMemberRowHeight;
    if (indexPath.section == 2)
        return m_adViewCtr ? m_adViewCtr->suggestHeight() : 0;
    int last = numberOfRowsInSection(tableView, 1) - 1;
    if (indexPath.row == 0)
        return kHeaderRowHeight;
    if (indexPath.row == last)
        return kFooterRowHeight;
    auto mail = mailAtRow(indexPath.row);
    return mail ? mail->height() : kEmptyMailRowHeight;
}

double MailReadViewController::totalSectionHeightOfTableView(TableView& tableView)
{
    double total = 0;
    for (int section = 0; section < tableView.numberOfSections(); ++section)
        total += tableView.rectForSection(section).height();
    return total;
}

std::shared_ptr<kit::ui::TableViewCell> MailReadViewController::cellForRowAtIndexPath(TableView& tableView,
    IndexPath indexPath)
{
    if (indexPath.section == 0)
        return memberCell(tableView);
    if (indexPath.section == 2)
        return adCell(tableView);
    return mailSectionCell(tableView, indexPath.row);
}

std::shared_ptr<kit::ui::TableViewCell> MailReadViewController::memberCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCell<UserInfoCell>(kUserCellId);
    if (!cell) {
        cell = UserInfoCell::create(kit::ui::TableViewCellStyle::Default, kUserCellId);
        cell->setType(3);
        cell->createLayout();
        cell->setAccessoryType(kit::ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    cell->setUserInfo(m_theUser);
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> MailReadViewController::adCell(TableView& tableView)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kAdCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kAdCellId);
        cell->setBackgroundColor(kit::ui::Color::clear());
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    }
    if (m_adViewCtr)
        cell->contentView()->addSubview(m_adViewCtr->bannerView());
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> MailReadViewController::mailSectionCell(TableView& tableView, int row)
{
    int last = numberOfRowsInSection(tableView, 1) - 1;
    if (row == 0)
        return headerCell(tableView);
    if (row == last) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kFooterCellId);
        if (!cell) {
            cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kFooterCellId);
            cell->setBackgroundView(kit::ui::ImageView::create(Image::imageNamed("mail_paper.png")));
        }
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMailCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kMailCellId);
        auto weak = weakSelf<MailReadViewController>();
        cell->addGestureRecognizer(kit::ui::LongPressGestureRecognizer::create(
            [weak, cellRef = std::weak_ptr<kit::ui::TableViewCell>(cell)](kit::ui::GestureRecognizer& recognizer) {
                auto self = weak.lock();
                auto pressed = cellRef.lock();
                if (!self || !pressed || recognizer.state() != kit::ui::GestureRecognizerState::Began)
                    return;
                if (auto indexPath = self->m_mailInfoTable->indexPathForCell(*pressed))
                    self->handleLongPress(*indexPath);
            }));
    }
    fillMailRow(*cell, mailAtRow(row), m_showAll && size_t(row) == m_arrayMails.size());
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> MailReadViewController::headerCell(TableView& tableView)
{
    double shift = kit::ui::isPad() ? kPadHeaderShift : 0;
    double width = view()->bounds().width();
    auto cell = tableView.dequeueReusableCellWithIdentifier(kHeaderCellId);
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kHeaderCellId);
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
        auto image = kit::ui::ImageView::create({ width - 90 - shift, 22, 77, 19 });
        image->setTag(kHeaderImageTag);
        cell->contentView()->addSubview(image);
        auto label = kit::ui::Label::create({ 26 + shift, 26, 200, 22 });
        label->setTag(kHeaderLabelTag);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(10);
        label->setTextAlignment(kit::ui::TextAlignment::Left);
        label->setHighlightedTextColor(kit::ui::Color::whiteColor());
        label->setBackgroundColor(kit::ui::Color::clear());
        cell->contentView()->addSubview(label);
    }
    auto image = std::dynamic_pointer_cast<kit::ui::ImageView>(cell->contentView()->viewWithTag(kHeaderImageTag));
    auto label = std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(kHeaderLabelTag));
    if (m_showAll) {
        cell->setBackgroundView(kit::ui::ImageView::create(Image::imageNamed("mail_header_open.png")));
        image->setImage(Image::imageNamed("mail_-.png"));
        label->setText(" ");
        label->setFont(kit::ui::Font::boldSystemFont(14));
        label->setTextColor(kit::ui::Color::black());
        return cell;
    }
    cell->setBackgroundView(kit::ui::ImageView::create(Image::imageNamed("mail_header_close.png")));
    image->setImage(Image::imageNamed("mail_+.png"));
    std::string nickname;
    if (m_curMail && headerShowsNickname())
        nickname = m_curMail->from_uid == readerUid() ? myNickname() : m_curMail->user_info_nickname;
    label->setText(m_curMail && headerShowsNickname() ? "   " + nickname : "");
    label->setFont(kit::ui::Font::boldSystemFont(16));
    label->setTextColor(kit::ui::Color::rgb255(3, 85, 158));
    return cell;
}

void MailReadViewController::fillMailRow(kit::ui::TableViewCell& cell, const std::shared_ptr<Mail>& mail,
    bool lastOfHistory)
{
    auto content = cell.contentView();
    for (const auto& subview : std::vector(content->subviews()))
        subview->removeFromSuperview();
    const char* background = !m_showAll ? "mail_white.png" : lastOfHistory ? "mail_line.png" : "mail_dot.png";
    cell.setBackgroundView(stretchedView(background, 0, 2));
    if (!mail)
        return;
    double width = view()->bounds().width();
    double height = mail->height();
    auto mailView = MailContentView::initWithFrame({ 0, 0, width, height }, m_showAll);
    mailView->setMail(mail);
    content->addSubview(mailView);
    if (mail->msgType != 1)
        return;
    auto voice = VoiceView::initWithFrame({ 0, height - VoiceView::kHeight, width, VoiceView::kHeight });
    voice->setTag(VoiceView::kTag);
    voice->setMail(mail);
    voice->actionBtn()->addTarget(kit::ui::ControlEvent::TouchUpInside,
        [weak = weakSelf<MailReadViewController>(), voiceRef = std::weak_ptr<VoiceView>(voice)] {
            auto self = weak.lock();
            auto bubble = voiceRef.lock();
            if (self && bubble)
                self->voicePlayBtnClicked(*bubble);
        });
    content->addSubview(voice);
}

void MailReadViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath)
{
    hideKeyBordAndQuickReply();
    tableView.scrollToRowAtIndexPath({ 0, 0 }, kit::ui::TableViewScrollPosition::Top, true);
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0)
        return pushRegisteredScreen(MemberScreens::profile(m_theUser, uint32_t(adTag())));
    if (indexPath.section == 1 && indexPath.row == 0)
        expandBtnClick();
}

void MailReadViewController::scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool)
{
    double resting = restingInset();
    double pulled = resting + scrollView.contentOffset().y;
    if (pulled == kStripPull)
        return;
    double top = pulled < kStripPull ? resting + kStripHeight : resting;
    auto insets = scrollView.contentInset();
    insets.top = top;
    kit::ui::View::animateWithDuration(0.3, [target = scrollView.weakSelf<kit::ui::ScrollView>(), insets] {
        if (auto list = target.lock())
            list->setContentInset(insets);
    });
}

// MARK: Voice mails

std::shared_ptr<VoiceView> MailReadViewController::voiceViewAtRow(int row) const
{
    auto cell = m_mailInfoTable->cellForRowAtIndexPath({ 1, row });
    return cell ? std::dynamic_pointer_cast<VoiceView>(cell->contentView()->viewWithTag(VoiceView::kTag)) : nullptr;
}

void MailReadViewController::voicePlayBtnClicked(VoiceView& voiceView)
{
    auto mail = voiceView.mail();
    if (!mail)
        return;
    // Read before stopping: the stop reports the end of the clip that was playing.
    bool wasPlaying = !m_currentPlayingMsgId.empty() && mail->linkurl() == m_currentPlayingMsgId;
    m_speechController->stopPlay();
    if (wasPlaying || mail->linkurl().empty())
        return;
    const char* box = mail->from_uid == readerUid() ? "outbox" : "inbox";
    m_speechController->downLoadSpeech(mail->linkurl(), kit::format("%d", readerUid()), box, true, false);
}

void MailReadViewController::refreshMail(const std::string& msgId, int32_t status)
{
    if (m_curMail && m_curMail->linkurl() == msgId)
        m_curMail->status = status;
    if (!m_mailInfoTable)
        return;
    if (!m_showAll) {
        if (auto voice = voiceViewAtRow(1))
            voice->refreshStatus();
        return;
    }
    for (size_t i = 0; i < m_arrayMails.size(); ++i) {
        if (m_arrayMails[i]->linkurl() != msgId)
            continue;
        m_arrayMails[i]->status = status;
        if (auto voice = voiceViewAtRow(int(i) + 1))
            voice->refreshStatus();
        return;
    }
}

void MailReadViewController::speechDownloadBegan(SpeechController&, const std::string& msgId)
{
    refreshMail(msgId, 1);
}

void MailReadViewController::speechDownloadSuccessed(SpeechController&, const std::string& msgId)
{
    refreshMail(msgId, 0);
}

void MailReadViewController::speechDownloadFailed(SpeechController&, const std::string& msgId, const SpeechError& error)
{
    refreshMail(msgId, 0);
    showFailedAlert(error.error);
}

void MailReadViewController::speechPlayBegan(SpeechController&, const std::string& msgId)
{
    if (!m_speechMsgId.empty() && msgId == m_speechMsgId) {
        m_animationImageView->startAnimating();
    } else {
        m_animationImageView->stopAnimating();
        refreshMail(msgId, 2);
    }
    m_currentPlayingMsgId = msgId;
}

void MailReadViewController::speechPlayFinished(SpeechController&, const std::string& msgId)
{
    if (!m_speechMsgId.empty() && msgId == m_speechMsgId)
        m_animationImageView->stopAnimating();
    else
        refreshMail(msgId, 0);
    m_currentPlayingMsgId.clear();
}

void MailReadViewController::speechPlayError(SpeechController&, const std::string& msgId)
{
    refreshMail(msgId, 0);
    m_currentPlayingMsgId.clear();
}

// MARK: Copying

void MailReadViewController::handleLongPress(IndexPath indexPath)
{
    if (indexPath.section != 1 || indexPath.row >= m_mailInfoTable->numberOfRowsInSection(1))
        return;
    m_currentIndexPath = indexPath;
    m_keyBoardHeight = 0;
    becomeFirstResponder();
    auto& menu = kit::ui::MenuController::sharedMenuController();
    std::vector<kit::ui::MenuItem> items;
    if (mailContentForCell(indexPath)) {
        items.push_back({ kit::localized("Copy"), [weak = weakSelf<MailReadViewController>()] {
                             if (auto self = weak.lock())
                                 self->copy();
                         } });
    }
    if (items.empty())
        return menu.setMenuVisible(false, false); // A menu without commands does not show.
    menu.setMenuItems(std::move(items));
    menu.setTargetRect(m_mailInfoTable->rectForRowAtIndexPath(indexPath), m_mailInfoTable);
    menu.setMenuVisible(true, true);
}

std::optional<std::string> MailReadViewController::mailContentForCell(IndexPath indexPath) const
{
    if (indexPath.section != 1)
        return std::nullopt;
    auto mail = mailAtRow(indexPath.row);
    if (!mail || mail->msgType != 0)
        return std::nullopt;
    return mail->content;
}

void MailReadViewController::copy()
{
    if (!m_currentIndexPath)
        return;
    if (auto text = mailContentForCell(*m_currentIndexPath))
        kit::ui::Pasteboard::generalPasteboard()->setString(*text);
}

// MARK: The ad

void MailReadViewController::adRequestFinished()
{
    if (!m_adViewCtr)
        return;
    m_adViewCtr->bannerView()->setFrame({ 0, 0, view()->bounds().width(), double(m_adViewCtr->suggestHeight()) });
    m_adViewCtr->setIsAdShown(true);
    reloadList();
}

void MailReadViewController::adViewCanceled()
{
    if (!m_adViewCtr)
        return;
    m_adViewCtr->bannerView()->setFrame({});
    m_adViewCtr->setIsAdShown(false);
    reloadList();
}

// MARK: Replies

void MailReadViewController::actionSendMail()
{
    m_speechController->stopPlay();
    auto text = replyText();
    if (!text.empty() || m_speechTimeLength != 0)
        return replyMail2(text);
    showFailedAlert(kit::localized("mail_conent_empty"));
    emptyReplyField();
    m_textFieldHeight = kTextFieldHeight;
    hideKeyBordAndQuickReply();
}

std::shared_ptr<Mail> MailReadViewController::newReply() const
{
    auto reply = std::make_shared<Mail>();
    reply->from_uid = readerUid();
    reply->to_uid = m_theUser ? m_theUser->uid : 0;
    reply->user_info_nickname = myNickname();
    reply->send_time_string = kit::DateFormatter("yy-MM-dd HH:mm").stringFromDate(kit::Date::now());
    return reply;
}

void MailReadViewController::replyMail2(const std::string& text)
{
    m_footView->replyField()->resignFirstResponder();
    m_keyBoardHeight = 0;
    initFrame();
    if (text.empty() && !isClipShown()) {
        showFailedAlert(kit::localized("mail_conent_and_voice_empty"));
        return;
    }
    showWaitingView(kit::localized("mail_sending"));
    auto reply = newReply();
    if (m_speechTimeLength != 0 && isClipShown()) {
        reply->msgType = 1;
        reply->voicelength = m_speechTimeLength;
        m_sentMail = reply;
        kit::Value extra = answersCurMail() ? kit::Value { { "reply_msg_id", m_curMail->msg_id } } : kit::Value();
        return uploadWaitingClip(text, 0, extra);
    }
    statTrackerEvent(std::string("MailReply"), std::string("邮件回复"));
    reply->content = text;
    m_sentMail = reply;
    if (isBlank(text))
        return showFailedAlert(kit::localized("mail_conent_empty"));
    sendTextReply(text);
}

void MailReadViewController::sendTextReply(const std::string& text)
{
    std::string answered = answersCurMail() ? m_curMail->msg_id : std::string();
    addRequest(MailReadRequests::reply(MailRequester::current(), m_theUser->uid, text, answered));
}

void MailReadViewController::uploadWaitingClip(const std::string& text, uint32_t selfPay,
    const kit::Value& additionDict)
{
    m_speechController->upLoadSpeech(m_speechMsgId, m_speechTimeLength, kit::format("%d", m_theUser->uid),
        text.empty() ? std::string(" ") : text, selfPay, additionDict);
}

void MailReadViewController::replyMailReturn(const kit::Value& value)
{
    int code = getIntValueForKey(value, "retcode", 0);
    if (code != 1) {
        if (code >= kReplyCodeLow && code <= kCodeHigh)
            return showFailedAlert(kit::localized(kit::format("send_mail_%d", code)));
        return showFailedAlert(kit::localized("mail_sent_failed"));
    }
    if (appendsSentReply() && m_sentMail)
        m_arrayMails.push_back(m_sentMail);
    emptyReplyField();
    if (m_curMail && m_curMail->to_uid == readerUid())
        m_curMail->to_status = 2;
    showSucessAlert(kit::localized("mail_sent_sucessful"));
    if (m_showAll)
        reloadList();
}

void MailReadViewController::replyMailFailed(const std::string& error)
{
    showFailedAlert(error);
}

void MailReadViewController::speechUploadSuccessed(SpeechController&, const std::string&, const std::string& newMsgId)
{
    closeWaitingAlertView();
    showSucessAlert(kit::localized("mail_sent_sucessful"));
    if (m_sentMail) {
        m_sentMail->msg_id = newMsgId;
        if (!m_arrayMails.empty())
            m_arrayMails.push_back(m_sentMail);
    }
    if (m_showAll)
        reloadList();
    clearWaitingClip();
}

void MailReadViewController::clearWaitingClip()
{
    m_playBackgroundButton->setHidden(true);
    m_speechMsgId.clear();
    m_speechTimeLength = 0;
}

void MailReadViewController::speechUploadFailed(SpeechController&, const std::string&, const SpeechError& error)
{
    closeWaitingAlertView();
    showUploadFailure(error);
}

void MailReadViewController::showUploadFailure(const SpeechError& error)
{
    int code = kit::intValueOfText(error.retcode);
    if (code == kUploadAcceptedLocally)
        return showSucessAlert(kit::localized("mail_sent_sucessful"));
    if (code == kNeedsVoiceService)
        return nofityNeedBuyVoiceSevice();
    if (code >= kVoiceCodeLow && code <= kCodeHigh)
        return showFailedAlert(kit::localized(kit::format("send_mail_%d", code)));
    showFailedAlert(kit::localized("mail_sent_failed"));
}

void MailReadViewController::quickSendBtnClick()
{
    m_footView->replyField()->resignFirstResponder();
    if (m_theUser)
        showGiftIntercept(m_theUser->uid);
}

// MARK: Recording a voice reply

void MailReadViewController::changeWordOrsounds()
{
    exitRecord();
    m_footView->replyField()->resignFirstResponder();
    if (m_footView->isRecordingMode())
        return m_footView->showRecordingMode(false);
    m_footView->showRecordingMode(true);
    m_keyBoardHeight = 0;
    initFrame();
}

void MailReadViewController::setNavigationButtonsEnabled(bool enabled)
{
    if (auto left = navigationItem()->leftBarButtonItem())
        left->setEnabled(enabled);
    setSendButtonEnabled(enabled);
}

void MailReadViewController::setSendButtonEnabled(bool enabled)
{
    if (auto right = navigationItem()->rightBarButtonItem())
        right->setEnabled(enabled);
}

void MailReadViewController::exitRecord()
{
    if (m_recorder)
        m_recorder->exitRecord();
}

std::shared_ptr<kit::ui::View> MailReadViewController::recordingOverlayParent()
{
    return view();
}

void MailReadViewController::showRecordingWait(const std::string& text)
{
    showWaitingView(text);
}

void MailReadViewController::closeRecordingWait()
{
    closeWaitingAlertView();
}

void MailReadViewController::showRecordingTip(const std::string& text)
{
    showFailedAlert(text);
}

std::string MailReadViewController::clipAddressee()
{
    return kit::format("%d", m_theUser ? m_theUser->uid : 0);
}

void MailReadViewController::recordingWillBegin()
{
    setNavigationButtonsEnabled(false);
    deleteSpeechFile();
    m_speechController->stopPlay();
}

void MailReadViewController::recordingBegan(const std::string& clipId)
{
    m_speechMsgId = clipId;
}

void MailReadViewController::recordingEnded()
{
    setNavigationButtonsEnabled(true);
}

void MailReadViewController::clipKept(const std::string& clipId, int lengthMs)
{
    if (m_speechMsgId.empty())
        m_speechMsgId = clipId;
    showWaitingClip(uint32_t(lengthMs));
    replyMail2(replyText());
}

void MailReadViewController::clipDropped(const std::string&)
{
    deleteSpeechFile();
}

void MailReadViewController::showWaitingClip(uint32_t length)
{
    m_playBackgroundButton->setTitle(kit::format("   %ds", int(length / 1000)));
    m_playBackgroundButton->setHidden(false);
    m_speechTimeLength = length;
}

void MailReadViewController::speechRecordBegan(SpeechController&, const std::string& msgId)
{
    m_recorder->recordBegan(msgId);
}

void MailReadViewController::speechRecord(SpeechController&, const std::string&, uint32_t changeTime, uint32_t volum)
{
    m_recorder->recordProgress(changeTime, volum);
}

void MailReadViewController::speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength)
{
    m_recorder->recordFinished(msgId, speechLength);
}

void MailReadViewController::speechRecordError(SpeechController&, const std::string&)
{
    m_recorder->recordFailed();
}

void MailReadViewController::playButtonClicked()
{
    if (m_animationImageView->isAnimating())
        return m_speechController->stopPlay();
    if (!m_speechMsgId.empty())
        m_speechController->startPlay(m_speechMsgId);
}

void MailReadViewController::deleteSpeechButtonClicked()
{
    m_speechController->stopPlay();
    m_animationImageView->stopAnimating();
    deleteSpeechFile();
}

void MailReadViewController::deleteSpeechFile()
{
    if (m_speechMsgId.empty())
        return;
    (void)m_speechController->speechFileDelete(m_speechMsgId);
    m_speechMsgId.clear();
    m_speechTimeLength = 0;
    m_animationImageView->stopAnimating();
    m_playBackgroundButton->setHidden(true);
}

void MailReadViewController::nofityNeedBuyVoiceSevice()
{
    auto sheet = kit::ui::ActionSheet::create(kit::localized("chat_buy_voice_sevice"),
        as<kit::ui::ActionSheetDelegate>(), kit::localized("cancel"), kit::localized("buy_product_preferential"));
    sheet->setTag(kVoiceServiceSheetTag);
    sheet->showInView(view());
}

// MARK: Block and complain

void MailReadViewController::getUserBlockInfo()
{
    if (!m_theUser || m_theUser->uid == 0)
        return;
    showWaitingView(std::nullopt);
    addRequest(MailReadRequests::blockState(MailRequester::current(), m_theUser->uid));
}

void MailReadViewController::showBlockState(bool blocked)
{
    m_isBlock = blocked;
    if (!m_actionStrip)
        return;
    if (auto button = std::dynamic_pointer_cast<kit::ui::Button>(m_actionStrip->viewWithTag(kBlockButtonTag)))
        button->setTitle(kit::localized(blocked ? "mail_sender_unblock" : "mail_sender_block"));
}

void MailReadViewController::getUserBlockInfoReturn(const kit::Value& value)
{
    int code = getIntValueForKey(value, "retcode", -1);
    if (code == 1 || code == 0)
        showBlockState(code == 1);
}

void MailReadViewController::actionBlock()
{
    auto sheet = kit::ui::ActionSheet::create({}, as<kit::ui::ActionSheetDelegate>(), kit::localized("cancel"),
        kit::localized(m_isBlock ? "mail_sender_unblock" : "mail_sender_block"));
    sheet->setTag(kBlockSheetTag);
    sheet->showInView(view());
}

void MailReadViewController::blockMailSender()
{
    showWaitingView(kit::localized("doing_wait"));
    addRequest(MailReadRequests::block(MailRequester::current(), m_theUser->uid));
}

void MailReadViewController::unblockMailSender()
{
    showWaitingView(kit::localized("doing_wait"));
    addRequest(MailReadRequests::unblock(MailRequester::current(), m_theUser->uid));
}

void MailReadViewController::blockMailSenderReturn(const kit::Value& value)
{
    switch (getIntValueForKey(value, "retcode", -2)) {
    case 1:
        showSucessAlert(kit::localized("mail_sender_block_ok"));
        return showBlockState(true);
    case -1:
        showSucessAlert(kit::localized("mail_sender_has_blocked"));
        return showBlockState(true);
    case 0:
        return showFailedAlert(kit::localized("mail_sender_block_err"));
    default:
        return;
    }
}

void MailReadViewController::unblockMailSenderReturn(const kit::Value& value)
{
    if (getIntValueForKey(value, "retcode", 0) != 1)
        return showFailedAlert(kit::localized("mail_sender_unblock_failed"));
    showSucessAlert(kit::localized("mail_sender_unblock_ok"));
    showBlockState(false);
}

void MailReadViewController::actionComplain()
{
    // The complaint form is a screen of its own; the registry reports when it is not built.
    pushRegisteredScreen(MemberScreens::complaint(m_theUser, 1));
}

// MARK: Requests, sheets and purchases

void MailReadViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    switch (catalog) {
    case MailReadRequests::CATALOG_PROFILE:
        return getUserInfoReturn(value);
    case MailReadRequests::CATALOG_BLOCK:
        return blockMailSenderReturn(value);
    case MailReadRequests::CATALOG_HISTORY:
        return loadMailHistoryReturn(value);
    case MailReadRequests::CATALOG_BLOCK_STATE:
        return getUserBlockInfoReturn(value);
    case MailReadRequests::CATALOG_UNBLOCK:
        return unblockMailSenderReturn(value);
    case MailReadRequests::CATALOG_REPLY:
        return replyMailReturn(value);
    default:
        return;
    }
}

void MailReadViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    switch (catalog) {
    case MailReadRequests::CATALOG_BLOCK:
    case MailReadRequests::CATALOG_UNBLOCK:
    case MailReadRequests::CATALOG_REPLY:
        return showFailedAlert(err);
    case MailReadRequests::CATALOG_HISTORY:
        return loadMailHistoryFailed(err);
    default:
        return;
    }
}

void MailReadViewController::clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    switch (sheet.tag()) {
    case kBlockSheetTag:
        return m_isBlock ? unblockMailSender() : blockMailSender();
    case kBodyStampSheetTag:
        return gotoBuyCenter();
    case kVoiceServiceSheetTag:
        return purchasePreferential(std::string("BuyLRMobile1"));
    default:
        return;
    }
}

void MailReadViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    int tag = engine.purchaseingTag();
    ATViewController::purchaseSuccessed(engine, std::move(product));
    if (tag == PurchaseEngine::kPreferentialTag)
        replyMail2(replyText());
}

void MailReadViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    ATViewController::purchaseFailed(engine, std::move(product), error);
}

} // namespace zelmora
