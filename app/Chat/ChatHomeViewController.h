#pragma once

// The contacts screen of the chat: the chat friends (segment 0) and the contacts list (segment 1),
// opened by jump codes on the modal navigation controller. It shows the count of partners with
// unread messages on a badge only when an owner attaches one.

#include "Handoff/SegmentedHome.h"
#include "Parent/CustomSegmentsViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UIBadgeView;

class ChatHomeViewController final : public CustomSegmentsViewController, public SegmentedHome {
public:
    static std::shared_ptr<ChatHomeViewController> create();
    ChatHomeViewController();
    ~ChatHomeViewController() override;

    void viewDidLoad() override;
    std::vector<std::shared_ptr<kit::ui::ViewController>> segmentedViewControllerContent() override;
    void setGotoIndex(unsigned index) override;
    void updateUnreadMsgCount(long count);
    // The badge text for a count: none for 0 or less, "99" from 100 on.
    static std::string badgeText(long count);

    void setBadgeView(std::shared_ptr<UIBadgeView> badge) { m_badgeView = std::move(badge); }

private:
    std::shared_ptr<kit::ui::ViewController> contactsScreen();

    std::shared_ptr<UIBadgeView> m_badgeView;
    uint32_t m_gotoIndex = 0;
};

} // namespace zelmora
