/*
 * Checks photos sent inside a chat and the payment for a chat, both as the signed-on demo account.
 * Photos are uploaded to a member and fetched again by the file_id of the reply. Payments carry a
 * signature that pay computes itself, so a test can choose a right or a wrong word.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/ChatScreenHandlers.h"
#include "tools/devservice/Digests.h"

#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"

namespace devservice::testing {
namespace {

// The demo account signed on; the first generated member (10001) is the peer.
class ChatScreenService : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        uid = std::to_string(signedOn["uid"].get<std::int64_t>());
        token = signedOn["token"].get<std::string>();
    }
    kit::Value upload(const std::string& to, const std::string& bytes)
    {
        return postMultipart("/photo/http_tandel_file_upload.php",
            { { "uid", uid }, { "from_uid", uid }, { "to_uid", to }, { "token", token } }, bytes);
    }
    // The other party of the chat goes out as from_uid; a file id that does not belong to that
    // chat is refused.
    httplib::Result download(const std::string& fileId, const std::string& other)
    {
        return rawGet(HostRole::Api,
            "/photo/http_tandel_file_get.php?uid=" + uid + "&from_uid=" + other + "&file_id=" + fileId
                + "&token=" + token);
    }
    int pay(const std::string& word)
    {
        std::string time = "1780000000000000";
        // The signature covers uid, peer, word and time joined without separators, so time must be
        // the same text as in _t.
        std::string rh = md5Hex(uid + "10001" + word + time);
        auto reply = get(HostRole::Api,
            "/mobile/mobile_paychat.php?uid=" + uid + "&token=" + token + "&to_uid=10001&_t=" + time + "&rh=" + rh
                + "&clientid=11");
        // 99 stands for a missing retcode, as 0 would read as a successful payment.
        return reply.value("retcode", 99);
    }

    std::string uid;
    std::string token;
};

TEST_F(ChatScreenService, aPhotoComesBackOnlyToThePartiesOfItsChat)
{
    auto jpeg = kit::media::ImageEncoder::jpegRepresentation(kit::ui::Image(8, 8, 1), 0.9);
    EXPECT_EQ(upload("10001", "not a picture").value("retcode", 0), ChatScreenHandlers::NOT_A_PHOTO);
    EXPECT_EQ(upload("999999", jpeg).value("retcode", 0), ChatScreenHandlers::NO_SUCH_MEMBER);
    auto sent = upload("10001", jpeg);
    ASSERT_EQ(sent.value("retcode", 0), 1) << sent;
    auto fileId = sent.value("file_id", "");

    auto photo = download(fileId, "10001");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(photo->body, jpeg);
    // The first element names its type because the bare braces after it cannot give one to the
    // list. A wrong party, a path and an unknown id get the same answer.
    for (auto [id, other] :
        { std::pair<std::string, std::string>(fileId, "10002"), { "../x", "10001" }, { "1", "10001" } }) {
        auto refused = download(id, other);
        ASSERT_TRUE(refused);
        EXPECT_EQ(kit::Value::parse(refused->body).value("retcode", 0), ChatScreenHandlers::NO_SUCH_PHOTO) << id;
    }
}

TEST_F(ChatScreenService, payingForAChatTakesAStampUnderAValidSignature)
{
    // The refused payment takes no stamp: all five are still there for the loop. Each round sends
    // the same request, and each is charged.
    EXPECT_EQ(pay("xx"), ChatScreenHandlers::PAY_BAD_SIGNATURE);
    for (int paid = 0; paid < 5; ++paid)
        ASSERT_EQ(pay("zp"), 0) << paid; // The demo account starts with five stamps.
    EXPECT_EQ(pay("zp"), ChatScreenHandlers::PAY_NO_STAMP);
}

} // namespace
} // namespace devservice::testing
