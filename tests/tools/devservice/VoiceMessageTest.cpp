#include "tests/NewAudio/VoiceTestSupport.h"
#include "tests/tools/devservice/DevServiceFixture.h"

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ServiceHosts.h"
#include "NewAudio/Depend/pcm/AmrClipReader.h"
#include "NewAudio/SpeechController.h"

namespace devservice::testing {
namespace {

using zelmora::testing::SpeechLog;

// The client's voice controller over curl against the stand-in, signed in as the demo account.
class VoiceMessageTest : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        platform = std::make_unique<kit::testing::PlatformReset>();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        uid = signedOn["uid"].get<std::int64_t>();
        zelmora::ShareData::resetSharedInstance();
        zelmora::ServiceHosts hosts;
        hosts.apiHost = m_service->urls().api;
        zelmora::ServiceHosts::setShared(hosts);
        auto member = std::make_shared<zelmora::UserInfo>();
        member->uid = uint32_t(uid);
        zelmora::ShareData::sharedInstance().setCurUserInfo(member);
        zelmora::ShareData::sharedInstance().deviceInfo()->token = signedOn["token"].get<std::string>();
        controller = zelmora::SpeechController::create();
        controller->setDelegate(delegate);
    }
    // Undoes SetUp in reverse, so the controller goes before the shared data and hosts it was
    // created over, and the service fixture ends last. GoogleTest also calls this when the sign-on
    // assertion in SetUp failed; the controller is then null and resetting it does nothing.
    void TearDown() override
    {
        controller.reset();
        zelmora::ShareData::resetSharedInstance();
        zelmora::ServiceHosts::setShared(zelmora::ServiceHosts());
        platform.reset();
        DevServiceFixture::TearDown();
    }
    // Runs the main loop until the newest delegate line starts with the prefix; older lines are
    // not looked at. An empty log counts as not answered yet, which also keeps back() off an empty
    // container.
    bool answered(const std::string& prefix)
    {
        return kit::RunLoop::main().runUntil([&] { return !delegate->lines.empty() && delegate->lines.back().starts_with(prefix); }, 20);
    }
    std::string uidText() const { return std::to_string(uid); }

    std::unique_ptr<kit::testing::PlatformReset> platform;
    std::int64_t uid = 0;
    std::shared_ptr<SpeechLog> delegate = std::make_shared<SpeechLog>();
    std::shared_ptr<zelmora::SpeechController> controller;
};

TEST_F(VoiceMessageTest, aClipSentToAMemberComesBackToItsSenderUnderTheServicesId)
{
    auto clip = zelmora::testing::clipBytes(50);
    auto path = zelmora::ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / "1234.amr";
    // The controller is given the id 1234 and no bytes, so the clip must lie under that name
    // before the upload starts.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(path, clip).isError());
    controller->upLoadSpeech("1234", 1000, "10001", "hello", 1, kit::Value());
    ASSERT_TRUE(answered("uploaded 1234 as ")) << delegate->lines.back();
    std::string id = delegate->lines.back().substr(std::string("uploaded 1234 as ").size());
    EXPECT_EQ(id, std::to_string(VoiceHandlers::FIRST_ID + 1)); // After the demo clip.

    // With the local copy gone, the bytes compared below have to come from the download.
    std::filesystem::remove(*controller->speechFilePath(id));
    controller->downLoadSpeech(id, uidText(), "outbox", false, false);
    ASSERT_TRUE(answered("downloaded " + id));
    EXPECT_EQ(kit::FileManager::readFile(*controller->speechFilePath(id)).valueOr(""), clip);

    // Not in the demo account's inbox: it sent the clip.
    controller->downLoadSpeech(id, uidText(), "inbox", false, true);
    ASSERT_TRUE(answered("download failed " + id + " -3 "));
}

TEST_F(VoiceMessageTest, theDemoAccountFindsAHummedClipInItsInbox)
{
    std::string id = std::to_string(VoiceHandlers::FIRST_ID);
    controller->downLoadSpeech(id, uidText(), "inbox", false, false);
    ASSERT_TRUE(answered("downloaded " + id));
    EXPECT_EQ(zelmora::AmrClipReader::getAmrTimeMsLength(*controller->speechFilePath(id)), 2000);
}

TEST_F(VoiceMessageTest, onlyAClipOfTheSignedInMemberToAnotherMemberIsKept)
{
    auto path = zelmora::ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / "77.amr";
    struct Case {
        std::string bytes;
        kit::Value extras;
        const char* line;
    };
    // The first two send a proper clip, so the refusal comes from the member field set in the
    // extras; the last two leave the members alone and send a bare AMR header and a WAV header.
    const Case cases[] = {
        { zelmora::testing::clipBytes(5), kit::Value { { "from", "10002" } }, "upload failed 77 -3 from is not the signed-in member" },
        { zelmora::testing::clipBytes(5), kit::Value { { "to", "999" } }, "upload failed 77 -4 no such member" },
        { "#!AMR\n", kit::Value(), "upload failed 77 -2 stream is no voice clip" },
        { "RIFF....WAVEfmt ", kit::Value(), "upload failed 77 -2 stream is no voice clip" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(path, c.bytes).isError());
        controller->upLoadSpeech("77", 100, "10001", std::nullopt, 0, c.extras);
        ASSERT_TRUE(answered("upload failed 77 "));
        EXPECT_EQ(delegate->lines.back(), c.line);
    }
}

} // namespace
} // namespace devservice::testing
