/*
 * Runs a looping banner in which the page control's current page records the slide that is up:
 * timer turns and drags write it, and a tap reads it. The constructor takes the slide count from
 * the slide table before buildViews starts the timer and lays out the views. During a drag the
 * dots follow the content offset, while a timer turn sets them ahead of its animation;
 * m_isDragging tells the two apart. Both write m_preTimerDate, which holds back the next turn.
 */
#include "Square/CircleScrollView.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Timer.h"
#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <cmath>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Rect;

namespace {

struct SlideLabel {
    const char* key;
    double rightInset; // The label ends at the banner's right edge.
    double y;
    double height;
    double fontSize;
    Color colour;
};

struct Slide {
    const char* image;
    SlideLabel title;
    SlideLabel detail;
};

const Slide kSlides[] = {
    { "square_face_icon", { "square_face_title", 115, 49, 18, 15, Color::rgb255(199, 23, 66) },
        { "square_face_desc", 160, 70, 15, 12, Color::rgb255(68, 68, 68) } },
    { "square_broadcast_icon", { "broadcast_near", 115, 45, 18, 15, Color::rgb255(176, 71, 36) },
        { "broadcast_desc", 150, 70, 16, 13, Color::rgb255(68, 68, 68) } },
};

std::shared_ptr<kit::ui::Label> slideLabel(const SlideLabel& look, double width)
{
    // The inset is both the distance from the right edge and the label's width: in a banner 320
    // wide, 115 puts the label at x 205 with width 115.
    auto label = kit::ui::Label::create({ width - look.rightInset, look.y, look.rightInset, look.height });
    label->setBackgroundColor(Color::clear());
    label->setFont(kit::ui::Font::systemFont(look.fontSize));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setTextColor(look.colour);
    label->setText(kit::localized(look.key));
    return label;
}

} // namespace

std::shared_ptr<CircleScrollView> CircleScrollView::create(Rect frame)
{
    auto banner = std::make_shared<CircleScrollView>(Private {}, frame);
    banner->buildViews(); // Subviews and the timer link back to the banner, which needs its owner.
    return banner;
}

CircleScrollView::CircleScrollView(Private, Rect frame)
    : View(frame)
    , m_scrollWidth(frame.width())
    , m_scrollHeight(frame.height())
{
    // Only the number of these names matters, through slideCount(), and buildViews needs it; the
    // pictures are loaded from kSlides.
    for (const auto& slide : kSlides)
        m_slideImages.emplace_back(slide.image);
}

CircleScrollView::~CircleScrollView()
{
    if (m_scrollTimer)
        m_scrollTimer->stop();
}

void CircleScrollView::buildViews()
{
    m_scrollTimer = kit::Timer::createRepeating(kTurnSeconds, kit::bindWeak(this, &CircleScrollView::runTimePage));
    m_scrollTimer->start();
    m_preTimerDate = kit::Date::now();

    const double w = m_scrollWidth;
    const double h = m_scrollHeight;
    const int n = slideCount();
    m_scrollView = kit::ui::ScrollView::create({ 0, 0, w, h });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(weakSelf<CircleScrollView>());
    m_scrollView->setUserInteractionEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    addSubview(m_scrollView);
    // With two slides, content pages 0 to 3 show slides 1, 0, 1, 0, so the content is four widths
    // wide and starts at offset w.
    for (int k = 0; k < n; ++k)
        addSlide(k + 1, size_t(k));
    addSlide(0, size_t(n - 1));
    addSlide(n + 1, 0);
    m_scrollView->setContentSize({ w * (n + 2), h });
    m_scrollView->setContentOffset({ w, 0 }, false);

    m_pageControl = kit::ui::PageControl::create({ (w - n * kPageDotWidth) / 2, h - 20, n * kPageDotWidth, 18 });
    m_pageControl->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleTopMargin);
    m_pageControl->setNumberOfPages(n);
    m_pageControl->setCurrentPage(0);
    m_pageControl->addTarget(kit::ui::ControlEvent::ValueChanged, [weak = weakSelf<CircleScrollView>()] {
        if (auto self = weak.lock())
            self->turnPage();
    });
    addSubview(m_pageControl);

    auto tap = kit::ui::TapGestureRecognizer::create();
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    tap->addTarget(kit::bindWeak(this, &CircleScrollView::tap));
    addGestureRecognizer(tap);
}

void CircleScrollView::addSlide(int contentPage, size_t slide)
{
    const double w = m_scrollWidth;
    const Slide& shown = kSlides[slide];
    auto image = kit::ui::ImageView::create(kit::ui::Image::imageNamed(shown.image));
    image->setFrame({ w * contentPage, 0, w, m_scrollHeight });
    image->addSubview(slideLabel(shown.title, w));
    image->addSubview(slideLabel(shown.detail, w));
    m_scrollView->addSubview(image);
    m_slideViews.emplace_back(image, slide);
}

void CircleScrollView::showSlides(bool shown)
{
    for (const auto& [view, slide] : m_slideViews)
        view->setImage(shown ? kit::ui::Image::imageNamed(kSlides[slide].image) : nullptr);
}

void CircleScrollView::runTimePage()
{
    m_curTimerDate = kit::Date::now();
    // An early tick is skipped, not postponed: if a drag ends 1 second after a tick, the tick 2
    // seconds later does nothing and the page turns 5 seconds after the drag.
    if (m_curTimerDate.timeIntervalSince(m_preTimerDate) < kTurnSeconds)
        return;
    m_preTimerDate = m_curTimerDate;
    const double w = m_scrollWidth;
    const int page = m_pageControl->currentPage();
    // Page 0 means either the first slide or, after a turn from the last one, its copy on content
    // page n + 1; the jump gives both the same start. Slide p sits on content page p + 1, so the
    // next is p + 2: with two slides, page 1 scrolls to the copy on content page 3 and the dots go
    // to 0.
    if (page == 0)
        m_scrollView->setContentOffset({ w, 0 }, false);
    m_scrollView->scrollRectToVisible({ w * (page + 2), 0, w, m_scrollHeight }, true);
    m_pageControl->setCurrentPage(page + 1 < slideCount() ? page + 1 : 0);
}

void CircleScrollView::turnPage()
{
    turnPage(m_pageControl->currentPage());
}

void CircleScrollView::turnPage(int page)
{
    m_scrollView->scrollRectToVisible({ m_scrollWidth * (page + 1), 0, m_scrollWidth, m_scrollHeight }, true);
}

void CircleScrollView::tap()
{
    if (auto delegate = m_circleScrollDelegate.lock())
        delegate->circleScrollViewSelectedAtIndex(m_pageControl->currentPage());
}

int CircleScrollView::pageAtOffset(const kit::ui::ScrollView& scrollView) const
{
    const double w = bounds().width();
    if (w <= 0)
        return 0;
    // With two slides the shift is w / 4, so going forward the page changes once a quarter of the
    // next slide shows: offset w gives floor(0.75) = 0, 1.25w gives 1, and 0 gives -1, the leading
    // copy.
    return int(std::floor((scrollView.contentOffset().x - w / (slideCount() + 2)) / w));
}

void CircleScrollView::scrollViewWillBeginDragging(kit::ui::ScrollView&)
{
    m_isDragging = true;
}

void CircleScrollView::scrollViewDidScroll(kit::ui::ScrollView& scrollView)
{
    // A timer turn has already set the dots, so the offsets its animation passes through must not
    // move them back.
    if (m_isDragging)
        m_pageControl->setCurrentPage(pageAtOffset(scrollView));
}

void CircleScrollView::scrollViewDidEndDragging(kit::ui::ScrollView&, bool)
{
    // The wait restarts here, but m_isDragging stays set so that the dots keep following while the
    // content slows down.
    m_preTimerDate = kit::Date::now();
}

void CircleScrollView::scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView)
{
    const int n = slideCount();
    const int contentPage = pageAtOffset(scrollView) + 1;
    if (contentPage == 0) {
        scrollView.setContentOffset({ m_scrollWidth * n, 0 }, false);
        // Landed on the copy of the last slide: the dots (and so a tap) follow the real slide.
        m_pageControl->setCurrentPage(n - 1);
    } else if (contentPage == n + 1) {
        scrollView.setContentOffset({ m_scrollWidth, 0 }, false);
        m_pageControl->setCurrentPage(0);
    }
    m_isDragging = false;
}

} // namespace zelmora
