/*
 * Builds one notice view on first use and reuses it for each show. The static show functions
 * funnel into showInView, which detaches the view, sizes it to the host, sets picture, text and
 * mode, and only then attaches it. Hiding fades it out or removes it at once, and either way the
 * object stays for the next show. Since one view serves the whole application, its frame, alpha
 * and mode carry over between shows, so each show sets them again.
 */
#include "Common/QLoadingView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace zelmora {

using kit::ui::AutoresizingMask;
using kit::ui::Color;

namespace {

std::shared_ptr<QLoadingView>& sharedNotice()
{
    static std::shared_ptr<QLoadingView> notice;
    return notice;
}

std::shared_ptr<kit::ui::View> applicationWindow()
{
    auto delegate = kit::ui::Application::sharedApplication().delegate();
    return delegate ? delegate->window() : nullptr;
}

} // namespace

// Builds the subviews straight after construction, because the setters dereference them without a
// check. The starting frame is provisional: showInView replaces it with the host's bounds.
std::shared_ptr<QLoadingView> QLoadingView::shareInstance()
{
    auto& notice = sharedNotice();
    if (!notice) {
        notice = std::make_shared<QLoadingView>(Private {}, kit::ui::Rect { 200, 200, 200, 200 });
        notice->buildSubviews();
    }
    return notice;
}

void QLoadingView::resetSharedInstance()
{
    sharedNotice().reset();
}

QLoadingView::QLoadingView(Private, kit::ui::Rect frame)
    : View(frame)
{
}

void QLoadingView::buildSubviews()
{
    m_backgroundView = kit::ui::View::create(bounds());
    m_backgroundView->setBackgroundColor(Color::black().withAlphaComponent(0.2));
    m_backgroundView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(m_backgroundView);
    m_boardView = kit::ui::ImageView::create(kit::ui::Image::imageNamed("info_bkg.png"));
    addSubview(m_boardView);
    // The board's children are placed around its middle: a board 200 wide gives middle 100, so the
    // label covers x 30 to 170 and the picture 49 to 151.
    double middle = m_boardView->bounds().width() / 2;
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::WhiteLarge);
    m_activityView->setCenter({ middle, 60 });
    m_boardView->addSubview(m_activityView);
    m_labelInfo = kit::ui::Label::create({ middle - 70, 90, 140, 60 });
    m_labelInfo->setNumberOfLines(2);
    m_labelInfo->setTextAlignment(kit::ui::TextAlignment::Center);
    m_labelInfo->setTextColor(Color::whiteColor());
    m_labelInfo->setBackgroundColor(Color::clear());
    m_labelInfo->setFont(kit::ui::Font::systemFont(16));
    m_labelInfo->setShadowColor(Color::black());
    m_labelInfo->setShadowOffset({ 0, 1 });
    m_boardView->addSubview(m_labelInfo);
    m_imageView = kit::ui::ImageView::create({ middle - 51, 15, 102, 102 });
    m_imageView->setHidden(true);
    m_boardView->addSubview(m_imageView);
    centreBoard();
}

void QLoadingView::centreBoard()
{
    m_boardView->setCenter(bounds().center());
}

void QLoadingView::showInView(const std::shared_ptr<kit::ui::View>& host, std::shared_ptr<kit::ui::Image> image,
    const std::string& info, bool animated, bool modeled, bool autoHide)
{
    if (!host)
        return;
    auto notice = shareInstance();
    notice->removeFromSuperview();
    // Restores the full size first, since an earlier non-modal show has shrunk the bounds to the
    // board; setModelInView below shrinks them again if needed.
    notice->setFrame(host->bounds());
    notice->centreBoard();
    notice->setImage(std::move(image));
    notice->setInfo(info);
    notice->setModelInView(modeled);
    if (animated) {
        notice->setAlpha(0);
        View::animateWithDuration(kFadeDuration, 0, kit::ui::AnimationOptions::CurveLinear,
            [notice] { notice->setAlpha(1); }, nullptr);
    } else {
        // An earlier fade-out leaves alpha at 0, so an unanimated show has to put it back.
        notice->setAlpha(1);
    }
    // The delay starts now, not after the fade-in: 2 s of waiting and a 1 s fade-out take the
    // notice away about 3 s after the show.
    if (autoHide)
        notice->autoHide();
    host->addSubview(notice);
}

void QLoadingView::showImage(std::shared_ptr<kit::ui::Image> image, const std::string& info, bool autoHide)
{
    showInView(applicationWindow(), std::move(image), info, false, false, autoHide);
}

// Schedules no hide of its own, so the caller ends it with hideWithAnimated.
void QLoadingView::showDefaultLoadingView()
{
    showInView(applicationWindow(), nullptr, "Loading...", true, true, false);
}

void QLoadingView::hideWithAnimated(bool animated)
{
    auto notice = shareInstance();
    if (animated)
        notice->hideWithAnimate();
    else
        notice->removeFromSuperview();
}

void QLoadingView::setImage(std::shared_ptr<kit::ui::Image> image)
{
    // Read before the move, which leaves image empty.
    bool hasImage = image != nullptr;
    m_imageView->setImage(std::move(image));
    m_imageView->setHidden(!hasImage);
    if (hasImage) {
        m_activityView->stopAnimating();
    } else {
        m_activityView->setHidden(false);
        m_activityView->startAnimating();
    }
}

void QLoadingView::setInfo(const std::string& info)
{
    m_labelInfo->setText(info);
}

void QLoadingView::setModelInView(bool modal)
{
    m_backgroundView->setHidden(!modal);
    if (modal) {
        setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    } else {
        // Only the board stays, so touches around it reach the screen beneath.
        setBounds(m_boardView->bounds());
        setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
            | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin);
    }
    // The bounds may just have changed, and the board's centre is relative to them.
    centreBoard();
}

void QLoadingView::hideWithAnimate()
{
    // Also covers a timer that fires after the notice was already taken down.
    if (!superview())
        return;
    setAlpha(1);
    // Removal waits for the end of the fade; the weak pointers keep a pending animation from
    // prolonging the notice's life after resetSharedInstance.
    View::animateWithDuration(kFadeDuration, 0, kit::ui::AnimationOptions::CurveLinear,
        [weak = weakSelf<QLoadingView>()] {
            if (auto self = weak.lock())
                self->setAlpha(0);
        },
        [weak = weakSelf<QLoadingView>()](bool) {
            if (auto self = weak.lock())
                self->removeFromSuperview();
        });
}

void QLoadingView::autoHide()
{
    kit::RunLoop::main().postAfter(kAutoHideDelay, [weak = weakSelf<QLoadingView>()] {
        if (auto self = weak.lock())
            self->hideWithAnimate();
    });
}

} // namespace zelmora
