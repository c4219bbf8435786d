#pragma once

// The match home's deck: a horizontally paged scroller three cards wide that shows a window of
// three members (data indexes curFirstPage, +1, +2) and only ever moves forward. Arriving at the
// third card moves the window one member on and jumps back to the middle card, so the member can
// step back one card but never further. When the middle card would be past the end of the deck,
// the owner is told instead (it fetches the next page, hiding the deck meanwhile, or leaves the
// first card on show with its photo).
//
// Photos come through a page-indexed PhotosCache, filled to the pager's size: the window's three,
// the two after it (curFirstPage + 4 on every move, index 3 as well on the first window), trimmed
// around the window. Of the photos no card holds, the cache keeps decoded only the third card's,
// which the next move shows; those after the window come from the image cache's files once the
// window reaches them, a swipe before they are shown. A photo is put on a card only up to
// curFirstPage + 1; a later one waits in the cache for the next move. On Wi-Fi the large form of
// each photo is fetched. The two after the window are fetched only while the deck is in a window.
// A deck out of a window (the match tab while another is shown) holds only the photo of the card
// in view, the one a member comes back to: on leaving it lets go of the others, and loading it
// fetches no other. They come (again, from the image cache's files) on return, each back on the
// card that showed it.

#include "Connect/PhotosCacheDelegate.h"
#include "Fate/MatchScrollViewDelegate.h"

#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class MatchView;
class PhotosCache;

class MatchScrollView final : public kit::ui::View,
                              public kit::ui::ScrollViewDelegate,
                              public PhotosCacheDataSource,
                              public PhotosCacheDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr size_t kCards = 3;

    static std::shared_ptr<MatchScrollView> create(kit::ui::Rect frame);
    MatchScrollView(Private, kit::ui::Rect frame);

    void setDelegate(std::weak_ptr<MatchScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Sets the members' source and reloads.
    void setDataource(std::weak_ptr<MatchScrollViewDatasource> datasource);
    // Back to the first member of the source, without moving.
    void reloadData();
    // No members and no photos on any card; the cards show the background picture.
    void clearData();
    void freshBgImageView();
    // After a greeting: to the middle card, or from there to the third (which moves the window).
    void slideToNext();

    // The photos by deck index.
    PhotosCache& photoCache() { return *m_photoCache; }

    void layoutSubviews() override;
    void didMoveToWindow() override;

    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    std::optional<std::string> photoUrlAtIndex(uint32_t index) override;
    void imageDidCachedForPageIndex(const std::shared_ptr<kit::ui::Image>& image, uint32_t index) override;
    void imageRecived(uint32_t index, float progress) override;
    void imageCachedErrorForPageIndex(const std::string& error, uint32_t index) override;

private:
    void buildCards();
    void bindCard(MatchView& card);
    // Moves the window one member on; with `move` the middle card comes into view.
    void loadData(bool move);
    bool showMember(size_t position);
    void showPhotoOrFetch(MatchView& card, uint32_t index);
    // Answers whether the cache had the photo; without one the card waits for it.
    bool showCachedPhoto(MatchView& card, uint32_t index);
    // The photos after the window: the new one of a move, or with `all` every one of them.
    void prefetchAhead(bool all);
    void dropPhotosOutOfView();
    void fetchDroppedPhotos();
    // Which of the three cards is in view (0 to 2) at the scroller's offset.
    int32_t positionInView() const;
    size_t cardInView() const;
    void fateClicked(const MatchView& card);
    void userClicked(const MatchView& card);

    std::shared_ptr<kit::ui::ImageView> m_missImageView;
    std::shared_ptr<kit::ui::Label> m_hintLabel;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::array<std::shared_ptr<MatchView>, kCards> m_curViews;
    std::shared_ptr<PhotosCache> m_photoCache;
    std::weak_ptr<MatchScrollViewDatasource> m_datasource;
    std::weak_ptr<MatchScrollViewDelegate> m_delegate;
    int32_t m_curFirstPage = -1;
    uint32_t m_reloads = 0; // Tells whether the owner replaced the deck while it was told something.
    int32_t m_lastPage = 0;
    bool m_isFreshValid = false;
    // The photos after the window. A deck loaded out of a window fetches them once it is in one.
    // Those let go when it left its window are in the image cache's files: they come with the next
    // move rather than all at once on the way back.
    enum class PagesAhead { Fetched, OwedInAWindow, OwedOnTheNextMove };
    PagesAhead m_pagesAhead = PagesAhead::Fetched;
    // By card, what leaving the window let go of: its page to fetch again, and the photo it showed.
    struct DroppedPhoto {
        bool fetch = false;
        bool show = false;
    };
    std::array<DroppedPhoto, kCards> m_dropped {};
};

} // namespace zelmora
