/*
 * Runs downloads against scripted replies and compares the lines the recorder writes: a stored
 * file, a parsed reply or a failure, each with the download's key. The content type of a reply
 * picks the outcome, and the key gives the stored file its name. A download is normally added to
 * the owner's queue, the loop runs until idle, and the recorder takes it out of the queue before
 * writing its line; the last test starts one directly instead.
 */
#include "ConnectTestSupport.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/FileDownload.h"

#include "kit/foundation/FileManager.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

class FileDownloadTest : public ConnectTest {
protected:
    std::shared_ptr<FileDownload> chatPhoto(const char* messageId)
    {
        auto download = FileDownload::create(api("/photo/http_tandel_file_get.php"),
            kit::Value { { "uid", 4242 }, { "from_uid", 7 }, { "file_id", 3 }, { "token", "t1" } }, messageId,
            owner->self());
        // The recorder removes a tagged download by its tag and an untagged one by its key, so
        // this has to match the way the test adds it to the queue.
        download->setTag(301);
        return download;
    }
    std::filesystem::path imagePath(const char* name) const
    {
        return ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Image") / name;
    }
};

TEST_F(FileDownloadTest, theContentTypeDecidesBetweenAFileAndJson)
{
    struct Case {
        const char* name;
        FakeReply reply;
        const char* messageId;
        std::string expected;
    };
    const Case cases[] = {
        { "an image is stored", FakeReply::bytes("JPEG", "image/jpeg"), "m1",
            "file \"m1\" " + imagePath("m1.jpg").string() },
        { "a JSON error is a reply", FakeReply::bytes(R"({"retcode":-4})", "text/html; charset=utf-8"), "m2",
            R"(info "m2" {"retcode":-4})" },
        { "an empty image is not stored", FakeReply::bytes("", "image/png"), "m3", R"(info "m3" null)" },
        { "a key that is no file name fails", FakeReply::bytes("JPEG", "image/jpeg"), "../m4",
            "failed \"../m4\" " + kit::localized("download_save_err") },
        { "an image in pieces is stored whole", FakeReply::bytes("JPEG IN PIECES", "image/jpeg").inChunksOf(3), "m7",
            "file \"m7\" " + imagePath("m7.jpg").string() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies and lines of the previous case go, so that exactly one new line can be expected
        // below.
        fake.clear();
        owner->lines.clear();
        fake.respond("POST", "/photo/http_tandel_file_get.php", c.reply);
        (void)owner->queue.addTFActionWithTag(chatPhoto(c.messageId));
        run();
        EXPECT_EQ(owner->lines, std::vector<std::string>({ c.expected }));
    }
    EXPECT_EQ(kit::FileManager::readFile(imagePath("m1.jpg")).valueOr(""), "JPEG");
    EXPECT_EQ(kit::FileManager::readFile(imagePath("m7.jpg")).valueOr(""), "JPEG IN PIECES");
    EXPECT_EQ(kit::FileManager::listRecursively(imagePath("")).size(), 2u); // No part of a download is left.
    EXPECT_FALSE(kit::FileManager::fileExists(imagePath("m3.jpg")));
    // If the parent step were followed, the file would lie beside the Image folder.
    EXPECT_FALSE(kit::FileManager::fileExists(imagePath("../m4.jpg")));
    EXPECT_TRUE(owner->queue.allActions().empty());
}

TEST_F(FileDownloadTest, anExpiredTokenIsRenewedAndTheDownloadSentAgain)
{
    fake.respond("POST", "/sign/signoninfo.php", R"({"retcode":1,"token":"t2"})");
    // Replies to one path are used in the order given: the first download is refused with -1025,
    // the sign-on supplies t2, and the repeated request gets the picture.
    fake.respond("POST", "/photo/http_tandel_file_get.php", FakeReply::bytes(R"({"retcode":-1025})", "text/html"));
    fake.respond("POST", "/photo/http_tandel_file_get.php", FakeReply::bytes("JPEG2", "image/jpeg"));
    (void)owner->queue.addTFActionWithTag(chatPhoto("m5"));
    run();
    EXPECT_EQ(owner->lines, std::vector<std::string>({ "file \"m5\" " + imagePath("m5.jpg").string() }));
    // Index 1 is the repeated request. In a multipart body a field's value stands between a blank
    // line and a line break, so this finds t2 as a whole value.
    EXPECT_NE(fake.requestsTo("/photo/http_tandel_file_get.php").at(1).body.find("\r\n\r\nt2\r\n"), std::string::npos);
}

TEST_F(FileDownloadTest, emoticonPacksLandInTheZipFolderOnlyWhenServedAsZip)
{
    fake.respond("GET", "/emoticon/p9.zip", FakeReply::bytes("PK\x03\x04", "application/zip"));
    // The same bytes as p9 under another type, so only the type can make the difference.
    fake.respond("GET", "/emoticon/p10.zip", FakeReply::bytes("PK\x03\x04", "application/octet-stream"));
    for (const char* id : { "p9", "p10" }) {
        auto download = FileDownload::create(ServiceHosts::shared().webHost + "/emoticon/" + id + ".zip", kit::Value(),
            id, owner->self());
        download->setMustGet(true);
        (void)owner->queue.addTFAction(download);
    }
    run();
    auto zip = ZelmoraLocalData::documentDirectoryPathWithName("Zip") / "p9.zip";
    EXPECT_EQ(owner->lines, std::vector<std::string>({ "file \"p9\" " + zip.string(), R"(info "p10" null)" }));
    EXPECT_EQ(kit::FileManager::readFile(zip).valueOr(""), "PK\x03\x04");
    EXPECT_FALSE(kit::FileManager::fileExists(zip.parent_path() / "p10.zip"));
    EXPECT_EQ(fake.requestsTo("/emoticon/p9.zip").at(0).url, ServiceHosts::shared().webHost + "/emoticon/p9.zip");
}

TEST_F(FileDownloadTest, startDownloadReportsAStoredFileWithoutAsking)
{
    auto download = chatPhoto("m6");
    download->startDownload(); // The type is unknown before a reply, so the request goes out.
    run();
    EXPECT_EQ(fake.requestCount(), 1u);

    ASSERT_FALSE(kit::FileManager::writeFileAtomically(imagePath("m6.jpg"), "OLD").isError());
    // With the type known the target is m6.jpg, which now exists, so it is reported at once and
    // the request count stays at 1.
    download->setDownloadType(1);
    download->startDownload();
    EXPECT_EQ(owner->lines.back(), "file \"m6\" " + imagePath("m6.jpg").string());
    EXPECT_EQ(fake.requestCount(), 1u);
}

} // namespace
} // namespace zelmora::testing
