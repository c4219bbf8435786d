/*
 * Checks the queue that loads gift pictures and reports them to a delegate with their frames and
 * running time. The fixture ties a fake transport, a recorder as delegate and the queue together;
 * a test adds addresses, runs the main loop and reads the recorded reports. When a report arrives
 * matters as much as what it says: a picture in memory is answered inside the add call, one from
 * the network or the file cache after the loop has run.
 */
#include "Gift/GifDownloaderQueue.h"
#include "tests/Connect/ImageDownloadFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

namespace {

// One delegate call, flattened for comparison. A failed report leaves frames and duration at 0.
struct Report {
    std::string kind; // "done" or "failed"
    std::string identifier;
    std::string url;
    size_t frames = 0;
    double duration = 0;
};

// Keeps the reports in the order they arrive, so tests can index them. The tag and the error text
// are dropped.
class Recorder final : public GifDownloaderQueueDelegate {
public:
    void doneTaskWithTag(uint32_t, const std::string& identifier, const std::string& url, const ImageList& images,
        double duration) override
    {
        reports.push_back({ "done", identifier, url, images.size(), duration });
    }
    void failedTaskWithTag(uint32_t, const std::string& identifier, const std::string& url, const std::string&) override
    {
        reports.push_back({ "failed", identifier, url });
    }
    std::vector<Report> reports;
};

} // namespace

class GifDownloaderQueueTest : public ImageDownloadFixture {
protected:
    static constexpr const char* kRose = "http://a.test/gifts/rose.gif";

    // The address doubles as the identifier, so a report can be matched to its add by either.
    void add(const std::string& url) { queue->addTaskWithIdentifier(url, url); }
    static void run() { kit::RunLoop::main().runUntilIdle(); }

    // The order of these members matters: the queue takes the recorder when it is built, so the
    // recorder has to be declared before it.
    kit::testing::FakeTransport fake;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<GifDownloaderQueue> queue = GifDownloaderQueue::initWithDelegate(recorder);
};

TEST_F(GifDownloaderQueueTest, addsWhileLoadingGiveOneAnswerAndLaterAddsAnswerFromMemoryInsideTheCall)
{
    // GIF delays count hundredths of a second, so 10 and 15 give 0.10 + 0.15 = 0.25 seconds.
    fake.respond("GET", "/gifts/rose.gif", kit::testing::FakeReply::bytes(gifBytes({ 10, 15 }), "image/gif"));
    add(kRose);
    // The second add comes before the loop has run, while the first is still loading. It must join
    // that load: one request, one report.
    add(kRose);
    run();
    ASSERT_EQ(recorder->reports.size(), 1u);
    EXPECT_EQ(recorder->reports[0].kind, "done");
    EXPECT_EQ(recorder->reports[0].frames, 2u);
    EXPECT_DOUBLE_EQ(recorder->reports[0].duration, 0.25);
    EXPECT_EQ(fake.requestCount(), 1u);

    // Another host and a query: the same path, so the same picture, answered before add returns.
    add("http://b.test/gifts/rose.gif?v=2");
    // There is no run() since the add, so this report can only have been made inside the call.
    ASSERT_EQ(recorder->reports.size(), 2u);
    EXPECT_EQ(recorder->reports[1].url, "http://b.test/gifts/rose.gif?v=2");
    EXPECT_EQ(recorder->reports[1].frames, 2u);
    EXPECT_DOUBLE_EQ(recorder->reports[1].duration, 0.25); // Kept as "%f" text, read back unchanged.
    EXPECT_EQ(fake.requestCount(), 1u);
    // With false the name ignores host and query, which lets both addresses share one picture.
    // With true the two addresses get different names.
    EXPECT_EQ(GifDownloaderQueue::fileNameFor(kRose, false),
        GifDownloaderQueue::fileNameFor("http://b.test/gifts/rose.gif?v=2", false));
    EXPECT_NE(GifDownloaderQueue::fileNameFor(kRose, true),
        GifDownloaderQueue::fileNameFor("http://b.test/gifts/rose.gif?v=2", true));
}

TEST_F(GifDownloaderQueueTest, framesWithoutDelaysRunATenthOfASecondEach)
{
    // A delay of 0 and an absent one count alike as 0.1 seconds, so four frames last 0.4. The
    // still PNG counts as one such frame.
    fake.respond("GET", "/gifts/rose.gif",
        kit::testing::FakeReply::bytes(gifBytes({ 0, 0, std::nullopt, 0 }), "image/gif"));
    fake.respond("GET", "/gifts/still.png", kit::testing::FakeReply::bytes(pngBytes(2, 2), "image/png"));
    add(kRose);
    add("http://a.test/gifts/still.png");
    run();
    ASSERT_EQ(recorder->reports.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder->reports[0].duration, 0.4);
    EXPECT_DOUBLE_EQ(recorder->reports[1].duration, 0.1);
}

TEST_F(GifDownloaderQueueTest, anEmptyOrFailedDownloadIsReportedAndTheNextAddLoadsAgain)
{
    // An empty address fails inside the call, without the loop running. It sends nothing either:
    // the final count of 2 is made up of the two rose requests.
    add("");
    ASSERT_EQ(recorder->reports.size(), 1u);
    EXPECT_EQ(recorder->reports[0].kind, "failed");

    fake.respond("GET", "/gifts/rose.gif", kit::testing::FakeReply::bytes("", "image/gif"));
    add(kRose);
    run();
    ASSERT_EQ(recorder->reports.size(), 2u);
    EXPECT_EQ(recorder->reports[1].kind, "failed");

    // The failed load must leave nothing behind that would answer this add, so a second request
    // goes out and succeeds.
    fake.respond("GET", "/gifts/rose.gif", kit::testing::FakeReply::bytes(gifBytes({ 10 }), "image/gif"));
    add(kRose);
    run();
    ASSERT_EQ(recorder->reports.size(), 3u);
    EXPECT_EQ(recorder->reports[2].kind, "done");
    EXPECT_EQ(fake.requestCount(), 2u);
}

TEST_F(GifDownloaderQueueTest, afterStoppingNothingIsReportedAndTheSameAddressLoadsAnew)
{
    fake.respond("GET", "/gifts/rose.gif", kit::testing::FakeReply::bytes(gifBytes({ 10 }), "image/gif"));
    add(kRose);
    run();
    ASSERT_EQ(recorder->reports.size(), 1u);
    fake.respond("GET", "/gifts/rose.gif", kit::testing::FakeReply::bytes(gifBytes({ 10 }), "image/gif").after(1));
    add("http://a.test/gifts/other.gif");
    // Stopping comes before the loop has run, so the add above has had no answer yet. Even after
    // two seconds the count stays at the first report.
    queue->stopAllTasks();
    kit::RunLoop::main().advance(2);
    run();
    EXPECT_EQ(recorder->reports.size(), 1u);

    // The recorder is handed over again before the add whose report is expected below.
    queue->setDelegate(recorder);
    add(kRose); // The memory is gone: the picture comes from the file cache, not inside the call.
    EXPECT_EQ(recorder->reports.size(), 1u);
    run();
    EXPECT_EQ(recorder->reports.size(), 2u);
}

} // namespace zelmora::testing
