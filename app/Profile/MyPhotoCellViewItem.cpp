/*
 * Builds the views of a tile once and then restyles them from a photo's state and the edit flag.
 * setIsEdit and setTileIndex only store their values: the flag takes effect at the next
 * setPhotoCellInfo and the index at the next startWiggling, so each has to be set before that
 * call.
 */
#include "Profile/MyPhotoCellViewItem.h"

#include "Modal/Photo.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyframeAnimation.h"
#include "kit/ui/Layer.h"

namespace zelmora {

namespace {

constexpr double kPictureInset = 4;
// The grid's rows are as high as its tiles: a tile keeps this much free above and below its frame
// (an 80 by 98 picture), so that the rows stand apart as the columns do.
constexpr double kTileMargin = 6;
constexpr double kDeleteSide = 26;
constexpr double kWiggleAngle = 0.02;
constexpr double kWiggleLift = 1;

std::shared_ptr<kit::ui::KeyframeAnimation> wiggle(std::string keyPath, double amplitude, double duration)
{
    // The duration covers one way, from -amplitude to amplitude; autoreverse adds the way back, so
    // 0.09 gives a full swing in 0.18 seconds.
    auto animation = kit::ui::KeyframeAnimation::animationWithKeyPath(std::move(keyPath));
    animation->setValues({ -amplitude, amplitude });
    animation->setDuration(duration);
    animation->setAutoreverses(true);
    animation->setRepeatCount(kit::ui::Animation::repeatForever);
    return animation;
}

} // namespace

std::shared_ptr<MyPhotoCellViewItem> MyPhotoCellViewItem::initWithFrame(kit::ui::Rect frame)
{
    auto item = std::make_shared<MyPhotoCellViewItem>(Private {}, frame);
    item->buildSubviews();
    return item;
}

MyPhotoCellViewItem::MyPhotoCellViewItem(Private, kit::ui::Rect frame)
    : View(frame)
{
}

void MyPhotoCellViewItem::buildSubviews()
{
    const auto size = bounds().size;
    m_bgImageView = kit::ui::ImageView::create(bounds().insetBy(0, kTileMargin));
    m_bgImageView->setImage(kit::ui::Image::imageNamed("myPhoto_Bg"));
    addSubview(m_bgImageView);
    const kit::ui::Rect picture = pictureFrame();
    m_imageView = kit::ui::ImageView::create(picture);
    m_imageView->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    addSubview(m_imageView);
    m_contactButton = kit::ui::Button::create(picture);
    addSubview(m_contactButton);
    // Added last, so it lies above the transparent button and gets the taps where the two overlap.
    // In an 88-point tile it covers 62 to 88 across.
    m_deleteButton = kit::ui::Button::create({ size.width - kDeleteSide, 0, kDeleteSide, kDeleteSide });
    m_deleteButton->setImage(kit::ui::Image::imageNamed("photo_del_bt.png"));
    m_deleteButton->setHidden(true);
    addSubview(m_deleteButton);
}

void MyPhotoCellViewItem::setPhotoCellInfo(std::shared_ptr<Photo> photo)
{
    m_photoInfo = std::move(photo);
    // The look is first reset to that of a plain photo, since the tile may have shown another
    // state before; the branches below change only what differs.
    m_contactButton->setUserInteractionEnabled(!m_isEdit);
    m_imageView->setImage(m_photoInfo ? m_photoInfo->photoImage : nullptr);
    m_deleteButton->setHidden(!m_isEdit);
    m_bgImageView->setImage(kit::ui::Image::imageNamed("myPhoto_Bg"));
    m_bgImageView->setHidden(false);
    if (!m_photoInfo || m_photoInfo->modeState == kHiddenState)
        return setHidden(true);
    setHidden(false);
    if (m_photoInfo->modeState == kAddState) {
        m_deleteButton->setHidden(true);
        m_bgImageView->setImage(kit::ui::Image::imageNamed("myPhoto_addBg"));
        // Gone in edit mode, when the tile's button takes no taps either.
        m_bgImageView->setHidden(m_isEdit);
    } else if (m_photoInfo->modeState == kUploadingState) {
        m_deleteButton->setHidden(true);
    }
}

kit::ui::Rect MyPhotoCellViewItem::pictureFrame() const
{
    // An 88 by 118 tile gives a picture 88 - 2 x 4 = 80 wide and 118 - 2 x (6 + 4) = 98 high.
    return bounds().insetBy(kPictureInset, kTileMargin + kPictureInset);
}

void MyPhotoCellViewItem::startWiggling()
{
    wiggleRotationAnimation();
    wiggleTranslationYAnimation();
}

void MyPhotoCellViewItem::stopWiggling()
{
    layer().removeAnimationForKey(kRotationKey);
    layer().removeAnimationForKey(kTranslationKey);
}

void MyPhotoCellViewItem::wiggleRotationAnimation()
{
    // Tile 13 counts as 3: 3 x 0.01 + 0.09 = 0.12 seconds here, and 0.10 for the lift.
    layer().addAnimation(wiggle("transform.rotation", kWiggleAngle, rotationDuration(m_tileIndex)), kRotationKey);
}

void MyPhotoCellViewItem::wiggleTranslationYAnimation()
{
    auto animation = wiggle("transform.translation.y", kWiggleLift, translationDuration(m_tileIndex));
    // Adds the lift to the layer's transform, so that it does not replace the rotation running at
    // the same time.
    animation->setAdditive(true);
    layer().addAnimation(animation, kTranslationKey);
}

} // namespace zelmora
