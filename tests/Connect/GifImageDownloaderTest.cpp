/*
 * Checks two downloaders that fetch animated pictures, decode them into frames and report to a
 * delegate. One derives its cache file name from the URL and answers twice, by tag and by
 * identifier; the other takes the file name from its caller and answers with itself. The recording
 * delegates turn each answer into a line of text, which the tests compare after running the loop.
 * The last test uses real worker threads and holds the loop still to see where decoding and
 * answering happen.
 */
#include "Connect/GifDownloader.h"
#include "Connect/GifImageDownloader.h"

#include "ImageDownloadFixture.h"
#include "kit/foundation/Digest.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace zelmora {
namespace {

class RecordingGifDelegate final : public GifImageDownloaderDelegate {
public:
    void gifImageDidLoadWithTag(const ImageList& images, double duration, uint32_t tag) override
    {
        events.push_back("tag " + std::to_string(tag) + ": " + std::to_string(images.size()) + " frames");
        lastDuration = duration;
        // Only this variant notes its thread, so one finished download leaves one entry.
        threads.push_back(std::this_thread::get_id());
    }
    void gifImageLoadFailedWithTag(const std::string& error, uint32_t tag) override
    {
        events.push_back("tag " + std::to_string(tag) + " failed: " + error);
    }
    void gifImageDidLoadWithIdentifier(const ImageList& images, double, const std::string& identifier,
        const std::string& fileName) override
    {
        events.push_back("id " + identifier + ": " + std::to_string(images.size()) + " frames in " + fileName);
    }
    void gifImageLoadFailedWithIdentifier(const std::string& error, const std::string& identifier) override
    {
        events.push_back("id " + identifier + " failed: " + error);
    }

    std::vector<std::string> events;
    double lastDuration = -1;
    std::vector<std::thread::id> threads;
};

class GifImageDownloaderTest : public testing::ImageDownloadFixture {
protected:
    // Sets tag, identifier and delegate before starting, as the answers carry them. A test chooses
    // only the URL and whether the picture is an emoticon, which decides its folder and how it is
    // named.
    std::shared_ptr<GifImageDownloader> start(const std::string& url, bool isEm = false)
    {
        auto downloader = GifImageDownloader::create();
        downloader->setIsEm(isEm);
        downloader->setTag(4);
        downloader->setIdentifier("m1");
        downloader->setGifDelegate(delegate);
        downloader->startDownload(url);
        return downloader;
    }

    static std::filesystem::path emoticons() { return kit::Paths::documents() / "Emoticon"; }

    std::shared_ptr<RecordingGifDelegate> delegate = std::make_shared<RecordingGifDelegate>();
};

TEST_F(GifImageDownloaderTest, framesAndTheTimeOfOnePass)
{
    struct Case {
        const char* name;
        std::string bytes;
        size_t frames;
        double duration;
    };
    // gifBytes takes delays in hundredths of a second: 10, 20 and 30 make 0.6. A frame without a
    // delay counts as 0.1, so five make 0.5, and a still picture is one such frame. The vector of
    // twelve empty optionals stands for twelve frames without delays.
    const Case cases[] = {
        { "5 frames without delays", gifBytes({ {}, {}, {}, {}, {} }), 5, 0.5 },
        { "12 frames without delays", gifBytes(std::vector<std::optional<int>>(12)), 12, 1.2 },
        { "delays 0.1, 0.2 and 0.3", gifBytes({ 10, 20, 30 }), 3, 0.6 },
        { "delays adding up to 0.5", gifBytes({ 5, 5, 10, 30 }), 4, 0.5 },
        { "a still picture", pngBytes(3, 3), 1, 0.1 },
        { "no image", "<html/>", 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frames = ImageFrames::decode(c.bytes, ImageFrames::Extent::AllFrames);
        EXPECT_EQ(frames.images.size(), c.frames);
        EXPECT_NEAR(frames.duration, c.duration, 1e-9);
    }
}

TEST_F(GifImageDownloaderTest, bothResultVariantsComeTheTagOneFirstAndTheFileIsCached)
{
    auto gif = gifBytes({ 10, 20, 30 });
    serve("/gift/7.gif", gif, 200, "image/gif");
    auto downloader = start("http://gift.example/gift/7.gif?t=1");
    loop.runUntilIdle();
    auto name = kit::digest::md5Hex("/gift/7.gif");
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "tag 4: 3 frames", "id m1: 3 frames in " + name }));
    EXPECT_NEAR(delegate->lastDuration, 0.6, 1e-9);
    EXPECT_EQ(downloader->imagesAry().size(), 3u);
    EXPECT_EQ(fileBytes(imageCache() / name), gif);
}

TEST_F(GifImageDownloaderTest, emoticonsAreNamedByTheWholeUrlOtherPicturesByThePath)
{
    serve("/e/1.gif", gifBytes({ 10 }), 200, "image/gif");
    // The two URLs differ only in the query, so hashing the whole URL gives two files where
    // hashing the path would give one.
    auto first = start("http://em.example/e/1.gif?v=1", true);
    auto second = start("http://em.example/e/1.gif?v=2", true);
    loop.runUntilIdle();
    EXPECT_EQ(filesIn(emoticons()),
        std::vector<std::string>({ "533fcd998d297f2f7da5f2899e425ef2", kit::digest::md5Hex("http://em.example/e/1.gif?v=2") }));
    EXPECT_EQ(first->fileName(), "533fcd998d297f2f7da5f2899e425ef2");

    first = start("http://em.example/e/1.gif?v=1");
    // The first download has to finish before the second starts, so that the second finds the file
    // in the cache and sends nothing.
    loop.runUntilIdle();
    second = start("http://em.example/e/1.gif?v=2");
    loop.runUntilIdle();
    EXPECT_EQ(filesIn(imageCache()), std::vector<std::string>({ kit::digest::md5Hex("/e/1.gif") }));
    EXPECT_EQ(fake.requestCount(), 3u); // Two emoticon files, one shared picture file.
}

TEST_F(GifImageDownloaderTest, errorPagesAndEmptyBodiesFailInBothVariantsAndLeaveNoFile)
{
    // An error page with status 404 and an empty body with status 200: neither decodes, and both
    // must end in the same message.
    for (auto body : { std::string("<html>Not Found</html>"), std::string() }) {
        SCOPED_TRACE(body);
        fake.clear();
        serve("/g.gif", body, body.empty() ? 200 : 404, "text/html");
        delegate->events.clear();
        auto downloader = start("http://gift.example/g.gif");
        loop.runUntilIdle();
        EXPECT_EQ(delegate->events, std::vector<std::string>({ "tag 4 failed: The server returned an invalid response.",
                                        "id m1 failed: The server returned an invalid response." }));
        EXPECT_TRUE(filesIn(imageCache()).empty());
    }
}

TEST_F(GifImageDownloaderTest, anUndecodableCachedFileIsDeletedAndFetchedAgain)
{
    // Stored under the name this URL maps to, so the downloader meets these bytes before it sends
    // a request.
    putInCache("http://gift.example/h.gif", "not a gif");
    auto gif = gifBytes({ {}, {} });
    serve("/h.gif", gif, 200, "image/gif");
    auto downloader = start("http://gift.example/h.gif");
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events.front(), "tag 4: 2 frames");
    EXPECT_EQ(fileBytes(cachedFileFor("http://gift.example/h.gif")), gif);
}

class RecordingGiftDelegate final : public GifDownloaderDelegate {
public:
    void gifDownloaderDidLoadImagesAry(GifDownloader& downloader, const ImageList& images, double duration) override
    {
        // The cast truncates; two delays of 50 hundredths add up to exactly 1.0, so the 10 tenths
        // expected below do not depend on rounding.
        events.push_back(downloader.identifier() + ": " + std::to_string(images.size()) + " frames, "
            + std::to_string(static_cast<int>(duration * 10)) + " tenths");
    }
    void gifDownloaderLoadFailed(GifDownloader& downloader, const std::string& error) override
    {
        events.push_back(downloader.identifier() + " failed: '" + error + "'");
    }

    std::vector<std::string> events;
};

TEST_F(GifImageDownloaderTest, theGiftDownloaderUsesTheManagersFileNameAndAnswersWithItself)
{
    auto manager = std::make_shared<RecordingGiftDelegate>();
    auto download = [&](const std::string& url, const std::string& fileName) {
        auto downloader = GifDownloader::create();
        downloader->setIdentifier("gift " + fileName);
        downloader->setFileName(fileName);
        downloader->setGifDelegate(manager);
        downloader->startDownload(url);
        // Finishes this download before its local downloader goes out of scope and before the next
        // one begins, which fixes the order of the events.
        loop.runUntilIdle();
    };
    serve("/gift/1.gif", gifBytes({ 50, 50 }), 200, "image/gif");
    download("http://gift.example/gift/1.gif", "chosen-name");
    download("http://gift.example/missing.gif", "other"); // An unscripted path: an empty 404.
    download("http://gift.example/gift/1.gif", "");       // No name: nothing to cache under.
    download("", "x");
    // All three failures carry an empty error text. The doubled space in the third line comes from
    // the empty file name in the identifier.
    EXPECT_EQ(manager->events, std::vector<std::string>({ "gift chosen-name: 2 frames, 10 tenths", "gift other failed: ''",
                                   "gift  failed: ''", "gift x failed: ''" }));
    EXPECT_EQ(filesIn(imageCache()), std::vector<std::string>({ "chosen-name" }));
}

// With real worker threads: while every worker is held, starting does no decoding at all; once they
// are let go the decoding finishes without the main loop turning, and the answer comes on the main
// thread when it does.
TEST_F(GifImageDownloaderTest, decodingRunsOffTheMainThreadAndTheResultArrivesOnIt)
{
    // Has to come before the waiting tasks are queued: run on this thread, one of them would block
    // and the release below would not be reached.
    kit::DispatchQueue::setInlineMode(false);
    // Placed in the cache so that no request takes part; 20 frames of 5 hundredths last 1.0
    // second.
    putInCache("http://gift.example/big.gif", gifBytes(std::vector<std::optional<int>>(20, 5)));
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // One waiting task for each worker occupies them all, so decoding cannot begin on the queue
    // before the release.
    for (size_t i = 0; i < kit::DispatchQueue::global().threadCount(); ++i)
        kit::DispatchQueue::global().async([gate] { gate.wait(); });

    auto downloader = start("http://gift.example/big.gif");
    EXPECT_EQ(loop.pendingCount(), 0u);
    release.set_value();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits without turning the loop, so a rising count has to come from a worker posting its
    // answer. The deadline makes a lost answer fail the test instead of hanging it.
    while (loop.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(loop.pendingCount(), 1u);
    EXPECT_TRUE(delegate->events.empty());
    // Asserted rather than expected, since front() on an empty vector is undefined.
    ASSERT_TRUE(loop.runUntil([&] { return !delegate->events.empty(); }, 10));
    EXPECT_EQ(delegate->events.front(), "tag 4: 20 frames");
    EXPECT_NEAR(delegate->lastDuration, 1.0, 1e-9);
    EXPECT_EQ(delegate->threads, std::vector<std::thread::id>({ std::this_thread::get_id() }));
}

} // namespace
} // namespace zelmora
