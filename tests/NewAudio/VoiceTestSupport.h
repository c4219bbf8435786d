/*
 * Gives voice tests their shared ground: swapped-in audio devices, a way to wait for the audio
 * threads, and logs that can be compared with expected lines. A test installs a microphone or
 * loudspeaker, starts the engine or the controller, moves the platform clock, and calls
 * eventually() until the log shows the result. The devices belong to the whole process, so the
 * fixtures here reset them before and after a test.
 */
#pragma once

// A clean platform for voice tests: a manual clock (the stand-in microphone hears a second of its
// signal when a test moves the clock on by one), default audio devices, a fresh audio session and
// no sounds played; signals to record; and delegates of the engine and of the controller that
// write what they hear as lines.

#include "NewAudio/AmrFormat.h"
#include "NewAudio/ChatRecordView.h"
#include "NewAudio/Depend/pcm/AmrClipFormat.h"
#include "NewAudio/SpeechControllerDelegate.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioDevices.h"
#include "kit/media/AudioPlayer.h"
#include "kit/media/AudioSession.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/media/ScriptedAudioInput.h"
#include "kit/testing/AudioSignals.h"
#include "kit/testing/TestSupport.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

inline void resetAudio()
{
    kit::media::AudioDevices::reset();
    kit::media::AudioSession::reset();
    kit::media::AudioPlayer::reset();
}

inline std::vector<int16_t> tone(double seconds, double frequency = 440, double amplitude = 8000)
{
    return kit::testing::AudioSignals::tone(seconds, frequency, amplitude);
}

inline std::vector<int16_t> speechLike(double seconds)
{
    return kit::testing::AudioSignals::speechLike(seconds);
}

// Replaces the process-wide input and returns it for the test to look at. At the default pace the
// signal moves with the test's clock, so a recording makes no progress until the test advances it.
inline std::shared_ptr<kit::media::ScriptedAudioInput> useMicrophone(std::vector<int16_t> signal,
    kit::media::AudioPace pace = kit::media::AudioPace::Clock)
{
    auto microphone = std::make_shared<kit::media::ScriptedAudioInput>(std::move(signal), pace);
    kit::media::AudioDevices::shared().setInput(microphone);
    return microphone;
}

// Runs the main loop, waiting in real time for the audio threads, until `done` holds.
inline bool eventually(const std::function<bool()>& done)
{
    // The answer is false when the condition did not come to hold in the time runUntil allows, so
    // callers assert it. The condition is asked again and again and should have no effects of its
    // own.
    return kit::RunLoop::main().runUntil(done, 20);
}

// The seconds a recording overlay shows, as a member sees them: nothing while the label blinks off.
inline std::string shownSeconds(const std::shared_ptr<ChatRecordView>& overlay)
{
    // Must equal the tag ChatRecordView gives its seconds label; otherwise, as with no overlay,
    // the answer is an empty text.
    constexpr int kSecondsTag = 101;
    auto shown = overlay ? kit::testing::UiDriver(overlay).findByTag(kSecondsTag) : nullptr;
    auto label = std::dynamic_pointer_cast<kit::ui::Label>(shown);
    return label ? label->text() : "";
}

inline std::shared_ptr<kit::media::RecordingAudioOutput> useLoudspeaker(
    kit::media::AudioPace pace = kit::media::AudioPace::Clock)
{
    auto speaker = std::make_shared<kit::media::RecordingAudioOutput>(pace);
    kit::media::AudioDevices::shared().setOutput(speaker);
    return speaker;
}

// A clip file of `frames` 12.2 kbit/s frames of silence-like payload.
inline std::string clipBytes(int frames)
{
    // Each frame is one header byte and 31 payload bytes, so clipBytes(3) is the magic and 96
    // bytes, and clipBytes(0) the magic alone.
    std::string bytes(AmrClipFormat::kMagic);
    for (int i = 0; i < frames; ++i) {
        bytes += char(AmrClipFormat::kRecordFrameHeader);
        // The payload repeats the frame's number, which makes neighbouring frames differ; the mask
        // keeps it from 0 to 127, so frame 128 looks like frame 0 again.
        bytes += std::string(31, char(i & 0x7F));
    }
    return bytes;
}

// Capture reports go into times and levels and not into lines, since their number varies; play
// progress does become a line.
class EngineLog final : public AmrFormatDelegate {
public:
    void amrFormatRecordBegan(AmrFormat&, const std::string& id) override { add("began " + id); }
    void amrFormatRecordError(AmrFormat&, const std::string& id) override { add("error " + id); }
    void amrFormatRecord(AmrFormat&, const std::string& id, uint32_t ms, uint32_t level) override
    {
        // The two lists grow together: levels[i] belongs to times[i].
        times.push_back(ms);
        levels.push_back(level);
        (void)id;
    }
    void amrFormatRecordFinished(AmrFormat&, const std::string& id, uint32_t length) override
    {
        add(kit::format("finished %@ %u", id, length));
    }
    void amrFormatPlayBegan(AmrFormat&, const std::string& id) override { add("play began " + id); }
    void amrFormatPlayError(AmrFormat&, const std::string& id) override { add("play error " + id); }
    void amrFormatPlay(AmrFormat&, const std::string& id, uint32_t played, uint32_t total) override
    {
        add(kit::format("play %@ %u/%u", id, played, total));
    }
    void amrFormatPlayFinished(AmrFormat&, const std::string& id) override { add("play finished " + id); }

    void add(std::string line) { lines.push_back(std::move(line)); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::size_t count(const std::string& line) const { return std::size_t(std::count(lines.begin(), lines.end(), line)); }

    std::vector<std::string> lines;
    std::vector<uint32_t> times;
    std::vector<uint32_t> levels;
};

// A controller delegate that writes what it hears as lines.
class SpeechLog final : public SpeechControllerDelegate {
public:
    void speechRecordBegan(SpeechController&, const std::string& id) override { add("record began " + id); }
    void speechRecordFinished(SpeechController&, const std::string& id, int length) override
    {
        add(kit::format("record finished %@ %d", id, length));
    }
    void speechRecordError(SpeechController&, const std::string& id) override { add("record error " + id); }
    // Only the latest time is kept, as something to wait for; progress lines would upset tests
    // that compare the whole list.
    void speechRecord(SpeechController&, const std::string&, uint32_t ms, uint32_t) override { lastTime = ms; }
    void speechPlayBegan(SpeechController&, const std::string& id) override { add("play began " + id); }
    void speechPlayFinished(SpeechController&, const std::string& id) override { add("play finished " + id); }
    void speechPlayError(SpeechController&, const std::string& id) override { add("play error " + id); }
    void speechUploadBegan(SpeechController&, const std::string& id) override { add("upload began " + id); }
    void speechUploadSuccessed(SpeechController&, const std::string& id, const std::string& newId) override
    {
        add("uploaded " + id + " as " + newId);
    }
    void speechUploadFailed(SpeechController&, const std::string& id, const SpeechError& error) override
    {
        // An empty error text leaves a space at the end of the line, which expected lines must
        // include.
        add("upload failed " + id + " " + error.retcode + " " + error.error);
    }
    void speechDownloadBegan(SpeechController&, const std::string& id) override { add("download began " + id); }
    void speechDownloadSuccessed(SpeechController&, const std::string& id) override { add("downloaded " + id); }
    void speechDownloadFailed(SpeechController&, const std::string& id, const SpeechError& error) override
    {
        add("download failed " + id + " " + error.retcode + " " + error.error);
    }

    void add(std::string line) { lines.push_back(std::move(line)); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::string> lines;
    uint32_t lastTime = 0;
};

class VoiceTest : public ::testing::Test {
protected:
    // platform is a member, so it is set up before this body runs and torn down after the
    // destructor's body.
    VoiceTest() { resetAudio(); }
    ~VoiceTest() override { resetAudio(); }

    // Lets `seconds` of sound pass and waits until the capture reports have caught up.
    bool record(double seconds, const EngineLog& log)
    {
        // Counts on from the last reported time, not from zero: after 400 ms, record(0.6, log)
        // waits for 1000 ms. The answer is false if the reports do not get that far.
        uint32_t until = (log.times.empty() ? 0 : log.times.back()) + uint32_t(std::lround(seconds * 1000));
        platform.clock->advance(seconds + 0.001); // A hair more, against rounding.
        return eventually([&] { return !log.times.empty() && log.times.back() >= until; });
    }
    static std::string fileBytes(const std::filesystem::path& path)
    {
        // A file that cannot be read looks like an empty one.
        return kit::FileManager::readFile(path).valueOr("");
    }

    kit::testing::PlatformReset platform;
};

// An engine whose reports go to `log`.
class EngineTest : public VoiceTest {
protected:
    EngineTest() { format->setDelegate(logReference); }
    ~EngineTest() override { format.reset(); }

    EngineLog log;
    // The empty deleter makes this a pointer without ownership: log is a member and must not be
    // deleted through it. The declaration order counts, as members are destroyed in reverse and
    // the engine has to go before the log it reports to.
    std::shared_ptr<AmrFormatDelegate> logReference { &log, [](AmrFormatDelegate*) { } };
    std::shared_ptr<AmrFormat> format = AmrFormat::create();
};

} // namespace zelmora::testing
