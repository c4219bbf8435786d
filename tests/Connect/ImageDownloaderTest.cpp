/*
 * Checks a picture downloader from its start to the delegate call, over a fake network and a real
 * cache folder. A start looks for a cache file named by the address's path, fetches when there is
 * none or it does not decode, then reports through the run loop by tag or by index path. Only an
 * empty address is answered inside the call. The tests hold the downloader while the loop runs,
 * since letting go of it stops the load, and they read the results from a recording delegate.
 */
#include "Connect/ImageDownloader.h"

#include "ImageDownloadFixture.h"
#include "kit/foundation/Log.h"
#include "kit/ui/ImageView.h"

#include <string>
#include <vector>

namespace zelmora {
namespace {

// Records what reaches it; the tag variants only when asked to implement them.
class RecordingImageDelegate final : public ImageDownloaderDelegate {
public:
    explicit RecordingImageDelegate(bool implementsTagVariants) : m_tagVariants(implementsTagVariants) { }

    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override
    {
        // Handing the call to the base class acts as if this class had no override. The base then
        // passes it on to the index path variant, which is how "loaded row 3" comes about.
        if (!m_tagVariants)
            return ImageDownloaderDelegate::appImageDidLoadWithTag(image, tag);
        events.push_back("loaded tag " + std::to_string(tag));
        lastImage = image;
    }
    void appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>& image, kit::ui::IndexPath path) override
    {
        events.push_back("loaded row " + std::to_string(path.row));
        lastImage = image;
    }
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override
    {
        if (!m_tagVariants)
            return ImageDownloaderDelegate::appImageLoadFailedWithTag(error, tag);
        events.push_back("failed tag " + std::to_string(tag) + ": " + error);
    }
    void appImageLoadFailedWithIndexPath(const std::string& error, kit::ui::IndexPath path) override
    {
        events.push_back("failed row " + std::to_string(path.row) + ": " + error);
    }
    // Keeps the fractions in order of arrival, so a test can look at the first and the last.
    void appImageRecived(uint32_t, float progress) override { progresses.push_back(progress); }

    std::vector<std::string> events;
    std::vector<float> progresses;
    std::shared_ptr<kit::ui::Image> lastImage;

private:
    bool m_tagVariants;
};

class ImageDownloaderTest : public testing::ImageDownloadFixture {
protected:
    // Sets both a tag and an index path, so the recorded text shows which variant was called: "tag
    // 7" or "row 3". Each call replaces the delegate, so its events belong to the latest start
    // only; a test that needs the earlier ones must keep its own pointer.
    std::shared_ptr<ImageDownloader> start(const std::string& url, bool tagVariants = true)
    {
        auto downloader = ImageDownloader::create();
        delegate = std::make_shared<RecordingImageDelegate>(tagVariants);
        downloader->setDelegate(delegate);
        downloader->setTag(7);
        downloader->setIndexPath(kit::ui::IndexPath::indexPathForRow(3, 0));
        downloader->startDownload(url);
        return downloader;
    }

    std::shared_ptr<RecordingImageDelegate> delegate;
};

TEST_F(ImageDownloaderTest, cacheFilesAreNamedByTheLowerCaseMd5OfTheDecodedUrlPath)
{
    struct Case {
        const char* url;
        const char* name;
    };
    // The first two addresses differ in scheme, host, port, query and fragment, yet give one name
    // because their paths are equal.
    const Case cases[] = {
        { "http://a.example/photo/1.jpg", "082510fa4814e7ea168b6d8939774d68" },
        { "https://b.example:8080/photo/1.jpg?size=small#top", "082510fa4814e7ea168b6d8939774d68" }, // Host and query ignored.
        { "http://a.example/photo/a%20b.jpg", "618cab01db71e2f2f8dafe14e5a4f82f" },                   // MD5 of "/photo/a b.jpg".
        { "http://a.example/%E4%B8%AD.jpg", "c4fa5c05cee17f421a16f83a2095cea1" },                     // UTF-8 bytes of the path.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ImageCache::fileNameForUrl(*kit::Url::parse(c.url)), c.name);
    }
}

TEST_F(ImageDownloaderTest, urlsDifferingOnlyInHostOrQueryShareOneCachedFile)
{
    auto png = pngBytes(4, 3);
    // The reply is matched by path, so it would serve the second host as well. Only the request
    // count at the end tells a cache hit from a second fetch.
    serve("/photo/1.jpg", png);
    auto first = start("http://a.example/photo/1.jpg?x=1");
    EXPECT_TRUE(delegate->events.empty()); // Nothing inside the call.
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded tag 7" }));
    EXPECT_EQ(filesIn(imageCache()), std::vector<std::string>({ "082510fa4814e7ea168b6d8939774d68" }));
    EXPECT_EQ(fileBytes(imageCache() / "082510fa4814e7ea168b6d8939774d68"), png);

    auto second = start("http://b.example/photo/1.jpg?y=2");
    EXPECT_TRUE(delegate->events.empty());
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded tag 7" }));
    ASSERT_TRUE(delegate->lastImage);
    EXPECT_EQ(delegate->lastImage->size(), (kit::ui::Size { 4, 3 }));
    EXPECT_EQ(fake.requestCount(), 1u);
}

TEST_F(ImageDownloaderTest, theTagVariantWinsAndTheIndexPathVariantServesOtherwise)
{
    serve("/ok.png", pngBytes(2, 2));
    for (bool tagVariants : { true, false }) {
        SCOPED_TRACE(tagVariants);
        auto loaded = start("http://h.example/ok.png", tagVariants);
        loop.runUntilIdle();
        // The next start replaces the delegate, so the one holding the loaded event is kept here.
        auto failedEarly = delegate;
        auto failed = start("", tagVariants); // An empty text fails at once, with the empty text.
        auto expected = tagVariants ? std::vector<std::string> { "failed tag 7: " }
                                    : std::vector<std::string> { "failed row 3: " };
        // Checked without running the loop: the failure arrived inside the call. Nothing follows
        // the colon, since the error text is the empty address itself.
        EXPECT_EQ(delegate->events, expected);
        EXPECT_EQ(failedEarly->events, std::vector<std::string>({ tagVariants ? "loaded tag 7" : "loaded row 3" }));
    }
}

TEST_F(ImageDownloaderTest, errorPagesAndEmptyBodiesFailAndLeaveNoCacheFile)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* type;
    };
    // The last body is a picture that would decode, so there only the status can make it fail. The
    // second is the reverse: a good status around something that is no picture.
    const Case cases[] = {
        { "not found page", 404, "<html>Not Found</html>", "text/html" },
        { "error page with success status", 200, "<html>try later</html>", "text/html" },
        { "empty body", 200, "", "image/png" },
        { "image under an error status", 500, pngBytes(2, 2), "image/png" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's reply, as all cases answer on the same path.
        fake.clear();
        serve("/a.png", c.body, c.status, c.type);
        auto downloader = start("http://h.example/a.png");
        loop.runUntilIdle();
        EXPECT_EQ(delegate->events, std::vector<std::string>({ "failed tag 7: The server returned an invalid response." }));
        // Also what sends each following case to the network, since they share one address.
        EXPECT_TRUE(filesIn(imageCache()).empty());
    }
}

TEST_F(ImageDownloaderTest, aCachedFileThatIsNoImageIsDeletedAndDownloadedAgain)
{
    putInCache("http://h.example/b.png", "<html>old error page</html>");
    auto png = pngBytes(3, 3);
    serve("/b.png", png);
    auto downloader = start("http://h.example/b.png");
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded tag 7" }));
    // The bad cache file costs exactly one request, and its name then holds the new bytes.
    EXPECT_EQ(fake.requestCount(), 1u);
    EXPECT_EQ(fileBytes(cachedFileFor("http://h.example/b.png")), png);
}

// A save finishing after the cache folder went away (cleared by the member, or a test's storage root
// removed) once made the folders again, or failed at its rename with a warning.
TEST_F(ImageDownloaderTest, aPictureArrivingAfterTheCacheWentAwayIsShownButNotKept)
{
    std::vector<std::string> warnings;
    kit::log::setSink([&warnings](kit::log::Level, std::string_view line) { warnings.emplace_back(line); });
    fake.respond("GET", "/late.png", kit::testing::FakeReply::bytes(pngBytes(3, 3), "image/png").after(1));
    auto downloader = start("http://h.example/late.png");
    const auto folder = imageCache();
    // The reply is still a second away, so the folder vanishes between the start of the load and
    // the save.
    ASSERT_FALSE(kit::FileManager::removeItem(folder).isError());
    loop.advance(1);
    kit::log::resetSink();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded tag 7" }));
    // The save must not bring the folder back, while the delegate still gets its picture.
    EXPECT_FALSE(kit::FileManager::fileExists(folder));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(ImageDownloaderTest, progressFollowsTheContentLengthAndAFailureCarriesItsDescription)
{
    // Even the smallest PNG takes 57 bytes (signature 8, header chunk 25, data chunk at least 12,
    // end chunk 12), so pieces of 40 give at least two progress calls.
    fake.respond("GET", "/c.png", kit::testing::FakeReply::bytes(pngBytes(8, 8), "image/png").inChunksOf(40));
    auto downloader = start("http://h.example/c.png");
    loop.runUntilIdle();
    ASSERT_GE(delegate->progresses.size(), 2u);
    // The first piece is less than the announced length and must not be reported as complete.
    EXPECT_LT(delegate->progresses.front(), 1.0f);
    EXPECT_FLOAT_EQ(delegate->progresses.back(), 1.0f);

    fake.respond("GET", "/d.png", kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    // A new delegate comes with this start, so the events below hold the failure alone, without
    // the earlier success.
    downloader = start("http://h.example/d.png");
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "failed tag 7: Could not connect to the server." }));
}

TEST_F(ImageDownloaderTest, nothingFollowsACancelOrTheOwnerLettingGo)
{
    serve("/e.png", pngBytes(2, 2));
    auto downloader = start("http://h.example/e.png");
    downloader->cancelDownload();
    loop.runUntilIdle();
    EXPECT_TRUE(delegate->events.empty());
    // Silence is not enough: the cancelled request must also be gone from the transport.
    EXPECT_EQ(fake.pendingCount(), 0u);

    downloader = start("http://h.example/e.png");
    downloader.reset(); // Released while its load runs: the load stops with it.
    loop.runUntilIdle();
    EXPECT_TRUE(delegate->events.empty());
    // The released load left no file behind, so the cache entry used next is the one written by
    // the test.
    EXPECT_TRUE(filesIn(imageCache()).empty());

    putInCache("http://h.example/e.png", pngBytes(2, 2));
    downloader = start("http://h.example/e.png");
    downloader->cancelDownload(); // The cached file was already being decoded.
    loop.runUntilIdle();
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(ImageDownloaderTest, aResizedPictureIsCachedUnderTheFullPicturesName)
{
    serve("/small/p.jpg", pngBytes(5, 5));
    // Set up by hand because the cache address is a second argument that start() does not pass. No
    // tag is set, hence the "tag 0" below.
    auto downloader = ImageDownloader::create();
    delegate = std::make_shared<RecordingImageDelegate>(true);
    downloader->setDelegate(delegate);
    // The first address is fetched and the second only names the cache file. No reply is set up
    // for the full picture.
    downloader->startDownload("http://h.example/small/p.jpg", "http://h.example/full/p.jpg");
    loop.runUntilIdle();
    EXPECT_EQ(delegate->events, std::vector<std::string>({ "loaded tag 0" }));
    // A bare path is enough to compute the name, since the host has no part in it.
    EXPECT_EQ(filesIn(imageCache()), std::vector<std::string>({ ImageCache::fileNameForUrl(*kit::Url::parse("/full/p.jpg")) }));
}

// Lists show pictures small: the work that decodes a picture brings it to a list's final size, to
// no more than covering the boxes it is drawn into, or to what the image view showing it keeps (so
// the view keeps it as it comes), and no picture comes larger than a screen shows it (its size in
// points kept), whatever a host sends.
TEST_F(ImageDownloaderTest, picturesComeResizedWhereTheyDecodeAndNoLargerThanAScreenShows)
{
    struct Case {
        const char* name;
        int width, height;
        kit::ui::Size finalSize;
        // The expected pixel count as "width x height" text. It differs from the size in points
        // when the picture's scale is not 1, as in the first case: 104 x 150 pixels shown as 52 x
        // 75 points.
        const char* pixels;
        kit::ui::Size points;
        // An empty size here or in the next field stands for a limit the case does not set.
        kit::ui::Size covered = {};
        kit::ui::Size shownIn = {};
    };
    // Boxes count two pixels to a point. Covering 52 x 75 therefore needs 104 x 150: a third of
    // 400 x 600 is 134 x 200, rounded up, while a quarter would be 100 wide and too narrow. The
    // sliver is cut to 1280 wide, and 300 x 1280 / 3000 gives 128. Fitting 400 x 600 into 73 x 73
    // points takes about 97.3 x 146 pixels, so 98 x 147 is just enough.
    const Case cases[] = {
        { "filled to a tile", 400, 600, { 52, 75 }, "104x150", { 52, 75 } },
        { "no final size, a screen's worth", 640, 960, {}, "640x960", { 640, 960 } },
        { "no final size, a sliver wider than two screens", 3000, 300, {}, "1280x128", { 3000, 300 } },
        // Reduced by whole factors, its shape kept, while it still covers 104 x 150 pixels.
        { "covering boxes of two shapes", 400, 600, {}, "134x200", { 134, 200 }, { 52, 75 } },
        { "covering more than it has", 40, 60, {}, "40x60", { 40, 60 }, { 52, 75 } },
        { "shown aspect-fit in a square", 400, 600, {}, "98x147", { 400, 600 }, {}, { 73, 73 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one address, so a file left by the previous case would be decoded in
        // place of the new picture.
        std::filesystem::remove_all(imageCache());
        serve("/f.png", pngBytes(c.width, c.height));
        // The first round fetches and fills the cache, the second decodes that file. Both must end
        // at the same size, so the limits have to be applied on either path.
        for (const char* from : { "the network", "the cache" }) {
            SCOPED_TRACE(from);
            auto downloader = ImageDownloader::create();
            delegate = std::make_shared<RecordingImageDelegate>(true);
            downloader->setDelegate(delegate);
            downloader->setFinalSize(c.finalSize);
            downloader->setCoveredSize(c.covered);
            downloader->setShownIn(c.shownIn, kit::ui::ContentMode::ScaleAspectFit);
            downloader->startDownload("http://h.example/f.png");
            loop.runUntilIdle();
            ASSERT_TRUE(delegate->lastImage);
            auto& image = *delegate->lastImage;
            EXPECT_EQ(std::to_string(image.pixelWidth()) + "x" + std::to_string(image.pixelHeight()), c.pixels);
            // For the sliver this is 3000 although only 1280 pixels remain, so layouts that read
            // the size are not disturbed by the reduction.
            EXPECT_NEAR(image.size().width, c.points.width, 1e-6);
            if (c.shownIn.width > 0) {
                auto view = kit::ui::ImageView::create({ { 0, 0 }, c.shownIn });
                view->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
                view->setImage(delegate->lastImage);
                // Compares the pointers, not the pixels: a view that resized the picture would
                // hold another object.
                EXPECT_EQ(view->image(), delegate->lastImage) << "kept as it came";
            }
        }
    }
}

} // namespace
} // namespace zelmora
