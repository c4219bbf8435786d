/*
 * Passes the switch bar's calls on to one photo controller, made in the constructor and held for
 * the page's life, which works through the owner it was given.
 */
#include "Profile/PersonalPhotoPage.h"

#include "Profile/PersonalPhotoController.h"

namespace zelmora {

PersonalPhotoPage::PersonalPhotoPage(std::weak_ptr<PersonalSwitchHost> host, std::weak_ptr<PersonalPageOwner> owner)
    : PersonalSwitchController(std::move(host))
    , m_photos(PersonalPhotoController::initWithPersonalViewController(std::move(owner)))
{
}

void PersonalPhotoPage::startWork()
{
    m_photos->startWork();
}

void PersonalPhotoPage::stopWork()
{
    m_photos->stopWork();
}

void PersonalPhotoPage::startRefreshData()
{
    // Set before the call, so the flag already stands if the answer comes at once; didEndRefresh
    // clears it.
    m_photos->isRefreshing = true;
    m_photos->startRefreshData();
}

void PersonalPhotoPage::didEndRefresh()
{
    m_photos->isRefreshing = false;
}

void PersonalPhotoPage::personViewDidLoad()
{
    m_photos->personViewDidLoad();
}

void PersonalPhotoPage::purchaseingSucess()
{
    m_photos->purchaseingSucess();
}

void PersonalPhotoPage::purchaseingFail()
{
    m_photos->purchaseingFail();
}

} // namespace zelmora
