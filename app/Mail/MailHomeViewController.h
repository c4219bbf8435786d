#pragma once

// The root of the messages tab: a row of four segments over a content area that shows one child
// screen at a time: the conversation list (0), and the unread box (1), inbox (2) and outbox (3)
// lists. It carries the unread mail badge over segment 1 and the unread chat badge over segment 0,
// the Edit button that puts the shown mail list into multi-select deletion, and the flag by which
// the lists ask the next showing of the unread box or the inbox to reload.

#include "Custom/MySegmentedControlDelegate.h"
#include "Handoff/SegmentedHome.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class MailListViewController;
class MySegmentedControl;
class UIBadgeView;

class MailHomeViewController final : public kit::ui::ViewController,
                                     public MySegmentedControlDelegate,
                                     public SegmentedHome {
public:
    static constexpr unsigned kSegmentCount = 4;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kSegmentHeight = 30;

    static std::shared_ptr<MailHomeViewController> create();
    MailHomeViewController();
    ~MailHomeViewController() override;

    // The width of one segment for the view's width and margin.
    static double segmentWidth(double viewWidth, double margin, unsigned count);
    // The badge text for a count: none for 0 or less, "99" from 100 on.
    static std::string badgeText(int count);

    void viewDidLoad() override;

    void setGotoIndex(unsigned index) override;
    void setNormalMode() override;
    void setIsNeedFreshMail(bool need) { m_isNeedFreshMail = need; }
    void enterEditMode();
    void enterNormalMode();
    void actionEdit();
    void updateUnreadMailCount(int count);
    void updateUnreadMsgCount(int count);
    void mySegmentedValueChanged(int index) override;
    void processNewMailEvent(const kit::Notification& note);
    void processNewChatMsgsCountChangedEvent(const kit::Notification& note);

private:
    void createChildren();
    void buildHeader();
    void installEditButton(bool editing);
    void subscribe();
    std::shared_ptr<MailListViewController> activeList() const;

    std::shared_ptr<MySegmentedControl> m_segmentedControl;
    std::shared_ptr<kit::ui::ViewController> m_activeViewController;
    std::vector<std::shared_ptr<kit::ui::ViewController>> m_segmentedViewControllers;
    std::shared_ptr<kit::ui::View> m_contentView;
    std::shared_ptr<UIBadgeView> m_badgeView;
    std::shared_ptr<UIBadgeView> m_msgBadgeView;
    bool m_isNeedFreshMail = false;
    unsigned m_gotoIndex = 1;
    std::vector<kit::ObserverToken> m_observers; // Last: removed first.
};

} // namespace zelmora
