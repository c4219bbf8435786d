/*
 * Builds a plain table over the whole view and hands this controller, as the host, to a
 * PersonalPhotoController, which is then started and told that the view has loaded.
 */
#include "Profile/LifephotosViewController.h"

#include "Common/JumpCodes.h"
#include "Profile/PersonalPhotoController.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/TableView.h"

namespace zelmora {

std::shared_ptr<LifephotosViewController> LifephotosViewController::initWithNibName()
{
    return std::make_shared<LifephotosViewController>();
}

LifephotosViewController::LifephotosViewController()
{
    setTitle(kit::localized("more_photo_manager"));
    setAdTag(int32_t(JumpCode::LifePhotos));
}

void LifephotosViewController::viewDidLoad()
{
    PersonalSwitchHost::viewDidLoad();
    setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    m_tableView = kit::ui::TableView::create(view()->bounds(), kit::ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_tableView->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    view()->addSubview(m_tableView);
    // The table has to be made before this point: the page receives this host, whose tableView()
    // is null until then. startWork comes before personViewDidLoad.
    m_personalPhotoController = PersonalPhotoController::initWithPersonalViewController(
        std::static_pointer_cast<PersonalSwitchHost>(sharedSelf<LifephotosViewController>()));
    m_personalPhotoController->startWork();
    m_personalPhotoController->personViewDidLoad();
}

} // namespace zelmora
