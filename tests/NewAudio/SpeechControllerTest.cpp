/*
 * Calls SpeechController the way a screen would and compares the lines a SpeechLog writes, the
 * clip files on disk and the requests a fake service received. Recording and playing involve audio
 * threads, so those results are awaited with eventually(), while run() is enough for requests
 * answered at once. Time moves when a test moves it: the platform clock feeds the microphone, and
 * the main loop's advance lets delayed replies arrive. Clip ids double as file names in the
 * member's Speech folder, which is why many tests check both the report and the file.
 */
#include "tests/Connect/ConnectTestSupport.h"
#include "tests/NewAudio/VoiceTestSupport.h"

#include "NewAudio/SpeechController.h"
#include "NewAudio/SpeechRequests.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/services/UsageStatistics.h"

namespace zelmora::testing {
namespace {

class SpeechControllerTest : public ConnectTest {
protected:
    SpeechControllerTest()
    {
        resetAudio();
        kit::services::UsageStatistics::reset();
        controller = SpeechController::create();
        controller->setDelegate(delegate);
    }
    // A recording's start thread holds the controller until the main loop lets go of it, which may
    // come after the loop last ran: waiting here keeps its encoder from outliving the test.
    ~SpeechControllerTest() override
    {
        // The weak pointer expires when the last holder lets go; resetAudio comes after that, so
        // the devices are not replaced under a running recording.
        std::weak_ptr<SpeechController> watched = controller;
        controller.reset();
        EXPECT_TRUE(eventually([&] { return watched.expired(); }));
        resetAudio();
    }

    std::filesystem::path speechFolder() const { return ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech"); }
    std::filesystem::path putClip(const std::string& id, int frames = 10)
    {
        auto path = speechFolder() / (id + ".amr");
        EXPECT_FALSE(kit::FileManager::writeFileAtomically(path, clipBytes(frames)).isError());
        return path;
    }
    // Records `seconds` of speech and lets the clip finish; answers the clip's id.
    std::string recordClip(double seconds, bool upLoad)
    {
        useMicrophone(speechLike(seconds + 1));
        controller->startRecord();
        EXPECT_TRUE(eventually([&] { return lastLineStartsWith("record began "); }));
        // "record began " is 13 characters long; the rest of the line is the id.
        std::string id = delegate->lines.back().substr(13);
        // A time left by an earlier recording could end the wait below before this one has caught
        // up.
        delegate->lastTime = 0;
        platform.clock->advance(seconds + 0.001); // A hair more, against rounding.
        EXPECT_TRUE(eventually([&] { return delegate->lastTime >= uint32_t(std::lround(seconds * 1000)); }));
        controller->stopRecord("77", upLoad, std::nullopt, kit::Value());
        // With upLoad set, upload lines may already follow the finished line, so the whole list is
        // searched and not just its end.
        EXPECT_TRUE(eventually([&] { return hasLineStartingWith("record finished " + id); }));
        return id;
    }
    bool hasLineStartingWith(const std::string& prefix) const
    {
        return std::any_of(delegate->lines.begin(), delegate->lines.end(),
            [&](const std::string& line) { return line.starts_with(prefix); });
    }
    bool lastLineStartsWith(const std::string& prefix) const
    {
        return !delegate->lines.empty() && delegate->lines.back().starts_with(prefix);
    }
    // Cuts one form field out of a multipart body: the value starts after the blank line that
    // follows the name and ends at the next line break. A missing field answers "(absent)", which
    // keeps it apart from one that was sent empty.
    std::string field(const kit::testing::FakeRequest& request, const std::string& name) const
    {
        std::string marker = "name=\"" + name + "\"\r\n\r\n";
        auto at = request.body.find(marker);
        if (at == std::string::npos)
            return "(absent)";
        at += marker.size();
        return request.body.substr(at, request.body.find("\r\n", at) - at);
    }

    std::shared_ptr<SpeechLog> delegate = std::make_shared<SpeechLog>();
    std::shared_ptr<SpeechController> controller;
};

TEST_F(SpeechControllerTest, clipIdsAreTheTimeInMicrosecondsAllDigits)
{
    // Seconds are multiplied by a million: 1767225600.25 gives 1767225600250000 and 5.5 gives
    // 5500000, without padding. Both fractions are exact in binary, so no rounding blurs the last
    // digits.
    platform.clock->setWall(1767225600.25);
    EXPECT_EQ(SpeechController::makeClipId(), "1767225600250000");
    platform.clock->setWall(5.5);
    EXPECT_EQ(SpeechController::makeClipId(), "5500000");
}

TEST_F(SpeechControllerTest, aRecordingOfASecondOrMoreIsUploadedByItselfAndAShorterOneIsNot)
{
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":1,"msgid":{"outbox_id":"9001"}})");
    // Both recordings ask for the upload. At 20 ms a frame, 0.96 s is 48 frames or 960 ms, two
    // frames short of the second that is needed.
    std::string shortClip = recordClip(0.96, true);
    EXPECT_TRUE(controller->speechFileExistsAtPath(shortClip)); // The owner decides what to do with it.
    run();
    EXPECT_EQ(fake.requestCount(), 0u);

    platform.clock->advance(1); // A new id.
    std::string clip = recordClip(1.0, true);
    ASSERT_TRUE(eventually([&] { return delegate->has("uploaded " + clip + " as 9001"); }));
    auto request = fake.lastRequest();
    EXPECT_EQ(field(request, "length"), "1000");
    EXPECT_EQ(field(request, "to"), "77");
    // The reply's outbox id becomes the file's name, so the old id no longer finds the clip. The
    // request still carried the old name, because it was sent before the renaming.
    EXPECT_FALSE(controller->speechFileExistsAtPath(clip));
    EXPECT_TRUE(controller->speechFileExistsAtPath("9001"));
    EXPECT_NE(request.body.find("filename=\"" + clip + ".amr\""), std::string::npos);
    EXPECT_NE(request.body.find(clipBytes(0)), std::string::npos);

    auto events = kit::services::UsageStatistics::shared().log();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.name == "VoiceRecord"; }), 2);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](auto& e) { return e.name == "VoiceUpload"; }), 1);
}

TEST_F(SpeechControllerTest, aStopBeforeTheStartHasReturnedIsAppliedAsSoonAsItReturns)
{
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":1})");
    useMicrophone(speechLike(3));
    kit::media::AudioDevices::shared().failQueueStarts(2, -50); // The start takes two retries.
    controller->startRecord();
    // The stop follows the start directly, while no clip id has been reported; the controller has
    // to keep it until the start is through.
    controller->stopRecord("77", true, std::nullopt, kit::Value());
    ASSERT_TRUE(eventually([&] { return lastLineStartsWith("record finished "); }));
    ASSERT_EQ(delegate->lines.size(), 2u);
    EXPECT_TRUE(delegate->lines[0].starts_with("record began "));
    // The clip is reported with length 0 instead of vanishing, so the delegate gets an end for the
    // beginning it was told of.
    EXPECT_TRUE(delegate->lines[1].ends_with(" 0"));
    platform.clock->advance(2);
    run();
    EXPECT_EQ(delegate->lines.size(), 2u);
    EXPECT_EQ(fake.requestCount(), 0u); // Too short to upload.
    EXPECT_FALSE(controller->isRecording());
}

TEST(SpeechRequestsTest, uploadFieldsFollowTheSelfPayCodeTheTextGivenAndTheExtras)
{
    const SpeechRequester requester { 4242, "t1" };
    struct Case {
        uint32_t selfPay;
        std::optional<std::string> content;
        kit::Value extras;
        const char* fields;
    };
    // Codes 0 and 1 are sent as they are, 2 is sent as self_pay 1 with an extra fxbc, and 3 sends
    // no self_pay. An absent text leaves content out, while an empty one is sent empty. Extras go
    // in last: "to" overwrites 77 with 88 but keeps its place, and giftid is appended after the
    // token, still a number.
    const Case cases[] = {
        { 0, std::nullopt, kit::Value(), R"({"from":"4242","to":"77","length":"1500","filetype":"amr","self_pay":"0","token":"t1"})" },
        { 1, "hello", kit::Value(), R"({"from":"4242","to":"77","length":"1500","filetype":"amr","content":"hello","self_pay":"1","token":"t1"})" },
        { 2, "", kit::Value(), R"({"from":"4242","to":"77","length":"1500","filetype":"amr","content":"","self_pay":"1","fxbc":"1","token":"t1"})" },
        { 3, std::nullopt, kit::Value(), R"({"from":"4242","to":"77","length":"1500","filetype":"amr","token":"t1"})" },
        { 0, std::nullopt, kit::Value { { "to", "88" }, { "giftid", 5 } },
            R"({"from":"4242","to":"88","length":"1500","filetype":"amr","self_pay":"0","token":"t1","giftid":5})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        auto request = SpeechRequests::upLoadSpeech(requester, { "/docs/4242/Speech/123.amr", 1500, "77", c.content, c.selfPay, c.extras });
        // Compared as text, so the order of the fields counts as well as their values.
        EXPECT_EQ(kit::toJsonText(request.dicParameters), c.fields);
        EXPECT_EQ(kit::toJsonText(request.fileInfo), R"({"stream":"/docs/4242/Speech/123.amr"})");
        EXPECT_TRUE(request.url.ends_with("/soundmsg/send.php"));
        EXPECT_EQ(request.tag, 100u);
    }
    auto download = SpeechRequests::downLoadSpeech(requester, "m9", "4242", "inbox");
    EXPECT_EQ(kit::toJsonText(download.dicParameters), R"({"uid":"4242","boxtype":"inbox","msgid":"m9","token":"t1"})");
    EXPECT_TRUE(download.url.ends_with("/soundmsg/download.php"));
    EXPECT_EQ(download.tag, 101u);
}

TEST_F(SpeechControllerTest, theUploadReplyNamesTheClipsNewFileOrTellsWhyNot)
{
    // Fixes the name a clip gets when the reply holds no outbox id: 1767225600 s becomes
    // 1767225600000000.
    platform.clock->setWall(1767225600);
    struct Case {
        kit::testing::FakeReply reply;
        const char* line;
        const char* fileAfter; // Where the clip is afterwards.
    };
    // A retcode of 1 is not enough. An outbox id that is already a file's name, or that would lead
    // out of the folder, is reported as a failure with the reply's own retcode and error text, and
    // the clip keeps its old name. A msgid that is no object falls back to a name made from the
    // clock. A reply that cannot be read counts as retcode 0 with no text, hence the space at the
    // end of the line.
    const Case cases[] = {
        { kit::testing::FakeReply::json(R"({"retcode":1,"msgid":{"outbox_id":"9001"}})"), "uploaded 555 as 9001", "9001" },
        { kit::testing::FakeReply::json(R"({"retcode":1,"msgid":"9001"})"), "uploaded 555 as 1767225600000000", "1767225600000000" },
        { kit::testing::FakeReply::json(R"({"retcode":1,"error":"ok","msgid":{"outbox_id":"taken"}})"), "upload failed 555 1 ok", "555" },
        { kit::testing::FakeReply::json(R"({"retcode":1,"msgid":{"outbox_id":"../../x"}})"), "upload failed 555 1 ", "555" },
        { kit::testing::FakeReply::json(R"({"retcode":-4,"error":"no stamps"})"), "upload failed 555 -4 no stamps", "555" },
        { kit::testing::FakeReply::json("not json"), "upload failed 555 0 ", "555" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // An earlier case may have renamed or left clips, so the folder is filled anew; "taken" is
        // the file that the third case collides with.
        std::filesystem::remove_all(speechFolder());
        putClip("555");
        putClip("taken");
        fake.clear();
        fake.respond("POST", "/soundmsg/send.php", c.reply);
        delegate->lines.clear();
        controller->upLoadSpeech("555", 1500, "77", std::nullopt, 0, kit::Value());
        run();
        EXPECT_EQ(delegate->lines, (std::vector<std::string> { "upload began 555", c.line }));
        EXPECT_TRUE(controller->speechFileExistsAtPath(c.fileAfter));
        // The id must be free again after a failure too, or the clip could not be sent a second
        // time.
        EXPECT_FALSE(controller->actionIsProgressing("555"));
    }

    // The last cases failed, so clip 555 is still there to be sent. A request that gets no reply
    // is reported with code -3; the text after it is left out of the comparison.
    fake.respond("POST", "/soundmsg/send.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    delegate->lines.clear();
    controller->upLoadSpeech("555", 1500, "77", std::nullopt, 0, kit::Value());
    run();
    ASSERT_EQ(delegate->lines.size(), 2u);
    EXPECT_TRUE(delegate->lines[1].starts_with("upload failed 555 -3 ")) << delegate->lines[1];

    delegate->lines.clear();
    // There is no run() here: a missing file is reported within the call, without an upload began
    // line.
    controller->upLoadSpeech("404", 1500, "77", std::nullopt, 0, kit::Value());
    EXPECT_EQ(delegate->lines, (std::vector<std::string> { "upload failed 404 -3 File not exist" }));
}

TEST_F(SpeechControllerTest, aSecondRequestForAClipWhoseRequestRunsIsRefused)
{
    putClip("555");
    fake.respond("POST", "/soundmsg/send.php", kit::testing::FakeReply::json(R"({"retcode":1,"msgid":{"outbox_id":"9"}})").after(1));
    controller->upLoadSpeech("555", 1500, "77", std::nullopt, 0, kit::Value());
    controller->upLoadSpeech("555", 1500, "77", std::nullopt, 0, kit::Value());
    // The guard goes by clip id and not by kind of request, so a download is refused as well, even
    // when told to fetch again. Refused calls write no line.
    controller->downLoadSpeech("555", "4242", "outbox", true, true);
    run();
    EXPECT_EQ(fake.requestCount(), 1u);
    EXPECT_TRUE(controller->actionIsProgressing("555"));
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(delegate->lines, (std::vector<std::string> { "upload began 555", "uploaded 555 as 9" }));
    EXPECT_FALSE(controller->actionIsProgressing("555"));
}

TEST_F(SpeechControllerTest, onlyAReplyLongerThanTheMagicAndStartingWithItIsAClip)
{
    const std::string failed = "download failed 700 -3 " + kit::localized("chat_download_msgfail");
    struct Case {
        kit::testing::FakeReply reply;
        std::string line;
    };
    // A clip of three frames must come through whole and in pieces of 4 bytes, where no single
    // piece holds the magic. With 1 MiB added the size limit stops it, and the error text says so.
    // The bare magic fails because a clip must be longer than it, and a JSON error fails with the
    // general message: the service's "gone" is not passed on.
    const Case cases[] = {
        { kit::testing::FakeReply::bytes(clipBytes(3), "audio/amr"), "downloaded 700" },
        { kit::testing::FakeReply::bytes(clipBytes(3), "audio/amr").inChunksOf(4), "downloaded 700" }, // Magic split.
        { kit::testing::FakeReply::bytes(clipBytes(3) + std::string(1024 * 1024, '\0'), "audio/amr"),
            std::string("download failed 700 -3 ")
                + kit::describeUrlError(kit::UrlErrorCode::DataLengthExceedsMaximum) },
        { kit::testing::FakeReply::bytes("#!AMR\n", "audio/amr"), failed },
        { kit::testing::FakeReply::bytes("#!AMR", "audio/amr"), failed },
        { kit::testing::FakeReply::json(R"({"retcode":-1,"error":"gone"})"), failed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::filesystem::remove_all(speechFolder());
        fake.clear();
        fake.respond("POST", "/soundmsg/download.php", c.reply);
        delegate->lines.clear();
        controller->downLoadSpeech("700", "4242", "inbox", false, false);
        run();
        EXPECT_EQ(delegate->lines, (std::vector<std::string> { "download began 700", c.line }));
        bool stored = c.line == "downloaded 700";
        EXPECT_EQ(controller->speechFileExistsAtPath("700"), stored);
        if (stored) {
            EXPECT_EQ(kit::FileManager::readFile(*controller->speechFilePath("700")).valueOr(""), clipBytes(3));
        }
    }
    auto request = fake.lastRequest();
    EXPECT_EQ(field(request, "uid"), "4242");
    EXPECT_EQ(field(request, "boxtype"), "inbox");
    EXPECT_EQ(field(request, "msgid"), "700");
    EXPECT_EQ(field(request, "token"), "t1");

    delegate->lines.clear();
    // An id that would climb out of the folder is refused within the call: there is no began line
    // and no run() is needed.
    controller->downLoadSpeech("../700", "4242", "inbox", false, false);
    EXPECT_EQ(delegate->lines, (std::vector<std::string> { "download failed ../700 -3 " + kit::localized("chat_download_msgfail") }));
}

// A received clip without an id: ".amr" on disk would be every such clip at once, and the service
// would be asked for an id nobody gave it.
TEST_F(SpeechControllerTest, anEmptyIdNamesNoClip)
{
    putClip("", 2); // What an earlier version kept for such clips.
    EXPECT_EQ(controller->speechFilePath(""), std::nullopt);
    EXPECT_FALSE(controller->speechFileExistsAtPath(""));
    controller->downLoadSpeech("", "4242", "inbox", true, false);
    run();
    EXPECT_EQ(delegate->lines,
        (std::vector<std::string> { "download failed  -3 " + kit::localized("chat_download_msgfail") }));
    EXPECT_EQ(fake.requestCount(), 0u);
    delegate->lines.clear();
    controller->upLoadSpeech("", 1200, "77", std::nullopt, 0, kit::Value());
    run();
    EXPECT_EQ(delegate->lines, (std::vector<std::string> { "upload failed  -3 File not exist" }));
    EXPECT_EQ(fake.requestCount(), 0u);
    // Deleting refuses an empty id too, and the file written above must survive it.
    EXPECT_FALSE(controller->speechFileDelete(""));
    EXPECT_TRUE(std::filesystem::exists(speechFolder() / ".amr"));
}

TEST_F(SpeechControllerTest, aClipOnDiskIsReportedAtOnceUnlessItIsToBeFetchedAgain)
{
    useLoudspeaker();
    putClip("800", 2);
    // The two flags are auto-play and fetch again. With the file present and no new fetch wanted,
    // the clip is reported as downloaded although no request is sent.
    controller->downLoadSpeech("800", "4242", "inbox", true, false);
    EXPECT_EQ(fake.requestCount(), 0u);
    ASSERT_TRUE(eventually([&] { return delegate->has("play began 800"); })); // Auto-play at once.
    EXPECT_EQ(delegate->lines.front(), "downloaded 800");

    controller->stopPlay();
    fake.respond("POST", "/soundmsg/download.php", kit::testing::FakeReply::bytes(clipBytes(5), "audio/amr"));
    delegate->lines.clear();
    controller->downLoadSpeech("800", "4242", "inbox", false, true);
    run();
    EXPECT_EQ(fake.requestCount(), 1u);
    EXPECT_EQ(kit::FileManager::readFile(*controller->speechFilePath("800")).valueOr(""), clipBytes(5));
}

TEST_F(SpeechControllerTest, onlyTheClipRequestedLastStartsPlayingByItself)
{
    useLoudspeaker();
    // The first clip arrives a second before the other, while nothing plays, and still must stay
    // silent. The repeated call for it must not make it the last request again.
    fake.respond("POST", "/soundmsg/download.php", kit::testing::FakeReply::bytes(clipBytes(20), "audio/amr").after(1));
    fake.respond("POST", "/soundmsg/download.php", kit::testing::FakeReply::bytes(clipBytes(20), "audio/amr").after(2));
    controller->downLoadSpeech("first", "4242", "inbox", true, false);
    controller->downLoadSpeech("second", "4242", "inbox", true, false);
    controller->downLoadSpeech("first", "4242", "inbox", true, false); // Running: ignored.
    kit::RunLoop::main().advance(2);
    ASSERT_TRUE(eventually([&] { return delegate->has("play began second"); }));
    EXPECT_TRUE(delegate->has("downloaded first"));
    EXPECT_FALSE(delegate->has("play began first"));
}

TEST_F(SpeechControllerTest, nothingPlaysWhileAClipIsRecorded)
{
    useMicrophone(speechLike(2));
    putClip("900");
    controller->startRecord();
    ASSERT_TRUE(eventually([&] { return lastLineStartsWith("record began "); }));
    // The play is dropped without an error line, so the began line of the recording stays the only
    // one.
    controller->startPlay("900");
    run();
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(delegate->lines.size(), 1u);
    controller->stopRecord();
    ASSERT_TRUE(eventually([&] { return lastLineStartsWith("record finished "); }));
}

TEST_F(SpeechControllerTest, deletingTheClipThatPlaysStopsItFirst)
{
    useLoudspeaker();
    // 100 frames are two seconds of sound, and the test does not move the clock, so the clip is
    // still playing when it is deleted.
    putClip("901", 100);
    controller->startPlay("901");
    ASSERT_TRUE(eventually([&] { return delegate->has("play began 901"); }));
    EXPECT_TRUE(controller->speechFileDelete("901"));
    EXPECT_FALSE(controller->speechFileExistsAtPath("901"));
    ASSERT_TRUE(eventually([&] { return delegate->has("play finished 901"); }));
    EXPECT_FALSE(controller->speechFileDelete("901"));
}

// A stop before the clip has arrived means the member no longer wants to hear it.
TEST_F(SpeechControllerTest, aStopCancelsTheClipThatWasToPlayOnArrival)
{
    useLoudspeaker();
    fake.respond("POST", "/soundmsg/download.php", kit::testing::FakeReply::bytes(clipBytes(20), "audio/amr").after(1));
    controller->downLoadSpeech("902", "4242", "inbox", true, false);
    // Nothing plays yet, so the stop acts on the pending wish to play; the download goes on and is
    // reported.
    controller->stopPlay();
    kit::RunLoop::main().advance(1);
    ASSERT_TRUE(eventually([&] { return delegate->has("downloaded 902"); }));
    run();
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_FALSE(delegate->has("play began 902"));
}

// Its owner is gone and will never hear of the clip, so the controller deletes it.
TEST_F(SpeechControllerTest, aClipStillRecordingWhenTheControllerGoesAwayIsDeleted)
{
    useMicrophone(speechLike(2));
    controller->startRecord();
    ASSERT_TRUE(eventually([&] { return lastLineStartsWith("record began "); }));
    std::string id = delegate->lines.back().substr(13);
    platform.clock->advance(0.4);
    ASSERT_TRUE(eventually([&] { return delegate->lastTime >= 400; }));
    auto path = *controller->speechFilePath(id);
    EXPECT_TRUE(kit::FileManager::fileExists(path));
    std::weak_ptr<SpeechController> watched = controller;
    controller.reset();
    // The start thread may hold the controller a little longer, so the file is checked after the
    // last holder is gone.
    ASSERT_TRUE(eventually([&] { return watched.expired(); }));
    EXPECT_FALSE(kit::FileManager::fileExists(path));
    // Just the began line: no finished or error report goes out on the way down.
    EXPECT_EQ(delegate->lines.size(), 1u);
}

} // namespace
} // namespace zelmora::testing
