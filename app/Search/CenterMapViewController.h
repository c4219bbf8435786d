#pragma once

// The member map centred on one member, without tool bar and list: the members around that
// member's position, with the member itself at the centre (distance 0) when the search does not
// find it there. Without a position (latitude 0) it says so and searches nothing.

#include "Search/MapViewController.h"

namespace zelmora {

class CenterMapViewController : public MapViewController {
public:
    static std::shared_ptr<CenterMapViewController> create();
    CenterMapViewController() = default;

    void viewDidLoad() override;
    void loadMapUsersReturn(const kit::Value& value) override;
    void addCenterUser(std::vector<std::shared_ptr<kit::ui::MapAnnotation>>& annotations,
        std::vector<std::shared_ptr<UserInfo>>& userInfoArray);

    void setCenterLocation(kit::ui::MapCoordinate centerLocation) { m_centerLocation = centerLocation; }
    void setCurrentUser(std::shared_ptr<UserInfo> currentUser) { m_currentUser = std::move(currentUser); }

protected:
    void willShowResult(std::vector<std::shared_ptr<kit::ui::MapAnnotation>>& annotations,
        std::vector<std::shared_ptr<UserInfo>>& members) override;

private:
    kit::ui::MapCoordinate m_centerLocation;
    std::shared_ptr<UserInfo> m_currentUser;
    bool m_inMap = false; // Once the member was found among the results it stays found.
};

} // namespace zelmora
