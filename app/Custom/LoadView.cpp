/*
 * Builds the label, arrow and bird, and turns the owner's scroll events into one state that all
 * three show. The scroll handler picks a state, the end of a drag starts the load, and the owner's
 * report of the end brings back the normal look. Two values are kept apart: m_isLoading says that
 * a load is running, m_currentState what is on screen, and the second catches up with the first at
 * the next scroll event.
 */
#include "Custom/LoadView.h"

#include "Custom/GifImageView.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/BasicAnimation.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"

#include <numbers>

namespace zelmora {

using kit::ui::AffineTransform;
using kit::ui::Rect;
using kit::ui::ScrollView;

namespace {

constexpr double kArrowTurnDuration = 0.2;

std::filesystem::path birdFile()
{
    return kit::Bundle::main().resourcesDirectory() / "images" / "more_uploadAvatars_bird.gif";
}

} // namespace

// Done in two steps, because adding subviews needs an object that a shared pointer already owns,
// which a constructor does not have yet.
std::shared_ptr<LoadView> LoadView::create(Rect frame)
{
    auto view = std::make_shared<LoadView>(Private {}, frame);
    view->buildLayout();
    return view;
}

LoadView::LoadView(Private, Rect frame)
    : View(frame)
{
}

void LoadView::buildLayout()
{
    m_labelTitle = kit::ui::Label::create({ 0, 50, 77, 20 });
    m_labelTitle->setFont(kit::ui::Font::fontWithName("Arial", 11));
    m_labelTitle->setTextColor(kit::ui::Color::rgb255(71, 61, 51));
    m_labelTitle->setTextAlignment(kit::ui::TextAlignment::Center);
    m_labelTitle->setBackgroundColor(kit::ui::Color::clear());
    addSubview(m_labelTitle);

    m_arrowImage = kit::ui::Layer::create();
    m_arrowImage->setFrame({ 90, (frame().height() - 40) / 2, 30, 40 });
    m_arrowImage->setContents(kit::ui::Image::imageNamed("Arrow.png"));
    m_arrowImage->setContentsScale(kit::ui::Screen::mainScreen().scale());
    layer().addSublayer(m_arrowImage);

    m_activityView = GifImageView::initWithFrame({ 18, 6, 35, 53 }, birdFile());
    m_activityView->setAnimated(false); // Still until a load starts.
    addSubview(m_activityView);

    // Comes last, as it touches the label, the bird and the arrow. m_currentState starts as
    // pulled, so this first call also runs turnArrow(0).
    setCurrentState(kStateNormal);
}

void LoadView::turnArrow(double radians)
{
    auto turn = kit::ui::BasicAnimation::animationWithKeyPath("transform");
    turn->setDuration(kArrowTurnDuration);
    // Read before the layer takes its new transform below; afterwards start and end would be the
    // same rotation.
    turn->setFromValue(m_arrowImage->affineTransform());
    turn->setToValue(AffineTransform::makeRotation(radians));
    m_arrowImage->addAnimation(turn, "turn");
    m_arrowImage->setAffineTransform(AffineTransform::makeRotation(radians));
}

void LoadView::setCurrentState(int state)
{
    switch (state) {
    case kStateLoading:
        m_currentState = state;
        m_labelTitle->setText(kit::localized("connect_loading"));
        m_activityView->startGifAnimation();
        m_arrowImage->setHidden(true);
        break;
    case kStatePulled:
        m_currentState = state;
        m_labelTitle->setText(kit::localized("Release to refresh..."));
        turnArrow(std::numbers::pi);
        break;
    case kStateNormal:
        // Only a pulled arrow swings back; after a load it is still hidden here, and the plain
        // reset below is enough.
        if (m_currentState == kStatePulled)
            turnArrow(0);
        m_currentState = state;
        m_labelTitle->setText(kit::localized("Pull right to refresh…"));
        m_activityView->stopGifAnimation();
        m_arrowImage->setHidden(false);
        m_arrowImage->setAffineTransform(AffineTransform::identity());
        break;
    }
}

void LoadView::RefreshScrollViewDidScroll(ScrollView& scrollView)
{
    if (!m_isCanUse || scrollView.contentOffset().y > 0 || m_currentState == kStateLoading)
        return;
    // With a width of 77, a dragged offset of -80 is pulled, while -77 and -60 are normal. While
    // m_isLoading is set, the offset no longer matters and the state becomes loading.
    if (!m_isLoading && scrollView.contentOffset().x < -bounds().width() && scrollView.isDragging())
        setCurrentState(kStatePulled);
    else
        setCurrentState(m_isLoading ? kStateLoading : kStateNormal);
}

void LoadView::RefreshScrollViewDidEndDragging(ScrollView& scrollView)
{
    double width = bounds().width();
    if (!m_isCanUse || m_currentState == kStateLoading || !(scrollView.contentOffset().x < -width) || m_isLoading)
        return;
    scrollView.setDecelerationRate(0);
    View::animateWithDuration(0.2, 0, kit::ui::AnimationOptions::BeginFromCurrentState,
        [&scrollView, width] { scrollView.setContentInset({ 0, width, 0, 0 }); }, {});
    auto keepAlive = sharedSelf<LoadView>(); // The delegate may drop the view.
    // Set before the delegate is called: one that finishes at once clears it again, and setting it
    // afterwards would leave the view waiting for an end already reported.
    m_isLoading = true;
    if (auto delegate = m_delegate.lock())
        delegate->BeginLoadingData(*this);
}

// The scroll handler returns early in the loading state, so it takes this call to make pulls count
// again.
void LoadView::RefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView)
{
    m_isLoading = false;
    View::animateWithDuration(0.5, [&scrollView] { scrollView.setContentInset({}); });
    setCurrentState(kStateNormal);
}

} // namespace zelmora
