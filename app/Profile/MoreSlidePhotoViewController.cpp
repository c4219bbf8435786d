/*
 * Gives each page of the photo pager its large picture and lays two buttons at the foot. Pages and
 * photos are matched by index, so m_arrayascrView must hold at least as many pages as
 * m_photosArray has photos.
 */
#include "Profile/MoreSlidePhotoViewController.h"

#include "Modal/Photo.h"
#include "Profile/SlidePhotoViewCell.h"

#include "kit/ui/Button.h"

namespace zelmora {

namespace {

constexpr kit::ui::Size kButtonGrow { 20, 14 };
constexpr double kButtonBottomGap = 26;

} // namespace

std::shared_ptr<MoreSlidePhotoViewController> MoreSlidePhotoViewController::initWithPhotoList(
    std::vector<std::shared_ptr<Photo>> photos, const std::string&, uint32_t beginIndex)
{
    return std::make_shared<MoreSlidePhotoViewController>(Private {}, std::move(photos), beginIndex);
}

MoreSlidePhotoViewController::MoreSlidePhotoViewController(Private, std::vector<std::shared_ptr<Photo>> photos,
    uint32_t beginIndex)
    : PhotoPagerBase(std::move(photos), beginIndex)
{
}

void MoreSlidePhotoViewController::requestLargeImages()
{
    for (std::size_t index = 0; index < m_photosArray.size(); ++index) {
        const auto& photo = m_photosArray[index];
        // A photo without a large address shows the image it already holds.
        if (photo->largeUrlStr.empty())
            m_arrayascrView[index]->setImage(photo->photoImage, false);
        else
            m_arrayascrView[index]->downLoadImageWithUrl(photo->largeUrlStr);
    }
}

void MoreSlidePhotoViewController::setBtnType(int32_t type)
{
    m_btnType = type;
    view(); // The buttons go onto the loaded view.
    if (type != 0)
        return;
    // Clears the pair from an earlier call, so repeated calls do not stack buttons. Any other type
    // has returned above and leaves them in place.
    removeButton(m_slideBtn);
    removeButton(m_deleteBtn);
    const double centre = view()->bounds().width() / 2;
    m_slideBtn = layButton("more_lifePhoto_avtar", kButtonGrow, centre, kButtonBottomGap);
    m_deleteBtn = layButton("Delete", kButtonGrow, centre, kButtonBottomGap);
    // Both buttons were laid with the same centre; in a 320-point view the left one now ends at
    // 155 and the right one starts at 165.
    auto left = m_slideBtn->frame();
    left.origin.x = centre - kButtonGap - left.width();
    m_slideBtn->setFrame(left);
    auto right = m_deleteBtn->frame();
    right.origin.x = centre + kButtonGap;
    m_deleteBtn->setFrame(right);
}

} // namespace zelmora
