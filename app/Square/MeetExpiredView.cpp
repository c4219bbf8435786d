/*
 * Draws and runs the waiting countdown, working from an expiry date and not from a count of ticks,
 * so a late tick does not make it drift. initWithFrame gathers the date, the pictures and the
 * timer; initViews then lays out the view, shows the first value and starts the repeating timer.
 * Each tick goes through countDown, which compares the expiry with the clock and either shows the
 * rest through showDigits or hands control back to the container. The container is held weakly,
 * since it keeps this view itself.
 */
#include "Square/MeetExpiredView.h"

#include "Modal/TimerManager.h"
#include "Square/MeetViewController.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <cmath>

namespace zelmora {

namespace {

kit::ui::Color textColor()
{
    return kit::ui::Color::rgb255(118, 75, 49);
}

} // namespace

std::shared_ptr<MeetExpiredView> MeetExpiredView::initWithFrame(kit::ui::Rect frame,
    std::weak_ptr<MeetViewController> withContainer)
{
    auto view = std::make_shared<MeetExpiredView>(Private {}, frame);
    view->m_container = std::move(withContainer);
    if (auto container = view->m_container.lock())
        view->m_expireDate = container->noDataDate().value_or(kit::Date::now());
    // Pictures and timer must be ready before initViews, which draws the first digits and starts
    // the timer.
    for (int digit = 0; digit < 10; ++digit)
        view->m_digitImages[size_t(digit)] = kit::ui::Image::imageNamed(kit::format("more_meet_%d.png", digit));
    view->m_timeManager = TimerManager::create();
    view->initViews();
    return view;
}

MeetExpiredView::MeetExpiredView(Private, kit::ui::Rect frame)
    : kit::ui::View(frame)
{
}

MeetExpiredView::~MeetExpiredView()
{
    if (m_timeManager)
        m_timeManager->stopTimer();
}

void MeetExpiredView::initViews()
{
    const double scale = bounds().width() / 320;
    bool tablet = kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad;
    auto art = kit::ui::Image::imageNamed("more_meet_expirebg");
    m_groundView = kit::ui::ImageView::create(tablet ? art : art->stretchableImageWithLeftCapWidth(160, 417));
    m_groundView->setFrame(bounds());
    if (tablet)
        m_groundView->setContentMode(kit::ui::ContentMode::ScaleToFill);
    m_groundView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    addSubview(m_groundView);
    addLabel({ 28 * scale, 149 * scale, 261 * scale, 20 }, "more_meet_noChance", true, 18);
    addLabel({ 28 * scale, 174 * scale, 261 * scale, 15 }, "more_meet_nextChance", false, 12);
    // Left edges at scale 1: 61, 83, 140, 162, 219, 241. Even places are followed by the narrow
    // gap and odd ones by the wide gap, which makes three pairs.
    const double narrowGap = std::floor(4 * scale), wideGap = std::floor(39 * scale);
    double x = 61 * scale;
    for (size_t i = 0; i < kDigitCount; ++i) {
        m_digitViews[i] = kit::ui::ImageView::create(nullptr);
        m_digitViews[i]->setFrame({ x, 214 * scale, 18 * scale, 28 * scale });
        addSubview(m_digitViews[i]);
        x += 18 * scale + (i % 2 == 0 ? narrowGap : wideGap);
    }
    // The tens of hours stay 0, because the wait is held to two hours; showDigits writes from
    // index 1 on.
    m_digitViews[0]->setImage(m_digitImages[0]);
    countDown();
    m_timeManager->startTimerWithTimeInterval(1.0, sharedSelf<MeetExpiredView>(), &MeetExpiredView::countDown, true);
}

void MeetExpiredView::addLabel(kit::ui::Rect frame, const char* key, bool bold, double size)
{
    auto label = kit::ui::Label::create(frame);
    label->setText(kit::localized(key));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setFont(bold ? kit::ui::Font::boldSystemFont(size) : kit::ui::Font::systemFont(size));
    label->setTextColor(textColor());
    label->setBackgroundColor(kit::ui::Color::clear());
    addSubview(label);
}

void MeetExpiredView::countDown()
{
    auto now = kit::Date::now();
    double left = m_expireDate.timeIntervalSince(now);
    if (left >= MeetViewController::kNextChanceSeconds) {
        if (auto container = m_container.lock())
            container->reWriteExpireDate();
        m_expireDate = now.addingTimeInterval(MeetViewController::kNextChanceSeconds);
    } else if (left <= 0) {
        // dateExpried makes the container drop this view, so the timer stops first and nothing is
        // touched afterwards.
        m_timeManager->stopTimer();
        if (auto container = m_container.lock())
            container->dateExpried();
        return;
    }
    showDigits((long long)left);
}

void MeetExpiredView::showDigits(long long seconds)
{
    // 3725 seconds give 1, 0, 2, 0, 5, read as 01:02:05. countDown passes no negative value, so
    // each entry is a valid picture index from 0 to 9.
    const long long values[kDigitCount - 1] = { (seconds / 3600) % 10, (seconds % 3600) / 600,
        ((seconds % 3600) / 60) % 10, (seconds % 60) / 10, seconds % 10 };
    for (size_t i = 1; i < kDigitCount; ++i)
        m_digitViews[i]->setImage(m_digitImages[size_t(values[i - 1])]);
}

} // namespace zelmora
