/*
 * Drives an open chat screen through voice clips, photos, gifts and animated emoticons, and checks
 * the outcome in the rows, the chat_log table, the files on disk and the requests recorded by a
 * fake transport. The fixture opens the screen before a test body runs, so a body registers the
 * replies it needs and then records, picks or receives. Recording and playing follow the
 * platform's clock, which the helpers advance by hand, and settle() lets pending work finish
 * before a check. The audio devices and the photo picker are shared beyond one test, so they are
 * put back around each.
 */
#include "tests/Chat/ChatScreenFixture.h"
#include "tests/NewAudio/VoiceTestSupport.h"

#include "Chat/ChatInputBar.h"
#include "Chat/ChatInputController.h"
#include "Chat/ChatPhotoSend.h"
#include "Chat/ChatView.h"
#include "Chat/ChatViewCell.h"
#include "Common/ZelmoraLocalData.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PhotoPicker.h"
#include "NewAudio/ChatRecordView.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

using namespace zelmora;
using zelmora::testing::eventually;

namespace {

// In these tests the signed-in member is 7001 and the peer 9001. The helpers report a wait that
// runs out with EXPECT, so the test fails there but still runs on to its own checks.
class ChatScreenMediaTest : public zelmora::testing::ChatScreenFixture {
protected:
    static constexpr const char* kVoicePath = "/soundmsg/send.php";
    // Where the finger leaves the record button: on it, off it, or off it once the limit ended the clip.
    enum class Lift { OnButton, OffButton, OffAfterTheLimit };

    void SetUp() override
    {
        // The audio state is reset before the screen opens, so the screen never starts on a
        // microphone or loudspeaker left by another test.
        zelmora::testing::resetAudio();
        open();
    }
    void TearDown() override
    {
        // The factory is static and would outlive this test, so an empty one takes its place.
        PhotoPicker::setFactory({});
        zelmora::testing::resetAudio();
    }

    // Searches the view tree anew on each call. A null answer means that no recording overlay is
    // on the screen, which record() takes as the sign that the clip has ended.
    std::shared_ptr<ChatRecordView> recordingOverlay() const
    {
        return kit::testing::UiDriver(screen->view()).findByType<ChatRecordView>();
    }
    // The file is named after the message id, so an empty id gives a file called just ".amr" in
    // the Speech folder.
    static std::filesystem::path clipFile(const std::string& id)
    {
        return ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / (id + ".amr");
    }
    // Holds the record button (voice mode first) while `seconds` of speech are heard, then lifts the
    // finger and waits until the clip is finished. Answers the clip's first id.
    std::string record(double seconds, Lift lift = Lift::OnButton)
    {
        auto bar = screen->input()->containerView();
        // A test may record more than once, and the record button can already be showing by then.
        // The tap is made only while it is hidden.
        if (bar->recordButton()->isHidden()) {
            EXPECT_TRUE(kit::testing::UiDriver().tap(bar->voiceButton()));
        }
        auto button = bar->recordButton();
        // One second more speech than the clip needs, so the sound does not run out before the
        // clock has been advanced: record(1) prepares two seconds.
        zelmora::testing::useMicrophone(zelmora::testing::speechLike(seconds + 1));
        int before = rowCount();
        // The control events are sent straight to the button, without a touch, so the highlight a
        // finger would cause is set by hand.
        button->setHighlighted(true);
        button->sendActionsForControlEvents(kit::ui::ControlEvent::TouchDown);
        EXPECT_TRUE(eventually([&] { return rowCount() > before; })) << "the clip's row comes as it begins";
        // The id is read while the clip is still running. Later a successful upload replaces it
        // with the service's id, and a clip that is too short or dropped loses its row, yet the
        // tests still need the first id to find the file. Without a row the answer is empty.
        std::string id = rowCount() > before ? last()->msgId : "";
        platform.clock->advance(seconds + 0.001); // A hair more, against rounding.
        // At the limit the overlay must go away by itself, before the finger lifts. Otherwise the
        // overlay must first show the time heard, so that the lift comes only after that much
        // sound was taken in.
        if (lift == Lift::OffAfterTheLimit) {
            EXPECT_TRUE(eventually([&] { return !recordingOverlay(); })) << "the limit finished the clip";
        } else {
            // The cast cuts the fraction off, so half a second is awaited as "0s" and four seconds
            // as "4s".
            auto heard = kit::format("%ds", static_cast<int>(seconds));
            EXPECT_TRUE(eventually([&] { return zelmora::testing::shownSeconds(recordingOverlay()) == heard; }))
                << heard;
        }
        button->setHighlighted(false);
        // A lift after the limit is also sent as TouchUpOutside, the event that discards a clip
        // still running. The limit test can thus show that a finished clip is left alone.
        button->sendActionsForControlEvents(
            lift == Lift::OnButton ? kit::ui::ControlEvent::TouchUpInside : kit::ui::ControlEvent::TouchUpOutside);
        EXPECT_TRUE(eventually([&] { return !recordingOverlay(); })) << "the clip is finished";
        settle();
        return id;
    }
    // Plays the clip of the row and waits for its end; answers the row's status while it played.
    int playRow(int index)
    {
        zelmora::testing::useLoudspeaker();
        auto cell = std::dynamic_pointer_cast<ChatViewCell>(screen->myTableView()->cellForRowAtIndexPath({ 0, index }));
        EXPECT_TRUE(cell);
        if (!cell)
            return -1;
        // The message is held before the tap, so its status can be followed without looking the
        // row up again.
        auto message = cell->chatView()->chatMessage();
        // Playing is recognised only by a change of status: the first change away from this value
        // is the beginning, the next change is the end. Nothing here assumes which number stands
        // for playing, so the caller can check it.
        int32_t before = message->msgStatus;
        // clickedTag tells the screen which part of the row was tapped; 1 is the bubble, here the
        // clip.
        cell->chatView()->clickedTag = 1;
        screen->chatViewClicked(*cell->chatView());
        EXPECT_TRUE(eventually([&] { return message->msgStatus != before; })) << "playing began";
        int32_t playing = message->msgStatus;
        // Three seconds outlast the one-second clips that the playing test records.
        platform.clock->advance(3);
        EXPECT_TRUE(eventually([&] { return message->msgStatus != playing; })) << "playing ended";
        return playing;
    }
    std::vector<std::string> storedRows(const std::string& columns)
    {
        // Rows of the same second are ordered by pk, which keeps the result stable. Several
        // columns come back as one text joined by "|", such as "500077|1|0".
        return rows("select " + columns + " from chat_log where friendUid=9001 order by createdAt, pk");
    }
    // The member picks a photo through the "more" panel; the picker hands back a small picture.
    void sendPhoto()
    {
        // The factory calls finished at once with a 16 by 16 picture, so the choice is made as
        // soon as the screen asks for a picker. It must be set before the key is tapped.
        PhotoPicker::setFactory(
            [](PhotoPicker::Settings settings) { settings.finished(std::make_shared<kit::ui::Image>(16, 16, 1)); });
        kit::testing::UiDriver ui;
        // A failed ASSERT leaves only this helper, not the test that called it. The caller's own
        // check of the rows then fails as well.
        ASSERT_TRUE(ui.tap(screen->input()->containerView()->addButton()));
        settle();
        // The key is found by its label, and the cast to Button passes over other views that carry
        // the same text.
        auto photosKey = ui.find([](const kit::ui::View& view) {
            auto texts = kit::testing::UiDriver::textsOf(view);
            return dynamic_cast<const kit::ui::Button*>(&view)
                && std::find(texts.begin(), texts.end(), text("chat_photo")) != texts.end();
        });
        ASSERT_TRUE(ui.tap(photosKey));
        settle();
    }
    // The full-screen viewer's picture: the viewer lies straight on the window, above the screens.
    std::vector<std::shared_ptr<kit::ui::ImageView>> viewerPictures() const
    {
        // Looks exactly two levels down, at the children of the window's own subviews. An image
        // view counts only if it has animation frames, which keeps still pictures out.
        std::vector<std::shared_ptr<kit::ui::ImageView>> found;
        for (const auto& layer : window->subviews()) {
            for (const auto& view : layer->subviews()) {
                auto picture = std::dynamic_pointer_cast<kit::ui::ImageView>(view);
                if (picture && !picture->animationImages().empty())
                    found.push_back(picture);
            }
        }
        return found;
    }
    // A real encoded picture, for the download that has to be accepted as a photo.
    static std::string jpegBytes()
    {
        return kit::media::ImageEncoder::jpegRepresentation(kit::ui::Image(8, 8, 1), 0.9);
    }
};

} // namespace

TEST_F(ChatScreenMediaTest, aClipOfAtLeastASecondStaysAndAShorterOneIsRemovedWithAnAlert)
{
    // The answer is held back for 60 seconds, so the clip is still uploading, and its status still
    // Sending, when the row is checked.
    transport.respond("POST", kVoicePath, kit::testing::FakeReply::json(R"({"retcode":1})").after(60));
    auto kept = record(1);
    ASSERT_EQ(shownIds(), (std::vector<std::string> { kept }));
    EXPECT_EQ(last()->msgType, ChatMessage::kVoiceType);
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusSending);
    EXPECT_EQ(last()->content, "   ");
    // The length is kept as text in milliseconds: one second is "1000", and the sixty-second clip
    // further down is "60000".
    EXPECT_EQ(last()->attachmentData, "1000");
    // Recording tells the peer when it begins (164) and when it ends (165). Both frames must have
    // gone out, in this order.
    auto typing = frame(R"({"cmd":164,"uid":9001})") + frame(R"({"cmd":165,"uid":9001})");
    EXPECT_EQ(newlySent(typing.size()), typing);
    EXPECT_EQ(transport.requestsTo(kVoicePath).size(), 1u);

    auto tooShort = record(0.5);
    EXPECT_EQ(shownIds(), (std::vector<std::string> { kept }));
    EXPECT_EQ(notice(), text("chat_record_time_notenough"));
    EXPECT_FALSE(kit::FileManager::fileExists(clipFile(tooShort)));
    // Still the one upload of the first clip: the short one was removed before any request was
    // made for it.
    EXPECT_EQ(transport.requestsTo(kVoicePath).size(), 1u);
}

TEST_F(ChatScreenMediaTest, aClipDraggedOffTheButtonGoesSilently)
{
    // Four seconds is well above the one-second minimum, so only the place of the lift can explain
    // why the clip goes. Unlike a clip that is too short, it leaves no notice.
    auto dropped = record(4, Lift::OffButton);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(notice(), "");
    EXPECT_FALSE(kit::FileManager::fileExists(clipFile(dropped)));
    EXPECT_TRUE(transport.requestsTo(kVoicePath).empty());
}

TEST_F(ChatScreenMediaTest, theSixtySecondLimitStopsTheRecordingAndTheLaterReleaseIsIgnored)
{
    transport.respond("POST", kVoicePath, kit::testing::FakeReply::json(R"({"retcode":1})").after(60));
    // The limit ends the clip as a lift on the button would, while the finger is still down.
    auto clip = record(60, Lift::OffAfterTheLimit);
    EXPECT_EQ(shownIds(), (std::vector<std::string> { clip }));
    EXPECT_EQ(last()->attachmentData, "60000");
    auto uploads = transport.requestsTo(kVoicePath);
    // Exactly one upload shows that the lift after the limit did not send the clip a second time.
    ASSERT_EQ(uploads.size(), 1u);
    auto fields = formFields(uploads[0].body);
    for (auto expected : { std::pair<std::string, std::string>("to", "9001"), { "length", "60000" } })
        EXPECT_NE(std::find(fields.begin(), fields.end(), expected), fields.end()) << expected.first;
}

TEST_F(ChatScreenMediaTest, anUploadedClipTakesTheServiceIdAndIsStored)
{
    transport.respond("POST", kVoicePath, R"({"retcode":1,"msgid":{"outbox_id":"500077"}})");
    record(2);
    EXPECT_EQ(shownIds(), (std::vector<std::string> { "500077" }));
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusDelivered);
    // The stored row carries the service's id, type 1 for a voice clip and status 0 for delivered.
    EXPECT_EQ(storedRows("msgId,msgType,msgStatus"), (std::vector<std::string> { "500077|1|0" }));
}

TEST_F(ChatScreenMediaTest, aFailedUploadShowsTheAlertOfItsCodeAndFailsTheClip)
{
    // The service took the clip, but its file cannot take the service's id: a clip has it already.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(clipFile("taken"), "#!AMR\n").isError());
    // One upload answer and what the member sees of it. The code only labels the trace; tip is the
    // notice expected when no sheet is offered, and voiceOffer says that an action sheet comes up
    // instead.
    struct Case {
        std::string code;
        kit::testing::FakeReply reply;
        std::string tip;
        bool voiceOffer;
    };
    // A code may have a text of its own, as -115 does, or share the general failure text, as -110
    // and a connection that could not be made do. Only -98 brings the offer.
    const Case cases[] = {
        { "1", kit::testing::FakeReply::json(R"({"retcode":1,"msgid":{"outbox_id":"taken"}})"),
            text("mail_sent_sucessful"), false },
        { "-98", kit::testing::FakeReply::json(R"({"retcode":-98})"), "", true },
        { "-115", kit::testing::FakeReply::json(R"({"retcode":-115})"), text("send_mail_-115"), false },
        { "-110", kit::testing::FakeReply::json(R"({"retcode":-110})"), text("mail_sent_failed"), false },
        { "-3", kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost), text("mail_sent_failed"),
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        transport.respond("POST", kVoicePath, c.reply);
        // The failed clips stay on the screen from round to round, so last() is used to look at
        // the newest one.
        record(1);
        EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);
        auto sheet = std::dynamic_pointer_cast<kit::ui::ActionSheet>(shownPopup());
        EXPECT_EQ(sheet != nullptr, c.voiceOffer);
        if (sheet) {
            EXPECT_EQ(sheet->title(), text("chat_buy_voice_sevice"));
            // The sheet is closed before the next round, whose shownPopup() could otherwise still
            // find it.
            sheet->dismissWithClickedButtonIndex(1, false);
            settle();
        } else {
            EXPECT_EQ(notice(), c.tip);
        }
    }
}

TEST_F(ChatScreenMediaTest, playingShowsItsOwnStatusAndAFailedClipReturnsToFailed)
{
    // The first clip fails to upload and the second is delivered, which gives one row of each
    // status to play.
    transport.respond("POST", kVoicePath, kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    record(1);
    transport.respond("POST", kVoicePath, R"({"retcode":1,"msgid":{"outbox_id":"s2"}})");
    record(1);
    ASSERT_EQ(statuses(), (std::vector<int> { ChatMessage::kStatusFailed, ChatMessage::kStatusDelivered }));
    // A failed clip plays as status 4 and a delivered one as 3. The difference tells the two apart
    // while they play, and afterwards each is back at the status it had.
    EXPECT_EQ(playRow(0), 4);
    EXPECT_EQ(playRow(1), 3);
    EXPECT_EQ(statuses(), (std::vector<int> { ChatMessage::kStatusFailed, ChatMessage::kStatusDelivered }));
}

// A clip received without an id can be neither kept nor asked for: it shows as not downloadable,
// and the clip an earlier version kept as ".amr" is never taken for it.
TEST_F(ChatScreenMediaTest, aReceivedClipWithoutAnIdIsNeverAskedFor)
{
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(clipFile(""), zelmora::testing::clipBytes(20)).isError());
    transport.respond("POST", "/soundmsg/download.php",
        kit::testing::FakeReply::bytes(zelmora::testing::clipBytes(5), "audio/amr"));
    receive(R"({"cmd":122,"data":{"from":9001,"msgtype":1,"msglength":"2300","boxtype":"inbox"}})");
    settle();
    EXPECT_EQ(last()->msgId, "");
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);
    EXPECT_EQ(notice(), text("chat_download_msgfail"));

    // A clip that does have an id is fetched through the same reply and delivered, so the first
    // clip's failure cannot come from the transport.
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"v2","msgtype":1,"msglength":"1000"}})");
    settle();
    EXPECT_EQ(statuses(), (std::vector<int> { ChatMessage::kStatusFailed, ChatMessage::kStatusDelivered }));

    // With a working loudspeaker in place, a tap that wrongly found a clip to play would not be
    // held back by the audio device.
    zelmora::testing::useLoudspeaker();
    auto first = rowAt(0);
    first->clickedTag = 1; // A tap asks again, and fails again.
    screen->chatViewClicked(*first);
    settle();
    EXPECT_EQ(statuses(), (std::vector<int> { ChatMessage::kStatusFailed, ChatMessage::kStatusDelivered }));
    auto downloads = transport.requestsTo("/soundmsg/download.php");
    // One request in all, for "v2": neither the arrival of the clip without an id nor the tap on
    // it asked the service for anything.
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_NE(downloads[0].body.find("v2"), std::string::npos);
}

TEST_F(ChatScreenMediaTest, aPhotoIsKeptUploadedAndThenSentAsItsFrame)
{
    transport.respond("POST", "/photo/http_tandel_file_upload.php", R"({"retcode":1,"file_id":"F9"})");
    sendPhoto();
    ASSERT_EQ(rowCount(), 1);
    auto photo = last();
    EXPECT_EQ(photo->msgType, ChatMessage::kPhotoType);
    // The photo's file is named after the message id, and photoPath() may answer nothing, so it is
    // checked before use.
    auto file = ChatPhotoSend::photoPath(photo->msgId);
    ASSERT_TRUE(file);
    ASSERT_TRUE(kit::FileManager::fileExists(*file));

    auto uploads = transport.requestsTo("/photo/http_tandel_file_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    auto fields = formFields(uploads[0].body);
    for (auto expected : { std::pair<std::string, std::string>("from_uid", "7001"), { "to_uid", "9001" },
             { "token", "tok-1" }, { "uid", "7001" } })
        EXPECT_NE(std::find(fields.begin(), fields.end(), expected), fields.end()) << expected.first;
    EXPECT_NE(uploads[0].body.find("name=\"upload_file\""), std::string::npos);

    // The ext value is JSON written as a string inside the frame's JSON, hence the escaped quotes.
    // The file id "F9" from the upload's answer appears twice, as f_fid and, with ".jpg" added, as
    // f_fname.
    auto expected = frame(
        R"({"cmd":122,"to":9001,"msgtype":6,"chatmsg":"","ext":"{\"f_type\":3,\"f_act\":2,\"f_fid\":\"F9\",\"f_fname\":\"F9.jpg\"}","msgid":")"
        + photo->msgId + "\"}");
    EXPECT_EQ(newlySent(expected.size()), expected);
    EXPECT_EQ(photo->linkURL, "F9");
    EXPECT_EQ(photo->msgStatus, ChatMessage::kStatusSending); // Until the acknowledgement.
    acknowledge(photo->msgId, 0);
    EXPECT_EQ(photo->msgStatus, ChatMessage::kStatusDelivered);
}

TEST_F(ChatScreenMediaTest, aRefusedOrUnsentPhotoFails)
{
    transport.respond("POST", "/photo/http_tandel_file_upload.php", R"({"retcode":-2})");
    sendPhoto();
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);
    EXPECT_EQ(notice(), ""); // No alert for a refused upload.

    // This time the upload succeeds but the chat socket is closed. The photo's frame cannot go
    // out, so the message fails all the same, now with the connection notice.
    transport.respond("POST", "/photo/http_tandel_file_upload.php", R"({"retcode":1,"file_id":"F2"})");
    hub->disConnectSocket();
    sendPhoto();
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);
    EXPECT_EQ(notice(), text("connect_err"));
}

TEST_F(ChatScreenMediaTest, aReceivedPhotoIsDownloadedIntoTheImageFolder)
{
    transport.respond("POST", "/photo/http_tandel_file_get.php",
        kit::testing::FakeReply::bytes(jpegBytes(), "image/jpeg"));
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"p1","msgtype":6,"ext":"{\"f_fid\":\"F5\"}"}})");
    settle();
    auto downloads = transport.requestsTo("/photo/http_tandel_file_get.php");
    ASSERT_EQ(downloads.size(), 1u);
    auto fields = formFields(downloads[0].body);
    EXPECT_NE(std::find(fields.begin(), fields.end(), std::pair<std::string, std::string>("file_id", "F5")),
        fields.end());
    EXPECT_NE(std::find(fields.begin(), fields.end(), std::pair<std::string, std::string>("from_uid", "9001")),
        fields.end());
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusDelivered);
    // The picture is kept under the message id "p1", not under the file id "F5" that was used to
    // ask for it.
    EXPECT_TRUE(ChatPhotoSend::photoExists("p1"));

    // A refusal arrives as JSON where picture bytes are expected, and must fail the message.
    transport.respond("POST", "/photo/http_tandel_file_get.php", R"({"retcode":-5})");
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"p2","msgtype":6,"ext":"{\"f_fid\":\"F6\"}"}})");
    settle();
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);
}

TEST_F(ChatScreenMediaTest, giftEventsAddTheGiftOrFailIt)
{
    std::string link = ServiceHosts::shared().apiHost + "/gift/rose.gif";
    transport.respond("GET", "/gift/rose.gif", kit::testing::FakeReply::bytes("not yet", "image/gif").after(60));
    // Posts the event that tells of a sent gift, each time with a new message object under the
    // same id "g1". Later calls therefore test how the screen matches an event to the row it
    // already shows.
    auto post = [&](int retcode, std::uint32_t to = kPeer) {
        auto gift = std::make_shared<ChatMessage>();
        gift->msgId = "g1";
        gift->msgType = ChatMessage::kGiftType;
        gift->content = "Rose";
        gift->linkURL = link;
        gift->attachmentData = "31";
        gift->friendUid = to;
        gift->isAck = true;
        gift->msgStatus = ChatMessage::kStatusSending;
        kit::NotificationCenter::defaultCenter().post(ZelmoraGiftSendSucceeded,
            kit::Boxed<std::shared_ptr<ChatMessage>>::create(gift), { { "retcode", retcode } });
        settle();
    };
    post(0, 9002); // To another member.
    EXPECT_TRUE(shownIds().empty());
    post(0);
    ASSERT_EQ(shownIds(), (std::vector<std::string> { "g1" }));
    EXPECT_EQ(last()->linkURL, link);
    EXPECT_EQ(last()->attachmentData, "31");
    EXPECT_TRUE(last()->isAck);
    EXPECT_TRUE(screen->gifScroll());
    EXPECT_EQ(transport.requestsTo("/gift/rose.gif").size(), 1u);
    // The same id with another retcode: 1 turns the row already shown to failed, and 7 adds no
    // second row.
    post(1);
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);
    post(7);
    EXPECT_EQ(shownIds().size(), 1u);
}

TEST_F(ChatScreenMediaTest, anAnimatedEmoticonIsSentAndItsPictureFetchedOnlyFromTheServicesHosts)
{
    std::string own = ServiceHosts::shared().apiHost + "/em/wink.gif";
    transport.respond("GET", "/em/wink.gif", kit::testing::FakeReply::bytes("slow", "image/gif").after(60));
    screen->chatFaceKeyboardClickedDict({ { "emname", "[wink]" }, { "emurl", own }, { "emid", "8" } });
    settle();
    auto emoticon = last();
    EXPECT_EQ(emoticon->msgType, ChatMessage::kAnimatedEmoticonType);
    // The keyboard's entries move into the frame's ext: emid becomes g_gid and emurl becomes
    // g_link, while emname is sent as the text.
    auto expected =
        frame(R"({"cmd":122,"to":9001,"msgtype":1001,"chatmsg":"[wink]","ext":"{\"g_gid\":\"8\",\"g_link\":\")" + own
            + R"(\"}","msgid":")" + emoticon->msgId + "\"}");
    EXPECT_EQ(newlySent(expected.size()), expected);
    EXPECT_EQ(transport.requestsTo("/em/wink.gif").size(), 1u);

    receive(
        R"({"cmd":122,"data":{"from":9001,"msgid":"e2","msgtype":1001,"chatmsg":"[x]","ext":"{\"g_link\":\"http://elsewhere.example/x.gif\",\"g_gid\":\"1\"}"}})");
    settle();
    // The link points to a host that is not the service's, so the picture is marked as failed
    // without a request being made.
    EXPECT_TRUE(rowAt(rowCount() - 1)->chatViewDrawDataUnit()->emDownFailed);
    EXPECT_TRUE(transport.requestsTo("/x.gif").empty());
}

TEST_F(ChatScreenMediaTest, framesLoadedUnderOneFileNameAreSharedAndTheViewerOpensOnlyWithFrames)
{
    // Two messages with the same link, which brings them no frames. The frames are handed to the
    // screen by the calls below.
    for (const char* id : { "e1", "e2" })
        receive(std::string(R"({"cmd":122,"data":{"from":9001,"msgid":")") + id
            + R"(","msgtype":1000,"chatmsg":"Rose","ext":"{\"g_link\":\"ftp://nowhere/r.gif\"}"}})");
    settle();
    auto& rowView =
        *std::dynamic_pointer_cast<ChatViewCell>(screen->myTableView()->cellForRowAtIndexPath({ 0, 0 }))->chatView();
    rowView.clickedTag = 1;
    screen->chatViewClicked(rowView); // No frames yet: nothing opens.
    EXPECT_TRUE(viewerPictures().empty());

    // Two lists of equal-looking but separate images. They hold pointers, so a comparison tells
    // which list a row really uses.
    ImageList first { std::make_shared<kit::ui::Image>(40, 40, 1) };
    ImageList second { std::make_shared<kit::ui::Image>(40, 40, 1) };
    screen->gifImageDidLoadWithIdentifier(first, 0.5, "e1", "rose");
    // Both loads carry the file name "rose". The second finds frames already kept under that name,
    // so row "e2" gets the first list and its own is dropped.
    screen->gifImageDidLoadWithIdentifier(second, 0.5, "e2", "rose");
    EXPECT_EQ(rowAt(0)->chatViewDrawDataUnit()->chatImagesAry, first);
    EXPECT_EQ(rowAt(1)->chatViewDrawDataUnit()->chatImagesAry, first);

    screen->chatViewClicked(rowView);
    ASSERT_EQ(viewerPictures().size(), 1u);
    EXPECT_EQ(viewerPictures()[0]->animationImages(), first);
    screen->chatViewClicked(rowView);
    EXPECT_EQ(viewerPictures().size(), 1u); // One at a time.

    kit::testing::UiDriver ui;
    // The tap goes to the view around the picture, which is the viewer's layer on the window.
    ASSERT_TRUE(ui.tap(viewerPictures()[0]->superview()));
    kit::RunLoop::main().advance(1); // It shrinks back into the bubble and goes.
    EXPECT_TRUE(viewerPictures().empty());
    screen->chatViewClicked(rowView);
    EXPECT_EQ(viewerPictures().size(), 1u); // Closed, it opens again.
}
