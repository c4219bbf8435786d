/*
 * Plays a list of images over the whole screen, growing from a start rectangle and shrinking back
 * into it on a tap. rect, chatImagesAry and chatImagesDur must be set before the view is loaded,
 * because viewDidLoad reads them and starts the opening animation itself. A tap runs close, whose
 * completion calls closeDone, which removes the view and then tells the delegate.
 */
#include "Chat/EmFullScreenViewController.h"

#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace zelmora {

namespace {

constexpr double SMALLEST_SIDE = 106;

} // namespace

std::shared_ptr<EmFullScreenViewController> EmFullScreenViewController::init()
{
    return std::make_shared<EmFullScreenViewController>(Private {});
}

void EmFullScreenViewController::loadView()
{
    setView(kit::ui::View::create(kit::ui::Screen::mainScreen().bounds()));
}

void EmFullScreenViewController::viewDidLoad()
{
    auto root = view();
    root->setBackgroundColor(kit::ui::Color::clear());
    m_maskView = kit::ui::View::create(root->bounds());
    m_maskView->setBackgroundColor(kit::ui::Color::black());
    // Starts invisible so that open has something to fade in; it is added before the image view
    // and therefore lies beneath it.
    m_maskView->setAlpha(0);
    root->addSubview(m_maskView);
    m_imageView = kit::ui::ImageView::create(rect);
    m_imageView->setAnimationImages(chatImagesAry);
    m_imageView->setAnimationDuration(chatImagesDur);
    m_imageView->startAnimating();
    root->addSubview(m_imageView);
    // The view owns the recognizer and the controller owns the view, so a strong capture would
    // keep all three alive for good.
    root->addGestureRecognizer(kit::ui::TapGestureRecognizer::create([weak = weakSelf<EmFullScreenViewController>()] (kit::ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->close();
    }));
    open();
}

kit::ui::Size EmFullScreenViewController::reSetImageSize(kit::ui::Size size)
{
    // Measures the screen while no view is loaded, so that asking for a size does not load the
    // view and start the animation.
    auto bounds = isViewLoaded() ? view()->bounds().size : kit::ui::Screen::mainScreen().bounds().size;
    // Halving both sides keeps the proportions: 800 by 600 in a view of 320 by 480 becomes 400 by
    // 300, then 200 by 150. The minimum below works on each side alone, so 80 by 200 becomes 106
    // by 200.
    while (size.width > bounds.width || size.height > bounds.height) {
        size.width /= 2;
        size.height /= 2;
    }
    if (size.width <= SMALLEST_SIDE)
        size.width = SMALLEST_SIDE;
    if (size.height <= SMALLEST_SIDE)
        size.height = SMALLEST_SIDE;
    return size;
}

void EmFullScreenViewController::open()
{
    auto bounds = view()->bounds();
    // Without a first image the size is zero and is raised to 106 by 106; in a view of 320 by 480
    // that puts the corner at 107, 187.
    auto shown = reSetImageSize(chatImagesAry.empty() || !chatImagesAry.front() ? kit::ui::Size {} : chatImagesAry.front()->size());
    kit::ui::Rect centred { (bounds.width() - shown.width) / 2, (bounds.height() - shown.height) / 2, shown.width, shown.height };
    kit::ui::View::animateWithDuration(ANIMATION_SECONDS, [mask = m_maskView, image = m_imageView, centred] {
        mask->setAlpha(BACKDROP_ALPHA);
        image->setFrame(centred);
    });
}

void EmFullScreenViewController::close()
{
    if (m_closing || !isViewLoaded())
        return;
    m_closing = true; // A second tap while shrinking closes nothing twice.
    kit::ui::View::animateWithDuration(ANIMATION_SECONDS,
        [mask = m_maskView, image = m_imageView, home = rect] {
            mask->setAlpha(0);
            image->setFrame(home);
        },
        [weak = weakSelf<EmFullScreenViewController>()](bool) {
            if (auto self = weak.lock())
                self->closeDone();
        });
}

void EmFullScreenViewController::closeDone()
{
    auto keepAlive = sharedSelf<EmFullScreenViewController>(); // The delegate lets the viewer go.
    view()->removeFromSuperview();
    // The view is already off the screen here, even when the delegate no longer exists.
    if (auto delegate = m_delegate.lock())
        delegate->emFullScreenViewClose(*this);
}

} // namespace zelmora
