/*
 * Builds one photo card and switches it between two states, photo shown and photo missing. The
 * parts are stacked from back to front as photo, button, spinner and foot band; the optional
 * progress box goes in just below the band. showProgress feeds the box while a download runs, and
 * setImage ends that phase by clearing the box before it shows the photo or the default picture.
 * That picture is read at the moment of the call, so it has to be set beforehand.
 */
#include "Fate/MatchView.h"

#include "Common/ZMProgressView.h"
#include "Fate/MatchFootView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr auto kFill = AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight;
constexpr auto kFloating = AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin
    | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin;

} // namespace

std::shared_ptr<MatchView> MatchView::create(Rect frame)
{
    // The Private tag keeps outside code from calling the public constructor that make_shared
    // needs, so a card can't exist without passing through buildSubviews.
    auto card = std::make_shared<MatchView>(Private {}, frame);
    card->buildSubviews();
    return card;
}

MatchView::MatchView(Private, Rect frame)
    : View(frame)
    , m_imageView(ImageView::create(bounds()))
    , m_bgBtn(Button::buttonWithType(ButtonType::Custom))
    , m_activeView(ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge))
    , m_footView(
          MatchFootView::create({ 0, frame.height() - MatchFootView::kHeight, frame.width(), MatchFootView::kHeight }))
{
}

void MatchView::buildSubviews()
{
    m_imageView->setAutoresizingMask(kFill);
    addSubview(m_imageView);
    m_bgBtn->setFrame(bounds());
    m_bgBtn->setAutoresizingMask(kFill);
    addSubview(m_bgBtn);
    m_activeView->setCenter(m_imageView->center());
    m_activeView->setHidesWhenStopped(true);
    m_activeView->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin);
    m_activeView->startAnimating();
    addSubview(m_activeView);
    m_footView->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleWidth);
    addSubview(m_footView);
}

void MatchView::setUseProgress(bool useProgress)
{
    m_useProgress = useProgress;
    // The box is built once; a repeated call with true keeps the one in place.
    if (!useProgress || m_zmProgressView)
        return;
    // The spinner only leaves the view tree. m_activeView still holds it, so setImage can go on
    // starting and stopping it without a check.
    m_activeView->removeFromSuperview();
    const Rect card = bounds();
    m_zmProgressView = ZMProgressView::create(
        { (card.width() - kProgressSide) / 2, (card.height() - kProgressSide) / 2, kProgressSide, kProgressSide });
    m_zmProgressView->setAutoresizingMask(kFloating);
    m_zmProgressView->descLable()->setText(kit::localized("connect_loading"));
    m_zmProgressView->prgressLable()->setText(kit::format("%d%@", 0, "%"));
    insertSubviewBelow(m_zmProgressView, m_footView);
}

void MatchView::showProgress(float rate)
{
    if (!m_zmProgressView)
        return;
    m_progressShown = true;
    m_zmProgressView->setHidden(false);
    m_zmProgressView->setProgressRate(rate);
    // The cast cuts the fraction off: a rate of 0.756 reads 75%, and 100% appears only when the
    // rate reaches 1.
    m_zmProgressView->setZmPrgressStr(kit::format("%d%@", int(rate * 100), "%"));
}

// The box's setters wait for the main run loop, which is not running yet when the deck is first
// laid out at launch; a box that showed no progress needs no reset.
void MatchView::resetProgress()
{
    if (!m_zmProgressView)
        return;
    m_zmProgressView->setHidden(true);
    if (!m_progressShown)
        return;
    m_progressShown = false;
    m_zmProgressView->setProgressRate(0);
    m_zmProgressView->setZmPrgressStr(kit::format("%d%@", 0, "%"));
}

void MatchView::setImage(std::shared_ptr<Image> image)
{
    resetProgress();
    // Taken before the move below, which empties the pointer.
    m_showsPhoto = image != nullptr;
    if (image) {
        m_imageView->setImage(std::move(image));
        m_activeView->stopAnimating();
        return;
    }
    m_imageView->setImage(m_defaultImage);
    m_activeView->startAnimating();
    // resetProgress has just hidden the box, so a missing photo must bring it back, now at 0%.
    if (m_zmProgressView)
        m_zmProgressView->setHidden(false);
}

void MatchView::setUserInfo(std::shared_ptr<UserInfo> user)
{
    m_footView->setCurUser(std::move(user));
}

} // namespace zelmora
