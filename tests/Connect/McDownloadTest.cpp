/*
 * Runs McDownload against canned replies and checks both the files it leaves in the documents
 * folder and the calls its delegate gets. A test registers replies with the fake, builds an item
 * through download(), starts it and drives the loop with run(). One recorder serves the items of a
 * test and turns delegate calls into text lines, so their order and wording are compared together.
 */
#include "ConnectTestSupport.h"

#include "Connect/McDownload.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

struct DownloadRecorder final : McDownloadDelegate {
    // std::to_string prints a double with six decimals, so a full download is recorded as
    // "progress 1.000000".
    void downloadProgressChange(McDownload&, double progress) override { lines.push_back("progress " + std::to_string(progress)); }
    void downloadFinished(McDownload&) override { lines.push_back("finished"); }
    void downloadFaild(McDownload&, const std::string& error) override { lines.push_back("failed " + error); }
    std::vector<std::string> lines;
};

class McDownloadTest : public ConnectTest {
protected:
    std::shared_ptr<McDownload> download(const std::string& path)
    {
        auto item = McDownload::create(kit::Url::parse(ServiceHosts::shared().webHost + path));
        item->setDelegate(recorder);
        return item;
    }
    std::filesystem::path documents(const char* name) const { return kit::Paths::documents() / name; }

    std::shared_ptr<DownloadRecorder> recorder = std::make_shared<DownloadRecorder>();
};

TEST_F(McDownloadTest, aVoiceClipResumesFromTheTemporaryFileAndIsKept)
{
    // Four bytes are already on disk, so the request must ask for "bytes=4-". The six bytes served
    // are added behind them: "#!AM" and "R\nDATA" make "#!AMR\nDATA".
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(documents("c1.amr.TempDownload"), "#!AM").isError());
    fake.respond("GET", "/voice/c1.amr", FakeReply::bytes("R\nDATA", "audio/amr"));
    auto item = download("/voice/c1.amr");
    item->start();
    run();
    EXPECT_EQ(fake.lastRequest().headers.value("Range"), "bytes=4-");
    EXPECT_EQ(kit::FileManager::readFile(documents("c1.amr")).valueOr(""), "#!AMR\nDATA");
    EXPECT_FALSE(kit::FileManager::fileExists(documents("c1.amr.TempDownload")));
    EXPECT_EQ(recorder->lines, std::vector<std::string>({ "progress 1.000000", "finished" }));

    item->start(); // Already there, and not to be overwritten: reported without asking.
    EXPECT_EQ(fake.requestCount(), 1u);
    EXPECT_EQ(recorder->lines.back(), "finished");
}

TEST_F(McDownloadTest, otherRepliesFailRenewOrAreRefused)
{
    fake.respond("POST", "/sign/signoninfo.php", R"({"retcode":1,"token":"t2"})");
    // The two replies to this path are used in the order they are registered. The -1025 leads to a
    // sign-on and a second request, and the -5 then ends the download with the server's own error
    // text.
    fake.respond("GET", "/voice/c2.amr", R"({"retcode":-1025})");
    fake.respond("GET", "/voice/c2.amr", R"({"retcode":-5,"error":"no such clip"})");
    auto item = download("/voice/c2.amr");
    item->start();
    run();
    EXPECT_EQ(fake.requestsTo("/voice/c2.amr").size(), 2u);
    EXPECT_EQ(recorder->lines.back(), "failed no such clip");
    EXPECT_EQ(kit::FileManager::fileSize(documents("c2.amr.TempDownload")), 0u); // The reply's bytes were taken out.

    download("")->start();
    // This failure is reported from inside start(), so the line is there without a run().
    EXPECT_EQ(recorder->lines.back(), "failed " + kit::localized("Error")); // No usable file name.
    auto noUrl = McDownload::create(std::nullopt);
    noUrl->setDelegate(recorder);
    noUrl->start();
    EXPECT_EQ(recorder->lines.back(), "failed Url can not be nil!");
}

} // namespace
} // namespace zelmora::testing
