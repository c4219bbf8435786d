/*
 * Connects the profile pages to the rest of the client by passing builder lambdas to two kinds of
 * receiver. Pages opened by name go to the ScreenRegistry, where a lambda turns a ScreenRequest
 * into a configured controller. The photo viewer, the own profile header, the big image view and
 * the photo picker go to static factory setters on their hand-off types instead. The user and
 * trust pages take their member through one shared helper, so both treat a request's member and id
 * alike.
 */
#include "Profile/ProfileScreens.h"

#include "Handoff/BigImageViewer.h"
#include "Handoff/OwnProfileHeader.h"
#include "Handoff/PhotoPicker.h"
#include "Handoff/PhotoViewer.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Profile/AuthenticateListViewController.h"
#include "Profile/AuthenticateViewController.h"
#include "Profile/BigImageMaskView.h"
#include "Profile/LifephotosViewController.h"
#include "Profile/MyProfileHeaderView.h"
#include "Profile/NoteManagerViewController.h"
#include "Profile/PersonalViewController.h"
#include "Profile/PhotoMgrViewController.h"
#include "Profile/ProfileManagerDetailViewController.h"
#include "Profile/ProfileManagerViewController.h"
#include "Profile/SlidePhotoViewController.h"
#include "Profile/StatusManagerViewController.h"
#include "Profile/TrustViewController.h"
#include "Profile/UserInfoViewController.h"
#include "Profile/ZMImageProcessController.h"

#include "kit/foundation/Localized.h"

namespace zelmora {

namespace {

// The member a request names: the opener's own object when it handed one over, so that what the
// page learns shows in the opener's list too; else a new member with the id.
std::shared_ptr<UserInfo> profileMemberOf(const ScreenRequest& request)
{
    // The object wins over the id: when a request carries both, memberId is ignored.
    if (request.member)
        return request.member;
    auto member = std::make_shared<UserInfo>();
    // A request with neither object nor id yields a member with uid 0, so the callers get an
    // object to pass on and not a null pointer.
    member->uid = request.memberId.value_or(0);
    return member;
}

} // namespace

// None of the lambdas captures anything, so they depend neither on `registry` nor on any local of
// this function after it returns. The strings are lookup keys: they must stay equal to what
// openers ask for, even if a class is renamed.
void registerProfileScreens(ScreenRegistry& registry)
{
    // The settings come in by value and are moved on, because create() moves the photos, the
    // delegate and the user out of them.
    PhotoViewer::setFactory(
        [](PhotoViewer::Settings settings) { return SlidePhotoViewController::create(std::move(settings)); });
    OwnProfileHeader::setFactory([](kit::ui::Rect frame) { return MyProfileHeaderView::initWithFrame(frame); });
    registry.registerScreen("UserInfoViewController", [](const ScreenRequest& request) {
        auto page = UserInfoViewController::init();
        // Without an origin in the request the page keeps its own default.
        if (request.comeFrom)
            page->setCome_from(*request.comeFrom);
        page->setCurUser(profileMemberOf(request));
        return page;
    });
    registry.registerScreen("LifephotosViewController",
        [](const ScreenRequest&) { return LifephotosViewController::initWithNibName(); });
    // Nothing in the client opens the photo manager; it can be opened by name.
    registry.registerScreen("PhotoMgrViewController",
        [](const ScreenRequest&) { return PhotoMgrViewController::init(); });
    registry.registerScreen("TrustViewController", [](const ScreenRequest& request) {
        auto page = TrustViewController::init();
        page->setTheUser(profileMemberOf(request));
        return page;
    });
    registry.registerScreen("ProfileManagerViewController", [](const ScreenRequest& request) {
        return ProfileManagerViewController::initWithStyle(
            request.groupedStyle ? kit::ui::TableViewStyle::Grouped : kit::ui::TableViewStyle::Plain);
    });
    // The editors are pushed by the management list with their settings; opened by name they show
    // the match conditions, the status and the self-introduction.
    registry.registerScreen("ProfileManagerDetailViewController", [](const ScreenRequest&) {
        auto editor = ProfileManagerDetailViewController::init();
        editor->setTitle(kit::localized("more_choosen_condition"));
        editor->setProfilesArray({ "127", "129", "132", "133", "136", "135", "131" });
        // Among the editors registered here, this is the one that has its match flag turned on.
        editor->setIsMatch(true);
        return editor;
    });
    registry.registerScreen("StatusManagerViewController", [](const ScreenRequest&) {
        auto editor = StatusManagerViewController::init();
        editor->setTitle(kit::localized("user_info_section_9"));
        editor->setProfilesArray({ "206" });
        return editor;
    });
    registry.registerScreen("NoteManagerViewController", [](const ScreenRequest&) {
        auto editor = NoteManagerViewController::initWithNibName();
        editor->setTitle(kit::localized("user_info_section_0"));
        return editor;
    });
    registry.registerScreen("PersonalViewController",
        [](const ScreenRequest&) { return PersonalViewController::create(); });
    registry.registerScreen("AuthenticateListViewController",
        [](const ScreenRequest&) { return AuthenticateListViewController::initWithNibName(); });
    // Opened by name it explains the identity card, as the honour row's identity badge does.
    registry.registerScreen("AuthenticateViewController", [](const ScreenRequest&) {
        auto screen = AuthenticateViewController::init();
        // The type and the two texts are set independently, so a change to one has to be matched
        // in the others or the page would explain a different badge.
        screen->setAuthType(0);
        screen->setComfortString(kit::localized("personal_auth_indentifier_desc"));
        screen->setAuthTitle(kit::localized("personal_auth_indentifier_title"));
        return screen;
    });
    BigImageViewer::setFactory([](kit::ui::Rect frame) { return BigImageMaskView::create(frame); });
    // The lambda returns nothing, so the opener gets no handle on the picker; the outcome reaches
    // it through the callbacks in the settings.
    PhotoPicker::setFactory([](PhotoPicker::Settings settings) {
        auto picker = ZMImageProcessController::create(); // Keeps itself alive until it reports.
        picker->setRootViewController(settings.rootViewController);
        picker->setIpadPresentRect(settings.ipadPresentRect);
        picker->setIsUseFilter(settings.useFilter);
        // `settings` is the lambda's own copy, so its callbacks can be moved out without touching
        // the opener's.
        picker->setFinishPickImage(std::move(settings.finished));
        // A cancel callback is optional and is passed on only when there is one, while the finish
        // callback is handed over unconditionally.
        if (settings.cancelled)
            picker->setCancelPickImage(std::move(settings.cancelled));
        picker->setSourceType(settings.sourceType);
        picker->setActionSheetTitle(std::move(settings.actionSheetTitle));
        // Last, so that the picker starts with its root controller, source type, title and
        // callbacks already in place.
        picker->pickPhoto();
    });
}

} // namespace zelmora
