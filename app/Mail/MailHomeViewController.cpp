#include "Mail/MailHomeViewController.h"

#include "Common/ShareData.h"
#include "Common/UIBadgeView.h"
#include "Custom/MySegmentedControl.h"
#include "Handoff/ChatHub.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "Mail/MailListViewController.h"
#include "Mail/MailRequests.h"
#include "Modal/DeviceInfo.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

#include <array>
#include <cmath>

namespace zelmora {

using kit::ui::BarButtonItem;
using kit::ui::BarButtonItemStyle;

namespace {

constexpr int kMailHomeBadgeLimit = 100;
constexpr double kBadgeWidth = 30;
constexpr double kBadgeHeight = 20;

struct Box {
    uint32_t type;
    int32_t adTag;
};
constexpr std::array<Box, 3> kBoxes { { { MailRequests::BOX_UNREAD, 101 }, { MailRequests::BOX_INBOX, 102 },
    { MailRequests::BOX_OUTBOX, 103 } } };

int userInfoNumber(const kit::Notification& note)
{
    const auto* number = kit::findValue(note.userInfo, "Number");
    return number && number->is_number() ? kit::intValue(*number).value_or(0) : 0;
}

// The badge's bounds are centred on the line after its segment, and so is the badge drawn in
// them: it marks the segment's corner without covering the segment's caption or the next one's,
// whatever the count's width.
std::shared_ptr<UIBadgeView> makeBadge(double x)
{
    auto badge = UIBadgeView::create({ x, 3, kBadgeWidth, kBadgeHeight });
    badge->setCentred(true);
    badge->setBadgeColor(kit::ui::Color::redColor());
    badge->setHidden(true);
    return badge;
}

void showCount(UIBadgeView* badge, int count)
{
    if (!badge)
        return;
    auto text = MailHomeViewController::badgeText(count);
    badge->setHidden(text.empty());
    badge->setBadgeString(text.empty() ? std::nullopt : std::optional<std::string>(text));
}

} // namespace

std::shared_ptr<MailHomeViewController> MailHomeViewController::create()
{
    return std::make_shared<MailHomeViewController>();
}

MailHomeViewController::MailHomeViewController()
{
    setTitle(kit::localized("tabbar_title_msg"));
}

MailHomeViewController::~MailHomeViewController()
{
    m_observers.clear();
}

double MailHomeViewController::segmentWidth(double viewWidth, double margin, unsigned count)
{
    unsigned n = count == 0 ? 1 : count;
    return std::floor((viewWidth - 2 * margin - n + 1) / n);
}

std::string MailHomeViewController::badgeText(int count)
{
    if (count <= 0)
        return {};
    return count >= kMailHomeBadgeLimit ? std::string("99") : std::to_string(count);
}

void MailHomeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    installEditButton(false);
    createChildren();
    buildHeader();
    if (m_gotoIndex >= m_segmentedViewControllers.size())
        m_gotoIndex = 1;
    m_segmentedControl->setSelectedSegmentIndex(int(m_gotoIndex));
    updateUnreadMailCount(ShareData::sharedInstance().deviceInfo()->bangeNumber);
    auto hub = ChatHub::sharedInstance();
    updateUnreadMsgCount(hub ? int(hub->numberOfUnreadChatMsg()) : 0);
    subscribe();
}

void MailHomeViewController::createChildren()
{
    auto self = sharedSelf<MailHomeViewController>();
    auto conversations = ScreenRegistry::shared().makeScreen(ScreenRequest("ConversationViewController"));
    if (!conversations) {
        kit::log::warning("mail home: the conversation list is not available");
        conversations = kit::ui::ViewController::create();
    }
    m_segmentedViewControllers.push_back(conversations);
    for (const auto& box : kBoxes) {
        auto list = MailListViewController::initMailBoxType(box.type);
        list->setAdTag(box.adTag);
        list->setParentHomeViewCtr(self);
        m_segmentedViewControllers.push_back(list);
    }
    for (const auto& child : m_segmentedViewControllers)
        addChildViewController(child);
}

void MailHomeViewController::buildHeader()
{
    auto bounds = view()->bounds();
    double margin = kit::ui::isPad() ? 25 : 5;
    auto header = kit::ui::View::create({ 0, 0, bounds.width(), kHeaderHeight });
    header->setBackgroundColor(kit::ui::Color::whiteColor());
    header->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    view()->addSubview(header);

    std::vector<std::string> titles;
    for (const auto& child : m_segmentedViewControllers)
        titles.push_back(child->title());
    auto n = unsigned(titles.size());
    double width = segmentWidth(bounds.width(), margin, n);
    m_segmentedControl = MySegmentedControl::create({ margin, 5, n * width + n - 1, kSegmentHeight }, titles, 0);
    m_segmentedControl->setDelegate(
        std::static_pointer_cast<MySegmentedControlDelegate>(sharedSelf<MailHomeViewController>()));
    header->addSubview(m_segmentedControl);

    // Segment s ends at margin + (s + 1) x width + s, where the one-point line after it begins.
    auto lineAfter = [&](int segment) { return margin + (segment + 1) * width + segment + 0.5; };
    m_badgeView = makeBadge(lineAfter(1) - kBadgeWidth / 2);
    m_msgBadgeView = makeBadge(lineAfter(0) - kBadgeWidth / 2);
    header->addSubview(m_badgeView);
    header->addSubview(m_msgBadgeView);

    m_contentView = kit::ui::View::create({ 0, kHeaderHeight, bounds.width(), bounds.height() - kHeaderHeight });
    m_contentView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_contentView);
}

void MailHomeViewController::subscribe()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    auto weak = weakSelf<MailHomeViewController>();
    m_observers.push_back(center.addObserver(ZelmoraNewMail, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->processNewMailEvent(note);
    }));
    m_observers.push_back(center.addObserver(ZelmoraNewMsgCountChanged, [weak](const kit::Notification& note) {
        if (auto self = weak.lock())
            self->processNewChatMsgsCountChangedEvent(note);
    }));
}

void MailHomeViewController::installEditButton(bool editing)
{
    auto weak = weakSelf<MailHomeViewController>();
    navigationItem()->setRightBarButtonItem(BarButtonItem::create(kit::localized(editing ? "cancel" : "Edit"),
        editing ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain, [weak](BarButtonItem&) {
            if (auto self = weak.lock())
                self->actionEdit();
        }));
}

std::shared_ptr<MailListViewController> MailHomeViewController::activeList() const
{
    return std::dynamic_pointer_cast<MailListViewController>(m_activeViewController);
}

void MailHomeViewController::setGotoIndex(unsigned index)
{
    if (index == m_gotoIndex)
        return;
    m_gotoIndex = index;
    if (index < m_segmentedViewControllers.size() && isViewLoaded() && m_segmentedControl)
        m_segmentedControl->setSelectedSegmentIndex(int(index));
}

void MailHomeViewController::setNormalMode()
{
    installEditButton(false);
}

void MailHomeViewController::enterEditMode()
{
    if (auto list = activeList())
        list->enterEditMode();
    installEditButton(true);
}

void MailHomeViewController::enterNormalMode()
{
    if (auto list = activeList())
        list->enterNormalMode();
    installEditButton(false);
}

void MailHomeViewController::actionEdit()
{
    auto list = activeList();
    if (list && list->isEditing())
        enterNormalMode();
    else
        enterEditMode();
}

void MailHomeViewController::updateUnreadMailCount(int count)
{
    showCount(m_badgeView.get(), count);
}

void MailHomeViewController::updateUnreadMsgCount(int count)
{
    showCount(m_msgBadgeView.get(), count);
}

void MailHomeViewController::processNewMailEvent(const kit::Notification& note)
{
    updateUnreadMailCount(userInfoNumber(note));
}

void MailHomeViewController::processNewChatMsgsCountChangedEvent(const kit::Notification& note)
{
    updateUnreadMsgCount(userInfoNumber(note));
}

void MailHomeViewController::mySegmentedValueChanged(int index)
{
    if (index < 0 || size_t(index) >= m_segmentedViewControllers.size())
        return;
    m_gotoIndex = unsigned(index);
    if (auto active = m_activeViewController) {
        enterNormalMode();
        active->beginAppearanceTransition(false, false);
        active->view()->removeFromSuperview();
        active->endAppearanceTransition();
    }
    m_activeViewController = m_segmentedViewControllers[size_t(index)];
    auto list = activeList();
    if (m_isNeedFreshMail && (index == 1 || index == 2) && list) {
        list->forceRefreshMailList();
        m_isNeedFreshMail = false;
    }
    m_activeViewController->beginAppearanceTransition(true, false);
    m_activeViewController->view()->setFrame(m_contentView->bounds());
    m_contentView->addSubview(m_activeViewController->view());
    m_activeViewController->endAppearanceTransition();
    navigationItem()->setBackBarButtonItem(
        BarButtonItem::create(m_activeViewController->title(), BarButtonItemStyle::Plain, {}));
    if (index != 0)
        installEditButton(false);
    else
        navigationItem()->setRightBarButtonItem(nullptr);
}

} // namespace zelmora
