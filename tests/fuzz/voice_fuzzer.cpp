// Voice clips as downloaded: the service's answer stored whole as the clip file, measured, then
// played through the engine's decoder onto a loudspeaker that keeps every sample and asks for the
// next buffer as soon as it has one, so a clip plays as fast as it decodes.

#include "NewAudio/Depend/pcm/AmrClipFormat.h"
#include "NewAudio/Depend/pcm/AmrClipReader.h"
#include "NewAudio/Depend/pcm/AmrPlayInfo.h"
#include "kit/foundation/FileManager.h"
#include "kit/media/AudioDevices.h"
#include "kit/media/RecordingAudioOutput.h"
#include "tests/fuzz/FuzzSupport.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The end of playback is told on the queue's thread.
class Finish {
public:
    void done()
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }
    // Past this a clip of the largest input the fuzzer makes has long been played.
    bool waitFor()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto clip = fuzz::storageRoot() / "clip.amr";
    if (kit::FileManager::writeFileAtomically(clip, fuzz::bytesOf(data, size)).isError())
        return 0;
    auto length = zelmora::AmrClipReader::getAmrTimeMsLength(clip);
    auto speaker = std::make_shared<kit::media::RecordingAudioOutput>(kit::media::AudioPace::Unpaced);
    kit::media::AudioDevices::shared().setOutput(speaker);
    Finish finish;
    zelmora::AmrPlayInfo player;
    int started = player.startPlayAmrFile(clip, { nullptr, [&finish] { finish.done(); } });
    fuzz::require((started == 0) == (length > 0), "a clip plays when it holds a frame with speech");
    if (started != 0)
        return 0;
    fuzz::require(finish.waitFor(), "playback ends");
    auto frames = std::size_t(length / zelmora::AmrClipFormat::kFrameMs);
    fuzz::require(speaker->playedCount() == frames * zelmora::AmrClipFormat::kFrameSamples,
        "every frame is heard once");
    return 0;
}
