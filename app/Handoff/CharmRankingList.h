#pragma once

// The charm ranking list ("CharmContentViewController") as the charm ranking frame drives it: the
// frame asks the screen registry for it, hands it the member, sex, period and region, lays its view
// under the period segments and tells it to reload after each change. Its screen class implements
// this beside being a view controller.

#include <memory>
#include <string>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class UserInfo;

class CharmRankingList {
public:
    virtual ~CharmRankingList() = default;
    // The member whose rank is shown beside the own one (the request's `q_uid`).
    virtual void setScanUserInfo(std::shared_ptr<UserInfo> user) = 0;
    // 0 men ("m"), 1 women ("f").
    virtual void setSexType(int sexType) = 0;
    // 3 today, 2 this week, 1 all time.
    virtual void setTimeType(int timeType) = 0;
    // The province code sent as `work_location`.
    virtual void setCountryKey(const std::string& countryKey) = 0;
    // Not retained.
    virtual void setParentHomeViewCtr(std::weak_ptr<kit::ui::ViewController> parent) = 0;
    // Shows the refresh header and loads the first page again.
    virtual void reloadTableView() = 0;
};

} // namespace zelmora
