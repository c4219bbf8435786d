/*
 * Exercises the download of a member's avatar for a table row, from the disk cache and from a fake
 * network. A started downloader puts the picture into the member object and reports the row to its
 * delegate, at once after a fetch but a tenth of a second later after a cache hit. The tests move
 * the run loop by hand to look between those two steps. They also compare cached bytes with shown
 * pixels, since the cache keeps the picture as received while the member gets it resized or
 * blurred.
 */
#include "Connect/IconDownloader.h"

#include "ImageDownloadFixture.h"
#include "Modal/UserInfo.h"
#include "kit/media/ImageResampler.h"

#include <string>
#include <vector>

namespace zelmora {
namespace {

class RecordingIconDelegate final : public IconDownloaderDelegate {
public:
    void appImageDidLoad(kit::ui::IndexPath indexPath) override { events.push_back("loaded " + std::to_string(indexPath.row)); }
    void appImageLoadFail(kit::ui::IndexPath indexPath) override { events.push_back("failed " + std::to_string(indexPath.row)); }

    std::vector<std::string> events;
};

class IconDownloaderTest : public testing::ImageDownloadFixture {
protected:
    static constexpr const char* kAvatarUrl = "http://img.example/avatar/42.jpg?v=3";

    // Makes a fresh member on each call, so an avatar seen later can only come from this start.
    // The delegate is shared by all starts of a test, which is why loops clear its events. The
    // caller has to hold the returned downloader, because releasing it ends the download.
    std::shared_ptr<IconDownloader> start(bool locked = false)
    {
        member = std::make_shared<UserInfo>();
        member->avatarURL = kAvatarUrl;
        member->isLocked = locked;
        auto downloader = IconDownloader::create();
        downloader->setUserInfo(member);
        downloader->setIndexPathInTableView(kit::ui::IndexPath::indexPathForRow(5, 0));
        downloader->setDelegate(delegate);
        downloader->startDownload();
        return downloader;
    }

    // Equal sizes alone would not do: the scale and the raw bytes must match as well.
    static bool samePixels(const kit::ui::Image& a, const kit::ui::Image& b)
    {
        return a.size() == b.size() && a.scale() == b.scale() && a.rgba() == b.rgba();
    }

    std::shared_ptr<UserInfo> member;
    std::shared_ptr<RecordingIconDelegate> delegate = std::make_shared<RecordingIconDelegate>();
};

TEST_F(IconDownloaderTest, aCachedAvatarAnswersThroughTheRunLoopATenthOfASecondLater)
{
    // Twice the row size in both directions, so 220 x 270 has to come out as 110 x 135.
    putInCache(kAvatarUrl, pngBytes(220, 270));
    auto downloader = start();
    EXPECT_FALSE(member->avatarImage); // Not inside the call.
    loop.runUntilIdle();
    ASSERT_TRUE(member->avatarImage);
    EXPECT_EQ(member->avatarImage->size(), (kit::ui::Size { 110, 135 }));
    EXPECT_TRUE(delegate->events.empty());
    // 0.099 and 0.001 add up to the tenth of a second, which pins the delay from both sides.
    loop.advance(0.099);
    EXPECT_TRUE(delegate->events.empty());
    loop.advance(0.001);
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded 5" }));
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(IconDownloaderTest, avatarsAreCachedAsReceivedAndShownAtTheRowSize)
{
    struct Case {
        int width;
        int height;
    };
    // One avatar is larger than the row, one fits exactly, and one is smaller and of another
    // shape, so it is enlarged and distorted.
    for (auto c : { Case { 220, 270 }, Case { 110, 135 }, Case { 50, 50 } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto body = pngBytes(c.width, c.height);
        fake.clear();
        serve("/avatar/42.jpg", body);
        delegate->events.clear();
        auto downloader = start();
        loop.runUntilIdle();
        EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded 5" })); // From the network: at once.
        EXPECT_TRUE(fileBytes(cachedFileFor(kAvatarUrl)) == body);
        ASSERT_TRUE(member->avatarImage);
        auto decoded = kit::ui::Image::imageWithData(body);
        auto stretched = kit::media::ImageResampler::scaled(*decoded, 110, 135);
        // A 110 x 135 avatar is used as it came; any other is stretched over the whole row size.
        EXPECT_TRUE(samePixels(*member->avatarImage, c.width == 110 ? *decoded : *stretched));
        // Every case uses the same address and so the same cache file. Left in place, it would
        // answer the next case with the old picture and the delayed callback.
        ASSERT_FALSE(kit::FileManager::removeItem(cachedFileFor(kAvatarUrl)).isError());
    }
}

TEST_F(IconDownloaderTest, aLockedAvatarIsBlurredAndMaskedFromTheNetworkAndFromTheCache)
{
    auto body = pngBytes(110, 135, 30);
    auto expected = IconDownloader::blurAndMaskWith(kit::ui::Image::imageWithData(body));
    // With a placeholder for the mask, the expected and the actual picture would be wrong in the
    // same way and still agree.
    ASSERT_FALSE(kit::ui::Image::imageNamed("avater-mask-lock")->isPlaceholder());
    serve("/avatar/42.jpg", body);
    for (const char* from : { "network", "cache" }) {
        SCOPED_TRACE(from);
        auto downloader = start(true);
        // The tenth of a second covers the delayed answer of the cached round too.
        loop.advance(0.1);
        ASSERT_TRUE(member->avatarImage);
        EXPECT_TRUE(samePixels(*member->avatarImage, *expected));
        EXPECT_FALSE(samePixels(*member->avatarImage, *kit::ui::Image::imageWithData(body)));
    }
    // The second round came from disk. As it matches a picture blurred once, the cache must hold
    // the plain avatar, not the blurred one.
    EXPECT_EQ(fake.requestCount(), 1u);
}

TEST_F(IconDownloaderTest, errorPagesAndEmptyBodiesFailAndLeaveNoCacheFile)
{
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    for (auto c : { Case { "not found page", 404, "<html>Not Found</html>" }, Case { "page as success", 200, "<html/>" },
             Case { "empty body", 200, "" } }) {
        SCOPED_TRACE(c.name);
        fake.clear();
        serve("/avatar/42.jpg", c.body, c.status, "text/html");
        delegate->events.clear();
        auto downloader = start();
        loop.runUntilIdle();
        EXPECT_EQ(delegate->events, std::vector<std::string>({ "failed 5" }));
        EXPECT_FALSE(member->avatarImage);
        // An error page kept here would be taken for the avatar at the next start.
        EXPECT_TRUE(filesIn(imageCache()).empty());
    }
}

TEST_F(IconDownloaderTest, aCachedFileThatIsNoImageIsDeletedAndFetchedAgain)
{
    putInCache(kAvatarUrl, "<html>cached by an older version</html>");
    auto body = pngBytes(110, 135);
    serve("/avatar/42.jpg", body);
    auto downloader = start();
    loop.runUntilIdle();
    // Without advancing the clock the answer is there, so it took the network's path and not the
    // delayed one of a cache hit.
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded 5" }));
    EXPECT_EQ(fileBytes(cachedFileFor(kAvatarUrl)), body);
}

TEST_F(IconDownloaderTest, aCancelledOrReleasedDownloaderAnswersNothing)
{
    putInCache(kAvatarUrl, pngBytes(110, 135));
    auto downloader = start();
    // Puts the avatar into the member but leaves the delayed answer waiting, as the clock has not
    // moved.
    loop.runUntilIdle();
    downloader->cancelDownload(); // Between the avatar landing and the delayed answer.
    loop.advance(1);
    downloader = start();
    downloader.reset();
    loop.advance(1);
    EXPECT_TRUE(delegate->events.empty());
}

} // namespace
} // namespace zelmora
