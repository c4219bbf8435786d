/*
 * Shows the members found in the visible map area as pins, and the same members as rows in a table
 * over the map. loadMapFriends sends the search; its reply fills the avatar addresses, the rows
 * with their keys, and the annotations. Pins ask the photo cache for avatars, the cache asks back
 * here for the address, and an arrival updates both row and pin. The uid text, carried as the
 * annotation's title, ties these together. Leaving the searched area, dropping a pin or pressing
 * the next-group button clears the members and searches again.
 */
#include "Search/MapViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/MemberScreens.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"
#include "Search/MapPhotoCache.h"
#include "Search/MapPinAvatarView.h"
#include "Search/MapUsersReply.h"
#include "Search/SearchRequests.h"
#include "Search/ZelmoraMapAnnotation.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/services/Geocoder.h"
#include "kit/services/LocationManager.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/LongPressGestureRecognizer.h"
#include "kit/ui/MapView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Toolbar.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

using kit::ui::MapAnnotation;
using kit::ui::MapAnnotationKind;
using kit::ui::MapAnnotationView;
using kit::ui::MapCoordinate;

namespace {

constexpr float kMapTopInSet7 = 64;
constexpr const char* kDroppedPinId = "pin";
constexpr const char* kUserLocationId = "currentme";
constexpr const char* kMemberPinId = "mapfriends";
constexpr const char* kEmptyCellId = "mapEmptyCell";
constexpr double kToolFontSize = 15;
constexpr double kLeftToolSide = 50;
// The avatar's square in the pin, and its corners' radius.
const kit::ui::Rect kPinAvatarRect { 5, 5, 55, 55 };
constexpr double kPinAvatarRadius = 2.5;
// The largest box the map draws an avatar into: a list row's avatar (its pin's is 55 points square).
constexpr kit::ui::Size kMapAvatarDrawnSize { 55, 67 };
// Centred on the avatar's square: 22.5 + 20 / 2 and 5 + 55 / 2 both give 32.5.
const kit::ui::Rect kPinSpinnerFrame { 22.5, 22.5, 20, 20 };

std::shared_ptr<kit::ui::Image> basePinImage(const std::string& sex)
{
    // Any text but "f" gets the man's pin, the empty text of a member without a sex included.
    return kit::ui::Image::imageNamed(sex == "f" ? "map_woman" : "map_man");
}

// The code dictionary's name for a code, or the empty text.
std::string codeName(const std::optional<kit::Value>& dictionaries, const char* kind, const std::string& code)
{
    if (!dictionaries)
        return {};
    const kit::Value* names = kit::findValue(*dictionaries, kind);
    return names ? getStringValueForKey(*names, code, "") : std::string();
}

} // namespace

std::shared_ptr<MapViewController> MapViewController::create()
{
    return std::make_shared<MapViewController>();
}

MapViewController::MapViewController()
{
    setTitle(kit::localized("square_map_title"));
    setAdTag(kMapAdTag);
}

MapViewController::~MapViewController()
{
    // Stops what could still call back: requests, avatar downloads and the map. The checks are
    // needed because a controller whose view never loaded, or one with m_isCenter set, has had no
    // map or cache made by viewDidLoad.
    if (actionQueue())
        actionQueue()->stopAllActions();
    if (m_mapPhotoCache)
        m_mapPhotoCache->cancelImageDownloadActions();
    if (m_selfMapView) {
        m_selfMapView->setShowsUserLocation(false);
        m_selfMapView->setDelegate({});
    }
}

void MapViewController::viewDidLoad()
{
    SearchMemberList::viewDidLoad();
    if (kit::ui::isVersion7OrLater())
        refreshHeaderView()->setTopInSet(kMapTopInSet7);
    // With m_isCenter set, no map, toolbar or photo cache is made here. loadMapFriends and
    // nextGroupPressed need m_selfMapView to exist.
    if (m_isCenter)
        return;
    // The order matters: createTableView brings the table to the front, so the map and toolbar
    // must be on the view by then.
    createMapView();
    createToolBar();
    createTableView();
    // The closure holds the controller weakly, since a strong reference would keep it alive
    // through its own navigation item. The other buttons do the same.
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("square_map_listModel"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<MapViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->changeToMapOrList();
        }));
    // Needed before the first search, whose pins ask the cache for their avatars.
    createPhotoCache();
    alertIfLocationServicesOff();
    auto device = ShareData::sharedInstance().deviceInfo();
    if (device->locationed)
        return startAt({ device->latitude, device->longitude }, kNearSpan, true);
    // Without a known position the first search waits: the span is set here, and centreOnHomeCity
    // adds the centre and searches once the geocoder has answered.
    m_selfRegion.span = { kFarSpan, kFarSpan };
    geocoderByUserInfo();
}

void MapViewController::viewWillAppear(bool animated)
{
    SearchMemberList::viewWillAppear(animated);
    tableView()->reloadData();
}

void MapViewController::startAt(MapCoordinate centre, double span, bool animated)
{
    // Kept besides being shown, because loadMapUsersReturn measures distances from
    // m_selfRegion.center. They stay relative to this point when the user moves the map. The
    // region is set before loadMapFriends, which reads the search corners off the map.
    m_selfRegion = { centre, { span, span } };
    m_selfMapView->setRegion(m_selfRegion, animated);
    loadMapFriends();
}

void MapViewController::alertIfLocationServicesOff()
{
    if (kit::services::LocationManager::locationServicesEnabled())
        return;
    // This alert sets no tag, and clickedButtonAtIndex acts on kGroupGreetingConfirmTag alone, so
    // its button just closes it.
    kit::ui::AlertView::create(kit::localized("notice"), kit::localized("open_location"),
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<MapViewController>()), kit::localized("ok"))
        ->show();
}

// Views

void MapViewController::createMapView()
{
    m_selfMapView = kit::ui::MapView::create(view()->bounds());
    m_selfMapView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_selfMapView->setDelegate(std::static_pointer_cast<kit::ui::MapViewDelegate>(sharedSelf<MapViewController>()));
    m_selfMapView->setMapType(kit::ui::MapType::Standard);
    m_selfMapView->setScrollEnabled(true);
    m_selfMapView->setZoomEnabled(true);
    m_selfMapView->setShowsUserLocation(true);
    // The map learns the device's position from the last fix the application keeps.
    auto device = ShareData::sharedInstance().deviceInfo();
    if (device->locationed)
        m_selfMapView->setUserLocationCoordinate({ device->latitude, device->longitude });
    auto press = kit::ui::LongPressGestureRecognizer::create(
        [weak = weakSelf<MapViewController>()](kit::ui::GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->longPressAndDropPin(recognizer);
        });
    press->setMinimumPressDuration(0.5);
    press->setAllowableMovement(10);
    m_selfMapView->addGestureRecognizer(press);
    view()->addSubview(m_selfMapView);
}

std::shared_ptr<kit::ui::View> MapViewController::makeToolButton(kit::ui::Rect frame, const char* titleKey,
    void (MapViewController::*action)())
{
    auto button = kit::ui::Button::create(frame);
    button->setTitle(kit::localized(titleKey));
    button->titleLabel()->setFont(kit::ui::Font::systemFont(kToolFontSize));
    button->setTitleColor(kit::ui::Color::grayColor(), kit::ui::ControlState::Normal);
    button->setTitleColor(kit::ui::Color::whiteColor(), kit::ui::ControlState::Highlighted);
    button->setBackgroundImage(kit::ui::Image::imageNamed("map_button_normal"), kit::ui::ControlState::Normal);
    button->setBackgroundImage(kit::ui::Image::imageNamed("map_button_highlighted"),
        kit::ui::ControlState::Highlighted);
    // The member pointer is called on a locked self, so a press after the controller has gone does
    // nothing.
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<MapViewController>(), action] {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    return button;
}

void MapViewController::createToolBar()
{
    // This mode has two buttons directly on the view instead of the toolbar, and no group
    // greeting.
    if (m_isToolBarLeftMode)
        return setUpLeftToolBar();
    auto bounds = view()->bounds();
    auto toolBar = kit::ui::Toolbar::create(
        { 0, bounds.height() - kit::ui::Toolbar::barHeight, bounds.width(), kit::ui::Toolbar::barHeight });
    // A flexible top margin keeps the bar at the bottom edge when the view's height changes.
    toolBar->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    toolBar->setBarStyle(kit::ui::BarStyle::BlackTranslucent);
    auto back = kit::ui::Button::create({ 10, 5, 29, 26 });
    back->setImage(kit::ui::Image::imageNamed("map_return_normal"), kit::ui::ControlState::Normal);
    back->setImage(kit::ui::Image::imageNamed("map_return_highlighted"), kit::ui::ControlState::Highlighted);
    back->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<MapViewController>()] {
        if (auto self = weak.lock())
            self->backUserLocation();
    });
    auto backUserLocationItem = kit::ui::BarButtonItem::create(back);
    // Decided once: services turned on later do not bring the button back.
    backUserLocationItem->setEnabled(kit::services::LocationManager::locationServicesEnabled());
    toolBar->setItems(
        { backUserLocationItem, kit::ui::BarButtonItem::create(kit::ui::BarButtonSystemItem::FlexibleSpace),
            kit::ui::BarButtonItem::create(
                makeToolButton({ 60, 7, 76, 26 }, "say_hi", &MapViewController::salutationPressed)),
            kit::ui::BarButtonItem::create(
                makeToolButton({ 155, 5, 76, 26 }, "next_group", &MapViewController::nextGroupPressed)) });
    view()->addSubview(toolBar);
}

void MapViewController::setUpLeftToolBar()
{
    // Puts the buttons at the right edge: in a view 320 points wide x is 265, and the 50-point
    // button ends 5 points short of the edge.
    double x = view()->bounds().width() - 55;
    // add is called within this method alone, so it may capture this. The closures stored in the
    // buttons live longer and hold the controller weakly.
    auto add = [this, x](double y, const char* image, void (MapViewController::*action)()) {
        auto button = kit::ui::Button::create({ x, y, kLeftToolSide, kLeftToolSide });
        button->setImage(kit::ui::Image::imageNamed(image));
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<MapViewController>(), action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        view()->addSubview(button);
    };
    add(120, "map_myloc", &MapViewController::backUserLocation);
    add(180, "map_fresh", &MapViewController::nextGroupPressed);
}

void MapViewController::createTableView()
{
    auto table = tableView();
    table->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    // The table lies in front of the map but starts hidden, so changeToMapOrList has just its
    // visibility to change.
    table->setHidden(true);
    table->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->bringSubviewToFront(table);
    makeEmptyView(0);
}

void MapViewController::createPhotoCache()
{
    m_mapAnnotationDictionary.clear();
    m_mapPhotoCache = MapPhotoCache::create();
    // Set before any avatar is asked for, since the cache passes the size to a downloader when it
    // starts one.
    m_mapPhotoCache->setDrawnSize(kMapAvatarDrawnSize);
    m_mapPhotoCache->setDelegate(std::static_pointer_cast<MapPhotosCacheDelegate>(sharedSelf<MapViewController>()));
    m_mapPhotoCache->setDatasource(std::static_pointer_cast<MapPhotosCacheDatasource>(sharedSelf<MapViewController>()));
}

std::shared_ptr<kit::ui::TableViewCell> MapViewController::loadMoreCell(kit::ui::TableView& tableView)
{
    // The map lists one page, so this row is never asked for; an empty row keeps the table whole.
    auto cell = tableView.dequeueReusableCell<kit::ui::TableViewCell>(kEmptyCellId);
    return cell ? cell : kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, kEmptyCellId);
}

// The area search

void MapViewController::loadMapFriends()
{
    // A delayed reload still waiting would repeat this search, so it is dropped first.
    timerManager()->stopTimer();
    if (!m_isListModel)
        showWaitingView(kit::localized("connect_loading"));
    // Remembered as the searched area: regionDidChange starts nothing while the view still
    // overlaps it.
    m_lastMapRect = m_selfMapView->visibleMapRect();
    auto size = m_selfMapView->bounds().size;
    // The map view's corners become the search box. View points grow downwards, so a map of 320 by
    // 400 points gives (320, 0) for the top right and (0, 400) for the bottom left.
    auto topRight = m_selfMapView->convertPointToCoordinate({ size.width, 0 });
    auto bottomLeft = m_selfMapView->convertPointToCoordinate({ 0, size.height });
    auto requester = SearchRequester::current();
    if (requester.uid == 0) {
        // A visitor is asked to sign in rather than left behind a waiting box that nothing closes.
        closeWaitingAlertView();
        doneLoadingTableViewData();
        if (auto frame = AppDelegateServices::current(); frame && !m_isListModel)
            frame->switchToLoginView(unsigned(adTag()));
        return;
    }
    auto request = SearchRequests::mapAreaSearch(requester, topRight.latitude, topRight.longitude, bottomLeft.latitude,
        bottomLeft.longitude);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MapViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // Both requests of this screen answer here, and the catalog tells them apart.
    if (catalog == SearchRequests::CATALOG_MAP_GROUP_GREETING)
        sendGroupMailsToReturn(value);
    else if (catalog == SearchRequests::CATALOG_MAP_AREA)
        loadMapUsersReturn(value);
}

void MapViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    // A failed greeting says nothing about the members, so the table and its empty view are left
    // alone.
    if (catalog != SearchRequests::CATALOG_MAP_AREA)
        return showFailedAlert(err);
    doneLoadingTableViewData();
    showFailedAlert(err);
    freshViewWithConnectError(true);
}

std::shared_ptr<MapAnnotation> MapViewController::memberAnnotation(MapCoordinate coordinate, const std::string& key,
    const std::string& sex)
{
    auto annotation = ZelmoraMapAnnotation::initWithCoordinate(coordinate);
    // Title and subtitle carry data here: the title is the uid text, by which taps, avatars and
    // rows are matched, and the subtitle is the sex, from which viewForAnnotation picks the pin
    // picture.
    annotation->setTitle(key);
    annotation->setSubtitle(sex);
    return annotation;
}

void MapViewController::loadMapUsersReturn(const kit::Value& value)
{
    doneLoadingTableViewData();
    closeWaitingAlertView();
    auto reply = MapUsersReply::read(value, m_selfRegion.center);
    // The earlier rows, keys and avatar addresses are left as they were.
    if (reply.code != 0) {
        showFailedAlert(kit::localized("square_map_noMatch"));
        return freshViewWithConnectError(false);
    }
    m_mapPhotosUrl.clear();
    std::vector<std::shared_ptr<MapAnnotation>> annotations;
    std::vector<std::shared_ptr<UserInfo>> members;
    const auto& share = ShareData::sharedInstance();
    for (const auto& pin : reply.pins) {
        pin.member->hasSendFate = share.isFateUsers(pin.member->uid);
        // Filled before the annotations are added, because the photo cache asks photoUrlForUid as
        // soon as a pin wants its avatar.
        m_mapPhotosUrl[pin.key] = pin.member->avatarURL;
        annotations.push_back(memberAnnotation(pin.coordinate, pin.key, pin.member->sex));
        members.push_back(pin.member);
    }
    // Both lists go in by reference and may be changed, so the row keys are taken from the
    // annotations afterwards rather than from the reply. An implementation has to keep the lists
    // parallel: annotation i belongs to member i.
    willShowResult(annotations, members);
    // Must come before addAnnotations: the new pins start downloads, and a flush after them would
    // cancel those.
    m_mapPhotoCache->flush();
    m_entryKeys.clear();
    for (const auto& annotation : annotations)
        m_entryKeys.push_back(annotation->title());
    // Rows and keys are in place before the pins, since imageDidCached finds its row through them.
    m_entries = std::move(members);
    m_selfMapView->addAnnotations(annotations);
    freshViewWithConnectError(false);
}

void MapViewController::willShowResult(std::vector<std::shared_ptr<MapAnnotation>>&,
    std::vector<std::shared_ptr<UserInfo>>&)
{
}

void MapViewController::freshViewWithConnectError(bool connectError)
{
    tableView()->reloadData();
    if (!m_noContentView)
        return;
    // Rows take precedence over a failed connection: a refresh that fails keeps the list in view,
    // and the empty view appears when there is nothing to list.
    if (!m_entries.empty())
        return m_noContentView->setHidden(true);
    if (connectError)
        showEmptyView("connect_err_list", "no_connect.png");
    else
        showEmptyView("square_map_noMatch", "search_no_result.png");
}

// Clears the members and searches the visible area again. The toolbar button, the timer of
// regionDidChange and a dropped pin all lead here.
void MapViewController::nextGroupPressed()
{
    statTrackerEvent(std::string("MapNext"), std::nullopt);
    std::vector<std::shared_ptr<MapAnnotation>> members;
    // Custom annotations are the members; the dropped pin and the user's own mark stay. They are
    // collected first and removed in one call, so the list does not change while it is walked.
    for (const auto& annotation : m_selfMapView->annotations()) {
        if (annotation->kind() == MapAnnotationKind::Custom)
            members.push_back(annotation);
    }
    m_selfMapView->removeAnnotations(members);
    // Emptied along with the pins, so an avatar arriving before the next reply finds no row and no
    // pin to update.
    m_mapPhotosUrl.clear();
    m_mapAnnotationDictionary.clear();
    m_entries.clear();
    m_entryKeys.clear();
    loadMapFriends();
}

// The map

std::shared_ptr<MapAnnotationView> MapViewController::viewForAnnotation(kit::ui::MapView& mapView,
    const std::shared_ptr<MapAnnotation>& annotation)
{
    if (annotation->kind() == MapAnnotationKind::Point) {
        auto pin = MapAnnotationView::create(annotation, kDroppedPinId);
        pin->setPinImage(kit::ui::Image::imageNamed("map_pin_green"));
        // Raises the view by half its height, so that the foot of the pin marks the spot instead
        // of its middle: 80 points high gives -40. The height is read after the picture is set.
        pin->setCenterOffset({ 0, -pin->bounds().height() / 2 });
        pin->setDraggable(false);
        pin->setCanShowCallout(true);
        return pin;
    }
    if (annotation->kind() == MapAnnotationKind::UserLocation) {
        auto me = MapAnnotationView::create(annotation, kUserLocationId);
        me->setPinImage(kit::ui::Image::imageNamed("map_me_new"));
        return me;
    }
    // Member pins come from the map's pool when it has one to spare, so whatever a view may still
    // show of its last member has to be reset below.
    auto view = mapView.dequeueReusableAnnotationView(kMemberPinId);
    if (view)
        view->setAnnotation(annotation);
    else
        view = MapAnnotationView::create(annotation, kMemberPinId);
    view->setPinImage(basePinImage(annotation->subtitle()));
    view->setCenterOffset({ 0, -view->bounds().height() / 2 });
    setPinAvatar(*view, nullptr); // A pin from the pool shows its last member's until the avatar comes.
    // A pooled view still has its spinner; finding it by tag avoids adding a second one.
    auto spinner = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(view->viewWithTag(kPinSpinnerTag));
    if (!spinner) {
        spinner = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setFrame(kPinSpinnerFrame);
        spinner->setHidesWhenStopped(true);
        spinner->setTag(kPinSpinnerTag);
        view->addSubview(spinner);
    }
    spinner->startAnimating();
    // Entered before the cache is asked, so that an avatar arriving at once finds its pin.
    m_mapAnnotationDictionary[annotation->title()] = view;
    // A miss may start a download inside this call, so isDownloading is asked after it. Asked
    // before, it would be false for a member seen for the first time, and the spinner would stop
    // too early.
    if (auto avatar = m_mapPhotoCache->cachedAvatarForUid(annotation->title())) {
        spinner->stopAnimating();
        setPinAvatar(*view, avatar);
    } else if (!m_mapPhotoCache->isDownloading(annotation->title())) {
        spinner->stopAnimating(); // A member without an avatar: nothing will arrive.
    }
    return view;
}

void MapViewController::regionDidChange(kit::ui::MapView& mapView, bool)
{
    // Moves that still overlap the searched area start nothing. If that area runs from x 0 to 100,
    // a view from 90 to 190 overlaps it, while one from 150 to 250 leads to a new search.
    if (mapView.visibleMapRect().intersects(m_lastMapRect))
        return;
    // Delayed; a search started by other means in the meantime stops this timer in loadMapFriends.
    timerManager()->startTimerWithTimeInterval(kReloadDelay, sharedSelf<MapViewController>(),
        &MapViewController::nextGroupPressed, false);
}

void MapViewController::didAddAnnotationViews(kit::ui::MapView&,
    const std::vector<std::shared_ptr<MapAnnotationView>>& views)
{
    // The members' own pins are reported here too. Without this test each result would set off the
    // next search.
    bool dropped = std::any_of(views.begin(), views.end(),
        [](const auto& view) { return view->annotation() && view->annotation()->kind() == MapAnnotationKind::Point; });
    if (!dropped)
        return;
    // geocoderStart adds the pin first and centres the map on it last, so the map may not have
    // moved yet. The delayed search reads the corners later.
    kit::RunLoop::main().postAfter(kReloadDelay, [weak = weakSelf<MapViewController>()] {
        if (auto self = weak.lock())
            self->nextGroupPressed();
    });
}

void MapViewController::didSelectAnnotationView(kit::ui::MapView& mapView, MapAnnotationView& view)
{
    auto annotation = view.annotation();
    if (!annotation || annotation->kind() != MapAnnotationKind::Custom)
        return;
    // A pin whose uid has no row gives -1 and opens nothing.
    if (int row = entriesIndex(annotation->title()); row >= 0) {
        statTrackerEvent(std::string("MapProfile"), std::nullopt);
        openProfileOf(size_t(row));
    }
    // Deselected at once, so that the next tap on the same pin counts as a new selection.
    mapView.deselectAnnotation(annotation, false);
}

void MapViewController::openProfileOf(size_t row)
{
    // at() throws for a row outside the list, so the index must come from the current m_entries.
    pushRegisteredScreen(MemberScreens::profile(m_entries.at(row), uint32_t(adTag())));
}

void MapViewController::profileOpened()
{
    statTrackerEvent(std::string("MapProfile"), std::nullopt);
}

// Avatars

std::optional<std::string> MapViewController::photoUrlForUid(const std::string& uid)
{
    auto found = m_mapPhotosUrl.find(uid);
    if (found == m_mapPhotosUrl.end())
        return std::nullopt;
    // The address may be empty; the cache then starts no download, just as for an unknown uid.
    return found->second;
}

void MapViewController::imageDidCached(const std::string& uid)
{
    int row = entriesIndex(uid);
    // The call brings no image, so it is fetched from the cache, which stored it beforehand. After
    // an answer without one this is a miss, yet no second download starts, because the cache still
    // lists the uid.
    auto avatar = m_mapPhotoCache->cachedAvatarForUid(uid);
    if (row < 0)
        return;
    m_entries[size_t(row)]->avatarImage = avatar;
    tableView()->reloadData();
    if (!avatar || avatar->pixelWidth() == 0)
        return;
    auto found = m_mapAnnotationDictionary.find(uid);
    // A member whose pin has no view yet is skipped; viewForAnnotation takes the avatar from the
    // cache when it makes one.
    if (found != m_mapAnnotationDictionary.end()) {
        if (auto spinner = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(
                found->second->viewWithTag(kPinSpinnerTag)))
            spinner->stopAnimating();
        setPinAvatar(*found->second, avatar);
    }
    stopWaitingProcess();
}

void MapViewController::imageCachedError(const std::string&, const std::string& forUid)
{
    // One missing avatar is not worth an alert: the error text is dropped and the pin just stops
    // waiting.
    stopPinSpinner(forUid);
}

void MapViewController::stopPinSpinner(const std::string& uid)
{
    auto found = m_mapAnnotationDictionary.find(uid);
    if (found == m_mapAnnotationDictionary.end())
        return;
    if (auto spinner = std::dynamic_pointer_cast<kit::ui::ActivityIndicatorView>(
            found->second->viewWithTag(kPinSpinnerTag)))
        spinner->stopAnimating();
}

// The pin keeps the shared pin picture; the avatar is drawn over it from the photo cache's own, so
// that no pin holds a picture of its own.
void MapViewController::setPinAvatar(MapAnnotationView& view, const std::shared_ptr<kit::ui::Image>& avatar)
{
    auto avatarView = std::dynamic_pointer_cast<MapPinAvatarView>(view.viewWithTag(kPinAvatarTag));
    // Clearing a pin that never had an avatar needs no subview. The first real avatar makes it,
    // and later calls find it by tag.
    if (!avatarView && !avatar)
        return;
    if (!avatarView) {
        avatarView = MapPinAvatarView::create(kPinAvatarRect, kPinAvatarRadius);
        avatarView->setTag(kPinAvatarTag);
        // Index 0 puts it beneath the spinner, which stays visible above the picture.
        view.insertSubview(avatarView, 0);
    }
    // An image of zero width counts as none, and null clears what a pooled pin showed before.
    avatarView->setAvatar(avatar && avatar->pixelWidth() > 0 ? avatar : nullptr);
}

int MapViewController::entriesIndex(const std::string& uid) const
{
    // Counts down with an unsigned index: row-- tests the value and then lowers it, so for 3 rows
    // the body sees 2, 1, 0. The shorter length keeps both lists in range, and of equal keys the
    // last row wins.
    for (size_t row = std::min(m_entries.size(), m_entryKeys.size()); row-- > 0;) {
        if (m_entryKeys[row] == uid)
            return int(row);
    }
    return -1;
}

std::vector<std::string> MapViewController::uidsArray(const std::vector<std::shared_ptr<UserInfo>>& users)
{
    std::vector<std::string> uids;
    // Built from the numeric uid, not from m_entryKeys; the group greeting and its history use
    // this form.
    for (const auto& user : users)
        uids.push_back(std::to_string(user->uid));
    return uids;
}

// Switching, own position and dropped pins

void MapViewController::changeToMapOrList()
{
    // Taken before m_isListModel flips below, so the animation block works with the mode being
    // left whenever it runs.
    const bool leavingList = m_isListModel;
    kit::ui::View::animateWithDuration(kFlipSeconds, [this, leavingList] {
        // The button names the mode a press leads to: on leaving the list it offers the list
        // again.
        navigationItem()->setRightBarButtonItem(
            kit::ui::BarButtonItem::create(kit::localized(leavingList ? "square_map_listModel" : "square_map_mapModel"),
                kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<MapViewController>()](kit::ui::BarButtonItem&) {
                    if (auto self = weak.lock())
                        self->changeToMapOrList();
                }));
        tableView()->setHidden(leavingList);
    });
    m_isListModel = !m_isListModel;
}

void MapViewController::backUserLocation()
{
    if (!kit::services::LocationManager::locationServicesEnabled())
        return;
    const auto& mark = m_selfMapView->userLocation();
    // A mark at latitude 0, longitude 0 is taken as not placed yet, and the last known fix is used
    // instead. With neither, the map stays where it is.
    if (mark && (mark->coordinate().latitude != 0 || mark->coordinate().longitude != 0))
        return m_selfMapView->setCenterCoordinate(mark->coordinate(), true);
    auto device = ShareData::sharedInstance().deviceInfo();
    if (device->locationed)
        m_selfMapView->setCenterCoordinate({ device->latitude, device->longitude }, false);
}

void MapViewController::longPressAndDropPin(kit::ui::GestureRecognizer& recognizer)
{
    // The recognizer goes on reporting while the finger moves and lifts; acting on Began alone
    // gives one pin per press.
    if (recognizer.state() != kit::ui::GestureRecognizerState::Began)
        return;
    geocoderStart(m_selfMapView->convertPointToCoordinate(recognizer.locationInView(m_selfMapView.get())));
}

void MapViewController::geocoderStart(MapCoordinate coordinate)
{
    std::vector<std::shared_ptr<MapAnnotation>> dropped;
    for (const auto& annotation : m_selfMapView->annotations()) {
        if (annotation->kind() == MapAnnotationKind::Point)
            dropped.push_back(annotation);
    }
    // One dropped pin at a time: earlier ones go before the new one is added. Member pins stay
    // until the search that follows.
    m_selfMapView->removeAnnotations(dropped);
    auto pin = MapAnnotation::create(MapAnnotationKind::Point, coordinate);
    pin->setTitle(kit::localized(kDroppedPinTitleKey));
    m_selfMapView->addAnnotation(pin);
    // A geocoder per pin: the answer for a pin that has been replaced no longer arrives.
    m_pinGeocoder = kit::services::Geocoder::create();
    // The pin stands with its title at once, and the address follows when the geocoder answers.
    // The closure holds the pin weakly, so a pin that no longer exists is not labelled.
    m_pinGeocoder->reverseGeocodeLocation(kit::services::Location { { coordinate.latitude, coordinate.longitude } },
        [weak = weakSelf<MapViewController>(),
            weakPin = std::weak_ptr<MapAnnotation>(pin)](const std::vector<kit::services::Placemark>& placemarks,
            const std::optional<kit::Error>&) {
            auto self = weak.lock();
            auto labelled = weakPin.lock();
            if (!self || !labelled)
                return;
            std::string line;
            if (!placemarks.empty()) {
                const kit::Value* lines = kit::findValue(placemarks.back().addressDictionary, "FormattedAddressLines");
                // Anything but a non-empty array that starts with a text leaves the line empty,
                // and the pin then gets an empty subtitle.
                if (lines && lines->is_array() && !lines->empty() && lines->front().is_string())
                    line = lines->front().get<std::string>();
            }
            self->labelDroppedPin(labelled, line);
        });
    m_selfMapView->setCenterCoordinate(coordinate, true);
}

void MapViewController::labelDroppedPin(const std::shared_ptr<MapAnnotation>& pin, const std::string& line)
{
    pin->setSubtitle(line);
    // A pin without a view at this moment still keeps its new subtitle.
    if (auto view = m_selfMapView->viewForAnnotation(pin))
        view->setNeedsDisplay();
}

void MapViewController::geocoderByUserInfo()
{
    auto& share = ShareData::sharedInstance();
    auto me = share.curUserInfo();
    const auto& dictionaries = share.userDictionary();
    std::string province = me ? codeName(dictionaries, "100", me->location) : std::string();
    std::string city = me ? codeName(dictionaries, "101", me->subLocation) : std::string();
    // With province "A" and city "B" this gives "B A" for English and "AB" for other languages. A
    // name missing from the dictionaries is left out as empty text.
    std::string address = share.deviceInfo()->appLang == "en" ? city + " " + province : province + city;
    // Held as a member, since a local geocoder would be gone before its answer.
    m_homeGeocoder = kit::services::Geocoder::create();
    m_homeGeocoder->geocodeAddressString(address,
        [weak = weakSelf<MapViewController>()](const std::vector<kit::services::Placemark>& placemarks,
            const std::optional<kit::Error>&) {
            auto self = weak.lock();
            if (self && !placemarks.empty())
                self->centreOnHomeCity(
                    { placemarks.front().coordinate.latitude, placemarks.front().coordinate.longitude });
        });
}

void MapViewController::centreOnHomeCity(MapCoordinate centre)
{
    // The span was set in viewDidLoad. This centre is also the point from which the members'
    // distances are measured.
    m_selfRegion.center = centre;
    m_selfMapView->setRegion(m_selfRegion, false);
    loadMapFriends();
}

// The group greeting

void MapViewController::salutationPressed()
{
    if (m_entries.empty())
        return;
    // sendGroupMailsToReturn records sent greetings under a key built the same way; the two must
    // stay alike for the filter to find them.
    auto historyKey = std::to_string(ShareData::sharedInstance().currentUid());
    // Kept as a member because the alert answers later: the list counted in the message is the one
    // sent and then recorded, even if a new search has replaced the rows by then.
    m_readyToSendLists = ZelmoraLocalData::filterUsers(uidsArray(m_entries), historyKey);
    if (m_readyToSendLists.empty()) {
        kit::ui::AlertView::create("", kit::localized("mail_more_send_none"), {}, kit::localized("ok"))->show();
        return;
    }
    auto message = kit::format(kit::localized("mail_more_tip_f").c_str(), int(m_readyToSendLists.size()));
    auto alert = kit::ui::AlertView::create(kit::localized("intimate_qunfa"), message,
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<MapViewController>()), kit::localized("ok"),
        { kit::localized("cancel") });
    // The location notice answers to the same delegate, so the tag is what marks this alert as the
    // one that sends.
    alert->setTag(kGroupGreetingConfirmTag);
    alert->show();
}

void MapViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex)
{
    // Index 0 is "ok", which is passed as the alert's first button; "cancel" comes after it and
    // sends nothing.
    if (alertView.tag() == kGroupGreetingConfirmTag && buttonIndex == 0)
        sendGroupMailsTo(m_readyToSendLists);
}

void MapViewController::sendGroupMailsTo(const std::vector<std::string>& uids)
{
    statTrackerEvent(std::string("SendGroupMap"), std::nullopt);
    showWaitingView(kit::localized("connect_sending"));
    auto request = SearchRequests::mapGroupGreeting(SearchRequester::current(), uids);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void MapViewController::sendGroupMailsToReturn(const kit::Value& value)
{
    // A missing retcode reads as 0 and so counts as a failure, and nothing is recorded as sent.
    if (getIntValueForKey(value, "retcode", 0) != 1)
        return showFailedAlert(kit::localized("mail_more_sending_failed"));
    int sent = getIntValueForKey(value, "sucnum", 0);
    // The reply is read for a count, not for uids, so the whole confirmed list is recorded.
    ZelmoraLocalData::saveSentUsers(m_readyToSendLists, std::to_string(ShareData::sharedInstance().currentUid()));
    auto text = kit::format(kit::localized("mail_more_send_result_format").c_str(), sent);
    kit::ui::AlertView::create("", text, {}, kit::localized("ok"))->show();
}

// Purchases: the greeting that was refused goes out again with what was bought.

void MapViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // A missing product is passed on as an empty type. The greeting is sent again before the base
    // class handles the purchase.
    resendFate(FateRetrySuffix::afterPurchase(product ? product->type : std::string()));
    ATViewController::purchaseSuccessed(engine, product);
}

void MapViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    // Some failures still yield a suffix, and the greeting then goes out again with it; without
    // one the base class alone deals with the failure.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(product ? product->type : std::string(), error))
        resendFate(*suffix);
    ATViewController::purchaseFailed(engine, product, error);
}

} // namespace zelmora
