#pragma once

// What the match card pager asks of its owner (the member at a data index) and tells it (taps on a
// card or its say-hi button, the end of the deck, swipes to the next or previous card, photos
// that failed). Every report is optional.

#include <cstdint>
#include <memory>
#include <string>

namespace zelmora {

class MatchScrollView;
class UserInfo;

class MatchScrollViewDatasource {
public:
    virtual ~MatchScrollViewDatasource() = default;
    // Nothing past the end of the deck.
    virtual std::shared_ptr<UserInfo> userAtIndex(MatchScrollView& scrollView, uint32_t index) = 0;
};

class MatchScrollViewDelegate {
public:
    virtual ~MatchScrollViewDelegate() = default;
    virtual void didClickPageAtIndex(MatchScrollView&, uint32_t /*index*/) { }
    virtual void didClickFateAtIndex(MatchScrollView&, uint32_t /*index*/) { }
    // Whether the owner answers the end of the deck; a pager whose owner does not shows the empty cards.
    virtual bool handlesReachingTheEnd() const { return false; }
    virtual void didReachTheEnd(MatchScrollView&) { }
    virtual void didScrollToNext(MatchScrollView&) { }
    virtual void didScrollToPrev(MatchScrollView&) { }
    virtual void imageLoadFailed(MatchScrollView&, const std::string& /*error*/, uint32_t /*index*/) { }
};

} // namespace zelmora
