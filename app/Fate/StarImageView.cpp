/*
 * Builds a round photo view from two image views, a background and a clipped photo on top of it,
 * and turns a tap into a call of the stored target. Construction goes through initWithFrame, which
 * runs build once; setImage and photoSize rely on the image view made there. The sizes inside come
 * from the screen width, not from the frame passed in.
 */
#include "Fate/StarImageView.h"

#include "Extends/UIImage+Resize.h"

#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<StarImageView> StarImageView::initWithFrame(Rect frame)
{
    auto view = std::make_shared<StarImageView>(Private {}, frame);
    view->build();
    return view;
}

StarImageView::StarImageView(Private, Rect frame)
    : View(frame)
{
}

double StarImageView::layoutScale(double screenWidth)
{
    // A 375-point screen gives 375 / 320 = 1.17, but 320 gives exactly 1 and becomes 1.2, so the
    // narrower screen gets the larger photo.
    const double scale = screenWidth / 320;
    return scale == 1 ? 1.2 : scale;
}

void StarImageView::build()
{
    const double s = layoutScale(Screen::mainScreen().bounds().width());
    m_bgImageView = ImageView::create({ 0, 0, 75 * s, 75 * s });
    m_bgImageView->setImage(Image::imageNamed("square_starAvatarBg"));
    addSubview(m_bgImageView);
    m_starImageView = ImageView::create({ 5 * s, 2 * s, 64 * s, 64 * s });
    m_starImageView->setClipsToBounds(true);
    // Half of the 64 * s side, which makes the square a circle; change the two together.
    m_starImageView->layer().setCornerRadius(32 * s);
    m_starImageView->layer().setMasksToBounds(true);
    addSubview(m_starImageView);
    auto tap = TapGestureRecognizer::create([weak = weakSelf<StarImageView>()](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (self && recognizer.state() == GestureRecognizerState::Ended)
            self->clicked();
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    addGestureRecognizer(tap);
}

void StarImageView::clicked()
{
    if (m_click)
        m_click(std::to_string(m_clickTag));
}

void StarImageView::setImage(const std::shared_ptr<Image>& image)
{
    m_starImageView->setImage(rvk_imageByResizingToSize(image, photoSize(), true, true));
}

Size StarImageView::photoSize() const
{
    return m_starImageView->bounds().size;
}

} // namespace zelmora
