#pragma once

// The members whose last known position lies in the part of the map on screen, each a pin drawn
// from the member's avatar; a tap on a pin opens the profile. A bar button flips to a list of the
// same members with a greeting button per row. The tool bar returns to the own position, greets
// every member shown (those greeted by group in the last 7 days left out, at most 50) and searches
// the visible area again. A long press drops one pin, labelled with the address found for it, and
// the map searches around it a second later.
//
// Every distance is measured from the region the screen started with. Once the visible area no
// longer touches the area searched, the map searches again 1.0 s after it stops moving; the wait
// runs on the screen's one timer, so a tip box or the closing of the waiting box ends it. A visitor
// who is not signed in is sent to sign in instead of searching.

#include "Search/MapPhotosCacheDatasource.h"
#include "Search/MapPhotosCacheDelegate.h"
#include "Search/SearchMemberList.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/MapGeometry.h"
#include "kit/ui/MapViewDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::services {
class Geocoder;
}

namespace kit::ui {
class GestureRecognizer;
class Image;
class MapAnnotation;
class MapView;
} // namespace kit::ui

namespace zelmora {

class MapPhotoCache;
class ZelmoraMapAnnotation;

class MapViewController : public SearchMemberList,
                          public kit::ui::MapViewDelegate,
                          public MapPhotosCacheDelegate,
                          public MapPhotosCacheDatasource,
                          public kit::ui::AlertViewDelegate {
public:
    static constexpr int32_t kMapAdTag = 501;
    static constexpr int kGroupGreetingConfirmTag = 11;
    static constexpr int kPinSpinnerTag = 1000;
    static constexpr int kPinAvatarTag = 1001;
    static constexpr int kMemberRowStyle = 9;
    static constexpr size_t kAnnotationCapacity = 11;
    static constexpr double kNearSpan = 0.05;
    static constexpr double kFarSpan = 10.0;
    static constexpr double kReloadDelay = 1.0;
    static constexpr double kFlipSeconds = 1.0;
    static constexpr const char* kDroppedPinTitleKey = "map_pin_dropped";

    static std::shared_ptr<MapViewController> create();
    MapViewController();
    ~MapViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The search of the visible area, its reply, and a new search from scratch.
    void loadMapFriends();
    virtual void loadMapUsersReturn(const kit::Value& value);
    void nextGroupPressed();
    void freshViewWithConnectError(bool connectError);
    void changeToMapOrList();
    void backUserLocation();
    void longPressAndDropPin(kit::ui::GestureRecognizer& recognizer);
    void geocoderStart(kit::ui::MapCoordinate coordinate);
    void geocoderByUserInfo();

    // The group greeting.
    void salutationPressed();
    void sendGroupMailsTo(const std::vector<std::string>& uids);
    void sendGroupMailsToReturn(const kit::Value& value);

    // The uids as decimal texts, in order.
    static std::vector<std::string> uidsArray(const std::vector<std::shared_ptr<UserInfo>>& users);
    // The last entry whose pin has that uid text, as the reply wrote it; -1 when none.
    int entriesIndex(const std::string& uid) const;

    std::optional<std::string> photoUrlForUid(const std::string& uid) override;
    void imageDidCached(const std::string& uid) override;
    void imageCachedError(const std::string& error, const std::string& forUid) override;

    void doSearch() override { loadMapFriends(); }
    void researchUsers() override { nextGroupPressed(); }
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    std::shared_ptr<kit::ui::MapAnnotationView> viewForAnnotation(kit::ui::MapView& mapView,
        const std::shared_ptr<kit::ui::MapAnnotation>& annotation) override;
    void regionDidChange(kit::ui::MapView& mapView, bool animated) override;
    void didAddAnnotationViews(kit::ui::MapView& mapView,
        const std::vector<std::shared_ptr<kit::ui::MapAnnotationView>>& views) override;
    void didSelectAnnotationView(kit::ui::MapView& mapView, kit::ui::MapAnnotationView& view) override;

    void setToolBarLeftMode(bool leftMode) { m_isToolBarLeftMode = leftMode; }

protected:
    void createMapView();
    void createToolBar();
    void setUpLeftToolBar();
    void createTableView();
    void createPhotoCache();
    void alertIfLocationServicesOff();
    // Moves the map to the region around `centre` and searches it.
    void startAt(kit::ui::MapCoordinate centre, double span, bool animated);
    // Called with the result's pins and members before the old avatars are dropped.
    virtual void willShowResult(std::vector<std::shared_ptr<kit::ui::MapAnnotation>>& annotations,
        std::vector<std::shared_ptr<UserInfo>>& members);
    std::shared_ptr<kit::ui::MapAnnotation> memberAnnotation(kit::ui::MapCoordinate coordinate, const std::string& key,
        const std::string& sex);

    int memberRowStyle() const override { return kMemberRowStyle; }
    void profileOpened() override;
    bool loadsRowAvatars() const override { return false; } // The pins' avatar cache feeds the rows.
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView) override;
    void loadMoreStarted() override { }
    void loadMoreFinished() override { }

    std::shared_ptr<kit::ui::MapView> m_selfMapView;
    std::map<std::string, std::string> m_mapPhotosUrl;
    // The pin's uid text of each entry: "0123" or a uid past the numbers' range names its pin only so.
    std::vector<std::string> m_entryKeys;
    std::map<std::string, std::shared_ptr<kit::ui::MapAnnotationView>> m_mapAnnotationDictionary;
    std::vector<std::string> m_readyToSendLists;
    std::shared_ptr<MapPhotoCache> m_mapPhotoCache;
    kit::ui::MapRegion m_selfRegion;
    bool m_isListModel = false;
    kit::ui::MapRect m_lastMapRect;
    bool m_isCenter = false;
    bool m_isToolBarLeftMode = false;

private:
    std::shared_ptr<kit::ui::View> makeToolButton(kit::ui::Rect frame, const char* titleKey,
        void (MapViewController::*action)());
    void openProfileOf(size_t row);
    void setPinAvatar(kit::ui::MapAnnotationView& view, const std::shared_ptr<kit::ui::Image>& avatar);
    void stopPinSpinner(const std::string& uid);
    void centreOnHomeCity(kit::ui::MapCoordinate centre);
    void labelDroppedPin(const std::shared_ptr<kit::ui::MapAnnotation>& pin, const std::string& line);

    std::shared_ptr<kit::services::Geocoder> m_pinGeocoder;
    std::shared_ptr<kit::services::Geocoder> m_homeGeocoder;
};

} // namespace zelmora
