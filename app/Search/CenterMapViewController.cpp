/*
 * Shows a map around one preset member and adds that member when the search did not return it. The
 * centre and the member have to be set before the view loads, since viewDidLoad() starts the
 * search from them. Each reply is scanned for the member first, and addCenterUser() reads that
 * finding when results are about to be shown.
 */
#include "Search/CenterMapViewController.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"

namespace zelmora {

std::shared_ptr<CenterMapViewController> CenterMapViewController::create()
{
    return std::make_shared<CenterMapViewController>();
}

void CenterMapViewController::viewDidLoad()
{
    // Set before the base class loads, so its set-up already sees a centre map.
    m_isCenter = true;
    MapViewController::viewDidLoad();
    createMapView();
    createPhotoCache();
    alertIfLocationServicesOff();
    tableView()->setHidden(true); // This map has no list.
    if (m_centerLocation.latitude == 0) {
        kit::ui::AlertView::create(kit::localized("notice"), kit::localized("get_location_failed"), {},
            kit::localized("ok"))
            ->show();
        return;
    }
    startAt(m_centerLocation, kNearSpan, true);
}

void CenterMapViewController::loadMapUsersReturn(const kit::Value& value)
{
    // The keys of "node" are uid texts: key "1234" matches the member with uid 1234. The scan
    // precedes the base call because that call may lead to willShowResult().
    if (m_currentUser && getIntValueForKey(value, "code", 0) == 0) {
        auto node = getDictionaryValueForKey(value, "node", kit::Value::object());
        for (const auto& [key, fields] : node.items()) {
            if (uint32_t(kit::intValueOfText(key)) == m_currentUser->uid)
                m_inMap = true;
        }
    }
    MapViewController::loadMapUsersReturn(value);
}

void CenterMapViewController::willShowResult(std::vector<std::shared_ptr<kit::ui::MapAnnotation>>& annotations,
    std::vector<std::shared_ptr<UserInfo>>& members)
{
    addCenterUser(annotations, members);
}

void CenterMapViewController::addCenterUser(std::vector<std::shared_ptr<kit::ui::MapAnnotation>>& annotations,
    std::vector<std::shared_ptr<UserInfo>>& userInfoArray)
{
    if (m_inMap || !m_currentUser)
        return;
    auto key = std::to_string(m_currentUser->uid);
    if (ShareData::sharedInstance().isFateUsers(m_currentUser->uid))
        m_currentUser->hasSendFate = true;
    // One uid text keys both the photo address and the annotation, and both lists gain one entry.
    m_mapPhotosUrl[key] = m_currentUser->avatarURL;
    m_currentUser->distance = 0;
    annotations.push_back(memberAnnotation(m_centerLocation, key, m_currentUser->sex));
    userInfoArray.push_back(m_currentUser);
}

} // namespace zelmora
