/*
 * Plays clips on a fake loudspeaker, under a clock the tests move, and checks the reports from the
 * beginning through the times played to the end or an error. Reports may come after the call that
 * caused them, so a test waits with eventually() for a logged line before it goes on. One test
 * measures clip files without playing them, and the last sends a tone through recorder and player.
 */
#include "tests/NewAudio/VoiceTestSupport.h"

#include "NewAudio/Depend/pcm/AmrClipReader.h"

#include <sys/stat.h>

namespace zelmora::testing {
namespace {

class AmrPlaybackTest : public EngineTest {
protected:
    std::filesystem::path writeClip(const std::string& name, const std::string& bytes)
    {
        auto path = platform.root / name;
        EXPECT_FALSE(kit::FileManager::writeFileAtomically(path, bytes).isError());
        return path;
    }
    // Recording reports go to the same log but lack the "play " prefix, so they are left out here.
    std::vector<std::string> playLines() const
    {
        std::vector<std::string> lines;
        std::copy_if(log.lines.begin(), log.lines.end(), std::back_inserter(lines),
            [](const std::string& line) { return line.starts_with("play "); });
        return lines;
    }
};

TEST(AmrClipReaderTest, theLengthCountsWholeFramesWithSpeechOnly)
{
    kit::testing::PlatformReset platform;
    const std::string magic = "#!AMR\n";
    // Builds one frame: a header byte with the type from bit 3 up, then the payload. Type 7 gives
    // 7 << 3 | 0x04 = 0x3C and, with its 31 bytes, a frame of 32.
    auto frame = [](uint8_t type, std::size_t payload) { return char(type << 3 | 0x04) + std::string(payload, 'x'); };
    struct Case {
        const char* name;
        std::string bytes;
        int64_t length;
    };
    // A whole speech frame counts 20 ms, so five give 100; types 12 and 15 add nothing, and a
    // frame one byte short is left out. The magic with no frames is 0, but a file without the
    // exact six magic bytes is -1: "#!AMR-WB" differs at the sixth.
    const Case cases[] = {
        { "only the magic", magic, 0 },
        { "every speech type", magic + frame(0, 12) + frame(4, 19) + frame(7, 31) + frame(8, 5) + frame(11, 5), 100 },
        { "types 12 to 15 in between", magic + frame(7, 31) + frame(12, 0) + frame(15, 0) + frame(7, 31), 40 },
        { "a last frame cut short", magic + frame(7, 31) + frame(7, 30), 20 },
        { "another magic", "#!AMR-WB\n" + frame(7, 31), -1 },
        { "shorter than the magic", "#!AMR", -1 },
        { "empty", "", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = platform.root / "clip.amr";
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(path, c.bytes).isError());
        ::chmod(path.c_str(), 0600);
        EXPECT_EQ(AmrClipReader::getAmrTimeMsLength(path), c.length);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u); // Measuring never changes the file's mode.
    }
    EXPECT_EQ(AmrClipReader::getAmrTimeMsLength(platform.root / "missing.amr"), -1);
}

// The three 100 ms buffers filled before the start are not counted: the first time reported is
// that of the 16th frame's turn, 20 ms, and the times end at the total.
TEST_F(AmrPlaybackTest, playbackReportsBeganThenTheTimePlayedThenFinishedOnce)
{
    auto speaker = useLoudspeaker();
    auto clip = writeClip("c.amr", clipBytes(40)); // 800 ms.
    format->startPlayAmr(clip, "c");
    ASSERT_TRUE(eventually([&] { return log.has("play began c"); }));
    // One second is more than the clip's 800 ms, so this single step is enough to reach the end.
    platform.clock->advance(1);
    ASSERT_TRUE(eventually([&] { return log.has("play finished c"); }));

    auto lines = playLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "play began c");
    EXPECT_EQ(lines.back(), "play finished c");
    EXPECT_EQ(log.count("play finished c"), 1u);
    std::vector<std::string> times(lines.begin() + 1, lines.end() - 1);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.back(), "play c 500/800"); // 25 frames after the 15 primed.
    // Counted back from the last report, which leaves the number of reports open but not their
    // spacing: with 25 of them the first is 500 - 20 * 24 = 20.
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(times[i], kit::format("play c %d/800", 500 - 20 * int(times.size() - 1 - i)));
    // A 20 ms frame is 160 samples, so all 40 frames make 6400, the primed ones included.
    EXPECT_EQ(speaker->playedCount(), 40u * 160);
    EXPECT_FALSE(format->isPlayingAmr());
}

TEST_F(AmrPlaybackTest, aStopMidwayEndsPlaybackWithOneFinishedReport)
{
    useLoudspeaker(kit::media::AudioPace::Clock);
    auto clip = writeClip("long.amr", clipBytes(250)); // 5 s.
    format->startPlayAmr(clip, "long");
    ASSERT_TRUE(eventually([&] { return log.has("play began long"); }));
    platform.clock->advance(1);
    ASSERT_TRUE(eventually([&] { return log.lines.size() > 3; })); // Some time reports.
    EXPECT_TRUE(format->isPlayingAmr());
    format->stopPlayAmr();
    EXPECT_FALSE(format->isPlayingAmr());
    // Ten seconds go past the clip's natural end too, so if the stop and the end of the data both
    // reported, the count below would be 2.
    platform.clock->advance(10);
    ASSERT_TRUE(eventually([&] { return log.has("play finished long"); }));
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(log.count("play finished long"), 1u);
    EXPECT_EQ(log.lines.back(), "play finished long");
}

TEST_F(AmrPlaybackTest, aFileThatIsNoClipCannotBePlayedAndAnEmptyClipEndsDuringItsStart)
{
    format->startPlayAmr(platform.root / "missing.amr", "missing");
    format->startPlayAmr(writeClip("bad.amr", "RIFF....WAVE"), "bad");
    // No frame for the first fill: the end is reported, then the start fails.
    format->startPlayAmr(writeClip("empty.amr", "#!AMR\n"), "empty");
    ASSERT_TRUE(eventually([&] { return log.has("play error empty"); }));
    EXPECT_EQ(playLines(), (std::vector<std::string> { "play error missing", "play error bad", "play finished empty",
                               "play error empty" }));
}

// Normalised correlation of a with b shifted by lag: 1 for the same shape whatever the loudness.
// If b is a at half volume, the result is 0.5 / sqrt(1 * 0.25) = 1. The caller must supply count
// samples in a and lag + count in b; a silent window divides 0 by 0 and gives NaN.
double correlationAt(const std::vector<int16_t>& a, const std::vector<int16_t>& b, std::size_t lag, std::size_t count)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double x = a[i], y = b[i + lag];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    return ab / std::sqrt(aa * bb);
}

// The codec's own work: a tone recorded and played back comes out as long as it went in and
// shaped like it, once the codec's delay is allowed for.
TEST_F(AmrPlaybackTest, aToneEncodedAndDecodedBackKeepsItsLengthAndShape)
{
    auto signal = tone(1.5, 440, 10000);
    useMicrophone(signal);
    auto speaker = useLoudspeaker(kit::media::AudioPace::Unpaced);
    format->startRecordAmr(platform.root / "tone.amr", "tone");
    ASSERT_TRUE(eventually([&] { return log.has("began tone"); }));
    platform.clock->advance(1.0);
    // The stop waits until 1000 ms are captured, which makes 50 frames; the 1.5 s tone outlasts
    // that.
    ASSERT_TRUE(eventually([&] { return !log.times.empty() && log.times.back() >= 1000; }));
    format->stopRecordAmr();
    ASSERT_TRUE(eventually([&] { return log.has("finished tone 1000"); }));

    format->startPlayAmr(platform.root / "tone.amr", "tone");
    ASSERT_TRUE(eventually([&] { return log.has("play finished tone"); }));
    auto played = speaker->playedSamples();
    // 50 frames of 160 samples. The search below relies on this size, as it reads played up to
    // index 799 + 3999 = 4798.
    ASSERT_EQ(played.size(), 8000u);

    const std::size_t window = 4000;
    double best = 0;
    // Tries delays of up to 799 samples, just under 100 ms at 8000 samples a second, and keeps the
    // best match.
    for (std::size_t lag = 0; lag < 800; ++lag)
        best = std::max(best, correlationAt(signal, played, lag, window));
    EXPECT_GT(best, 0.9);
}

} // namespace
} // namespace zelmora::testing
