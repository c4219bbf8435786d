/*
 * Checks the image and speech uploads down to the last byte of their multipart bodies, along with
 * the progress they report and their restart after a token renewal. The parameters arrive as query
 * text and go out as form parts, followed by the file parts. The recorder keeps progress in sent,
 * as pairs of bytes sent and total, and the outcome in lines.
 */
#include "ConnectTestSupport.h"

#include "Connect/TUpLoadImageAction.h"
#include "Connect/TUpLoadSpeechAction.h"

#include "kit/foundation/FileManager.h"
#include "kit/media/ImageEncoder.h"

namespace zelmora::testing {
namespace {

class UploadTest : public ConnectTest { };

TEST_F(UploadTest, anImageUploadIsByteExactReportsGrowingProgressThenSucceeds)
{
    auto image = std::make_shared<kit::ui::Image>(40, 30);
    // Gives varied pixels instead of one flat colour. The cast keeps the low byte, so byte 36 is
    // 252 and byte 37 is 259 - 256 = 3.
    for (std::size_t i = 0; i < image->rgba().size(); ++i)
        image->rgba()[i] = static_cast<std::uint8_t>(i * 7);
    // Small chunks make the body go out in several steps; sent in one piece, it could not show
    // growing progress.
    fake.setUploadChunkSize(256);
    fake.respond("POST", "/photo/upload.php", R"({"retcode":1,"pid":5})");
    (void)owner->queue.addTAction(
        TUpLoadImageAction::create(api("/photo/upload.php"), "uid=4242&desc=a%20b&token=t1", image, 12, owner->self()));
    run();

    auto request = fake.lastRequest();
    std::string d = "\r\n--" + boundaryOf(request.headers) + "\r\n";
    // The query text is decoded before it becomes form parts, so "desc=a%20b" is sent as "a b".
    // The image is always named image.jpg and is encoded at quality 0.9, which the expected bytes
    // must match.
    std::string expected = d + "Content-Disposition: form-data; name=\"uid\"\r\n\r\n4242" + d
        + "Content-Disposition: form-data; name=\"desc\"\r\n\r\na b" + d
        + "Content-Disposition: form-data; name=\"token\"\r\n\r\nt1" + d
        + "Content-Disposition: form-data; name=\"upload_file\"; filename=\"image.jpg\"\r\n"
          "Content-Type: \"image/jpeg\"\r\n\r\n" + kit::media::ImageEncoder::jpegRepresentation(*image, 0.9) + d;
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(request.headers.value("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(request.timeoutInterval, 180);

    const int32_t total = static_cast<int32_t>(expected.size());
    ASSERT_GE(owner->sent.size(), 2u);
    // Strictly greater, so reporting the same count twice fails too.
    for (std::size_t i = 1; i < owner->sent.size(); ++i)
        EXPECT_GT(owner->sent[i].first, owner->sent[i - 1].first);
    EXPECT_EQ(owner->sent.back(), std::make_pair(total, total));
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 12 {"retcode":1,"pid":5})" }));
}

TEST_F(UploadTest, aRenewedUploadSendsTheWholeImageAgainWithTheNewToken)
{
    auto image = std::make_shared<kit::ui::Image>(8, 8);
    fake.respond("POST", "/sign/signoninfo.php", R"({"retcode":1,"token":"t2"})");
    fake.respond("POST", "/photo/upload.php", R"({"retcode":-1025})");
    fake.respond("POST", "/photo/upload.php", R"({"retcode":1})");
    (void)owner->queue.addTAction(
        TUpLoadImageAction::create(api("/photo/upload.php"), "uid=4242&token=t1", image, 1, owner->self()));
    run();
    auto uploads = fake.requestsTo("/photo/upload.php");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_NE(uploads[1].body.find("name=\"token\"\r\n\r\nt2"), std::string::npos);
    // The fake would answer a restart that lacked the picture with success all the same, so the
    // image bytes are looked for explicitly.
    EXPECT_NE(uploads[1].body.find(kit::media::ImageEncoder::jpegRepresentation(*image, 0.9)), std::string::npos);
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 1 {"retcode":1})" }));
}

TEST_F(UploadTest, aSpeechUploadCarriesItsFiles)
{
    auto clip = platform.root / "v1.amr";
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(clip, "#!AMR\n..").isError());
    fake.respond("POST", "/voice/up.php", R"({"retcode":1})");
    (void)owner->queue.addTAction(TUpLoadSpeechAction::create(api("/voice/up.php"), "uid=1",
        kit::Value { { "voice", clip.string() } }, 2, owner->self()));
    run();
    auto request = fake.lastRequest();
    std::string d = "\r\n--" + boundaryOf(request.headers) + "\r\n";
    // Unlike the image, a speech file keeps its own name and is sent with the general octet-stream
    // type.
    EXPECT_EQ(request.body, d + "Content-Disposition: form-data; name=\"uid\"\r\n\r\n1" + d
            + "Content-Disposition: form-data; name=\"voice\"; filename=\"v1.amr\"\r\n"
              "Content-Type: \"application/octet-stream\"\r\n\r\n#!AMR\n.." + d);
    EXPECT_FALSE(owner->sent.empty());
    EXPECT_EQ(owner->lines.size(), 1u);
}

} // namespace
} // namespace zelmora::testing
