#include "Connect/PhotosCache.h"

#include "tests/Connect/ImageDownloadFixture.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora::testing {
namespace {

// Pages have the addresses "http://img/<index>.png"; pages listed in `missing` have none.
class Pages final : public kit::Object, public PhotosCacheDataSource, public PhotosCacheDelegate {
public:
    std::optional<std::string> photoUrlAtIndex(uint32_t index) override
    {
        if (missing.contains(index))
            return std::nullopt;
        return "http://img/" + std::to_string(index) + ".png";
    }
    void imageDidCached(uint32_t index) override { lines.push_back("cached " + std::to_string(index)); }
    void imageDidCachedForPageIndex(const std::shared_ptr<kit::ui::Image>& image, uint32_t index) override
    {
        const auto size = image->size();
        lines.push_back("image " + std::to_string(index) + " " + std::to_string(int(size.width)) + "x"
            + std::to_string(int(size.height)));
    }
    void imageCachedErrorForPageIndex(const std::string&, uint32_t index) override
    {
        lines.push_back("error " + std::to_string(index));
    }

    std::set<uint32_t> missing;
    std::vector<std::string> lines;
};

class PhotosCacheTest : public ImageDownloadFixture {
protected:
    PhotosCacheTest()
    {
        cache->setDatasource(pages);
        cache->setDelegate(pages);
    }

    void servePage(uint32_t index, int width = 40, int height = 40)
    {
        serve("/" + std::to_string(index) + ".png", pngBytes(width, height));
    }
    void cachePages(std::initializer_list<uint32_t> indexes)
    {
        for (auto index : indexes) {
            servePage(index);
            cache->cacheImageForPageIndex(index);
        }
        loop.runUntilIdle();
    }
    std::vector<uint32_t> cachedPages()
    {
        std::vector<uint32_t> cached;
        for (uint32_t index = 0; index < 20; ++index) {
            if (cache->getCachedImageForPageIndex(index))
                cached.push_back(index);
        }
        return cached;
    }

    std::shared_ptr<Pages> pages = std::make_shared<Pages>();
    std::shared_ptr<PhotosCache> cache = PhotosCache::create();
};

TEST_F(PhotosCacheTest, theThreeLookupsFetchNeverLaterOrAtOnce)
{
    servePage(1);
    EXPECT_FALSE(cache->getCachedImageForPageIndex(1));
    loop.runUntilIdle();
    EXPECT_EQ(fake.requestCount(), 0u);

    EXPECT_FALSE(cache->cachedImageForPageIndex(1));
    loop.runUntilIdle();
    EXPECT_EQ(fake.requestCount(), 0u); // Not before 0.1 s.
    loop.advance(0.1);
    EXPECT_EQ(fake.requestCount(), 1u);
    loop.runUntilIdle();
    EXPECT_EQ(pages->lines, (std::vector<std::string> { "cached 1", "image 1 40x40" }));
    EXPECT_TRUE(cache->cachedImageForPageIndex(1));

    servePage(2);
    cache->cacheImageForPageIndex(2);
    cache->cacheImageForPageIndex(2); // Already registered: no second download.
    EXPECT_TRUE(cache->isDownloading(2));
    loop.runUntilIdle();
    EXPECT_EQ(fake.requestCount(), 2u);
    EXPECT_EQ(cache->count(), 2u);
    cache->cacheImageForPageIndex(2); // Cached: nothing fetched.
    pages->missing.insert(3);
    cache->cacheImageForPageIndex(3);
    loop.runUntilIdle();
    EXPECT_EQ(fake.requestCount(), 2u);
}

TEST_F(PhotosCacheTest, imagesAreFilledToTheFinalSizeWhenItHasTwoSides)
{
    cache->setFinalSize({ 30, 20 });
    servePage(1, 100, 100);
    cache->cacheImageForPageIndex(1);
    loop.runUntilIdle();
    EXPECT_EQ(cache->getCachedImageForPageIndex(1)->size(), (kit::ui::Size { 30, 20 }));

    cache->setCachePhotoSize({ 30, 0 });
    servePage(2, 100, 100);
    cache->cacheImageForPageIndex(2);
    loop.runUntilIdle();
    EXPECT_EQ(cache->getCachedImageForPageIndex(2)->size(), (kit::ui::Size { 100, 100 }));
}

TEST_F(PhotosCacheTest, aFailedPageIsReportedAndCanBeAskedAgain)
{
    serve("/1.png", "not found", 404, "text/plain");
    cache->cacheImageForPageIndex(1);
    loop.runUntilIdle();
    EXPECT_EQ(pages->lines, (std::vector<std::string> { "error 1" }));
    EXPECT_FALSE(cache->isDownloading(1));

    servePage(1);
    cache->cacheImageForPageIndex(1);
    loop.runUntilIdle();
    EXPECT_TRUE(cache->getCachedImageForPageIndex(1));
}

// Each page decodes to a full-screen picture: fetched together they would be held together.
TEST_F(PhotosCacheTest, pagesAreFetchedOneAtATimeTheLowestWaitingFirst)
{
    auto fetched = [&] {
        std::vector<std::string> paths;
        for (const auto& request : fake.requests())
            paths.push_back(request.path);
        return paths;
    };
    for (uint32_t index : { 1u, 2u, 5u, 6u })
        servePage(index);
    serve("/3.png", "not found", 404, "text/plain");
    for (uint32_t index : { 6u, 5u, 3u, 2u, 1u })
        cache->cacheImageForPageIndex(index);
    EXPECT_EQ(fake.pendingCount(), 1u);
    EXPECT_TRUE(cache->isDownloading(1)); // Waiting counts: asking again adds nothing.
    cache->cacheImageForPageIndex(1);
    loop.runUntilIdle();
    EXPECT_EQ(fetched(), (std::vector<std::string> { "/6.png", "/1.png", "/2.png", "/3.png", "/5.png" }));
    EXPECT_EQ(cachedPages(), (std::vector<uint32_t> { 1, 2, 5, 6 }));

    // Dropping the page in progress starts the next one kept; the waiting ones dropped never start.
    fake.clear();
    for (uint32_t index : { 7u, 8u, 9u, 10u })
        servePage(index);
    for (uint32_t index : { 10u, 9u, 8u, 7u })
        cache->cacheImageForPageIndex(index);
    cache->keepOnlyPages(7, 2);
    EXPECT_FALSE(cache->isDownloading(9));
    loop.runUntilIdle();
    EXPECT_EQ(fetched(), (std::vector<std::string> { "/10.png", "/7.png", "/8.png" }));
    EXPECT_EQ(cachedPages(), (std::vector<uint32_t> { 7, 8 }));
}

TEST_F(PhotosCacheTest, minimizingKeepsTheCurrentPageAndTheFiveAfterIt)
{
    cachePages({ 4, 9, 10, 12, 15 });
    cache->minimizeToPageIndex(10);
    EXPECT_EQ(cachedPages(), (std::vector<uint32_t> { 4, 9, 10, 12, 15 })); // Five or fewer: all stay.

    cachePages({ 16 });
    cache->minimizeToPageIndex(10);
    EXPECT_EQ(cachedPages(), (std::vector<uint32_t> { 10, 12, 15 }));

    servePage(3);
    cache->cacheImageForPageIndex(3);
    cache->flush();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_FALSE(cache->isDownloading(3));
    loop.runUntilIdle();
    EXPECT_EQ(cachedPages(), std::vector<uint32_t> {});
}

// Pages of 640 × 1000 pixels, 2.4 MiB each, a full card at scale 2: one fits the budget.
constexpr int kCardWidth = 640;
constexpr int kCardHeight = 1000;

TEST_F(PhotosCacheTest, pagesStayWithinTheBudgetAndGoOnAMemoryWarning)
{
    for (uint32_t index : { 1u, 2u, 3u, 9u })
        servePage(index, kCardWidth, kCardHeight);
    for (uint32_t index : { 1u, 3u, 2u }) {
        cache->cacheImageForPageIndex(index);
        loop.runUntilIdle();
    }
    EXPECT_EQ(cachedPages(), std::vector<uint32_t> { 2 }) << "with no page named, the newest stays";
    cache->cacheImageForPageIndex(9);
    loop.runUntilIdle();
    EXPECT_EQ(cachedPages(), std::vector<uint32_t> { 9 });

    kit::NotificationCenter::defaultCenter().post(kit::ui::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cachedPages(), std::vector<uint32_t> {});
}

// A deck's window: two cards show pages 0 and 1, page 2 waits for the move that shows it, and
// pages 3 and 4 are fetched ahead. Only page 2 waits decoded; 3 and 4 wait in the image cache's
// files and come from there, without a network load, when the window reaches them. A page a card
// shows frees nothing when dropped and would have to be fetched again to be shown again: it stays,
// outside the budget, as does a page below the one shown next that a card waits for.
TEST_F(PhotosCacheTest, theBudgetKeepsThePageShownNextDecodedAndTheOnesAfterItInFiles)
{
    for (uint32_t index = 0; index <= 5; ++index)
        servePage(index, kCardWidth, kCardHeight);
    cache->setPageShownNext(2);
    std::vector<std::shared_ptr<kit::ui::Image>> cards;
    for (uint32_t index = 0; index <= 4; ++index) {
        cache->cacheImageForPageIndex(index);
        loop.runUntilIdle();
        if (index < 2)
            cards.push_back(cache->getCachedImageForPageIndex(index));
    }
    EXPECT_EQ(cachedPages(), (std::vector<uint32_t> { 0, 1, 2 }));
    EXPECT_EQ(fake.requestCount(), 5u);
    EXPECT_EQ(pages->lines.back(), "image 4 640x1000") << "a page dropped is still reported";

    // The move: the cards show pages 1 and 2, page 3 is asked for and page 0 is no card's.
    cards = { cards[1], cache->getCachedImageForPageIndex(2) };
    cache->setPageShownNext(3);
    cache->cacheImageForPageIndex(3);
    loop.runUntilIdle();
    EXPECT_EQ(cachedPages(), (std::vector<uint32_t> { 1, 2, 3 }));
    EXPECT_EQ(fake.requestCount(), 5u) << "page 3 came from the image cache's files";

    // A page a card waits for, below the one shown next, stays although the budget is full.
    cards.clear();
    cache->cacheImageForPageIndex(0);
    loop.runUntilIdle();
    EXPECT_TRUE(cache->getCachedImageForPageIndex(0));
    EXPECT_TRUE(cache->getCachedImageForPageIndex(3));
}

} // namespace
} // namespace zelmora::testing
