/*
 * Records from a fake microphone and checks the clip written and the reports made when a recording
 * ends by a stop, at the time limit, by an interruption or after a failed start. The reported
 * length is held against the frames in the file, and a start that fails still reports an empty
 * clip as finished. Engine reports are waited for, not expected on return. The last two tests
 * leave the engine out and work directly on the recorder and the frame ring.
 */
#include "tests/NewAudio/VoiceTestSupport.h"

#include "NewAudio/Depend/pcm/AmrRecordInfo.h"

namespace zelmora::testing {
namespace {

class AmrRecordingTest : public EngineTest {
protected:
    // Waits for either outcome, so a failed start returns false without using up the whole wait;
    // the second check tells the two apart.
    bool begin(const std::string& id)
    {
        format->startRecordAmr(clip, id);
        return eventually([&] { return log.has("began " + id) || log.has("error " + id); }) && log.has("began " + id);
    }
    // The length is part of the line looked for, so a clip finished with another length gives
    // false.
    bool finished(const std::string& id, uint32_t length)
    {
        return eventually([&] { return log.has(kit::format("finished %@ %u", id, length)); });
    }

    std::filesystem::path clip = platform.root / "clip.amr";
};

// The clip file is the magic and one 32-byte frame, header 0x3C, for every 20 ms captured.
void expectClipOfLength(const std::string& bytes, uint32_t ms)
{
    // For 1000 ms this is 6 + 32 * 1000 / 20 = 1606 bytes. Multiplying first keeps the division
    // exact for multiples of 20 ms.
    ASSERT_EQ(bytes.size(), 6 + 32 * ms / 20);
    EXPECT_EQ(bytes.substr(0, 6), "#!AMR\n");
    for (std::size_t at = 6; at < bytes.size(); at += 32)
        ASSERT_EQ(uint8_t(bytes[at]), 0x3C) << "frame at " << at;
}

TEST_F(AmrRecordingTest, aStoppedRecordingIsAClipOf12kFramesWhoseLengthIsTheTimeCaptured)
{
    useMicrophone(tone(2));
    ASSERT_TRUE(begin("c1"));
    ASSERT_TRUE(record(1.0, log));
    EXPECT_TRUE(format->isRecordingAmr());
    format->stopRecordAmr();
    ASSERT_TRUE(finished("c1", 1000));
    expectClipOfLength(fileBytes(clip), 1000);
    EXPECT_FALSE(format->isRecordingAmr());

    // A report after every 40 ms buffer; a steady tone keeps a steady level near its peak.
    ASSERT_EQ(log.times.size(), 25u);
    for (std::size_t i = 0; i < log.times.size(); ++i)
        EXPECT_EQ(log.times[i], 40 * (i + 1));
    EXPECT_GT(log.levels.back(), 7000u);
    EXPECT_LE(log.levels.back(), 8000u);
    // Times and levels are logged apart from the lines, so the lines hold just the start and the
    // end.
    EXPECT_EQ(log.lines, (std::vector<std::string> { "began c1", "finished c1 1000" }));
    EXPECT_EQ(kit::media::AudioPlayer::playedFiles().size(), 1u); // The end-of-recording sound.
}

TEST_F(AmrRecordingTest, captureStopsByItselfAtSixtySeconds)
{
    // The input (70 s) and the clock step (65 s) both go past the limit and no stop is called, so
    // the recorder itself has to end at 60 s.
    useMicrophone(speechLike(70));
    ASSERT_TRUE(begin("long"));
    platform.clock->advance(65);
    ASSERT_TRUE(finished("long", 60000));
    auto bytes = fileBytes(clip);
    EXPECT_EQ(bytes.size(), 96006u);
    expectClipOfLength(bytes, 60000);
    EXPECT_EQ(log.times.back(), 60000u);
}

TEST_F(AmrRecordingTest, aStopRightAfterTheStartGivesAWholeNumberOfFramesPossiblyNone)
{
    useMicrophone(tone(1));
    ASSERT_TRUE(begin("short"));
    // The clock has not been moved since the start. The file still gets its magic, which makes it
    // a clip of length 0.
    format->stopRecordAmr();
    ASSERT_TRUE(eventually([&] { return log.lines.size() == 2; }));
    EXPECT_EQ(log.lines[1], "finished short 0");
    EXPECT_EQ(fileBytes(clip), "#!AMR\n");
}

TEST_F(AmrRecordingTest, anInterruptionEndsTheClipAtTheTimeCapturedAndFinishesIt)
{
    useMicrophone(tone(2));
    ASSERT_TRUE(begin("call"));
    ASSERT_TRUE(record(0.4, log));
    // No stop follows, so the interruption itself has to close the clip, at 20 frames for 400 ms.
    kit::media::AudioSession::shared().beginInterruption();
    ASSERT_TRUE(finished("call", 400));
    expectClipOfLength(fileBytes(clip), 400);
    platform.clock->advance(1);
    EXPECT_EQ(log.count("finished call 400"), 1u);
}

// Four attempts, 200 ms apart: the fourth may still succeed; after it, the start fails and the
// clip (no frame) is finished all the same, so an owner waiting for it is never left waiting.
TEST_F(AmrRecordingTest, theQueueStartIsTriedFourTimesThenTheRecordingFailsAndFinishesEmpty)
{
    // Three failures use up three attempts and the fourth begins the recording; with four
    // failures, below, none is left.
    kit::media::AudioDevices::shared().failQueueStarts(3, -50);
    ASSERT_TRUE(begin("third"));
    format->stopRecordAmr();
    ASSERT_TRUE(finished("third", 0));

    kit::media::AudioDevices::shared().failQueueStarts(4, -50);
    format->startRecordAmr(clip, "fourth");
    ASSERT_TRUE(eventually([&] { return log.has("error fourth") && log.has("finished fourth 0"); }));
    EXPECT_FALSE(log.has("began fourth"));
    EXPECT_FALSE(format->isRecordingAmr());
    platform.clock->advance(1);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log.count("error fourth") + log.count("finished fourth 0"), 2u);
}

TEST_F(AmrRecordingTest, aNewRecordingBeginsOnlyOnceThePreviousClipIsFinished)
{
    useMicrophone(speechLike(3));
    ASSERT_TRUE(begin("first"));
    ASSERT_TRUE(record(1.0, log));
    format->stopRecordAmr();
    // The second recording has its own path, so clip still holds the first one for the size check.
    format->startRecordAmr(platform.root / "second.amr", "second");
    ASSERT_TRUE(eventually([&] { return log.has("began second"); }));
    auto first = std::find(log.lines.begin(), log.lines.end(), "finished first 1000");
    auto second = std::find(log.lines.begin(), log.lines.end(), "began second");
    // If the first line were missing, its find would return end(), which is not less than second,
    // and the check would fail.
    EXPECT_LT(first, second);
    expectClipOfLength(fileBytes(clip), 1000);
}

// Reports belong to the engine that recorded: another engine going away changes nothing for it.
TEST_F(AmrRecordingTest, reportsReachTheRecordingEngineWhenAnotherEngineIsReleased)
{
    useMicrophone(tone(2));
    ASSERT_TRUE(begin("mine"));
    {
        // The other engine and its log go at the closing brace, in the middle of the recording. If
        // engines shared one delegate, the later reports would be lost.
        auto otherLog = std::make_shared<EngineLog>();
        auto other = AmrFormat::create();
        other->setDelegate(otherLog);
    }
    ASSERT_TRUE(record(0.2, log));
    format->stopRecordAmr();
    EXPECT_TRUE(finished("mine", 200));
}

TEST_F(AmrRecordingTest, withoutRingStorageTheStartFailsAndTheEmptyClipIsReportedFinished)
{
    // The recorder takes its ring storage from this function, so a null return acts as memory
    // running out.
    AmrRecordInfo record([](std::size_t) { return std::unique_ptr<int16_t[]>(); });
    std::vector<uint32_t> finishedWith;
    int result = record.startRecordAmrFile(clip, AmrClipFormat::kRecordMode,
        { nullptr, [&finishedWith](uint32_t length) { finishedWith.push_back(length); } });
    EXPECT_NE(result, 0);
    // Checked with no wait: a failed start makes its finished report before startRecordAmrFile()
    // returns.
    EXPECT_EQ(finishedWith, std::vector<uint32_t> { 0 });
    EXPECT_FALSE(record.isRecording());
}

TEST(AmrFrameRingTest, aFullRingDropsFramesAndGivesThemBackOldestFirst)
{
    AmrFrameRing ring(2);
    ASSERT_TRUE(ring.allocate());
    std::array<int16_t, 160> frame {};
    for (int16_t i = 1; i <= 3; ++i) {
        // The first sample carries the frame's number. The same array is refilled for the next
        // put, so the ring has to copy the samples.
        frame[0] = i;
        EXPECT_EQ(ring.put(frame), i <= 2) << "frame " << i;
    }
    // With done set, waitFront() still hands out the frames left and returns null once the ring is
    // empty, so the end of a recording is not lost.
    std::atomic<bool> done { true };
    for (int16_t expected : { 1, 2 }) {
        auto front = ring.waitFront(done);
        ASSERT_TRUE(front);
        EXPECT_EQ((*front)[0], expected);
        ring.pop();
    }
    EXPECT_FALSE(ring.waitFront(done)); // Done and empty: the encoder's loop ends.
    frame[0] = 4;
    EXPECT_TRUE(ring.put(frame)); // Slots freed by the encoder take frames again.
    ring.release();
    EXPECT_FALSE(ring.put(frame));
}

} // namespace
} // namespace zelmora::testing
