/*
 * Drives a ClipRecorder with button events and recording reports and compares the lines its host
 * screen writes. Most tests call recordBegan, recordProgress and recordFinished by hand, so they
 * need no sound and can choose any length. Where the screen is the controller's delegate the path
 * is the full one: the press reaches the recorder, the controller records from a scripted
 * microphone, and its reports come back through the screen to the recorder, which tells the screen
 * the outcome. The steps pile up in order in one list on the screen.
 */
#include "tests/Connect/ConnectTestSupport.h"
#include "tests/NewAudio/VoiceTestSupport.h"

#include "NewAudio/ClipRecorder.h"
#include "NewAudio/ClipRecorderHost.h"
#include "NewAudio/SpeechController.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace zelmora::testing {
namespace {

using kit::ui::ControlEvent;

// A screen that writes each step of the recording as a line and passes the controller's
// recording reports on, as the screens do.
class RecordingScreen final : public ClipRecorderHost, public SpeechControllerDelegate {
public:
    std::shared_ptr<kit::ui::View> recordingOverlayParent() override { return view; }
    void showRecordingWait(const std::string& text) override { steps.push_back("wait " + text); }
    void closeRecordingWait() override { steps.push_back("wait closed"); }
    void showRecordingTip(const std::string& text) override { steps.push_back("tip " + text); }
    std::string clipAddressee() override { return "77"; }
    void recordingWillBegin() override { steps.push_back("will begin"); }
    void recordingBegan(const std::string& clipId) override { steps.push_back("began " + clipId); }
    void recordingEnded() override { steps.push_back("ended"); }
    void clipKept(const std::string& clipId, int lengthMs) override
    {
        steps.push_back(kit::format("kept %@ %d", clipId, lengthMs));
    }
    void clipDropped(const std::string& clipId) override { steps.push_back("dropped " + clipId); }

    // The controller's reports reach the recorder through these calls, which use the pointer
    // unchecked, so freshRecorder must have run before the screen becomes a delegate.
    void speechRecordBegan(SpeechController&, const std::string& id) override { recorder->recordBegan(id); }
    void speechRecord(SpeechController&, const std::string&, uint32_t ms, uint32_t level) override
    {
        // Progress is kept out of the steps, as the number of reports is not fixed; a test waits
        // on this time instead.
        lastTime = ms;
        recorder->recordProgress(ms, level);
    }
    void speechRecordFinished(SpeechController&, const std::string& id, int length) override
    {
        recorder->recordFinished(id, length);
    }
    void speechRecordError(SpeechController&, const std::string&) override { recorder->recordFailed(); }
    void speechPlayBegan(SpeechController&, const std::string&) override { }
    void speechPlayFinished(SpeechController&, const std::string&) override { }
    void speechPlayError(SpeechController&, const std::string&) override { }
    void speechUploadSuccessed(SpeechController&, const std::string&, const std::string&) override { }
    void speechUploadFailed(SpeechController&, const std::string&, const SpeechError&) override { }
    void speechDownloadSuccessed(SpeechController&, const std::string&) override { }
    void speechDownloadFailed(SpeechController&, const std::string&, const SpeechError&) override { }

    std::shared_ptr<kit::ui::View> view = kit::ui::View::create({ 0, 0, 320, 480 });
    std::shared_ptr<ClipRecorder> recorder;
    std::vector<std::string> steps;
    uint32_t lastTime = 0;
};

class ClipRecorderTest : public SignedInTest {
protected:
    ClipRecorderTest()
    {
        resetAudio();
        freshRecorder();
    }
    ~ClipRecorderTest() override
    {
        // The main loop runs after the controller is let go, so work still queued there is done
        // while the button and the screen exist.
        controller.reset();
        kit::RunLoop::main().runUntilIdle();
        kit::media::AudioSession::shared().setRecordPermission(true);
        resetAudio();
    }

    // A new button and recorder, as a screen has when it opens. The tests report for the
    // controller unless a test lets it record.
    void freshRecorder()
    {
        // The steps are left alone: a test that compares the whole list after a second call must
        // clear them first.
        button = kit::ui::Button::create({ 0, 0, 100, 40 });
        screen->recorder = ClipRecorder::create(screen, button, false);
        screen->recorder->setSpeechController(controller);
    }
    ClipRecorder& recorder() { return *screen->recorder; }
    void press(ControlEvent event) { button->sendActionsForControlEvents(event); }
    // Recording reports sent by hand write no file, so a test that checks for the clip's removal
    // puts one in the member's Speech folder first.
    std::filesystem::path putClip(const std::string& id)
    {
        auto path = ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Speech") / (id + ".amr");
        EXPECT_FALSE(kit::FileManager::writeFileAtomically(path, clipBytes(10)).isError());
        return path;
    }
    static std::string tooShort() { return "tip " + kit::localized("chat_record_time_notenough"); }

    std::shared_ptr<kit::ui::Button> button;
    std::shared_ptr<SpeechController> controller = SpeechController::create();
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
};

TEST_F(ClipRecorderTest, theLiftDecidesWhetherTheClipIsKept)
{
    enum class Lift { None, OnButton, OffButton, OnButtonBeforeTheStart };
    struct Case {
        const char* name;
        Lift lift;
        int length;
        std::vector<std::string> after; // The steps after the recording began.
        bool fileStays;
    };
    // The edges are 1000 ms, which is kept, and 999 ms, which is dropped with the tip. The 4000 ms
    // clip is long enough, so its loss comes from the lift off the button, and no tip follows.
    // With no lift at all, a length of 0 is treated like any other short clip.
    const Case cases[] = {
        { "a second is kept", Lift::OnButton, 1000, { "ended", "kept c 1000" }, true },
        { "the limit's full length is kept", Lift::OnButton, 60000, { "ended", "kept c 60000" }, true },
        { "shorter goes with the tip", Lift::OnButton, 999, { "ended", "dropped c", tooShort() }, false },
        { "a failed start's empty clip goes", Lift::None, 0, { "ended", "dropped c", tooShort() }, false },
        { "dragged off goes silently", Lift::OffButton, 4000, { "ended", "dropped c" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder remembers the lift until the clip finishes, so each case gets a new one;
        // the screen is shared and its steps are cleared.
        freshRecorder();
        screen->steps.clear();
        auto clip = putClip("c");
        recorder().recordBegan("c");
        if (c.lift == Lift::OnButton)
            press(ControlEvent::TouchUpInside);
        if (c.lift == Lift::OffButton)
            press(ControlEvent::TouchUpOutside);
        recorder().recordFinished("c", c.length);
        auto expected = std::vector<std::string> { "wait closed", "began c" };
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(screen->steps, expected);
        EXPECT_EQ(std::filesystem::exists(clip), c.fileStays);
        (void)controller->speechFileDelete("c");
    }
}

TEST_F(ClipRecorderTest, aLiftBeforeTheRecordingBeganIsTooShortOnceAndTheClipGoes)
{
    // The finger is up before any recording report. The clip still has to run through to its end
    // so that its file goes, but the screen is not told that it began.
    press(ControlEvent::TouchUpInside);
    auto clip = putClip("c");
    recorder().recordBegan("c");
    // 1500 ms would be kept after a normal lift, so the drop is due to the early lift alone, and
    // the tip shown for that lift is not repeated.
    recorder().recordFinished("c", 1500);
    EXPECT_EQ(screen->steps, (std::vector<std::string> { "wait closed", tooShort(), "ended", "dropped c" }));
    EXPECT_FALSE(std::filesystem::exists(clip));
    EXPECT_EQ(screen->view->subviews().size(), 0u) << "no overlay for a clip that never ran";
}

TEST_F(ClipRecorderTest, theSixtiethSecondEndsTheRecordingAndTheLaterLiftOffIsIgnored)
{
    recorder().recordBegan("c");
    // 59999 ms is one short of the limit, so the lift still decides; at 60000 ms below the outcome
    // is already settled and the same lift off no longer drops the clip.
    recorder().recordProgress(59999, 100);
    press(ControlEvent::TouchUpOutside); // Before the limit the lift off still drops the clip.
    recorder().recordFinished("c", 59999);
    EXPECT_EQ(screen->steps.back(), "dropped c");

    freshRecorder();
    recorder().recordBegan("d");
    recorder().recordProgress(60000, 100);
    press(ControlEvent::TouchUpOutside); // Too late: the limit has lifted as on the button.
    recorder().recordFinished("d", 60000);
    EXPECT_EQ(screen->steps.back(), "kept d 60000");
}

TEST_F(ClipRecorderTest, theOverlayCoversTheScreenWhileRecordingAndWarnsWhileTheFingerIsOff)
{
    recorder().recordBegan("c");
    kit::testing::UiDriver driver(screen->view);
    // The view takes no touches while the overlay is up; press still works because it sends events
    // straight to the button.
    EXPECT_FALSE(screen->view->isUserInteractionEnabled());
    EXPECT_NE(driver.findByText(kit::localized("chat_recordview_tip")), nullptr);
    press(ControlEvent::TouchDragExit);
    EXPECT_NE(driver.findByText(kit::localized("chat_recordview_tip1")), nullptr);
    press(ControlEvent::TouchDragEnter);
    EXPECT_NE(driver.findByText(kit::localized("chat_recordview_tip")), nullptr);
    recorder().recordFinished("c", 2000);
    EXPECT_TRUE(screen->view->isUserInteractionEnabled());
    EXPECT_EQ(driver.findByText(kit::localized("chat_recordview_tip")), nullptr);
}

TEST_F(ClipRecorderTest, aHeldButtonRecordsARealClipAndKeepsIt)
{
    controller->setDelegate(screen);
    useMicrophone(speechLike(3));
    // A press sent by hand does not set the highlight, by which the recorder tells that the finger
    // is still down once the permission is answered.
    button->setHighlighted(true);
    press(ControlEvent::TouchDown);
    ASSERT_TRUE(eventually([&] { return screen->steps.size() >= 4; }));
    ASSERT_EQ(screen->steps[0], "wait " + kit::localized("chat_prepare"));
    ASSERT_EQ(screen->steps[1], "will begin");
    ASSERT_EQ(screen->steps[2], "wait closed");
    // The controller makes the id, so it is read from the fourth step: "began " is six characters
    // long.
    std::string id = screen->steps[3].substr(6);
    platform.clock->advance(2.001);
    // 1500 ms is over the second a kept clip needs and below the 2000 ms of sound let through, so
    // the test does not hang on the last report.
    ASSERT_TRUE(eventually([&] { return screen->lastTime >= 1500; }));
    button->setHighlighted(false);
    press(ControlEvent::TouchUpInside);
    ASSERT_TRUE(eventually([&] { return screen->steps.back().starts_with("kept " + id); }));
    EXPECT_TRUE(controller->speechFileExistsAtPath(id));
}

TEST_F(ClipRecorderTest, aRefusedMicrophoneOrAFingerAlreadyLiftedRecordsNothing)
{
    kit::testing::UiDriver driver;
    kit::media::AudioSession::shared().setRecordPermission(false);
    press(ControlEvent::TouchDown);
    // Two steps, the wait shown and closed, mean that recordingWillBegin was not called. The
    // button is not highlighted here either, so the refusal is told even when no finger holds it.
    ASSERT_TRUE(eventually([&] { return screen->steps.size() == 2; }));
    EXPECT_EQ(screen->steps.back(), "wait closed");
    EXPECT_NE(driver.findByText(kit::localized("chat_record_permission_title")), nullptr);
    // The alert is dismissed so that the check for no alert below speaks about the second press.
    ASSERT_TRUE(driver.pressAlertButton(0));

    kit::media::AudioSession::shared().setRecordPermission(true);
    screen->steps.clear();
    press(ControlEvent::TouchDown); // Not highlighted: the finger left before the answer.
    ASSERT_TRUE(eventually([&] { return screen->steps.size() == 2; }));
    EXPECT_EQ(screen->steps.back(), "wait closed");
    EXPECT_FALSE(driver.isAlertShown());
    EXPECT_FALSE(controller->isRecording());
}

TEST_F(ClipRecorderTest, withoutASpeechControllerTheButtonOnlyClosesTheWait)
{
    recorder().setSpeechController(nullptr);
    button->setHighlighted(true);
    press(ControlEvent::TouchDown);
    ASSERT_TRUE(eventually([&] { return screen->steps.size() == 2; }));
    // Neither lift adds a step: with no recording asked for there is no tip and nothing to drop.
    press(ControlEvent::TouchUpInside);
    press(ControlEvent::TouchUpOutside);
    EXPECT_EQ(screen->steps, (std::vector<std::string> { "wait " + kit::localized("chat_prepare"), "wait closed" }));
    EXPECT_FALSE(controller->isRecording());
}

} // namespace
} // namespace zelmora::testing
