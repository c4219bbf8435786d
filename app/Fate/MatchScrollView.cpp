/*
 * Runs a three-card window over the members the datasource supplies. loadData advances
 * m_curFirstPage, fills the cards through showMember, then takes their photos from the cache or
 * asks for them; the cache calls back for addresses and with finished images. Reaching the third
 * card makes scrollViewDidScroll start the next loadData. Card tags hold data indexes, which is
 * how clicks and arriving photos find their place. m_dropped and m_pagesAhead record what is still
 * to be fetched after time spent outside a window.
 */
#include "Fate/MatchScrollView.h"

#include "Common/ShareData.h"
#include "Common/ZMProgressView.h"
#include "Connect/PhotosCache.h"
#include "Fate/MatchFootView.h"
#include "Fate/MatchNullView.h"
#include "Fate/MatchRequests.h"
#include "Fate/MatchView.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr size_t kLongHint = 36;
// The cache also fetches this far ahead of the window's first card.
constexpr int32_t kPrefetchAhead = 4;
constexpr uint32_t kFirstWindowExtra = 3;

std::shared_ptr<Label> treasureHint(double height)
{
    auto label = Label::create({ 8, height * 2 / 3, 95, 46 });
    const auto text = kit::localized("match_treasurehint");
    label->setText(text);
    label->setBackgroundColor(Color::clear());
    label->setFont(Font::fontWithName("Arial", 12));
    label->setTextColor(Color::rgb255(78, 78, 78));
    label->setTextAlignment(TextAlignment::Center);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    // Counted in UTF-16 units: a text of 36 still gets two lines, one of 37 gets three.
    label->setNumberOfLines(kit::text::utf16Length(text) > kLongHint ? 3 : 2);
    return label;
}

} // namespace

std::shared_ptr<MatchScrollView> MatchScrollView::create(Rect frame)
{
    auto pager = std::make_shared<MatchScrollView>(Private {}, frame);
    // The scroller and the cache get weak references to the pager, which can be had only once a
    // shared_ptr owns it, hence not in the constructor.
    pager->m_scrollView->setDelegate(pager->weakSelf<MatchScrollView>());
    pager->m_photoCache->setDatasource(pager->weakSelf<MatchScrollView>());
    pager->m_photoCache->setDelegate(pager->weakSelf<MatchScrollView>());
    pager->addSubview(pager->m_missImageView);
    pager->addSubview(pager->m_hintLabel);
    pager->addSubview(pager->m_scrollView);
    pager->buildCards();
    return pager;
}

MatchScrollView::MatchScrollView(Private, Rect frame)
    : View(frame)
    , m_missImageView(ImageView::create({ -110, 0, frame.width(), frame.height() }))
    , m_hintLabel(treasureHint(frame.height()))
    , m_scrollView(ScrollView::create(bounds()))
    , m_photoCache(PhotosCache::create())
{
    m_missImageView->setImage(Image::imageNamed("match_bg_women"));
    m_scrollView->setContentSize({ frame.width() * kCards, frame.height() });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setAutoresizesSubviews(true);
    m_scrollView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_photoCache->setFinalSize(frame.size);
}

void MatchScrollView::buildCards()
{
    const Rect card = bounds();
    for (size_t position = 0; position < kCards; ++position) {
        auto view = MatchView::create({ card.width() * double(position), 0, card.width(), card.height() });
        view->setUseProgress(true);
        // A starting value only; showMember replaces it with the data index.
        view->setTag(int(position));
        bindCard(*view);
        m_scrollView->addSubview(view);
        m_curViews[position] = std::move(view);
    }
}

void MatchScrollView::bindCard(MatchView& card)
{
    // The pager owns the card and the card its buttons, so a strong capture in a button's handler
    // would form a cycle that keeps them all alive.
    auto weakCard = card.weakSelf<MatchView>();
    card.footView()->fateBtn()->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<MatchScrollView>(), weakCard] {
        auto self = weak.lock();
        auto shown = weakCard.lock();
        if (self && shown)
            self->fateClicked(*shown);
    });
    card.bgBtn()->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<MatchScrollView>(), weakCard] {
        auto self = weak.lock();
        auto shown = weakCard.lock();
        if (self && shown)
            self->userClicked(*shown);
    });
}

void MatchScrollView::layoutSubviews()
{
    const Size size = bounds().size;
    m_scrollView->setContentSize({ size.width * kCards, size.height });
    // Needs the cards from buildCards, so no layout may run before create has finished.
    for (size_t position = 0; position < kCards; ++position)
        m_curViews[position]->setFrame({ size.width * double(position), 0, size.width, size.height });
}

void MatchScrollView::setDataource(std::weak_ptr<MatchScrollViewDatasource> datasource)
{
    m_datasource = std::move(datasource);
    // Loads at once, so a delegate set after this call misses an end of the deck reported during
    // that load.
    reloadData();
}

void MatchScrollView::reloadData()
{
    // Lets showMember notice that the owner reloaded from inside didReachTheEnd.
    ++m_reloads;
    // One before the first member, because loadData adds one before it fills the cards. The
    // position is reset before the offset changes, so the jump back to 0 does not count as a move
    // to the previous card.
    m_curFirstPage = -1;
    m_lastPage = 0;
    m_photoCache->setFinalSize(bounds().size);
    m_photoCache->flush();
    m_scrollView->setContentOffset({ 0, 0 });
    loadData(false);
}

void MatchScrollView::clearData()
{
    ++m_reloads;
    // Marks the deck as not loaded, so didMoveToWindow leaves it alone until the next reload.
    m_curFirstPage = -1;
    m_dropped = {};
    m_photoCache->setFinalSize(bounds().size);
    m_photoCache->flush();
    auto picture = Image::imageNamed(MatchNullView::pictureForSignedInMember());
    for (auto& card : m_curViews) {
        card->setUserInfo(nullptr);
        card->setDefaultImage(picture);
        card->setImage(nullptr);
    }
}

void MatchScrollView::freshBgImageView()
{
    m_missImageView->setImage(Image::imageNamed(MatchNullView::pictureForSignedInMember()));
}

void MatchScrollView::loadData(bool move)
{
    m_curFirstPage += 1;
    m_dropped = {}; // The cards are filled afresh.
    // The third card's photo waits decoded for the move that shows it; the pages after the window
    // wait in the image cache's files and are decoded once the window reaches them.
    m_photoCache->setPageShownNext(uint32_t(m_curFirstPage) + uint32_t(kCards) - 1);
    // All members are placed before any photo is requested. If the deck ended, the return also
    // skips the prefetch, the trimming and the jump, while m_curFirstPage keeps its new value.
    for (size_t position = 0; position < kCards; ++position) {
        if (!showMember(position))
            return;
    }
    // Outside a window only this card may start a fetch. The others take a photo the cache already
    // has, or are marked so that fetchDroppedPhotos asks for it on return.
    const size_t inView = cardInView();
    for (size_t position = 0; position < kCards; ++position) {
        const uint32_t index = uint32_t(m_curFirstPage) + uint32_t(position);
        if (window() || position == inView)
            showPhotoOrFetch(*m_curViews[position], index);
        else
            m_dropped[position].fetch = !showCachedPhoto(*m_curViews[position], index);
    }
    // The argument is worked out before prefetchAhead changes the state: pages still owed from an
    // earlier load or departure make it fetch all of them.
    prefetchAhead(m_pagesAhead != PagesAhead::Fetched);
    m_photoCache->minimizeToPageIndex(uint32_t(m_curFirstPage));
    if (move)
        m_scrollView->setContentOffset({ m_scrollView->bounds().width(), 0 });
}

// Puts the member of the card's index on it; answers false when the deck ended at the middle card
// and the owner was told.
bool MatchScrollView::showMember(size_t position)
{
    const uint32_t index = uint32_t(m_curFirstPage) + uint32_t(position);
    auto& card = *m_curViews[position];
    card.setTag(int(index));
    auto datasource = m_datasource.lock();
    auto member = datasource ? datasource->userAtIndex(*this, index) : nullptr;
    card.setUserInfo(member);
    auto delegate = m_delegate.lock();
    // Only an empty middle card ends the deck; an empty third one is normal. With 30 members,
    // first page 28 shows 28 and 29 beside an empty card, and first page 29 asks for index 30,
    // gets none and reports the end. Without a delegate that handles this, the empty card stays
    // and loading goes on.
    if (position != 1 || member || !delegate || !delegate->handlesReachingTheEnd())
        return true;
    m_curViews[1]->setImage(nullptr);
    m_curViews[2]->setImage(nullptr);
    m_photoCache->flush();
    // Copied before the call, since the owner may reload or clear the deck during it.
    const uint32_t reloads = m_reloads;
    delegate->didReachTheEnd(*this);
    // An owner with no next page (a visitor, a small page that may not ask again) leaves the deck on
    // show: its first card still needs its member's photo, which this load never asked for. A deck
    // hidden while the next page loads, or replaced meanwhile, has nothing to fetch here.
    if (!isHidden() && m_reloads == reloads)
        showPhotoOrFetch(*m_curViews[0], uint32_t(m_curFirstPage));
    return false;
}

void MatchScrollView::showPhotoOrFetch(MatchView& card, uint32_t index)
{
    if (!showCachedPhoto(card, index))
        m_photoCache->cacheImageForPageIndex(index);
}

bool MatchScrollView::showCachedPhoto(MatchView& card, uint32_t index)
{
    // A miss sets a null image, which takes the previous member's photo off the reused card.
    auto image = m_photoCache->getCachedImageForPageIndex(index);
    const bool cached = image != nullptr;
    card.setImage(std::move(image));
    return cached;
}

void MatchScrollView::prefetchAhead(bool all)
{
    m_pagesAhead = window() ? PagesAhead::Fetched : PagesAhead::OwedInAWindow;
    if (m_pagesAhead == PagesAhead::OwedInAWindow)
        return;
    // At first page 5 a plain move asks for 9 alone, as the move before asked for 8; with all set
    // it asks for 8 and 9. The first window has no move before it, so it always starts at 3 and
    // fetches 3 and 4.
    auto first = uint32_t(m_curFirstPage) + uint32_t(all ? kCards : kPrefetchAhead);
    if (m_curFirstPage == 0)
        first = kFirstWindowExtra;
    for (auto index = first; index <= uint32_t(m_curFirstPage + kPrefetchAhead); ++index)
        m_photoCache->cacheImageForPageIndex(index);
}

void MatchScrollView::didMoveToWindow()
{
    View::didMoveToWindow();
    // Nothing is loaded yet, or clearData emptied the deck.
    if (m_curFirstPage < 0)
        return;
    if (!window())
        return dropPhotosOutOfView();
    fetchDroppedPhotos();
    if (m_pagesAhead == PagesAhead::OwedInAWindow)
        prefetchAhead(true);
}

// Each photo is a full-card raster of megabytes. The one in view stays, so that nothing flashes
// when the member comes back; a swipe to a neighbour before its photo is back finds the spinner. The
// pages ahead wait for the next move, so that coming back brings two photos at once, not four.
void MatchScrollView::dropPhotosOutOfView()
{
    const size_t inView = cardInView();
    const auto first = uint32_t(m_curFirstPage);
    for (size_t position = 0; position < kCards; ++position) {
        if (position == inView)
            continue;
        const uint32_t index = first + uint32_t(position);
        auto& card = *m_curViews[position];
        auto& dropped = m_dropped[position];
        // Earlier marks are kept, because the deck may leave again before a photo fetched on
        // return has arrived. The cache is queried here, before keepOnlyPages below lets these
        // pages go.
        dropped.show = dropped.show || card.showsPhoto();
        dropped.fetch = dropped.fetch || dropped.show || m_photoCache->getCachedImageForPageIndex(index)
            || m_photoCache->isDownloading(index);
        if (card.showsPhoto())
            card.setImage(nullptr);
    }
    m_photoCache->keepOnlyPages(first + uint32_t(inView), 1);
    // A deck that still owes its pages for a window keeps that state. Otherwise the next move
    // catches up: leaving at first page 5 lets go of 8 and 9, and the move to 6 fetches 8 for its
    // third card, then 9 and 10 ahead.
    if (m_pagesAhead == PagesAhead::Fetched)
        m_pagesAhead = PagesAhead::OwedOnTheNextMove;
}

// Lowest first, like every fetch of the cache, so the neighbours come before the pages ahead.
void MatchScrollView::fetchDroppedPhotos()
{
    for (size_t position = 0; position < kCards; ++position) {
        // Clears the fetch mark only; the show mark stays until imageDidCachedForPageIndex puts
        // the photo back.
        if (std::exchange(m_dropped[position].fetch, false))
            m_photoCache->cacheImageForPageIndex(uint32_t(m_curFirstPage) + uint32_t(position));
    }
}

int32_t MatchScrollView::positionInView() const
{
    const double width = m_scrollView->bounds().width();
    if (width <= 0)
        return 0;
    // Switches at half a card: with a width of 320, offset 159 gives 0, 160 gives 1 and 480 gives
    // 2. Pulling past the ends can give -1 or 3, so callers check the range or use cardInView,
    // which clamps it.
    return int32_t(std::floor((m_scrollView->contentOffset().x - 0.5 * width) / width)) + 1;
}

size_t MatchScrollView::cardInView() const
{
    return size_t(std::clamp(positionInView(), 0, int32_t(kCards) - 1));
}

void MatchScrollView::scrollViewDidScroll(ScrollView& scrollView)
{
    const double width = scrollView.bounds().width();
    if (width <= 0)
        return;
    auto keepAlive = sharedSelf<MatchScrollView>(); // The owner's reports may replace the deck.
    const int32_t position = positionInView();
    // Reports once per change of card. Arriving at the third card only updates m_lastPage; the
    // owner hears of the next member when the middle card is in view again.
    if (position != m_lastPage) {
        auto delegate = m_delegate.lock();
        m_lastPage = position;
        if (delegate && position == 1)
            delegate->didScrollToNext(*this);
        else if (delegate && position == 0)
            delegate->didScrollToPrev(*this);
    }
    const double x = scrollView.contentOffset().x;
    // Being left of the third card arms the flag, and arriving there uses it up, so one arrival
    // moves the window once however many scroll events follow. It is cleared before loadData
    // because the jump to the middle may arm it again.
    if (x < 2 * width) {
        m_isFreshValid = true;
    } else if (m_isFreshValid) {
        m_isFreshValid = false;
        loadData(true);
    } else {
        // Still at the third card with the flag used up: back to the middle without another load.
        scrollView.setContentOffset({ width, 0 });
    }
}

void MatchScrollView::slideToNext()
{
    const double width = m_scrollView->bounds().width();
    // From offset 0 at width 320 this goes to 320, and from 320 to 640, where scrollViewDidScroll
    // moves the window.
    const double next = m_scrollView->contentOffset().x < width ? width : 2 * width;
    m_scrollView->setContentOffset({ next, 0 }, true);
}

std::optional<std::string> MatchScrollView::photoUrlAtIndex(uint32_t index)
{
    auto datasource = m_datasource.lock();
    auto member = datasource ? datasource->userAtIndex(*this, index) : nullptr;
    // No address is given for an index past the deck or a member without a photo.
    if (!member || member->extData.empty())
        return std::nullopt;
    if (ShareData::sharedInstance().deviceInfo()->isOverEDGE)
        return member->extData;
    return MatchRequests::getLargeFrom(member->extData);
}

void MatchScrollView::imageDidCachedForPageIndex(const std::shared_ptr<Image>& image, uint32_t index)
{
    // Signed 64-bit arithmetic, so an index behind the window gives a negative position instead of
    // wrapping.
    const int64_t position = int64_t(index) - int64_t(m_curFirstPage);
    // A photo that was on its card when the deck left the window goes straight back, even on the
    // third card, and its mark is used up.
    if (position >= 0 && position < int64_t(kCards) && std::exchange(m_dropped[size_t(position)].show, false))
        return m_curViews[size_t(position)]->setImage(image);
    if (position > 1)
        return; // Shown when the window next moves.
    // At first page 5, index 6 reaches the middle card, while a late photo for index 4 matches no
    // tag and is ignored.
    for (auto card = m_curViews.rbegin(); card != m_curViews.rend(); ++card) {
        if ((*card)->tag() == int(index))
            return (*card)->setImage(image);
    }
}

void MatchScrollView::imageRecived(uint32_t index, float progress)
{
    // Progress shows only on the card in view; reports for neighbours and pages ahead are ignored,
    // as are those while the deck is pulled past an end.
    const int32_t position = positionInView();
    if (position < 0 || position > 2 || int64_t(index) != int64_t(m_curFirstPage) + position)
        return;
    m_curViews[size_t(position)]->showProgress(progress);
}

void MatchScrollView::imageCachedErrorForPageIndex(const std::string& error, uint32_t index)
{
    // The card is left as it is and nothing is fetched again here; the owner decides what follows.
    if (auto delegate = m_delegate.lock())
        delegate->imageLoadFailed(*this, error, index);
}

void MatchScrollView::fateClicked(const MatchView& card)
{
    // The tag is the data index and is tested before the cast, as a negative one would become a
    // huge index.
    if (auto delegate = m_delegate.lock(); delegate && card.tag() >= 0)
        delegate->didClickFateAtIndex(*this, uint32_t(card.tag()));
}

void MatchScrollView::userClicked(const MatchView& card)
{
    if (auto delegate = m_delegate.lock(); delegate && card.tag() >= 0)
        delegate->didClickPageAtIndex(*this, uint32_t(card.tag()));
}

} // namespace zelmora
