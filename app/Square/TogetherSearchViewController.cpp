/*
 * Plays one go of the pairing game as a small state machine: setState decides which controls show,
 * and the search reply, the like and pass buttons and the long button move it on. The reply fills
 * m_togetherUsers and m_totalCount; m_curentIndex walks that list, and the same index tags each
 * picture download, so an arriving picture finds its member. Replies to the search and the upload
 * come back through the tHttpAsyncAction methods and are told apart by catalog. The views must
 * exist before the first setState, and old downloads must be cancelled before a new go reuses
 * their indexes.
 */
#include "Square/TogetherSearchViewController.h"

#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/PhotoAlbumRequests.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/TUpLoadImageAction.h"
#include "Custom/GifImageView.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/PhotoPicker.h"
#include "Modal/UserInfo.h"
#include "Square/LoveMailOutbox.h"
#include "Square/SquareRequests.h"
#include "Square/TogetherReply.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace zelmora {

namespace {

constexpr double kShadeAlpha = 0.65;

// The caps keep the button picture's rounded ends unstretched, so one picture serves buttons of
// different widths, such as 114 and 237.
std::shared_ptr<kit::ui::Image> togetherStretched(const char* name)
{
    return kit::ui::Image::imageNamed(name)->stretchableImageWithLeftCapWidth(25, 18);
}

std::shared_ptr<kit::ui::Label> togetherLabel(kit::ui::Rect frame, double fontSize, kit::ui::Color colour)
{
    auto text = kit::ui::Label::create(frame);
    text->setBackgroundColor(kit::ui::Color::clear());
    text->setFont(kit::ui::Font::systemFont(fontSize));
    text->setTextColor(colour);
    text->setTextAlignment(kit::ui::TextAlignment::Center);
    text->setNumberOfLines(0);
    return text;
}

// Goes by the current user's own sex, not that of a member found: "m" gives "sex_m".
std::string sexPictureName()
{
    auto me = ShareData::sharedInstance().curUserInfo();
    return kit::format("sex_%@", me ? me->sex : std::string());
}

} // namespace

std::shared_ptr<TogetherSearchViewController> TogetherSearchViewController::create()
{
    return std::make_shared<TogetherSearchViewController>();
}

// The layout is drawn for a screen 320 wide, and scaled multiplies by this ratio, heights
// included. A screen 375 wide gives 1.171875, so 40 becomes 46.875.
TogetherSearchViewController::TogetherSearchViewController()
    : m_adaptScale(float(kit::ui::Screen::mainScreen().bounds().width() / 320))
{
    setAdTag(kTogetherAdTag);
    setTitle(kit::localized("square_together_titile"));
}

// The class is final, so this virtual call reaches the version below even from the destructor, and
// stops the picture downloads as well as what the base class cancels.
TogetherSearchViewController::~TogetherSearchViewController()
{
    cancelAllActions();
}

void TogetherSearchViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // setState uses these views without null checks, so they must be built before it runs.
    buildViews();
    setState(Searching);
    searchToghter();
}

// Views added later lie on top: the member's picture goes over the result background, and the
// searching animation over both. Which of them is seen is left to setState.
void TogetherSearchViewController::buildViews()
{
    const double height = view()->bounds().height();
    m_bgImageView = kit::ui::ImageView::create(kit::ui::Image::imageNamed("togetherBg.jpg"));
    m_bgImageView->setFrame(view()->bounds());
    m_bgImageView->setAutoresizingMask(
        kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_bgImageView);
    auto heartPicture = kit::ui::Image::imageNamed("togetherLove");
    auto heart = kit::ui::ImageView::create(heartPicture);
    heart->setFrame(
        { scaled(15), scaled(44), scaled(heartPicture->size().width), scaled(heartPicture->size().height) });
    view()->addSubview(heart);
    m_resultBGImageView = kit::ui::ImageView::create(nullptr);
    m_resultBGImageView->setFrame({ scaled(82), scaled(84), scaled(153), scaled(132) });
    m_resultBGImageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    view()->addSubview(m_resultBGImageView);
    m_resultImageView = kit::ui::ImageView::create(nullptr);
    m_resultImageView->setFrame({ scaled(117), scaled(102), scaled(83), scaled(100) });
    view()->addSubview(m_resultImageView);
    m_searchHintLable = togetherLabel({ scaled(46), scaled(212), scaled(220), scaled(40) }, scaled(13),
        kit::ui::Color::rgb255(167, 84, 6));
    view()->addSubview(m_searchHintLable);
    // Placed from the bottom edge, and the flexible top margin keeps it there when the view's
    // height changes: in a view 480 high it spans 410 to 460, leaving 20 below.
    m_togetherLable =
        togetherLabel({ scaled(40), height - 70, scaled(242), 50 }, 15, kit::ui::Color::rgb255(90, 98, 0));
    m_togetherLable->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    m_togetherLable->setText(kit::localized("square_together_subHint"));
    view()->addSubview(m_togetherLable);
    m_loveBtn = makeButton({ scaled(171), scaled(317), scaled(114), scaled(35) }, "orginBtnBg", "square_togther_love",
        &TogetherSearchViewController::loveBtnDown);
    m_unLoveBtn = makeButton({ scaled(32), scaled(317), scaled(114), scaled(35) }, "blueBtnBg", "square_togther_unlove",
        &TogetherSearchViewController::unloveBtnDown);
    // Covers nearly the same place as the two buttons above, so setState must never show it
    // together with them. It has no title here because setState gives it one for each state that
    // shows it.
    m_longBtn = makeButton({ scaled(40), scaled(315), scaled(237), scaled(35) }, "orginBtnBg", nullptr,
        &TogetherSearchViewController::longBtnDown);
    auto gif = kit::Bundle::main().pathForResource("square_together_heart", "gif");
    m_searchImageView = GifImageView::initWithFrame({ scaled(105), scaled(63), scaled(105), scaled(131.25) },
        gif.value_or(std::filesystem::path()));
    view()->addSubview(m_searchImageView);
}

// Puts the button on the screen's own view and runs the given method on a tap. The handler holds
// the screen weakly: the screen owns the button, so a strong reference would keep both alive for
// good.
std::shared_ptr<kit::ui::Button> TogetherSearchViewController::makeButton(kit::ui::Rect frame, const char* background,
    const char* titleKey, void (TogetherSearchViewController::*action)())
{
    auto button = kit::ui::Button::create(frame);
    button->setBackgroundImage(togetherStretched(background));
    if (titleKey)
        button->setTitle(kit::localized(titleKey));
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<TogetherSearchViewController>(), action] {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    view()->addSubview(button);
    return button;
}

// The one place that decides what is visible. Like and pass show only with a member, and the long
// button only when nobody was found or the go is over; a refused search shows neither. The switch
// then sets the texts and pictures that belong to the state.
void TogetherSearchViewController::setState(int32_t state)
{
    m_state = state;
    const bool buttons = state == Showing;
    const bool longButton = state == NobodyFound || state == Over;
    m_loveBtn->setHidden(!buttons);
    m_unLoveBtn->setHidden(!buttons);
    m_longBtn->setHidden(!longButton);
    m_resultBGImageView->setHidden(state == Searching);
    m_togetherLable->setHidden(state != Searching);
    // Over follows Showing, which has already hidden the animation, so it is left as it is.
    if (state != Over)
        m_searchImageView->setHidden(state != Searching);
    switch (state) {
    case Searching:
        return m_searchHintLable->setText(kit::localized("square_Together_hint"));
    case NobodyFound:
        m_searchHintLable->setText(kit::localized("square_togther_noruselt"));
        m_longBtn->setTitle(kit::localized("photo_empty_avatar_ok"));
        return showSexPicture();
    case Showing:
        m_resultImageView->setHidden(false);
        return m_resultBGImageView->setImage(kit::ui::Image::imageNamed("together_resultbg"));
    case Over:
        m_resultImageView->setHidden(true);
        return m_longBtn->setTitle(kit::localized("square_together_gainAgain"));
    case Refused:
        m_searchHintLable->setText(kit::localized("square_together_noresult"));
        return showSexPicture();
    }
}

void TogetherSearchViewController::showSexPicture()
{
    m_resultBGImageView->setImage(kit::ui::Image::imageNamed(sexPictureName()));
}

// The search

void TogetherSearchViewController::searchToghter()
{
    // With the list empty, like and pass return at once until the new reply arrives.
    m_togetherUsers.clear();
    (void)actionQueue()->addTAction(
        SquareRequests::togetherSearch(SquareRequester::current()).action(actionDelegate()));
}

// A reply that says found but lists no members is treated like nobody found, so Showing is entered
// only with at least one member. Any code other than found or nobody ends in Refused.
void TogetherSearchViewController::searchRetun(const kit::Value& value)
{
    auto reply = TogetherReply::read(value);
    if (reply.retcode == TogetherReply::kFound && !reply.members.empty()) {
        setState(Showing);
        // Counted before the move below, which takes the members out of the reply.
        m_totalCount = uint32_t(reply.members.size());
        m_curentIndex = 0;
        m_togetherUsers = std::move(reply.members);
        return startShowResultView();
    }
    bool nobody = reply.retcode == TogetherReply::kFound || reply.retcode == TogetherReply::kNobody;
    setState(nobody ? NobodyFound : Refused);
}

void TogetherSearchViewController::searchFailed(const std::string& error)
{
    showFailedAlert(error);
}

// Pictures

void TogetherSearchViewController::startShowResultView()
{
    if (m_togetherUsers.empty())
        return;
    downloadMember(m_curentIndex);
    if (m_curentIndex + 1 < m_totalCount - 1)
        downloadMember(m_curentIndex + 1);
    if (m_curentIndex + 2 < m_totalCount - 1)
        downloadMember(m_curentIndex + 2);
}

void TogetherSearchViewController::downloadMember(uint32_t index)
{
    if (index < m_togetherUsers.size())
        starDownloadImage(m_togetherUsers[index]->avatarURL, index);
}

// The map holds the downloads still running, by member index, so asking again for one under way
// does nothing. A finished or failed download leaves the map, and that index can then be fetched
// again.
void TogetherSearchViewController::starDownloadImage(const std::string& url, uint32_t withTag)
{
    if (m_downloadPicDic.contains(withTag))
        return;
    auto downloader = ImageDownloader::create();
    downloader->setTag(withTag);
    downloader->setDelegate(
        std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<TogetherSearchViewController>()));
    // Entered before the start: if the downloader answered during startDownload, an entry made
    // afterwards would stay and block later tries for this index.
    m_downloadPicDic[withTag] = downloader;
    downloader->startDownload(url);
}

// A missing picture, or an index beyond the present list, takes the failure path, which only frees
// the index.
void TogetherSearchViewController::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    if (!image || tag >= m_togetherUsers.size())
        return appImageLoadFailedWithTag({}, tag);
    const auto& member = m_togetherUsers[tag];
    // The pairing popup may have opened before this member's picture arrived, and the game has
    // moved on since, so its picture is filled in here. The pointers are compared because
    // m_curentIndex no longer names that member.
    if (m_loveUser && m_loveUser == member) {
        if (auto popup = view()->viewWithTag(kPopupTag)) {
            if (auto picture = std::dynamic_pointer_cast<kit::ui::Button>(popup->viewWithTag(kPopupPictureTag)))
                picture->setImage(image);
        }
    }
    member->avatarImage = image;
    // Pictures fetched ahead are only stored on their member; stepToNextMember shows them when
    // their turn comes.
    if (tag == m_curentIndex)
        m_resultImageView->setImage(image);
    m_downloadPicDic.erase(tag);
}

void TogetherSearchViewController::appImageLoadFailedWithTag(const std::string&, uint32_t tag)
{
    m_downloadPicDic.erase(tag);
}

// Like and pass

void TogetherSearchViewController::loveBtnDown()
{
    if (m_togetherUsers.empty() || m_curentIndex >= m_togetherUsers.size())
        return;
    // Must come before the step, while the image view still holds the liked member's picture.
    flyResultCopy(view()->bounds().width());
    const auto member = m_togetherUsers[m_curentIndex];
    sendFreeMail({}, member->uid, adTag());
    // Also before the step: the popup reads the member's avatarImage, which stepToNextMember
    // releases.
    if (member->status == TogetherReply::kSpecial)
        showTogetherView(m_curentIndex);
    // The last member has no successor to step to: with 3 members this is true at index 2, and the
    // index stays there.
    if (m_curentIndex + 1 == m_totalCount)
        return showLastResultView();
    if (!stepToNextMember())
        downloadMember(m_curentIndex);
    downloadAhead();
}

// Pass mirrors like with the card flying left, but sends no mail and opens no popup. It asks for
// more pictures only when the next one is not there yet.
void TogetherSearchViewController::unloveBtnDown()
{
    if (m_togetherUsers.empty() || m_curentIndex >= m_togetherUsers.size())
        return;
    flyResultCopy(-view()->bounds().width());
    if (m_curentIndex + 1 == m_totalCount)
        return showLastResultView();
    if (stepToNextMember())
        return;
    downloadMember(m_curentIndex);
    downloadAhead();
}

// The caller must have ruled out the last member, since the new index is used unchecked. The
// picture of the member left behind is released, so a long list does not keep all its pictures in
// memory.
bool TogetherSearchViewController::stepToNextMember()
{
    m_togetherUsers[m_curentIndex]->avatarImage.reset();
    ++m_curentIndex;
    const auto& picture = m_togetherUsers[m_curentIndex]->avatarImage;
    if (picture)
        m_resultImageView->setImage(picture);
    return picture != nullptr;
}

// Both callers have just stepped on, so there are at least two members and m_totalCount - 1 cannot
// wrap below zero. With 5 members at index 3, index 4 is fetched and 5 is not.
void TogetherSearchViewController::downloadAhead()
{
    if (m_curentIndex + 1 <= m_totalCount - 1)
        downloadMember(m_curentIndex + 1);
    if (m_curentIndex + 2 <= m_totalCount - 1)
        downloadMember(m_curentIndex + 2);
}

// Throws a copy off the screen so that the real image view can take the next picture at once. On a
// screen 320 wide the centre starts at (158.5, 152); a like sends it to (478.5, 252), a pass to
// (-161.5, 252).
void TogetherSearchViewController::flyResultCopy(double towards)
{
    auto copy = kit::ui::ImageView::create(m_resultImageView->image());
    copy->setFrame(m_resultImageView->frame());
    view()->addSubview(copy);
    auto centre = m_resultImageView->center();
    kit::ui::View::animateWithDuration(
        kCardFlightSeconds,
        [copy, centre, towards] {
            copy->setCenter({ centre.x + towards, centre.y + 100 });
        },
        [copy](bool) { copy->removeFromSuperview(); });
}

// The greeting is left unset when the match setting is on; when it is off the stored text goes
// along, and an absent text becomes an empty string, which is still a set greeting. The mail goes
// to the shared outbox instead of this screen's action queue, so a replay does not cancel it.
void TogetherSearchViewController::sendFreeMail(const ParameterList& extra, uint32_t toSayUid, int32_t withSrc)
{
    const auto& share = ShareData::sharedInstance();
    std::optional<std::string> greeting;
    if (!share.getMatchSetting())
        greeting = share.getMatchSettingContent().value_or("");
    LoveMailOutbox::shared()->post(
        SquareRequests::loveMail(SquareRequester::current(), toSayUid, withSrc, greeting, extra));
}

// The pairing popup

void TogetherSearchViewController::showTogetherView(uint32_t index)
{
    if (index >= m_togetherUsers.size())
        return;
    // Counts the pairings of this go for showLastResultView; ordinary likes do not reach this
    // point.
    ++m_loveNum;
    const auto screen = kit::ui::Screen::mainScreen().bounds();
    auto popup = kit::ui::View::create(screen);
    popup->setTag(kPopupTag);
    popup->setBackgroundColor(kit::ui::Color::clear());
    auto tap = kit::ui::TapGestureRecognizer::create(
        [weak = weakSelf<TogetherSearchViewController>()](kit::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->abandonBtnDown();
        });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    popup->addGestureRecognizer(tap);
    view()->addSubview(popup);
    // The shade is a view of its own because an alpha set on the popup would fade the pictures and
    // buttons too.
    auto shade = kit::ui::View::create(screen);
    shade->setBackgroundColor(kit::ui::Color::black());
    shade->setAlpha(kShadeAlpha);
    popup->addSubview(shade);
    auto title = togetherLabel({ scaled(10), scaled(36), scaled(300), scaled(40) }, 13, kit::ui::Color::whiteColor());
    title->setText(kit::localized("square_togther_sucessheart"));
    popup->addSubview(title);
    auto me = ShareData::sharedInstance().curUserInfo();
    addPopupPicture(*popup, 45, me ? me->avatarImage : nullptr, kPictureTurn, 0);
    // May still be null here; appImageDidLoadWithTag finds this button by its tag and fills it in
    // later. The user's own picture gets no tag.
    addPopupPicture(*popup, 166, m_togetherUsers[index]->avatarImage, -kPictureTurn, kPopupPictureTag);
    auto hint = togetherLabel({ 0, scaled(277), view()->bounds().width(), 15 }, 13, kit::ui::Color::whiteColor());
    hint->setText(kit::localized("square_togther_sucessHint"));
    popup->addSubview(hint);
    auto giveUp = makeButton({ scaled(30), scaled(316), scaled(111), scaled(36) }, "blueBtnBg", "more_findfate_abandon",
        &TogetherSearchViewController::abandonBtnDown);
    auto send = makeButton({ scaled(172), scaled(316), scaled(111), scaled(36) }, "orginBtnBg",
        "square_togther_sendlove", &TogetherSearchViewController::sendLove);
    // makeButton has put both buttons on the screen's view; moving them into the popup lets them
    // disappear with it.
    popup->addSubview(giveUp);
    popup->addSubview(send);
    // Remembered apart from m_curentIndex, which loveBtnDown moves on right after this.
    m_loveUser = m_togetherUsers[index];
}

// The white background and the wider lower inset make the picture look like a paper print: of 106
// by 145, the image gets 102 by 123. A tag of 0 means none is set.
void TogetherSearchViewController::addPopupPicture(kit::ui::View& popup, double x,
    const std::shared_ptr<kit::ui::Image>& image, double turn, int tag)
{
    auto picture = kit::ui::Button::create({ scaled(x), scaled(94), scaled(106), scaled(145) });
    picture->setBackgroundColor(kit::ui::Color::whiteColor());
    picture->setImageEdgeInsets({ scaled(2), scaled(2), scaled(20), scaled(2) });
    picture->setImage(image);
    picture->setTransform(kit::ui::AffineTransform::makeRotation(turn));
    if (tag)
        picture->setTag(tag);
    popup.addSubview(picture);
}

// Serves both the give-up button and a tap on the popup. Forgetting the member also stops sendLove
// and the late filling of the popup's picture.
void TogetherSearchViewController::abandonBtnDown()
{
    if (auto popup = view()->viewWithTag(kPopupTag))
        popup->removeFromSuperview();
    m_loveUser.reset();
}

void TogetherSearchViewController::sendLove()
{
    if (m_loveUser)
        showGiftIntercept(m_loveUser->uid);
}

// The end of a go

void TogetherSearchViewController::showLastResultView()
{
    // Runs first because it hides the member's picture and titles the long button; the hint and
    // the background are then chosen by the number of pairings.
    setState(Over);
    if (m_loveNum == 0) {
        m_searchHintLable->setText(kit::localized("square_together_nolove"));
        return m_resultBGImageView->setImage(kit::ui::Image::imageNamed("together_resultbg"));
    }
    m_searchHintLable->setText(kit::format(kit::localized("square_together_somelove").c_str(), int(m_loveNum)));
    // With a pairing, the background becomes the animation's last frame, or its single image when
    // it has no frames.
    const auto& frames = m_searchImageView->imagesAry();
    m_resultBGImageView->setImage(frames.empty() ? m_searchImageView->image() : frames.back());
}

// One button with two jobs, chosen by the state: another go after Over, a photo upload after
// NobodyFound. In other states it does nothing.
void TogetherSearchViewController::longBtnDown()
{
    if (m_state == Over) {
        setState(Searching);
        return rePlay();
    }
    if (m_state == NobodyFound)
        pickPhoto();
}

// Cancelling must come before the new search: downloads are known only by index, so an old picture
// for index 0 would otherwise land on the new list's first member.
void TogetherSearchViewController::rePlay()
{
    m_loveNum = m_curentIndex = m_totalCount = 0;
    cancelAllActions();
    setState(Searching);
    searchToghter();
}

// The photo upload

void TogetherSearchViewController::pickPhoto()
{
    PhotoPicker::Settings settings;
    settings.rootViewController = weakSelf<kit::ui::ViewController>();
    settings.sourceType = PhotoPicker::kSourceAsk;
    // Without an image nothing is uploaded, and the screen may be gone by the time the picker
    // answers.
    settings.finished = [weak = weakSelf<TogetherSearchViewController>()](std::shared_ptr<kit::ui::Image> image) {
        auto self = weak.lock();
        if (self && image)
            self->uploadPhoto(std::move(image));
    };
    (void)PhotoPicker::pick(std::move(settings));
}

// Shows the chosen photo at once, before the service has answered, and lets it fill the frame
// instead of fitting inside it. The request carries kCatalogUpload, by which the reply methods
// recognise it.
void TogetherSearchViewController::uploadPhoto(std::shared_ptr<kit::ui::Image> image)
{
    showWaitingView(kit::localized("photo_uploading"));
    m_resultBGImageView->setContentMode(kit::ui::ContentMode::ScaleAspectFill);
    m_resultBGImageView->setImage(image);
    auto request = PhotoAlbumRequests::uploadPhoto(AlbumRequester::current(), kCatalogUpload);
    (void)actionQueue()->addTAction(request.uploadAction(std::move(image), actionDelegate()));
}

// Success and a general failure both leave the screen after the alert. Over the limit it stays
// open, with the long button still offering the picker.
void TogetherSearchViewController::uploadPhotoReturn(const kit::Value& value)
{
    auto reply = AlbumUploadReply::read(value);
    if (reply.succeeded()) {
        showSucessAlert(kit::localized("photo_upload_ok"));
        return popLater();
    }
    if (reply.overLimit)
        return showFailedAlert(kit::localized("photo_upload_err_limit"));
    showFailedAlert(kit::localized("photo_upload_err"));
    popLater();
}

void TogetherSearchViewController::uploadPhotoFailed(const std::string&)
{
    showFailedAlert(kit::localized("upload_photo_err"));
    popLater();
}

// Leaves the alert on view for kPopSeconds before the screen goes. The weak reference makes this
// do nothing if the screen has gone by then.
void TogetherSearchViewController::popLater()
{
    kit::RunLoop::main().postAfter(kPopSeconds, [weak = weakSelf<TogetherSearchViewController>()] {
        if (auto self = weak.lock())
            self->pop();
    });
}

void TogetherSearchViewController::pop()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Opened by its jump code the screen is the only one of the modal navigation, which then closes.
    if (navigation->viewControllers().size() > 1)
        navigation->popViewControllerAnimated(true);
    else if (auto services = AppDelegateServices::current())
        services->dismissAddtionNav(true);
}

// Requests

void TogetherSearchViewController::cancelAllActions()
{
    // The map is emptied before the first cancel, so a downloader that reports back while being
    // cancelled erases from the empty member map and not from the one being walked.
    auto downloads = std::move(m_downloadPicDic);
    m_downloadPicDic.clear();
    for (auto& [index, downloader] : downloads)
        downloader->cancelDownload();
    ATViewController::cancelAllActions();
}

// The finished request leaves the queue and the waiting view closes before the reply is handled,
// because the upload's handler puts up an alert of its own.
void TogetherSearchViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == SquareRequests::CATALOG_TOGETHER_SEARCH)
        searchRetun(value);
    else if (catalog == kCatalogUpload)
        uploadPhotoReturn(value);
}

// Same order as on success. A failed search shows the error text it was given, while a failed
// upload shows a fixed text and then leaves the screen.
void TogetherSearchViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == SquareRequests::CATALOG_TOGETHER_SEARCH)
        searchFailed(err);
    else if (catalog == kCatalogUpload)
        uploadPhotoFailed(err);
}

} // namespace zelmora
