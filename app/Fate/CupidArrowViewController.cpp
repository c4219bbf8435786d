/*
 * Runs the arrow page: a tap plays the flight and sends one request, and the reply leads to a
 * success heart with a countdown, a failure heart, or a purchase offer that sends again once paid.
 * m_couldSendArrow gates sending, and the date of the next use is written through CupidDate, so
 * readCupidDate() can resume the wait when the page is opened again. Pictures come in through
 * showPage(), which needs the laid-out views and holds their pictures back while the rules cover
 * them.
 */
#include "Fate/CupidArrowViewController.h"

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Custom/GifImageView.h"
#include "Fate/CupidDate.h"
#include "Fate/FateRequests.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextView.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr int kSuccess = 1;
constexpr int kNotEnoughStamps = 1102;
constexpr const char* kDefaultFailure = "square_cupid_square_failHint";
constexpr double kSuccessAnimation = 2.0;
constexpr double kCountdownAfterSuccess = 3.0;
constexpr double kFailureAnimation = 3.0;
// Counted from the end of the failure animation, so a failure heart is gone about 4.0 seconds
// after it appeared.
constexpr double kFailureLinger = 1.0;

constexpr const char* kCupidBackdropName = "square_cupidBg.jpg";
constexpr const char* kCupidFlightName = "square_cupid_sendArrow.gif";
// Blue, yellow and red, as the page's hearts.
constexpr std::array<const char*, 3> kCupidHeartNames { "square_cupid_blueHeart.gif", "square_cupid_yellowHeart.gif",
    "square_cupid_redHeart.gif" };

std::filesystem::path gifPath(const char* name)
{
    return kit::Bundle::main().resourcesDirectory() / "images" / name;
}

// A picture stretched from its middle on phones, scaled to fill on tablets.
std::shared_ptr<Image> backdropPicture(const char* name)
{
    auto picture = Image::imageNamed(name);
    if (kit::ui::isPad() || !picture)
        return picture;
    return picture->stretchableImageWithLeftCapWidth(160, 1);
}

// A full-screen view for such a picture; none: the picture comes later.
std::shared_ptr<ImageView> backdrop(const char* name, Rect frame)
{
    auto view = ImageView::create(frame);
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    if (kit::ui::isPad())
        view->setContentMode(ContentMode::ScaleAspectFill);
    if (name)
        view->setImage(backdropPicture(name));
    return view;
}

} // namespace

// The Private argument leads construction through here, so that the screen is held by a
// shared_ptr, which weakSelf() and sharedSelf() depend on.
std::shared_ptr<CupidArrowViewController> CupidArrowViewController::create()
{
    return std::make_shared<CupidArrowViewController>(Private {});
}

CupidArrowViewController::CupidArrowViewController(Private)
    : m_timeManager(TimerManager::create())
    , m_currentUserInfo(ShareData::sharedInstance().curUserInfo())
{
    setAdTag(kAdTag);
    setTitle(kit::localized("square_qlove_title"));
}

CupidArrowViewController::~CupidArrowViewController()
{
    m_timeManager->stopTimer();
    actionQueue()->stopAllActions();
}

// An empty result is no unknown error but the signal for handleReply() to offer a purchase: 1102
// gives none, while 1104 gives the default text.
std::optional<std::string> CupidArrowViewController::failureTextForError(int error)
{
    switch (error) {
    case 1100:
        return kit::localized("more_cupid_notLogin");
    case 1101:
        return kit::localized("more_cupid_repeat");
    case kNotEnoughStamps:
        return std::nullopt;
    case 1103:
        return kit::localized("more_cupid_systemWrong");
    case 1105:
        return kit::localized("more_cupid_sucessUser");
    case 1106:
        return kit::localized("more_cupid_wrongUser");
    case 1107:
        return kit::localized("more_cupid_blankUser");
    case 1108:
        return kit::localized("more_cupid_freque");
    default:
        return kit::localized(kDefaultFailure); // 1104 and anything unknown.
    }
}

std::string CupidArrowViewController::countdownText(double seconds)
{
    // Whole seconds are split into hours and minutes and the rest is dropped: 3725 gives 1 and 2,
    // and anything under a minute gives 0 and 0. The localized text must take two integers in that
    // order.
    const auto whole = static_cast<long long>(std::floor(seconds));
    return kit::format(kit::localized("square_cupid_countdown").c_str(), int(whole / 3600), int(whole % 3600 / 60));
}

void CupidArrowViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setEdgesForExtendedLayout(RectEdge::None);
    // The starting assumption; readCupidDate() below withdraws it when a stored date still lies
    // ahead.
    m_couldSendArrow = true;
    layoutBackground();
    layoutHearts();
    layoutCupid();
    layoutSendButton();
    navigationItem()->setRightBarButtonItem(BarButtonItem::create(kit::localized("square_cupid_rule"),
        BarButtonItemStyle::Plain, [weak = weakSelf<CupidArrowViewController>()](BarButtonItem&) {
            if (auto self = weak.lock())
                self->showHintRulesView();
        }));
    layoutMaleHint();
    readCupidDate();
    // On a first visit readCupidDate() has just opened the rules, so the page stays without
    // pictures until dismissHintRulesView() shows it.
    showPage(!m_hintRulesView);
}

// Everything of the page lies under the tip box, which shows the request layer's failures.
void CupidArrowViewController::placeUnderTip(std::shared_ptr<View> shown)
{
    auto tip = tipViewCtr() ? tipViewCtr()->view() : nullptr;
    // Inserting below works only between views of the same parent, hence the superview check. Each
    // view placed this way lands directly under the tip and so above those placed before it.
    if (tip && tip->superview() == view())
        view()->insertSubviewBelow(std::move(shown), tip);
    else
        view()->addSubview(std::move(shown));
}

// The backdrop's picture comes with showPage(), once nothing covers the page.
void CupidArrowViewController::layoutBackground()
{
    m_backdropView = backdrop(nullptr, view()->bounds());
    placeUnderTip(m_backdropView);
}

void CupidArrowViewController::showPage(bool shown)
{
    if (!m_backdropView)
        return;
    m_backdropView->setImage(shown ? backdropPicture(kCupidBackdropName) : nullptr);
    // exchange() returns the old value and sets the flag, so only the first real showing loads the
    // GIFs below. A call with shown false stops before the flag is touched, and later showings
    // just restore the backdrop.
    if (!shown || std::exchange(m_pageSeen, true))
        return;
    for (size_t index = 0; index < m_hearts.size(); ++index)
        m_hearts[index]->animatedGIFWithPath(gifPath(kCupidHeartNames[index]));
    m_cupidImageView->stillGIFWithPath(gifPath(kCupidFlightName));
}

void CupidArrowViewController::layoutHearts()
{
    // The layout is drawn for a width of 320 and scaled by the actual width in both directions: at
    // 640, t is 2 and a heart 120 by 76 becomes 240 by 152.
    const double t = view()->bounds().width() / 320;
    const std::array<Rect, 3> hearts { {
        { 12 * t, 120 * t, 120 * t, 76 * t },
        { 45 * t, 24 * t, 195 * t, 112 * t },
        { 125 * t, 140 * t, 200 * t, 124 * t },
    } };
    // The position in the list pairs each rectangle with the name at the same index in
    // kCupidHeartNames, so both must keep the same order.
    for (size_t index = 0; index < hearts.size(); ++index) {
        m_hearts[index] = std::make_shared<GifImageView>(hearts[index]); // Its frames come with showPage().
        m_hearts[index]->setAnimated(true);
        placeUnderTip(m_hearts[index]);
    }
}

void CupidArrowViewController::layoutCupid()
{
    const double t = view()->bounds().width() / 320;
    // The arrow's flight is played only once a member sends one: until then a still picture, which
    // comes with showPage().
    m_cupidImageView = std::make_shared<GifImageView>(Rect { 0, 116 * t, 320 * t, 303 * t });
    m_cupidImageView->setUserInteractionEnabled(true);
    auto target = Button::buttonWithType(ButtonType::Custom);
    // A clear button covers only part of the large picture, so taps elsewhere on it do not send an
    // arrow.
    target->setFrame({ 12 * t, 165 * t, 110 * t, 128 * t });
    target->setBackgroundColor(Color::clear());
    target->setAccessibilityLabel(kit::localized("square_qlove_title"));
    target->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<CupidArrowViewController>()] {
        if (auto self = weak.lock())
            self->sendCupidArrow();
    });
    m_cupidImageView->addSubview(target);
    placeUnderTip(m_cupidImageView);
}

void CupidArrowViewController::layoutSendButton()
{
    const double t = view()->bounds().width() / 320;
    auto sendArrowBtn = Button::buttonWithType(ButtonType::Custom);
    sendArrowBtn->setFrame({ 140 * t, 310 * t, 136 * t, 67 * t });
    sendArrowBtn->setBackgroundImage(Image::imageNamed("square_cupid_hint"));
    sendArrowBtn->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<CupidArrowViewController>()] {
        if (auto self = weak.lock())
            self->sendCupidArrow();
    });
    m_descTextView = TextView::create({ 4, -8, sendArrowBtn->bounds().width(), sendArrowBtn->bounds().height() });
    m_descTextView->setBackgroundColor(Color::clear());
    m_descTextView->setEditable(false);
    // The text lies on top of the button and would take its taps; without interaction they go
    // through to the button.
    m_descTextView->setUserInteractionEnabled(false);
    m_descTextView->setTextAlignment(TextAlignment::Center);
    m_descTextView->setFont(Font::systemFont(13 * t));
    m_descTextView->setText(kit::localized("square_cupid_senddesc"));
    sendArrowBtn->addSubview(m_descTextView);
    placeUnderTip(sendArrowBtn);
}

void CupidArrowViewController::layoutMaleHint()
{
    // Only a known user whose sex is "m" gets the line at the bottom.
    if (!m_currentUserInfo || m_currentUserInfo->sex != "m")
        return;
    const Rect bounds = view()->bounds();
    auto hintLable = Label::create({ 0, bounds.height() - 15, bounds.width(), 15 });
    hintLable->setBackgroundColor(Color::clear());
    hintLable->setTextColor(Color::rgb(0.5, 0.5, 0.5));
    hintLable->setFont(Font::systemFont(13));
    hintLable->setTextAlignment(TextAlignment::Center);
    hintLable->setText(kit::localized("square_cupid_maleSendHint"));
    hintLable->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin);
    placeUnderTip(hintLable);
}

void CupidArrowViewController::readCupidDate()
{
    const auto record = CupidDate::read();
    if (!record.usedCupidArrow) {
        showHintRulesView();
        // Recorded as soon as the rules open, so they open by themselves just once; if the write
        // fails, the next visit shows them again.
        if (!CupidDate { true, std::nullopt }.write())
            kit::log::warning("cupid: the first visit was not recorded");
    }
    const auto now = kit::Date::now();
    // No date or a past one means there is nothing to wait for, and m_couldSendArrow keeps the
    // value true from viewDidLoad().
    if (!record.date || *record.date <= now)
        return;
    m_nextSendCupidDate = *record.date;
    if (m_nextSendCupidDate.timeIntervalSince(now) > kNextUseSeconds)
        writeExpireDate(); // The device clock was set back: never more than a day to wait.
    // Must be false before the next call, which starts the timer only while sending is barred.
    m_couldSendArrow = false;
    beginWaittingSendCupidArrow();
}

void CupidArrowViewController::showHintRulesView()
{
    // The rules button can be tapped again, but one view at a time is enough.
    if (m_hintRulesView)
        return;
    // The rules cover the whole page: its own backdrop goes before theirs is decoded.
    showPage(false);
    const Rect bounds = view()->bounds();
    m_hintRulesView = backdrop("square_cupid_hintRules.jpg", bounds);
    m_hintRulesView->setUserInteractionEnabled(true);
    auto tap = TapGestureRecognizer::create([weak = weakSelf<CupidArrowViewController>()](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->dismissHintRulesView();
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    m_hintRulesView->addGestureRecognizer(tap);
    m_hintTextView = TextView::create({ 10, bounds.height() - 100, bounds.width() - 10, 100 });
    m_hintTextView->setTextColor(Color::rgb(0.5, 0.5, 0.5));
    m_hintTextView->setBackgroundColor(Color::clear());
    m_hintTextView->setEditable(false);
    m_hintTextView->setUserInteractionEnabled(false);
    m_hintTextView->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin);
    m_hintTextView->setText(kit::localized(kRulesTextKey));
    m_hintRulesView->addSubview(m_hintTextView);
    // Added on top of everything, the tip box included, unlike the views that go through
    // placeUnderTip().
    view()->addSubview(m_hintRulesView);
}

void CupidArrowViewController::dismissHintRulesView()
{
    if (m_hintRulesView)
        m_hintRulesView->removeFromSuperview();
    // Clearing the pointer is what lets showHintRulesView() open the rules again.
    m_hintRulesView.reset();
    m_hintTextView.reset();
    showPage(true);
}

void CupidArrowViewController::sendCupidArrow()
{
    // The running flight doubles as the sign of a request under way: a second tap is ignored until
    // stopCupid() ends it, which showHeart() and the purchase branch both do.
    if (m_cupidImageView->animated() || !m_couldSendArrow)
        return;
    m_cupidImageView->startGifAnimation();
    // Holds the earliest moment at which a reply may be handled, not the moment of sending;
    // sendCupidArrowReturn() waits for it.
    m_sendCupidDate = kit::Date::now().addingTimeInterval(kMinimumReplyDelay);
    cancelAllActions();
    const auto deviceInfo = ZelmoraEncrypt::currentMachine() + "_" + Device::currentDevice().systemVersion();
    auto request = FateRequests::cupidArrow(FateRequester::current(), deviceInfo);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void CupidArrowViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    if (catalog == FateRequests::CATALOG_CUPID_ARROW)
        sendCupidArrowReturn(value);
}

void CupidArrowViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err); // The request layer's text.
    // A failed request goes to the heart at once, without the minimum delay that a reply observes.
    if (catalog == FateRequests::CATALOG_CUPID_ARROW)
        showSendArrowsFailView(kit::localized(kDefaultFailure));
}

void CupidArrowViewController::sendCupidArrowReturn(const kit::Value& value)
{
    m_sendReturnDate = kit::Date::now();
    // Positive when the reply came too soon: a reply 1.5 seconds before m_sendCupidDate is held
    // for 1.5 seconds, so the flight can be seen.
    const double early = m_sendCupidDate.timeIntervalSince(m_sendReturnDate);
    if (early <= 0)
        return handleReply(value);
    // The value is captured by copy, because the reference belongs to a call that has ended by
    // then.
    kit::RunLoop::main().postAfter(early, [weak = weakSelf<CupidArrowViewController>(), value] {
        if (auto self = weak.lock())
            self->handleReply(value);
    });
}

void CupidArrowViewController::handleReply(const kit::Value& value)
{
    const auto reply = CupidReply::read(value);
    // The retcode decides success on its own; the error number matters only after that.
    if (reply.retcode == kSuccess)
        return showSucessView();
    if (auto text = failureTextForError(reply.error))
        return showSendArrowsFailView(*text);
    // Needed before the offer: sendCupidArrow() returns early while the flight runs, so the resend
    // in purchaseSuccessed() would do nothing.
    stopCupid(); // The member may buy and send again, or tap again.
    popupProductsToBuyFor("qbt", 0);
}

void CupidArrowViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    ATViewController::purchaseSuccessed(engine, product);
    sendCupidArrow();
}

void CupidArrowViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    ATViewController::purchaseFailed(engine, product, error);
    stopCupid();
}

// Starts a full wait from now, in memory and in the stored record. A failed write is only logged:
// this page still waits by m_nextSendCupidDate, but the new date is not kept for the next visit.
void CupidArrowViewController::writeExpireDate()
{
    m_couldSendArrow = false;
    m_nextSendCupidDate = kit::Date::now().addingTimeInterval(kNextUseSeconds);
    if (!CupidDate { true, m_nextSendCupidDate }.write())
        kit::log::warning("cupid: the next use was not recorded");
}

void CupidArrowViewController::beginWaittingSendCupidArrow()
{
    removeHeart();
    // Called once directly, so that the text is right before the first interval has passed. It may
    // also find the wait over and set m_couldSendArrow, and then no timer is started.
    countdownTick();
    if (!m_couldSendArrow)
        m_timeManager->startTimerWithTimeInterval(kCountdownInterval, sharedSelf<CupidArrowViewController>(),
            &CupidArrowViewController::countdownTick, true);
}

void CupidArrowViewController::countdownTick()
{
    double left = m_nextSendCupidDate.timeIntervalSince(kit::Date::now());
    // Catches a clock set back while the page is open: the wait starts afresh, and the remaining
    // time is read again from the new date.
    if (left >= kNextUseSeconds) {
        writeExpireDate();
        left = m_nextSendCupidDate.timeIntervalSince(kit::Date::now());
    }
    // The end of the wait stops the repeating timer, opens sending and puts the invitation back on
    // the button.
    if (left <= 0) {
        m_timeManager->stopTimer();
        m_couldSendArrow = true;
        m_descTextView->setText(kit::localized("square_cupid_senddesc"));
        return;
    }
    m_descTextView->setText(countdownText(left));
}

void CupidArrowViewController::stopCupid()
{
    m_cupidImageView->stopGifAnimation();
}

void CupidArrowViewController::showHeart(const std::string& text, double maskAlpha)
{
    // Clears an earlier heart first, so at most one heart and one mask are on the page.
    removeHeart();
    const Rect bounds = view()->bounds();
    m_maskGrayView = View::create(bounds);
    m_maskGrayView->setBackgroundColor(Color::rgb(0, 0, 0));
    m_maskGrayView->setAlpha(maskAlpha);
    placeUnderTip(m_maskGrayView);
    // Starts with no size at the top middle; animateHeart() gives it its place and its 240 by 183.
    m_sucessHeartView = ImageView::create({ bounds.width() / 2, 0, 0, 0 });
    m_sucessHeartView->setImage(Image::imageNamed("square_cupid_BigHeart"));
    m_heartTextView = TextView::create(m_sucessHeartView->bounds());
    m_heartTextView->setClipsToBounds(true);
    m_heartTextView->setBackgroundColor(Color::clear());
    m_heartTextView->setEditable(false);
    m_heartTextView->setFont(Font::boldSystemFont(13));
    m_heartTextView->setTextColor(Color::whiteColor());
    m_heartTextView->setTextAlignment(TextAlignment::Center);
    m_heartTextView->setText(text);
    m_sucessHeartView->addSubview(m_heartTextView);
    placeUnderTip(m_sucessHeartView);
    // Both outcomes pass through here, so the flight ends with either and sendCupidArrow() is no
    // longer held up by it.
    stopCupid();
}

// The heart grows to the middle while the page takes no touches.
void CupidArrowViewController::animateHeart(double duration, std::function<void()> completion)
{
    const Rect bounds = view()->bounds();
    view()->setUserInteractionEnabled(false);
    // The block holds its own pointers, so the views it changes exist even if removeHeart() resets
    // the members. On a page of 320 by 416 the heart ends at 40, 133.
    View::animateWithDuration(
        duration,
        [mask = m_maskGrayView, heart = m_sucessHeartView, text = m_heartTextView, bounds] {
            // Both outcomes end at the same shade, from different starts: success goes from 0.35
            // to 0.3, failure from 0 to 0.3.
            mask->setAlpha(0.3);
            heart->setFrame({ bounds.width() / 2 - 120, bounds.height() / 2 - 75, 240, 183 });
            text->setFrame({ 0, 70, 240, 183 });
        },
        [weak = weakSelf<CupidArrowViewController>(), completion = std::move(completion)](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            self->view()->setUserInteractionEnabled(true);
            if (completion)
                completion();
        });
}

void CupidArrowViewController::showSucessView()
{
    // The wait begins with the reply, so the seconds in which the heart is shown already count
    // towards it.
    writeExpireDate();
    showHeart(kit::localized("square_cupid_sucessHint"), 0.35);
    animateHeart(kSuccessAnimation, {});
    kit::RunLoop::main().postAfter(kCountdownAfterSuccess, [weak = weakSelf<CupidArrowViewController>()] {
        if (auto self = weak.lock())
            self->beginWaittingSendCupidArrow();
    });
}

void CupidArrowViewController::showSendArrowsFailView(const std::string& text)
{
    showHeart(text, 0);
    // Remembered for the comparison below. The page takes touches again after 3.0 seconds, so a
    // new heart may appear within the last second, and the delayed removal must leave that one
    // alone.
    auto heart = m_sucessHeartView;
    animateHeart(kFailureAnimation, [weak = weakSelf<CupidArrowViewController>(), heart] {
        kit::RunLoop::main().postAfter(kFailureLinger, [weak, heart] {
            auto self = weak.lock();
            if (self && self->m_sucessHeartView == heart)
                self->removeHeart();
        });
    });
}

// Works with nothing shown as well. The text needs no removal of its own, because it lies inside
// the heart and leaves with it.
void CupidArrowViewController::removeHeart()
{
    if (m_maskGrayView)
        m_maskGrayView->removeFromSuperview();
    if (m_sucessHeartView)
        m_sucessHeartView->removeFromSuperview();
    m_maskGrayView.reset();
    m_sucessHeartView.reset();
    m_heartTextView.reset();
}

} // namespace zelmora
