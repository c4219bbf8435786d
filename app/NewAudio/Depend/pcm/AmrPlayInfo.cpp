/*
 * Plays a clip through an output queue: the start measures and opens the clip, fills the first
 * buffers and starts the queue, and from then on each played buffer calls back to be filled again.
 * m_done is shared by all threads: it is false while a playback is on, and the one call of
 * endOfPlayback that turns it true sends the finished report. The file mutex guards the reader,
 * and it is not held while a queue is disposed of.
 */
#include "NewAudio/Depend/pcm/AmrPlayInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Log.h"


namespace zelmora {

namespace {

constexpr int kNoPath = -2;
constexpr int kNoClip = -3;
} // namespace

AmrPlayInfo::~AmrPlayInfo()
{
    // Set first, so that a callback arriving from now on neither refills its buffer nor reports
    // the end.
    m_done = true;
    releaseAmrInfo();
}

int AmrPlayInfo::startPlayAmrFile(const std::filesystem::path& path, Reports reports)
{
    if (!m_done)
        stopPlayAmrFile();
    if (path.empty())
        return kNoPath;
    m_queue.release(); // The last playback's queue thread is done with this record.
    m_reports = std::move(reports);
    m_reportsProgress = false;
    m_fdin.close();
    m_playTimeMsec = m_playTimeMsecCur = 0;
    m_queuedBuffers = 0;
    m_decoder = std::make_unique<AmrDecoder>();
    m_done = false;
    int64_t total = AmrClipReader::getAmrTimeMsLength(path);
    if (total < 0 || !m_fdin.open(path)) {
        kit::log::error("ERROR: get time length of amr files.");
        return failStart(kNoClip);
    }
    m_playTimeMsec = uint32_t(std::min<int64_t>(total, UINT32_MAX));
    int attempts = openOutput();
    if (attempts <= 0)
        return failStart(attempts);
    kit::log::info(kit::format("start play amr(i=%d): %s", attempts, path.c_str()));
    return 0;
}

// The number of start attempts it took, or the code of the failed step.
int AmrPlayInfo::openOutput()
{
    auto opened = m_queue.open(
        [this](kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer) { playCallback(queue, buffer); });
    if (opened.isError())
        return opened.error().code;
    if (int primed = prime(*opened.value()); primed != 0)
        return primed;
    // Drops the time counted while priming. A 1000 ms clip has 300 ms decoded by then, so the
    // count starts again at 0, reaches 700 with the other 35 frames and is set to 1000 at the end.
    m_playTimeMsecCur = 0;
    if (auto volume = opened.value()->setVolume(1.0); volume.isError())
        kit::log::warning(kit::format("ERROR: set queue volume failed: %ld", volume.error().code));
    return m_queue.startWithRetries(*opened.value(), "PLAY");
}

int AmrPlayInfo::prime(kit::media::AudioOutputQueue& queue)
{
    for (int i = 0; i < kBufferCount; ++i) {
        // A clip without frames ends playback in the first fill, which disposes of the queue, so
        // no further buffer may be asked of it. A clip of 3 frames goes on with the second and
        // third buffers left empty, because the first is still queued.
        auto buffer = m_done ? kit::Result<kit::media::AudioQueueBuffer*>(
                                   kit::makeError("playback ended", kit::media::kAudioQueueErrorDisposed))
                             : queue.allocateBuffer(kBufferBytes);
        if (buffer.isError()) {
            kit::log::error(kit::format("ERROR: AudioQueueAllocateBuffer failed: %ld", buffer.error().code));
            return buffer.error().code;
        }
        fillBuffer(queue, *buffer.value());
    }
    return 0;
}

void AmrPlayInfo::playCallback(kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer)
{
    --m_queuedBuffers; // This one has been played.
    fillBuffer(queue, buffer);
}

// Playback ends once the clip is exhausted and the buffers still queued have been played, so the
// end of the clip is heard too.
void AmrPlayInfo::fillBuffer(kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer)
{
    if (m_done)
        return;
    int frames = decodeFrames(buffer);
    if (frames == 0) {
        // Above zero, other buffers are still to be heard, and the callback of the last of them
        // comes here again with the count at 0.
        if (m_queuedBuffers == 0)
            endOfPlayback();
        return;
    }
    // Two bytes a sample: five frames fill 5 × 160 × 2 = 1600 bytes, and a last buffer of two
    // frames is limited to 640, so old samples behind them are not played.
    buffer.audioDataByteSize = uint32_t(frames) * AmrClipFormat::kFrameSamples * 2;
    // Counted before the enqueueing, since the callback may count the buffer down on the queue's
    // thread before enqueueBuffer returns.
    ++m_queuedBuffers;
    if (queue.enqueueBuffer(buffer).isError())
        --m_queuedBuffers;
}

int AmrPlayInfo::decodeFrames(kit::media::AudioQueueBuffer& buffer)
{
    std::lock_guard lock(m_fileMutex);
    auto samples = buffer.sampleStorage();
    int frames = 0;
    while (frames < kFramesPerBuffer) {
        auto frame = m_fdin.nextFrame();
        if (!frame) {
            m_fdin.close();
            break;
        }
        uint32_t played = m_playTimeMsecCur += AmrClipFormat::kFrameMs;
        if (m_reportsProgress && m_reports.timeChanged)
            m_reports.timeChanged(played, m_playTimeMsec);
        auto out = samples.subspan(std::size_t(frames) * AmrClipFormat::kFrameSamples).first<AmrClipFormat::kFrameSamples>();
        m_decoder->decode(*frame, out);
        ++frames;
    }
    return frames;
}

void AmrPlayInfo::stopPlayAmrFile()
{
    if (auto queue = m_queue.take()) {
        kit::log::info(kit::format(".................. AMR player end ( %d of %d ms)", m_playTimeMsecCur.load(),
            m_playTimeMsec.load()));
        queue->stop(kit::media::AudioQueue::StopMode::AfterQueuedBuffers);
        queue->dispose();
    }
    endOfPlayback();
}

void AmrPlayInfo::endOfPlayback()
{
    {
        // The lock ends with this block, because disposing of the queue below may wait for a
        // callback that needs the same mutex.
        std::lock_guard lock(m_fileMutex);
        m_fdin.close();
    }
    m_playTimeMsecCur = m_playTimeMsec.load();
    if (m_done.exchange(true))
        return;
    m_queue.dispose();
    if (m_reports.finished)
        m_reports.finished();
}

int AmrPlayInfo::failStart(int code)
{
    // Stops callbacks from refilling. Unlike endOfPlayback, this sends no finished report; the
    // caller learns of the failure from the code.
    m_done = true;
    m_playTimeMsecCur = m_playTimeMsec.load();
    m_queue.dispose();
    std::lock_guard lock(m_fileMutex);
    m_fdin.close();
    return code;
}

void AmrPlayInfo::releaseAmrInfo()
{
    // Comes before the lock and the decoder's end: a callback still running may need the file
    // mutex and the decoder in order to return.
    m_queue.release();
    std::lock_guard lock(m_fileMutex);
    m_fdin.close();
    m_decoder.reset();
}

} // namespace zelmora
