#include "Profile/ProfileScreens.h"

#include "Handoff/PhotoPicker.h"
#include "Handoff/PhotoViewer.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Profile/SlidePhotoViewController.h"
#include "Profile/TrustViewController.h"
#include "Profile/UserInfoViewController.h"
#include "Profile/ZMImageProcessController.h"

namespace zelmora {

namespace {

// The member a request names: the opener's own object when it handed one over, so that what the
// page learns shows in the opener's list too; else a new member with the id.
std::shared_ptr<UserInfo> memberOf(const ScreenRequest& request)
{
    if (request.member)
        return request.member;
    auto member = std::make_shared<UserInfo>();
    member->uid = request.memberId.value_or(0);
    return member;
}

} // namespace

void registerProfileScreens(ScreenRegistry& registry)
{
    PhotoViewer::setFactory(
        [](PhotoViewer::Settings settings) { return SlidePhotoViewController::create(std::move(settings)); });
    registry.registerScreen("UserInfoViewController", [](const ScreenRequest& request) {
        auto page = UserInfoViewController::init();
        if (request.comeFrom)
            page->setCome_from(*request.comeFrom);
        page->setCurUser(memberOf(request));
        return page;
    });
    registry.registerScreen("TrustViewController", [](const ScreenRequest& request) {
        auto page = TrustViewController::init();
        page->setTheUser(memberOf(request));
        return page;
    });
    PhotoPicker::setFactory([](PhotoPicker::Settings settings) {
        auto picker = ZMImageProcessController::create(); // Keeps itself alive until it reports.
        picker->setRootViewController(settings.rootViewController);
        picker->setIpadPresentRect(settings.ipadPresentRect);
        picker->setIsUseFilter(settings.useFilter);
        picker->setFinishPickImage(std::move(settings.finished));
        picker->setSourceType(settings.sourceType);
        picker->pickPhoto();
    });
}

} // namespace zelmora
