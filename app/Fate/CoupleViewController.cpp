/*
 * Runs rounds of matching: a request fills m_entries, nextUser() moves the front candidate into
 * m_actionDict and downloads its photo, and setStopWithImage() stores the outcome that
 * setStatusStop() puts on the screen. loading() opens a round and must run before any step that
 * can end it, because m_waiting decides whether an outcome is shown at once or when the running
 * wiggle ends. Score, greeting and profile all read m_actionDict, so they follow the candidate
 * held at that moment.
 */
#include "Fate/CoupleViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/UIImage+Resize.h"
#include "Fate/CoupleFaceRequests.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/MessengerShareSheet.h"
#include "Handoff/PhotoPicker.h"
#include "Modal/ProductInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/FateRetrySuffix.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyframeAnimation.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

namespace {

// Shared by the image views, fitted() and the downloader's final size, so that a change here keeps
// the three in step.
constexpr Size kPhotoSize { 111, 137 };
constexpr const char* kFateProducts = "fate";

std::shared_ptr<Image> fitted(const std::shared_ptr<Image>& photo)
{
    return rvk_imageByResizingToSize(photo, kPhotoSize, true, true);
}

bool isShortScreen()
{
    // Only a height of exactly 480 counts as short; 568 takes the other offsets.
    return Screen::mainScreen().bounds().height() == 480;
}

std::shared_ptr<Label> coupleCentredLabel(Rect frame, Color colour)
{
    auto label = Label::create(frame);
    label->setTextAlignment(TextAlignment::Center);
    // Zero lifts the line limit, which the score needs for its title line and its percent line.
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(13));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

// Hears the end of one wiggle of the member's frame; a wiggle replaced or taken away unheard has
// lost its watcher.
class CoupleViewController::WiggleWatcher final : public AnimationDelegate {
public:
    // The screen owns the watcher through m_wiggleWatcher, so the watcher refers back weakly; a
    // strong pointer would keep both alive.
    explicit WiggleWatcher(std::weak_ptr<CoupleViewController> screen)
        : m_screen(std::move(screen))
    {
    }
    void animationDidStop(Animation&, bool finished) override
    {
        if (auto screen = m_screen.lock())
            screen->wiggleDidStop(finished);
    }

private:
    std::weak_ptr<CoupleViewController> m_screen;
};

std::shared_ptr<CoupleViewController> CoupleViewController::create()
{
    return std::make_shared<CoupleViewController>();
}

CoupleViewController::CoupleViewController()
{
    setAdTag(kAdTag);
    setTitle(kit::localized("suare_copuleface"));
}

CoupleViewController::~CoupleViewController()
{
    // Pending work is ended before the members go: the requests, then the watcher, then whichever
    // downloads are still held. The downloader pointers are null when no download is held.
    if (actionQueue())
        actionQueue()->stopAllActions();
    m_wiggleWatcher.reset();
    if (m_iconDownloader)
        m_iconDownloader->cancelDownload();
    if (m_imageDownloader)
        m_imageDownloader->cancelDownload();
}

std::string CoupleViewController::scoreText(float score)
{
    // The fraction becomes a percentage without decimals and is not capped: 0.5 gives 50%, and 1.2
    // would give 120%.
    return kit::format("%@\n%.f%%", kit::localized("suare_copuleface"), double(score) * 100);
}

// Layout

void CoupleViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // floor() drops the fraction first, so 993.5 still counts as 993 and leaves the edges alone.
    if (std::floor(foundationVersionNumber()) > 993)
        setEdgesForExtendedLayout(RectEdge::None);
    auto background = ImageView::create(view()->bounds());
    background->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    background->setContentMode(ContentMode::ScaleToFill);
    background->setImage(Image::imageNamed("square_appearcebg.jpg"));
    view()->addSubview(background);
    // The order of these calls is also the stacking order: background, mask, photo frames with the
    // score, then the hearts.
    layoutMask();
    layoutFrames(isShortScreen() ? 110 : 130);
    layoutHearts();
    showOwnPhoto();
    // Comes last because loading() uses the mask, frames, hearts and buttons without null checks,
    // and the layout calls above create them.
    getCouple();
}

void CoupleViewController::layoutMask()
{
    const Rect bounds = view()->bounds();
    // Leaves a strip of 44 or 75 free at the bottom: on a short screen a view 416 high gets a mask
    // 372 high.
    m_maskImageView = ImageView::create({ 0, 0, bounds.width(), bounds.height() - (isShortScreen() ? 44 : 75) });
    auto mask = Image::imageNamed("square_couple_mask");
    // A missing picture leaves the view blank; the check is needed because the stretching is a
    // call on the picture itself.
    m_maskImageView->setImage(mask ? mask->stretchableImageWithLeftCapWidth(110, 135) : nullptr);
    // The next and greet buttons live inside this image view, and touches reach them only while it
    // accepts touches too.
    m_maskImageView->setUserInteractionEnabled(true);
    m_maskImageView->setAutoresizingMask(AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_maskImageView);

    auto shareButton = Button::buttonWithType(ButtonType::Custom);
    shareButton->setFrame({ bounds.width() - 60, 10, 50, 50 });
    shareButton->setBackgroundImage(Image::imageNamed("square_share"));
    shareButton->setTitle(kit::localized("share_weixin"));
    shareButton->titleLabel()->setFont(Font::systemFont(10));
    shareButton->setTitleColor(Color::rgb255(96, 96, 96));
    shareButton->setTitleEdgeInsets({ 22, 4, 6, 4 });
    // The button keeps this action and the screen's view keeps the button, so a strong capture
    // would hold the screen alive through its own view.
    shareButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<CoupleViewController>()] {
        if (auto self = weak.lock())
            self->shareBtnDown();
    });
    // Added to the screen's view and not to the mask, so it stays visible while setStatusStart()
    // hides the mask with the other two buttons.
    view()->addSubview(shareButton);

    const Rect frame = m_maskImageView->bounds();
    m_nextButton = yellowButton({ 29, frame.height() - 53, 120, 37 }, "match_next_user");
    m_nextButton->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleRightMargin);
    m_nextButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<CoupleViewController>()] {
        if (auto self = weak.lock())
            self->nextAction();
    });
    // 149 is the button's width of 120 plus the margin of 29 used on the left, so the pair is
    // symmetrical: at a width of 320 they start at 29 and 171.
    m_sayHiButton = yellowButton({ frame.width() - 149, frame.height() - 53, 120, 37 }, "profile_fate");
    m_sayHiButton->setAutoresizingMask(AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleLeftMargin);
    m_sayHiButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<CoupleViewController>()] {
        if (auto self = weak.lock())
            self->sayHiAction();
    });
}

// Adds the button to m_maskImageView, which therefore has to exist before this is called.
std::shared_ptr<Button> CoupleViewController::yellowButton(Rect frame, const char* titleKey)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    auto background = Image::imageNamed("square_yellowbutton");
    button->setBackgroundImage(background ? background->stretchableImageWithLeftCapWidth(25, 18) : nullptr);
    button->setTitle(kit::localized(titleKey));
    button->setTitleColor(Color::whiteColor());
    button->titleLabel()->setFont(Font::systemFont(18));
    m_maskImageView->addSubview(button);
    return button;
}

std::shared_ptr<ImageView> CoupleViewController::photoFrame(double x, double y)
{
    auto frame = ImageView::create({ x, y, 120, 170 });
    frame->setImage(Image::imageNamed("square_couple_photoBg"));
    frame->setUserInteractionEnabled(true);
    view()->addSubview(frame);
    return frame;
}

void CoupleViewController::layoutFrames(double y)
{
    const double width = view()->bounds().width();
    m_imageViewBg_m = photoFrame(29, y);
    m_imageView_m = ImageView::create({ { 5, 5 }, kPhotoSize });
    m_imageView_m->setUserInteractionEnabled(true);
    m_imageViewBg_m->addSubview(m_imageView_m);
    m_photoButton = Button::buttonWithType(ButtonType::Custom);
    // Puts the button in the photo's lower left corner: its top is 137 - 27 = 110, so it ends
    // flush with the lower edge.
    m_photoButton->setFrame({ 0, kPhotoSize.height - 27, 32, 27 });
    m_photoButton->setImage(Image::imageNamed("square_couple_photo"));
    m_photoButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<CoupleViewController>()] {
        if (auto self = weak.lock())
            self->loadPhotoAction();
    });
    m_imageView_m->addSubview(m_photoButton);

    m_imageViewBg_y = photoFrame(width - 149, y);
    m_imageView_y = ImageView::create({ { 5, 5 }, kPhotoSize });
    m_imageViewBg_y->addSubview(m_imageView_y);
    m_userInfoButton = Button::buttonWithType(ButtonType::Custom);
    // Covers the candidate's photo without a picture of its own, which makes the photo itself the
    // tap area.
    m_userInfoButton->setFrame({ { 5, 5 }, kPhotoSize });
    m_userInfoButton->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<CoupleViewController>()] {
        if (auto self = weak.lock())
            self->userInfoAction();
    });
    m_imageViewBg_y->addSubview(m_userInfoButton);
    m_tipLabel = coupleCentredLabel({ 5, 105, 111, 40 }, Color::rgb255(192, 193, 185));
    m_imageViewBg_y->addSubview(m_tipLabel);

    // Centred across the width (121.5 at a width of 320), while the top stays at 150 whichever
    // height the frames were given.
    m_imageView_score = ImageView::create({ (width - 77) / 2, 150, 77, 67 });
    m_imageView_score->setImage(Image::imageNamed("square_couple_heart"));
    m_scoreLabel = coupleCentredLabel({ 8, 8, 60, 50 }, Color::rgb255(215, 26, 79));
    m_imageView_score->addSubview(m_scoreLabel);
    view()->addSubview(m_imageView_score);
}

void CoupleViewController::layoutHearts()
{
    // The hearts span 80 in the middle: at a width of 320 the left one starts at 120, and the
    // right one at 175 ends at 200.
    const double x = (view()->bounds().width() - 80) / 2;
    auto heart = [this](double left) {
        auto view = ImageView::create({ left, 90, 25, 18 });
        view->setImage(Image::imageNamed("square_couple_heart_0"));
        view->setAnimationImages(
            { Image::imageNamed("square_couple_heart_1"), Image::imageNamed("square_couple_heart_0") });
        view->setAnimationDuration(0.75);
        // The local variable hides the member function view(), so the call has to go through this.
        this->view()->addSubview(view);
        return view;
    };
    m_imageView_heart_m = heart(x);
    // A horizontal scale of -1 mirrors the picture, so one set of images serves both sides.
    m_imageView_heart_m->setTransform(AffineTransform::makeScale(-1, 1));
    m_imageView_heart_y = heart(x + 55);
}

// An avatar already in memory wins over a download. Without one, both an address and the hasAvatar
// flag are required; otherwise the frame stays blank until a photo is picked.
void CoupleViewController::showOwnPhoto()
{
    auto me = ShareData::sharedInstance().curUserInfo();
    if (!me)
        return;
    if (me->avatarImage) {
        m_imageView_m->setImage(fitted(me->avatarImage));
        return;
    }
    if (me->avatarURL.empty() || !me->hasAvatar)
        return;
    m_iconDownloader = IconDownloader::create();
    m_iconDownloader->setUserInfo(me);
    m_iconDownloader->setDelegate(std::static_pointer_cast<IconDownloaderDelegate>(sharedSelf<CoupleViewController>()));
    m_iconDownloader->startDownload();
}

void CoupleViewController::appImageDidLoad(IndexPath)
{
    // The callback does not carry the picture. It is read from the user record handed to the
    // downloader, so this must happen before the downloader is released.
    if (m_iconDownloader && m_iconDownloader->userInfo())
        m_imageView_m->setImage(fitted(m_iconDownloader->userInfo()->avatarImage));
    m_iconDownloader.reset();
}

// Waiting and showing

void CoupleViewController::loading()
{
    setStatusStart();
    startAnimation();
}

void CoupleViewController::setStatusStart()
{
    m_waiting = true;
    m_userInfoButton->setEnabled(false);
    // Left set from the last round, this flag would let the first wiggle end the wait and show the
    // old m_image_y.
    m_stop = false;
    // Hiding the mask takes the next and greet buttons with it, and the camera button goes too, so
    // a tap on them cannot start a second round during this one.
    m_maskImageView->setHidden(true);
    m_imageView_score->setHidden(true);
    m_photoButton->setHidden(true);
    m_imageView_y->setImage(nullptr);
    m_tipLabel->setText("");
    beatHearts(true);
}

void CoupleViewController::beatHearts(bool beating)
{
    for (const auto& heart : { m_imageView_heart_m, m_imageView_heart_y }) {
        if (beating)
            heart->startAnimating();
        else
            heart->stopAnimating();
    }
}

void CoupleViewController::startAnimation()
{
    // Storing the new watcher lets go of the previous one before the animation under the same key
    // is replaced.
    m_wiggleWatcher = std::make_shared<WiggleWatcher>(weakSelf<CoupleViewController>());
    auto wiggle = [](double angle) {
        auto animation = KeyframeAnimation::animationWithKeyPath("transform.rotation.z");
        animation->setValues({ 0.0, angle, 0.0 });
        animation->setDuration(kWiggleSeconds);
        // One wiggle lasts 0.7 * 2 = 1.4 seconds, which is also about the longest a stored outcome
        // has to wait.
        animation->setRepeatCount(kWiggleRepeats);
        return animation;
    };
    auto own = wiggle(kWiggleAngle);
    // Only the member's frame reports its end. Both frames run for the same time, so one report is
    // enough to drive the cycle.
    own->setDelegate(m_wiggleWatcher);
    m_imageViewBg_m->layer().addAnimation(own, kWiggleKey);
    m_imageViewBg_y->layer().addAnimation(wiggle(-kWiggleAngle), kWiggleKey);
}

// A finished wiggle without a stored outcome starts the next one. With an outcome, or when the
// animation was cut short, the wait ends. If it is cut short before the answer, m_waiting is
// already false when the answer comes, and setStopWithImage() shows it directly.
void CoupleViewController::wiggleDidStop(bool finished)
{
    if (!m_waiting)
        return;
    if (finished && !m_stop)
        return startAnimation();
    setStatusStop();
}

// Stores the outcome and leaves showing it to the end of the wiggle: an answer 2.0 seconds into a
// round appears at about 2.8, when the second wiggle finishes.
void CoupleViewController::setStopWithImage(std::shared_ptr<Image> image, std::string tipText)
{
    m_stop = true;
    m_image_y = std::move(image);
    m_tipText = std::move(tipText);
    if (!m_waiting)
        setStatusStop(); // Nothing wiggles: no end to wait for.
}

void CoupleViewController::setStatusStop()
{
    // Cleared before the animations are removed below: a removal can report an end, and
    // wiggleDidStop() must then find nothing waiting.
    m_waiting = false;
    m_wiggleWatcher.reset();
    m_userInfoButton->setEnabled(true);
    m_imageView_y->setImage(m_image_y);
    m_tipLabel->setText(m_tipText);
    m_maskImageView->setHidden(false);
    m_photoButton->setHidden(false);
    beatHearts(false);
    m_imageViewBg_m->layer().removeAnimationForKey(kWiggleKey);
    m_imageViewBg_y->layer().removeAnimationForKey(kWiggleKey);
    // A candidate counts even when its photo failed to load, because score and greeting depend on
    // m_actionDict and not on m_image_y.
    if (m_actionDict) {
        m_scoreLabel->setText(scoreText(getFloatValueValueForKey(*m_actionDict, "score", 0)));
        m_imageView_score->setHidden(false);
        // The score appears at double size and shrinks to normal within 0.3 seconds. The block
        // holds its own pointer to the view.
        m_imageView_score->setTransform(AffineTransform::makeScale(2, 2));
        auto heart = m_imageView_score;
        View::animateWithDuration(0.3, [heart] { heart->setTransform(AffineTransform::identity()); });
        m_sayHiButton->setEnabled(!ShareData::sharedInstance().isFateUsers(candidateUid()));
    } else {
        m_imageView_score->setHidden(true);
        m_sayHiButton->setEnabled(false);
    }
    // The last candidate still leaves the button on. With a single candidate, one more press
    // reaches the empty list, shows the no-data tip and only then switches the button off.
    m_nextButton->setEnabled(!m_entries.empty() || m_actionDict);
    // Handled once the screen is at rest. The flag is cleared before the picker opens, so one
    // reply opens it once.
    if (m_loadPhoto) {
        m_loadPhoto = false;
        loadPhotoAction();
    }
}

uint32_t CoupleViewController::candidateUid() const
{
    // A negative uid becomes 0 before the conversion; -5 cast directly would turn into 4294967291.
    return m_actionDict ? uint32_t(std::max(getIntValueForKey(*m_actionDict, "uid", 0), 0)) : 0;
}

// Candidates

void CoupleViewController::getCouple()
{
    loading();
    // Dropping the old list and candidate before the request means that a failure leaves nothing
    // to step through or greet, and setStatusStop() switches both buttons off.
    m_entries.clear();
    m_actionDict.reset();
    (void)actionQueue()->addTAction(
        CoupleFaceRequests::getByUid(StarFaceRequester::current()).action(actionDelegate()));
}

void CoupleViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // The base class sees each reply first; catalogs other than the two below get no further
    // handling here.
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    if (catalog == CoupleFaceRequests::CATALOG_BY_UID)
        getCoupleReturn(value);
    else if (catalog == CoupleFaceRequests::CATALOG_BY_UPLOAD)
        loadPhotoReturn(value);
}

void CoupleViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    if (catalog == CoupleFaceRequests::CATALOG_BY_UID)
        getCoupleFailed(err);
    else if (catalog == CoupleFaceRequests::CATALOG_BY_UPLOAD)
        loadPhotoFailed(err);
}

// Replaces the list and goes straight on to its first candidate. If "data" is missing or no array,
// the list stays empty and nextUser() reports that there is no data.
void CoupleViewController::candidatesArrived(const kit::Value& value)
{
    m_entries.clear();
    if (const kit::Value* data = kit::findValue(value, "data"); data && data->is_array()) {
        // An entry that is not an object keeps its place as an empty one, which later reads as uid
        // 0, score 0 and no photo address.
        for (const auto& candidate : *data)
            m_entries.push_back(candidate.is_object() ? candidate : kit::Value::object());
    }
    nextUser();
}

void CoupleViewController::getCoupleReturn(const kit::Value& value)
{
    // A reply without a retcode reads as -1 and ends in the default branch.
    switch (getIntValueForKey(value, "retcode", -1)) {
    case 1:
        return candidatesArrived(value);
    case -2: // No photo of the member on file: the picker opens once the wiggle ends.
        // Both flags are set before setStopWithImage(), which runs setStatusStop() at once when
        // nothing is waiting.
        m_loadPhoto = true;
        // Stays set until loadPhoto() takes it, so it survives a picker that ends without a photo.
        m_setAvatar = true;
        return setStopWithImage(nullptr, "");
    default:
        return setStopWithImage(nullptr, kit::localized("get_couple_err_-1"));
    }
}

void CoupleViewController::getCoupleFailed(const std::string& error)
{
    setStopWithImage(nullptr, error);
}

void CoupleViewController::nextUser()
{
    // Reset before the check, so that an exhausted list leaves no candidate behind to score or
    // greet.
    m_actionDict.reset();
    if (m_entries.empty())
        return setStopWithImage(nullptr, kit::localized("get_couple_noData"));
    // Copied out before pop_front() destroys the element.
    m_actionDict = m_entries.front();
    m_entries.pop_front();
    // An earlier photo still on its way belongs to the previous candidate and must not end this
    // one's round.
    if (m_imageDownloader)
        m_imageDownloader->cancelDownload();
    m_imageDownloader = ImageDownloader::create();
    m_imageDownloader->setDelegate(
        std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<CoupleViewController>()));
    m_imageDownloader->setFinalSize(kPhotoSize); // fitted() then finds it done.
    m_imageDownloader->startDownload(getWholeStringValueForKey(*m_actionDict, "url", ""));
}

void CoupleViewController::appImageDidLoadWithTag(const std::shared_ptr<Image>& image, uint32_t)
{
    // A round with a candidate ends here, when the photo is ready, and not when the list arrives.
    m_imageDownloader.reset();
    setStopWithImage(fitted(image), "");
}

void CoupleViewController::appImageLoadFailedWithTag(const std::string&, uint32_t)
{
    // The candidate stays in m_actionDict, so the screen shows the score beside a blank photo.
    m_imageDownloader.reset();
    setStopWithImage(nullptr, "");
}

// An own photo

void CoupleViewController::loadPhotoAction()
{
    PhotoPicker::Settings settings;
    settings.rootViewController = weakSelf<CoupleViewController>();
    settings.sourceType = PhotoPicker::kSourceAsk;
    settings.useFilter = false;
    settings.actionSheetTitle = kit::localized("trust_photo");
    settings.finished = [weak = weakSelf<CoupleViewController>()](std::shared_ptr<Image> photo) {
        auto self = weak.lock();
        // Without a photo nothing changes: no upload starts and the candidate on the screen stays.
        if (!self || !photo)
            return;
        // The frame gets a fitted copy right away, while the photo as picked goes into the upload.
        self->m_imageView_m->setImage(fitted(photo));
        // The upload starts from a later turn of the main loop, after this callback has returned;
        // the screen may be gone by then, so it is locked again.
        kit::RunLoop::main().post([weak, photo] {
            if (auto screen = weak.lock())
                screen->loadPhoto(photo);
        });
    };
    (void)PhotoPicker::pick(std::move(settings));
}

void CoupleViewController::loadPhoto(std::shared_ptr<Image> photo)
{
    loading();
    m_entries.clear();
    m_actionDict.reset();
    // Taken and cleared in one go: after a -2 reply the first upload carries setAvatar=1 and the
    // next one does not.
    const bool setAvatar = m_setAvatar;
    m_setAvatar = false;
    auto request = CoupleFaceRequests::getByUpload(StarFaceRequester::current(), std::move(photo), setAvatar);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void CoupleViewController::loadPhotoReturn(const kit::Value& value)
{
    // The fallback differs from getCoupleReturn(): a reply without a retcode shows the -9 text,
    // and -1 has its own.
    switch (getIntValueForKey(value, "retcode", -9)) {
    case 1:
        return candidatesArrived(value);
    case -1:
        return setStopWithImage(nullptr, kit::localized("get_couple_err_-1"));
    default:
        return setStopWithImage(nullptr, kit::localized("get_couple_err_-9"));
    }
}

void CoupleViewController::loadPhotoFailed(const std::string& error)
{
    setStopWithImage(nullptr, error);
}

// Actions

void CoupleViewController::nextAction()
{
    statTrackerEvent(std::optional<std::string>("夫妻相下一个"));
    // Must precede nextUser(). In the other order an empty list would show its tip at once, and
    // loading() would then clear m_stop and wiggle with no outcome left to end it.
    loading();
    nextUser();
}

void CoupleViewController::sayHiAction()
{
    statTrackerEvent(std::optional<std::string>("夫妻相问候"));
    if (m_actionDict)
        beginSendFate(candidateUid(), 0, std::nullopt, false, {}, kAdTag);
}

void CoupleViewController::sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog)
{
    ATViewController::sendFateSuccessed(sender, toSayHiUid, toSayHiCatalog);
    m_sayHiButton->setEnabled(false);
}

void CoupleViewController::sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::string& error, int retcode)
{
    ATViewController::sendFateFailed(sender, toSayHiUid, toSayHiCatalog, error, retcode);
    // Only -1 leads to the purchase offer; its success comes back through purchaseSuccessed() and
    // resends the greeting.
    if (retcode == -1)
        popupProductsToBuyFor(kFateProducts, toSayHiUid);
}

void CoupleViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // Copied first, because the product is moved into the base call before the type is needed.
    const std::string type = product ? product->type : std::string();
    ATViewController::purchaseSuccessed(engine, std::move(product));
    resendFate(FateRetrySuffix::afterPurchase(type));
}

void CoupleViewController::purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
    const std::string& error)
{
    const std::string type = product ? product->type : std::string();
    ATViewController::purchaseFailed(engine, std::move(product), error);
    // Without a suffix for this type and error the greeting is not repeated.
    if (auto suffix = FateRetrySuffix::afterFailedPurchase(type, error))
        resendFate(*suffix);
}

// To the candidate shown now, which may differ from the one first greeted.
void CoupleViewController::resendFate(const ParameterList& suffix)
{
    if (m_actionDict)
        beginSendFate(candidateUid(), 0, std::nullopt, true, suffix, kAdTag);
}

void CoupleViewController::userInfoAction()
{
    if (!m_actionDict)
        return;
    // Only the uid is filled in, so the profile screen receives no other details from here.
    auto member = std::make_shared<UserInfo>();
    member->uid = candidateUid();
    pushRegisteredScreen(MemberScreens::profile(std::move(member), uint32_t(kAdTag)));
}

// Sharing

void CoupleViewController::shareBtnDown()
{
    auto window = view()->window();
    MessengerShareSheet::Blocks blocks;
    // The screen keeps the sheet and the sheet keeps these blocks, hence the weak references.
    blocks.send = [weak = weakSelf<CoupleViewController>()](int scene) {
        if (auto self = weak.lock())
            self->sendScreenToMessenger(scene);
    };
    blocks.dismiss = [weak = weakSelf<CoupleViewController>()] {
        auto self = weak.lock();
        if (self && self->m_shareSheet) {
            self->m_shareSheet->view()->removeFromSuperview();
            self->m_shareSheet.reset();
        }
    };
    m_shareSheet = MessengerShareSheet::make(Screen::mainScreen().bounds(), std::move(blocks));
    if (!m_shareSheet || !window)
        return;
    // Placed on the window, the sheet stays out of the picture that sendScreenToMessenger() paints
    // from the screen's own view.
    window->addSubview(m_shareSheet->view());
    m_shareSheet->showSheet();
}

void CoupleViewController::sendScreenToMessenger(int scene)
{
    // The sheet also does the sending, so a choice that arrives after the dismiss block released
    // it has no effect.
    if (!m_shareSheet)
        return;
    if (!m_shareSheet->isMessengerInstalled()) {
        return showWaitingAlertView(kit::localized(scene == MessengerShareSheet::kSceneSession
                                            ? "share_messenger_missing_chat"
                                            : "share_messenger_missing"),
            kTipWarning, 2.5);
    }
    auto picture = ViewPainter::ofView(*view(), 1);
    m_shareSheet->sendImage({ "看Ta们有没有夫妻相", picture }, scene);
}

} // namespace zelmora
