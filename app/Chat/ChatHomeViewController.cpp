#include "Chat/ChatHomeViewController.h"

#include "Chat/ChatDataController.h"
#include "Chat/ChatFriendsTableViewController.h"
#include "Common/UIBadgeView.h"
#include "Custom/CustomSegmentedControl.h"
#include "Handoff/ScreenRegistry.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationItem.h"

#include <cmath>

namespace zelmora {

namespace {

constexpr long kBadgeLimit = 100;

} // namespace

std::shared_ptr<ChatHomeViewController> ChatHomeViewController::create()
{
    return std::make_shared<ChatHomeViewController>();
}

ChatHomeViewController::ChatHomeViewController()
{
    navigationItem()->setTitle(kit::localized("Contacts"));
}

ChatHomeViewController::~ChatHomeViewController()
{
    m_badgeView.reset();
}

void ChatHomeViewController::viewDidLoad()
{
    CustomSegmentsViewController::viewDidLoad();
    if (std::floor(kit::ui::foundationVersionNumber()) > kit::ui::FoundationVersionNumber6_1)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    navigationItem()->setBackBarButtonItem(
        kit::ui::BarButtonItem::create(kit::localized("return"), kit::ui::BarButtonItemStyle::Plain, {}));
    if (!m_badgeView)
        return;
    int count = ChatDataController::sharedInstance()->numberOfFriendWithUnreadChatMsg();
    m_badgeView->setHidden(count == 0);
    m_badgeView->setBadgeString(count == 0 ? std::nullopt : std::optional<std::string>(std::to_string(count)));
}

std::vector<std::shared_ptr<kit::ui::ViewController>> ChatHomeViewController::segmentedViewControllerContent()
{
    return { ChatFriendsTableViewController::create(), contactsScreen() };
}

// The contacts list belongs to the relations screens; a build without them (the chat lists' own
// tests) gets an empty page with the segment's title.
std::shared_ptr<kit::ui::ViewController> ChatHomeViewController::contactsScreen()
{
    if (auto contacts = ScreenRegistry::shared().makeScreen(ScreenRequest("ContactsViewController")))
        return contacts;
    auto empty = kit::ui::ViewController::create();
    empty->setTitle(kit::localized("chat_contacts"));
    return empty;
}

void ChatHomeViewController::setGotoIndex(unsigned index)
{
    if (index == m_gotoIndex)
        return;
    m_gotoIndex = index;
    setInitIndex(index);
    if (segmentedControl())
        segmentedControl()->setSelectedSegmentIndex(int(index));
}

std::string ChatHomeViewController::badgeText(long count)
{
    if (count <= 0)
        return {};
    return count >= kBadgeLimit ? "99" : std::to_string(count);
}

void ChatHomeViewController::updateUnreadMsgCount(long count)
{
    if (!m_badgeView)
        return;
    auto text = badgeText(count);
    m_badgeView->setHidden(text.empty());
    m_badgeView->setBadgeString(text.empty() ? std::nullopt : std::optional<std::string>(text));
}

} // namespace zelmora
