/*
 * Checks how PhotoDownloader fills a Photo, either from the image cache or over the network, and
 * what it tells its delegate. start() sets up and starts a downloader for the small or the large
 * address, and the test then runs the loop, which is where results arrive. The fixture supplies
 * the fake server, the loop and the cache folder, while the recorder keeps results and progress
 * apart.
 */
#include "Connect/PhotoDownloader.h"

#include "ImageDownloadFixture.h"
#include "Modal/Photo.h"

#include <string>
#include <vector>

namespace zelmora {
namespace {

class RecordingPhotoDelegate final : public PhotoDownloaderDelegate {
public:
    void photoImageDidLoad(int32_t tag) override { events.push_back("loaded " + std::to_string(tag)); }
    void photoImageLoadFail(int32_t tag) override { events.push_back("failed " + std::to_string(tag)); }
    void photoImageReveiveData(int32_t, float progress) override { progresses.push_back(progress); }

    std::vector<std::string> events;
    std::vector<float> progresses;
};

class PhotoDownloaderTest : public testing::ImageDownloadFixture {
protected:
    static constexpr const char* kSmall = "http://pic.example/s/9.jpg";
    static constexpr const char* kLarge = "http://pic.example/l/9.jpg";

    // The caller must hold on to the returned pointer until the loop has run, since a released
    // downloader reports nothing. Each call also makes a new Photo, so a picture from an earlier
    // start cannot satisfy a later check.
    std::shared_ptr<PhotoDownloader> start(bool large)
    {
        photo = std::make_shared<Photo>();
        photo->smallUrlStr = kSmall;
        photo->largeUrlStr = kLarge;
        auto downloader = PhotoDownloader::create();
        downloader->setUserPhoto(photo);
        downloader->setIsDownLoadLarge(large);
        downloader->setTag(11);
        downloader->setDelegate(delegate);
        downloader->startDownload();
        return downloader;
    }

    std::shared_ptr<Photo> photo;
    std::shared_ptr<RecordingPhotoDelegate> delegate = std::make_shared<RecordingPhotoDelegate>();
};

TEST_F(PhotoDownloaderTest, theSmallOrTheLargePictureIsReadFromTheCacheOffTheMainThread)
{
    putInCache(kSmall, pngBytes(30, 40));
    putInCache(kLarge, pngBytes(300, 400));
    for (bool large : { false, true }) {
        SCOPED_TRACE(large);
        delegate->events.clear();
        auto downloader = start(large);
        // startDownload() must return before any result is reported, even when the file is already
        // in the cache.
        EXPECT_TRUE(delegate->events.empty());
        loop.runUntilIdle();
        EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded 11" }));
        ASSERT_TRUE(photo->photoImage);
        // The two cached pictures differ in width, 30 against 300, which shows which address was
        // read.
        EXPECT_EQ(photo->photoImage->size().width, large ? 300 : 30);
    }
    EXPECT_EQ(fake.requestCount(), 0u);
}

TEST_F(PhotoDownloaderTest, aDownloadReportsProgressAndIsCached)
{
    auto body = pngBytes(64, 64);
    // The body is served in pieces of 100 bytes, so it can arrive in several steps before the
    // final progress of 1.
    fake.respond("GET", "/l/9.jpg", kit::testing::FakeReply::bytes(body, "image/jpeg").inChunksOf(100));
    auto downloader = start(true);
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded 11" }));
    ASSERT_TRUE(photo->photoImage);
    // The cache holds the bytes as received, not a newly encoded picture.
    EXPECT_EQ(fileBytes(cachedFileFor(kLarge)), body);
    ASSERT_FALSE(delegate->progresses.empty());
    EXPECT_FLOAT_EQ(delegate->progresses.back(), 1.0f);
}

TEST_F(PhotoDownloaderTest, errorPagesEmptyBodiesAndBadCachedFiles)
{
    serve("/s/9.jpg", "<html>gone</html>", 404, "text/html");
    auto downloader = start(false);
    loop.runUntilIdle();
    // Takes the 404 reply away so that the next start meets the empty body instead.
    fake.clear();
    serve("/s/9.jpg", "");
    downloader = start(false);
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "failed 11", "failed 11" }));
    // Neither the error page nor the empty body may reach the cache, or a later start would find
    // it there.
    EXPECT_TRUE(filesIn(imageCache()).empty());

    // A file that does not decode is deleted and the picture fetched again.
    putInCache(kSmall, "<html>old error page</html>");
    fake.clear();
    serve("/s/9.jpg", pngBytes(8, 8));
    downloader = start(false);
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events.back(), "loaded 11");
    EXPECT_EQ(fileBytes(cachedFileFor(kSmall)), pngBytes(8, 8));
}

TEST_F(PhotoDownloaderTest, aCancelKeepsAQueuedFileReadButReleasingTheDownloaderSilencesIt)
{
    putInCache(kSmall, pngBytes(4, 4));
    auto downloader = start(false);
    // The read was queued by startDownload(), and a cancel does not take it back: the picture is
    // still delivered.
    downloader->cancelDownload();
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded 11" }));

    downloader = start(false);
    downloader.reset();
    loop.runUntilIdle();
    // Still the one event from the first half, so the released downloader has added nothing.
    EXPECT_EQ(delegate->events.size(), 1u);
}

} // namespace
} // namespace zelmora
