/*
 * Finds members who resemble a star, given by name or photo, and shows them a page at a time
 * around the centre. A search reply fills m_starInfos; the page on screen and the one after it are
 * downloaded side by side, so a turn can swap in photos that have already arrived. On the last
 * page a further search runs in the background into m_nextStarInfos, with m_nextPage at -1 while
 * that set is the one ahead. A changed filter drops both sets and searches again, while greeting
 * and sharing work on the page shown.
 */
#include "Fate/StarFaceViewController.h"

#include "Common/CircularProgressView.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Fate/FateBars.h"
#include "Fate/StarFaceFilterViewContoller.h"
#include "Fate/StarImageView.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/MessengerShareSheet.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/BasicAnimation.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <cmath>
#include <numbers>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kSpreadDuration = 0.6;
constexpr double kTurnDuration = 0.4;
constexpr double kPhotoSide = 75;
constexpr double kShareButtonX = 270; // On the 320-point layout, scaled with the width as the rest.
constexpr const char* kStarFaceProducts = "starface";
// Slot i rests at entry i, and the points are used unscaled. kPageSize must not exceed the six
// entries, or layoutStarImageViews reads past the end.
constexpr std::array<Point, 6> kRestingCentres { { { 105, 59 }, { 215, 59 }, { 55, 153 }, { 265, 153 }, { 105, 250 },
    { 215, 250 } } };

std::string starFaceHistoryKey()
{
    // The key is the user's id, which keeps the greeting histories of different accounts on one
    // device apart.
    return kit::format("%d", int(ShareData::sharedInstance().currentUid()));
}

} // namespace

std::shared_ptr<StarFaceViewController> StarFaceViewController::create()
{
    return std::make_shared<StarFaceViewController>();
}

StarFaceViewController::StarFaceViewController()
{
    setAdTag(kAdTag);
}

StarFaceViewController::~StarFaceViewController()
{
    // The requests, downloads and ring are stopped along with the screen they work for. The ring
    // needs a check because it is created in viewDidLoad, which may not have run.
    actionQueue()->stopAllActions();
    cancel(m_currentImageDownloads);
    cancel(m_nextImageDownloads);
    if (m_circleProcessView)
        m_circleProcessView->endLoading();
}

int StarFaceViewController::pageCount(size_t results)
{
    // A started page counts as a whole one: with six to a page, 12 results make 2 pages, 13 make 3
    // and none make 0.
    return int(results / kPageSize + (results % kPageSize ? 1 : 0));
}

std::string StarFaceViewController::similarityText(float score)
{
    // The cast cuts off the fraction instead of rounding, so 0.876 is shown as 87%.
    return kit::format("%@ %d%%", kit::localized("square_simliar"), int(score * 100));
}

void StarFaceViewController::cancel(std::vector<std::shared_ptr<ImageDownloader>>& downloads)
{
    for (auto& downloader : downloads)
        downloader->cancelDownload();
    downloads.clear();
}

// Layout

void StarFaceViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // The order matters. layoutStarImageViews sets the centres that the star, the labels and the
    // ring are placed by, and the search starts after labels and ring exist because it uses both
    // at once.
    layoutBars();
    layoutBackground();
    layoutStarImageViews();
    // A name wins over a photo when both are set. layoutProgressRing and getStarsInfo test the
    // name first too, so the star drawn is the one searched for.
    if (m_starName)
        addStarNameView();
    else if (m_starImage)
        addStarPhotoView();
    initSimilarlabels();
    layoutProgressRing();
    getStarsInfo();
    layoutButtons();
}

void StarFaceViewController::layoutBars()
{
    if (FateBars::isVersion7OrLater()) {
        setEdgesForExtendedLayout(RectEdge::None);
        if (auto navigation = navigationController())
            FateBars::tint(*navigation->navigationBar());
    }
    setTitle(kit::localized("square_find_star"));
    auto weak = weakSelf<StarFaceViewController>();
    navigationItem()->setLeftBarButtonItem(
        BarButtonItem::create(kit::localized("return"), BarButtonItemStyle::Plain, [weak](BarButtonItem&) {
            auto self = weak.lock();
            auto navigation = self ? self->navigationController() : nullptr;
            // Back to the screen that opened the face features, past the star list.
            if (navigation && navigation->viewControllers().size() > 1)
                navigation->popToViewController(navigation->viewControllers()[1], true);
        }));
    navigationItem()->setRightBarButtonItem(
        BarButtonItem::create(kit::localized("more_sex_select"), BarButtonItemStyle::Plain, [weak](BarButtonItem&) {
            if (auto self = weak.lock())
                self->beginFilter();
        }));
}

void StarFaceViewController::layoutBackground()
{
    const double v = view()->bounds().width() / 320;
    auto background = ImageView::create(view()->bounds());
    background->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    background->setImage(Image::imageNamed("square_appearcebg.jpg"));
    view()->addSubview(background);
    m_shareBtn = Button::buttonWithType(ButtonType::Custom);
    m_shareBtn->setFrame({ kShareButtonX * v, 10, 40, 40 });
    m_shareBtn->setBackgroundImage(Image::imageNamed("square_share"));
    m_shareBtn->setTitle(kit::localized("share_weixin"));
    m_shareBtn->setTitleColor(Color::white(96.0 / 255));
    m_shareBtn->titleLabel()->setFont(Font::systemFont(10));
    m_shareBtn->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<StarFaceViewController>()] {
        if (auto self = weak.lock())
            self->shareBtnDown();
    });
    view()->addSubview(m_shareBtn);
}

void StarFaceViewController::layoutStarImageViews()
{
    // The photos start stacked on this point, where the star is drawn too. They return to it for a
    // new search or a page turn and leave it again when a page is ready.
    m_animationCenter = { view()->bounds().width() / 2, 164 };
    for (size_t i = 0; i < kPageSize; ++i) {
        m_imageViewCenterPoints[i] = kRestingCentres[i];
        auto photo = StarImageView::initWithFrame({ 0, 0, kPhotoSide, kPhotoSide });
        // The tag is the slot on the page, not the index in the results, so it stays valid when
        // the page turns; clickAtIndex adds the page's offset.
        photo->setClickTag(uint32_t(i));
        photo->setTarget([weak = weakSelf<StarFaceViewController>()](const std::string& index) {
            if (auto self = weak.lock())
                self->clickAtIndex(index);
        });
        photo->setCenter(m_animationCenter);
        view()->addSubview(photo);
        m_starImageView[i] = std::move(photo);
    }
}

void StarFaceViewController::addStarNameView()
{
    auto plate = ImageView::create({ 0, 0, 138, 109 });
    plate->setImage(Image::imageNamed("square_starnameBg"));
    plate->setCenter({ m_animationCenter.x, m_animationCenter.y - 16 });
    view()->addSubview(plate);
    auto name = Label::create({ 0, 0, 95, 15 });
    name->setBackgroundColor(Color::clear());
    name->setTextAlignment(TextAlignment::Center);
    name->setTextColor(Color::rgb255(219, 26, 80));
    name->setText(*m_starName);
    name->setCenter(m_animationCenter);
    view()->addSubview(name);
}

void StarFaceViewController::addStarPhotoView()
{
    auto photo = StarImageView::initWithFrame({ 0, 0, kPhotoSide, kPhotoSide });
    photo->setImage(m_starImage);
    photo->setCenter(m_animationCenter);
    view()->addSubview(photo);
}

void StarFaceViewController::initSimilarlabels()
{
    const double v = view()->bounds().width() / 320;
    for (size_t i = 0; i < kPageSize; ++i) {
        auto label = Label::create({ 0, 0, 75, 12 });
        label->setFont(Font::systemFont(12 * v));
        label->setTextAlignment(TextAlignment::Center);
        label->setTextColor(Color::rgb255(74, 58, 66));
        label->setBackgroundColor(Color::clear());
        // A label stays hidden until its photo has come to rest and a score is known for its slot.
        label->setHidden(true);
        // The label's centre lies 52 points below the photo's. With half the photo being 37.5 and
        // half the label 6, this leaves a gap of 8.5 points.
        label->setCenter({ m_imageViewCenterPoints[i].x, m_imageViewCenterPoints[i].y + 52 });
        view()->addSubview(label);
        m_similarLables[i] = std::move(label);
    }
}

void StarFaceViewController::layoutProgressRing()
{
    const double v = view()->bounds().width() / 320;
    // The ring surrounds whatever was drawn in the middle: the wider one goes round the name
    // plate, the smaller one round the 75-point photo.
    const double side = m_starName ? 120 : 84;
    m_circleProcessView = CircularProgressView::create({ 0, 0, side, side }, Color::rgb255(242, 240, 240),
        Color::rgb255(227, 114, 114), 4);
    m_circleProcessView->setCenter(m_starName ? Point { m_animationCenter.x + 3 * v, m_animationCenter.y - 3 * v }
                                              : Point { m_animationCenter.x + 5, m_animationCenter.y + 2 });
    view()->addSubview(m_circleProcessView);
}

void StarFaceViewController::layoutButtons()
{
    auto background = Image::imageNamed("square_buttonbg");
    auto stretched = background ? background->stretchableImageWithLeftCapWidth(25, 10) : nullptr;
    // The member pointer is called through a locked weak reference, so the button does not keep
    // the screen alive and a late tap does nothing.
    auto make = [&](const char* title, double x, void (StarFaceViewController::*action)()) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ x, 340, 120, 37 });
        button->setBackgroundImage(stretched);
        button->setTitle(kit::localized(title));
        button->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<StarFaceViewController>(), action] {
            if (auto self = weak.lock())
                ((*self).*action)();
        });
        view()->addSubview(button);
    };
    make("intimate_qunfa", 26, &StarFaceViewController::sendClick);
    make("square_group_next", 170, &StarFaceViewController::showNextPage);
}

// Search and paging

void StarFaceViewController::getStarsInfo()
{
    if (!m_starName && !m_starImage)
        return; // Opened without a star or a photo: nothing to look for.
    // Having no results yet marks a search the user waits for, so the ring runs and the photos
    // gather. With results on screen this is the search ahead for a further set, and the page
    // shown is left alone.
    if (!m_starInfos) {
        m_circleProcessView->endLoading();
        // The ring is ended before it begins so that a repeated search starts it afresh.
        m_circleProcessView->beginLoading();
        hiddenSimilarLables();
        gatherPhotos(kSpreadDuration, 0, {});
    }
    const auto requester = StarFaceRequester::current();
    auto request = m_starName ? StarFaceRequests::getByName(requester, *m_starName, m_ageType, m_scoreType)
                              : StarFaceRequests::getByUpload(requester, m_starImage, m_ageType, m_scoreType);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void StarFaceViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    switch (catalog) {
    case StarFaceRequests::CATALOG_SEARCH:
        return getStarsSucess(value);
    case StarFaceRequests::CATALOG_GROUP_GREETING:
        return sendGroupMailsToReturn(value);
    }
}

void StarFaceViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The base shows the error text as the failure tip.
    ATViewController::tHttpAsyncActionFailed(catalog, err);
    switch (catalog) {
    case StarFaceRequests::CATALOG_SEARCH:
        return getStarsFailed(err);
    case StarFaceRequests::CATALOG_GROUP_GREETING:
        return showFailedAlert(kit::localized("mail_more_sending_failed"));
    }
}

void StarFaceViewController::getStarsSucess(const kit::Value& value)
{
    // The ring is ended ahead of the checks, so it also stops for a refused reply or one without
    // data.
    m_circleProcessView->endLoading();
    auto reply = StarSearchReply::read(value);
    if (reply.retcode != 1)
        return showFailedAlert(kit::localized("get_couple_err_-1"));
    if (!reply.data)
        return;
    // This has to be read before the reply is stored, because storing a first set makes
    // m_starInfos hold a value too.
    const bool furtherSet = m_starInfos.has_value();
    (furtherSet ? m_nextStarInfos : m_starInfos) = std::move(reply.data);
    if (m_nextPage == -1) {
        // The further set answers the last page's request: its first page is the one fetched ahead.
        fetchPage(*m_nextStarInfos, 0, false);
        return;
    }
    if (m_currentPage != 0 || furtherSet)
        return getNextPageAvatars();
    // The downloads start before the photos spread, so a picture may arrive while its view is
    // still moving. The scores wait for the end of the movement.
    getStarsAvatars();
    spreadPhotos(kSpreadDuration, 0, [weak = weakSelf<StarFaceViewController>()] {
        if (auto self = weak.lock())
            self->fillSimilarLabelByPage(self->m_currentPage);
    });
}

void StarFaceViewController::getStarsFailed(const std::string&)
{
    m_circleProcessView->endLoading();
    // This clears the -1 of a failed search ahead. The page on screen stays, and turning past the
    // last page then finds no further set and starts a new search.
    m_nextPage = 0;
}

void StarFaceViewController::getStarsAvatars()
{
    // Equal counters, 0 and 0 after a first search, mean that no page has been fetched ahead yet.
    // Going on otherwise would move m_nextPage one page too far.
    if (m_currentPage != m_nextPage || !m_starInfos)
        return;
    fetchPage(*m_starInfos, m_currentPage, true);
    getNextPageAvatars();
}

void StarFaceViewController::fetchPage(const std::vector<StarResult>& results, int page, bool isCurrentPage)
{
    if (isCurrentPage) {
        cancel(m_currentImageDownloads);
    } else {
        cancel(m_nextImageDownloads); // Photos of a page no longer ahead are not wanted.
        m_nextAvatars = {};
        // The index of the page's first result is kept so that appImageDidLoadWithTag can tell
        // which slot a photo belongs to, even when the page comes from the further set.
        m_nextFirstIndex = size_t(page) * kPageSize;
    }
    // The loop stops at the end of the results or of the page, whichever comes first: with six to
    // a page and 13 results, page 2 fetches index 12 alone.
    for (size_t i = size_t(page) * kPageSize; i < results.size() && i < size_t(page + 1) * kPageSize; ++i) {
        auto downloader = ImageDownloader::create();
        downloader->setDelegate(weakSelf<StarFaceViewController>());
        // The tag is the result's index, raised by kAdvanceTag for a page ahead. kAdvanceTag must
        // therefore lie above the largest index, or the two kinds of photo would be mixed up.
        downloader->setTag(uint32_t(i) + (isCurrentPage ? 0 : kAdvanceTag));
        if (m_starImageView.front())
            downloader->setFinalSize(m_starImageView.front()->photoSize()); // Resized where it decodes.
        (isCurrentPage ? m_currentImageDownloads : m_nextImageDownloads).push_back(downloader);
        downloader->startDownload(results[i].url);
    }
}

void StarFaceViewController::getNextPageAvatars()
{
    // Three sources are tried in turn: the next page of this set, the first page of a further set
    // already here, and a new search. With 20 pages, showing page 18 fetches page 19, and showing
    // page 19 starts the search.
    ++m_nextPage;
    if (m_starInfos && m_nextPage < pageCount(m_starInfos->size()))
        return fetchPage(*m_starInfos, m_nextPage, false);
    if (m_nextStarInfos)
        return fetchPage(*m_nextStarInfos, 0, false);
    // The mark has to be set before the request goes out, since getStarsSucess uses it to
    // recognise the reply as the further set. An empty further set ends there as well, without
    // another search.
    m_nextPage = -1;
    getStarsInfo();
}

void StarFaceViewController::appImageDidLoadWithTag(const std::shared_ptr<Image>& image, uint32_t tag)
{
    if (!image)
        return;
    // With six to a page and page 2 on screen, first is 12, so tag 14 goes straight to slot 2.
    // Tags of other pages below kAdvanceTag are dropped.
    const size_t first = size_t(m_currentPage) * kPageSize;
    if (tag >= first && tag < first + kPageSize)
        return m_starImageView[tag - first]->setImage(image);
    if (tag < kAdvanceTag)
        return;
    // A photo for the page ahead is only stored. With m_nextFirstIndex at 18, kAdvanceTag + 20
    // fills entry 2, which is shown when the page turns.
    const size_t index = tag - kAdvanceTag;
    if (index >= m_nextFirstIndex && index < m_nextFirstIndex + kPageSize)
        m_nextAvatars[index - m_nextFirstIndex] = image;
}

void StarFaceViewController::showNextPage()
{
    statTrackerEvent(std::optional<std::string>("明星脸下一组"));
    hiddenSimilarLables();
    if (!m_starInfos || m_starInfos->empty()) {
        turnPage(); // After a failed first search: a new search.
        return;
    }
    // The data changes only after the photos have gathered, so the pictures are exchanged while
    // they lie stacked in the middle.
    gatherPhotos(kTurnDuration, -2 * std::numbers::pi, [weak = weakSelf<StarFaceViewController>()] {
        if (auto self = weak.lock())
            self->turnPage();
    });
}

void StarFaceViewController::turnPage()
{
    // The counter moves first because the end test, the exchange of photos and the tags of late
    // downloads refer to the new page. Past the end it falls back to 0, the first page of the
    // further set or of a new search.
    ++m_currentPage;
    if (!m_starInfos || m_currentPage >= pageCount(m_starInfos->size())) {
        m_currentPage = 0;
        if (!m_nextStarInfos) {
            // The further set is not here, because it failed or is still on its way. Clearing
            // everything also stops a pending request, and the search that follows is one with the
            // ring.
            resetResults();
            return getStarsInfo();
        }
        m_starInfos = std::move(m_nextStarInfos);
        m_nextStarInfos.reset();
        m_nextPage = 0; // Its first page is the one fetched ahead.
    }
    // The exchange must precede getNextPageAvatars, which can call fetchPage and so empty
    // m_nextAvatars and cancel the downloads that now belong to this page.
    exchangeCurrentAvatarsAndNextAvatars();
    getNextPageAvatars();
    spreadPhotos(kTurnDuration, 2 * std::numbers::pi, [weak = weakSelf<StarFaceViewController>()] {
        if (auto self = weak.lock())
            self->fillSimilarLabelByPage(self->m_currentPage);
    });
}

void StarFaceViewController::exchangeCurrentAvatarsAndNextAvatars()
{
    cancel(m_currentImageDownloads);
    // A photo that has not arrived is passed on as null here; its downloader fills the slot later.
    for (size_t i = 0; i < kPageSize; ++i)
        m_starImageView[i]->setImage(m_nextAvatars[i]);
    m_nextAvatars = {};
    // Photos still on their way land on the page now shown.
    for (auto& downloader : m_nextImageDownloads)
        downloader->setTag(downloader->tag() - kAdvanceTag);
    m_currentImageDownloads = std::move(m_nextImageDownloads);
    m_nextImageDownloads.clear();
}

void StarFaceViewController::resetResults()
{
    cancel(m_currentImageDownloads);
    cancel(m_nextImageDownloads);
    m_nextAvatars = {};
    // Unset rather than empty sets make the next getStarsInfo count as a first search, with ring
    // and gathering photos.
    m_starInfos.reset();
    m_nextStarInfos.reset();
    m_currentPage = 0;
    m_nextPage = 0;
    // A reply to the old search must not arrive after the reset, or it would be stored as the
    // first set of the new one.
    actionQueue()->stopAllActions();
}

void StarFaceViewController::fillSimilarLabelByPage(int page)
{
    if (!m_starInfos)
        return;
    for (size_t slot = 0; slot < kPageSize; ++slot) {
        const size_t index = size_t(page) * kPageSize + slot;
        // Slots beyond the end of a short last page are left alone; their labels are still hidden
        // since the turn began.
        if (index >= m_starInfos->size())
            continue;
        m_similarLables[slot]->setText(similarityText((*m_starInfos)[index].score));
        m_similarLables[slot]->setHidden(false);
    }
}

void StarFaceViewController::hiddenSimilarLables()
{
    for (auto& label : m_similarLables)
        label->setHidden(true);
}

void StarFaceViewController::gatherPhotos(double duration, double turn, std::function<void()> completion)
{
    if (turn != 0)
        spin(turn, duration);
    View::animateWithDuration(
        duration,
        [this] {
            for (auto& photo : m_starImageView)
                photo->setCenter(m_animationCenter);
        },
        [completion = std::move(completion)](bool) {
            // The completion may be empty, as in the gathering before a search. The flag passed by
            // the animation is ignored, so a turn goes on even if the movement was cut short.
            if (completion)
                completion();
        });
}

void StarFaceViewController::spreadPhotos(double duration, double turn, std::function<void()> completion)
{
    if (turn != 0)
        spin(turn, duration);
    View::animateWithDuration(
        duration,
        [this] {
            for (size_t i = 0; i < kPageSize; ++i)
                m_starImageView[i]->setCenter(m_imageViewCenterPoints[i]);
        },
        [completion = std::move(completion)](bool) {
            if (completion)
                completion();
        });
}

void StarFaceViewController::spin(double turn, double duration)
{
    for (auto& photo : m_starImageView) {
        auto rotation = BasicAnimation::animationWithKeyPath("transform.rotation.z");
        // The callers pass a whole turn, 2π one way for gathering and the other way for spreading.
        // A photo ends at the angle it started from, so no lasting rotation has to be set.
        rotation->setToValue(turn);
        rotation->setDuration(duration);
        rotation->setTimingFunction(MediaTimingFunction::EaseInEaseOut);
        photo->layer().addAnimation(rotation, "rotation");
    }
}

void StarFaceViewController::clickAtIndex(const std::string& index)
{
    // The slot arrives as text and is checked as a signed number before the cast, since a negative
    // value would turn into a huge index.
    const long long slot = kit::longLongValueOfText(index);
    if (!m_starInfos || slot < 0 || slot >= static_cast<long long>(kPageSize))
        return;
    // With six to a page, slot 3 on page 2 is result 15. A short last page has slots without a
    // result, and a tap on those is ignored.
    const size_t i = size_t(m_currentPage) * kPageSize + size_t(slot);
    if (i >= m_starInfos->size())
        return;
    auto member = std::make_shared<UserInfo>();
    member->uid = (*m_starInfos)[i].uid;
    pushRegisteredScreen(MemberScreens::profile(std::move(member), uint32_t(kAdTag)));
}

// Group greeting

void StarFaceViewController::sendClick()
{
    // A greeting goes to a full page or not at all; on a short last page the button does nothing.
    const size_t first = size_t(m_currentPage) * kPageSize;
    if (!m_starInfos || m_starInfos->size() < first + kPageSize)
        return;
    statTrackerEvent(std::optional<std::string>("明星脸群发"));
    std::vector<std::string> ids;
    for (size_t i = first; i < first + kPageSize; ++i)
        ids.push_back((*m_starInfos)[i].uidText);
    // The members left after the history filter are kept in a field because they are needed twice
    // later: when the alert is confirmed and when the reply is recorded.
    m_readyToSentLists = ZelmoraLocalData::starFacefilterUsers(ids, starFaceHistoryKey());
    auto self = std::static_pointer_cast<AlertViewDelegate>(sharedSelf<StarFaceViewController>());
    if (m_readyToSentLists.empty()) {
        AlertView::create("", kit::localized("star_square_send_none"), {}, kit::localized("ok"))->show();
        return;
    }
    auto alert = AlertView::create(kit::localized("intimate_qunfa"),
        kit::format(kit::localized("mail_more_tip_f").c_str(), int(m_readyToSentLists.size())), self,
        kit::localized("ok"), { kit::localized("cancel") });
    // The tag lets clickedButtonAtIndex tell this alert from others that report to the same
    // delegate.
    alert->setTag(kGroupAlertTag);
    alert->show();
}

void StarFaceViewController::clickedButtonAtIndex(AlertView& alertView, int buttonIndex)
{
    if (alertView.tag() == kGroupAlertTag && buttonIndex == 0)
        sendGroupMailsTo(m_readyToSentLists);
}

void StarFaceViewController::sendGroupMailsTo(const std::vector<std::string>& ids)
{
    statTrackerEvent(std::optional<std::string>("SendGroupIntimate"), std::optional<std::string>("SendGroupIntimate"));
    showWaitingView(kit::localized("connect_sending"));
    (void)actionQueue()->addTAction(
        StarFaceRequests::sendGroupMails(StarFaceRequester::current(), ids).action(actionDelegate()));
}

void StarFaceViewController::sendGroupMailsToReturn(const kit::Value& value)
{
    // The waiting view is closed first, so it goes away for a refused greeting as well.
    closeWaitingAlertView();
    auto reply = GroupGreetingReply::read(value);
    if (reply.retcode != 1)
        return showFailedAlert(kit::localized("mail_more_sending_failed"));
    // The history is written only after retcode 1, so members of a failed greeting can be tried
    // again. It uses the key that sendClick filters by, which is what keeps them out of the next
    // greeting.
    ZelmoraLocalData::starFacesaveSentUsers(m_readyToSentLists, starFaceHistoryKey());
    AlertView::create("", kit::format(kit::localized("starface_send_result_format").c_str(), reply.sucnum), {},
        kit::localized("ok"))
        ->show();
}

// Filter

void StarFaceViewController::beginFilter()
{
    const auto& products = ShareData::sharedInstance().interceptProDict();
    auto found = products.find(kStarFaceProducts);
    // A product listed under this key means the filter has to be bought first. The purchase then
    // leads to the filter through purchaseSuccessed; with no entry or an empty one it opens
    // directly.
    if (found != products.end() && !found->second.empty())
        return popupProductsToBuyFor(kStarFaceProducts, 0);
    gotoFilterViewController();
}

void StarFaceViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    ATViewController::purchaseSuccessed(engine, std::move(product));
    gotoFilterViewController();
}

void StarFaceViewController::gotoFilterViewController()
{
    auto filter = StarFaceFilterViewContoller::create();
    // The rows arrive as similarity, then age, and are sent on unchanged as scoretype and agetype.
    // The weak reference lets this screen go even if the filter outlives it.
    filter->setFilterStarHandler([weak = weakSelf<StarFaceViewController>()](int scoreRow, int ageRow) {
        if (auto self = weak.lock())
            self->applyFilter(scoreRow, ageRow);
    });
    if (auto navigation = navigationController())
        navigation->pushViewController(filter, true);
}

void StarFaceViewController::applyFilter(int scoreRow, int ageRow)
{
    // Confirming the same choice keeps the results, the page and the photos already fetched.
    if (scoreRow == m_scoreType && ageRow == m_ageType)
        return;
    // The reset comes before the new search so that a reply to the old filter cannot be taken for
    // its result.
    resetResults();
    m_scoreType = scoreRow;
    m_ageType = ageRow;
    getStarsInfo();
}

// Sharing

void StarFaceViewController::shareBtnDown()
{
    auto window = view()->window();
    MessengerShareSheet::Blocks blocks;
    blocks.send = [weak = weakSelf<StarFaceViewController>()](int scene) {
        if (auto self = weak.lock())
            self->sendScreenToMessenger(scene);
    };
    // The dismiss block takes the sheet's view out of the window before dropping the sheet. It
    // looks the sheet up through the screen, so a second call finds none and does nothing.
    blocks.dismiss = [weak = weakSelf<StarFaceViewController>()] {
        auto self = weak.lock();
        if (self && self->m_shareSheet) {
            self->m_shareSheet->view()->removeFromSuperview();
            self->m_shareSheet.reset();
        }
    };
    // The sheet is held in a field because sendScreenToMessenger still needs it when the user
    // picks a target.
    m_shareSheet = MessengerShareSheet::make(Screen::mainScreen().bounds(), std::move(blocks));
    if (!m_shareSheet || !window)
        return;
    // The sheet goes on the window rather than on this view, so it covers the bars and stays out
    // of the picture drawn from the view.
    window->addSubview(m_shareSheet->view());
    m_shareSheet->showSheet();
}

void StarFaceViewController::sendScreenToMessenger(int scene)
{
    if (!m_shareSheet)
        return;
    if (!m_shareSheet->isMessengerInstalled())
        return showWaitingAlertView(kit::localized("share_messenger_missing"), kTipWarning, 2.5);
    // Drawing at the screen's scale gives the picture the display's full pixel size: at scale 2, a
    // view 320 points wide becomes 640 pixels.
    auto picture = ViewPainter::ofView(*view(), Screen::mainScreen().scale());
    m_shareSheet->sendImage({ "看Ta们与明星像不像", picture }, scene);
}

} // namespace zelmora
