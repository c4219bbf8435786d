#pragma once

// The charm ranking frame (opened from a member's profile and from the own member-info page): the
// period segments (today, this week, all time), a navigation title naming the region that opens
// the province list when tapped, and a sex choice on the right. The ranking itself is
// CharmContentViewController, which this frame configures and tells to reload.

#include "Custom/MySegmentedControlDelegate.h"
#include "Custom/SAPullNavHeaderView.h"
#include "Handoff/CountryList.h"
#include "Parent/ATViewController.h"

#include "kit/ui/ActionSheet.h"

#include <array>
#include <memory>
#include <string>

namespace zelmora {

class CharmContentViewController;
class MySegmentedControl;
class UserInfo;

class CharmViewController final : public ATViewController,
                                  public MySegmentedControlDelegate,
                                  public SAPullNavHeaderDelegate,
                                  public CountryListContainer,
                                  public kit::ui::ActionSheetDelegate {
public:
    static constexpr double kListTop = 130;

    static std::shared_ptr<CharmViewController> create();
    CharmViewController();

    void viewDidLoad() override;

    void setSortType(int sortType) { m_sortType = sortType; }
    void setCharmUserInfo(std::shared_ptr<UserInfo> user) { m_charmUserInfo = std::move(user); }

    // The list's `timeType` of a period segment: 3, 2, 1 for today, this week, all time.
    static int timeTypeOfSegment(int index);
    // The province the ranking opens for: that of the last located place, else the member's own.
    static std::string initialCountryKey(const UserInfo* member);

    void mySegmentedValueChanged(int index) override;
    void saPullNavHeaderDidPullToState(int state, unsigned withTag) override;
    void setCountryWithKey(const std::string& key, const std::string& value) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    void sexSelectSheet();

private:
    void layoutSegments();
    void layoutList(const std::string& countryKey);
    void layoutTitle(const std::string& countryName);
    void reloadList();

    std::shared_ptr<MySegmentedControl> m_segmentedControl;
    std::shared_ptr<CharmContentViewController> m_contenViewController;
    std::shared_ptr<SAPullNavHeaderView> m_titleView;
    std::array<std::string, 3> m_segmentTitles;
    int m_sortType = 0;
    int m_lastTimeType = 0;
    std::shared_ptr<UserInfo> m_charmUserInfo;
};

} // namespace zelmora
