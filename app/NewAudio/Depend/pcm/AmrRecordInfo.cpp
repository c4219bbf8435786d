/*
 * Records a clip with two threads besides the caller's: the queue's callback cuts captured buffers
 * into 20 ms frames for the ring, and the compress thread encodes them into the file. Stopping
 * ends only the capture; the encoder then empties the ring, closes the file and reports the clip
 * finished. m_stopped lets the stop run once per recording, and m_done tells both sides that no
 * more frames are wanted.
 */
#include "NewAudio/Depend/pcm/AmrRecordInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace zelmora {

namespace {

constexpr int kFileError = -1;
constexpr int kNoRingStorage = -2;

} // namespace

AmrRecordInfo::AmrRecordInfo(AmrFrameRing::Allocator ringAllocator)
    : m_tAudioBuf(AmrFrameRing::kSlots, std::move(ringAllocator))
{
}

AmrRecordInfo::~AmrRecordInfo()
{
    // Must come before the join: the encoder thread leaves its loop only when m_done is set and
    // the ring is empty.
    stopRecordAmrFile();
    waitingCompressThreadFinish();
    m_queue.release();
}

int AmrRecordInfo::startRecordAmrFile(const std::filesystem::path& path, int mode, Reports reports)
{
    // The last encoder thread writes the file and frees the ring at its end, so it must be gone
    // before this state is set up anew. A recording still capturing is not stopped here but waited
    // for.
    waitingCompressThreadFinish();
    m_queue.release(); // The last recording's capture thread is done with this record.
    m_mode = mode;
    m_reports = std::move(reports);
    m_recordTimeMsec = kLimitMs;
    m_recordTimeMsecCur = 0;
    m_curRecordPower = 0;
    m_encoder = std::make_unique<AmrEncoder>();
    m_tAudioBuf.reset();
    m_stopped = false;
    m_done = false;
    if (!m_tAudioBuf.allocate()) {
        // No encoder can run, so this thread reports the empty clip itself.
        kit::log::error("********** malloc buffer for compress error. ************");
        m_recordTimeMsec = m_recordTimeMsecCur = 0;
        m_stopped = m_done = true;
        if (m_reports.finished)
            m_reports.finished(0);
        return kNoRingStorage;
    }
    {
        std::lock_guard lock(m_threadMutex);
        // Started before the file and the queue are opened, so that a failure in either still has
        // a thread to report the empty clip. It does not touch m_fdout until a frame arrives or
        // m_done is set, and both come after the file has been opened or has failed to.
        m_thread = std::thread([this] { compress(); });
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    m_fdout = AmrFile::open(path, "w+b");
    if (!m_fdout.isOpen()) {
        kit::log::error(kit::format("%s open error", path.c_str()));
        return failStart(kFileError);
    }
    (void)m_fdout.write(AmrClipFormat::kMagic.data(), AmrClipFormat::kMagic.size());
    int attempts = openCapture();
    if (attempts <= 0)
        return failStart(attempts);
    kit::log::info(kit::format("start record amr(i=%d): %s", attempts, path.c_str()));
    return 0;
}

// The number of start attempts it took, or the code of the failed step.
int AmrRecordInfo::openCapture()
{
    auto opened = m_queue.open([this](kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer) {
        captureCallback(queue, buffer);
    });
    if (opened.isError())
        return opened.error().code;
    // The buffers are enqueued before the start, so capture has room from its first sample on.
    for (int i = 0; i < kBufferCount; ++i) {
        auto buffer = opened.value()->allocateBuffer(kBufferBytes);
        if (buffer.isError()) {
            kit::log::error(kit::format("ERROR: AudioQueueAllocateBuffer failed: %ld", buffer.error().code));
            return buffer.error().code;
        }
        auto enqueued = opened.value()->enqueueBuffer(*buffer.value());
        if (enqueued.isError()) {
            kit::log::error(kit::format("AudioQueueEnqueueBuffer failed: %ld", enqueued.error().code));
            return enqueued.error().code;
        }
    }
    return m_queue.startWithRetries(*opened.value(), "RECORD");
}

// The encoder, already running, finds capture ended and nothing to encode, and reports the clip
// finished with length 0.
int AmrRecordInfo::failStart(int code)
{
    // Zeroed before m_done is set, because the encoder may report m_recordTimeMsec as soon as it
    // sees the flag.
    m_recordTimeMsec = m_recordTimeMsecCur = 0;
    m_stopped = true;
    m_done = true;
    m_tAudioBuf.wake();
    return code;
}

void AmrRecordInfo::captureCallback(kit::media::AudioQueue& queue, kit::media::AudioQueueBuffer& buffer)
{
    if (m_done)
        return;
    auto samples = buffer.samples();
    uint32_t level = m_curRecordPower;
    if (samples.size() < AmrClipFormat::kFrameSamples) {
        // Too few samples for a frame, so there is no new peak and the level only fades: 1000
        // becomes 750.
        level = level * 3 / 4;
    } else {
        // A loud sound shows at once and fades by a quarter of the difference per buffer.
        uint32_t peak = takeFrames(samples);
        // From a level of 1000, a peak of 4000 gives 4000, while a peak of 200 gives (200 + 3000)
        // / 4 = 800.
        level = peak > level ? peak : (peak + 3 * level) / 4;
    }
    m_curRecordPower = level;
    uint32_t captured = m_recordTimeMsecCur;
    if (m_reports.timeChanged)
        m_reports.timeChanged(captured, level);
    // m_recordTimeMsec is the limit while recording. Once it is reached the buffer is not given
    // back and this callback itself ends the recording.
    if (captured < std::min(m_recordTimeMsec.load(), kLimitMs))
        (void)queue.enqueueBuffer(buffer);
    else
        stopRecordAmrFile();
}

// Puts every whole frame into the ring and answers the buffer's peak, taken over every fourth
// sample.
uint32_t AmrRecordInfo::takeFrames(std::span<const int16_t> samples)
{
    uint32_t peak = 0;
    // Samples behind the last whole frame are dropped: 400 samples give two frames and leave out
    // 80.
    for (std::size_t offset = 0; offset + AmrClipFormat::kFrameSamples <= samples.size();
         offset += AmrClipFormat::kFrameSamples) {
        auto frame = samples.subspan(offset).first<AmrClipFormat::kFrameSamples>();
        for (std::size_t i = 0; i < frame.size(); i += 4)
            peak = std::max(peak, uint32_t(std::abs(int(frame[i]))));
        // Only a frame the ring has taken adds to the time, so the clip's length does not count
        // dropped frames.
        if (m_tAudioBuf.put(frame))
            m_recordTimeMsecCur += AmrClipFormat::kFrameMs;
    }
    return peak;
}

void AmrRecordInfo::stopRecordAmrFile()
{
    if (m_stopped.exchange(true))
        return;
    m_queue.dispose(); // From another thread this waits for a capture callback to return.
    // Read after the disposal, so the frames of a last callback are counted, and stored before
    // m_done lets the encoder finish and report it.
    uint32_t length = m_recordTimeMsecCur;
    m_recordTimeMsec = length;
    kit::log::info(kit::format(".................. AMR recorder finished (%d ms of %d ms)", length, length));
    m_done = true;
    // Setting the flag wakes nobody, so without this an encoder asleep on an empty ring would not
    // notice the end.
    m_tAudioBuf.wake();
}

void AmrRecordInfo::interrupt()
{
    if (m_done)
        return;
    // Makes the time captured so far the limit, so the next capture callback finds it reached and
    // calls stopRecordAmrFile.
    m_recordTimeMsec = m_recordTimeMsecCur.load();
    if (auto queue = m_queue.get())
        queue->stop(kit::media::AudioQueue::StopMode::AfterQueuedBuffers);
}

void AmrRecordInfo::waitingCompressThreadFinish()
{
    std::lock_guard lock(m_threadMutex);
    if (m_thread.joinable())
        m_thread.join();
}

bool AmrRecordInfo::isRecording() const
{
    // Stays true after the capture has ended while frames wait; the one being encoded counts too,
    // as it is popped only after its write.
    return m_tAudioBuf.hasStorage() && (m_recordTimeMsecCur < m_recordTimeMsec || m_tAudioBuf.waiting() > 0);
}

void AmrRecordInfo::compress()
{
    std::array<uint8_t, AmrClipFormat::kMaxFrameBytes> encoded;
    while (auto frame = m_tAudioBuf.waitFront(m_done)) {
        std::size_t bytes = m_encoder->encode(m_mode, *frame, encoded);
        if (m_fdout.write(encoded.data(), bytes) != long(bytes))
            kit::log::error(kit::format("****************** write error(ret=%d err=%d).", 0, errno));
        m_tAudioBuf.pop();
    }
    (void)m_fdout.close();
    // Sent after the file is closed, so the receiver can open the clip with nothing left in this
    // stream's buffer.
    if (m_reports.finished)
        m_reports.finished(m_recordTimeMsec);
    releaseAmrInfo();
}

void AmrRecordInfo::releaseAmrInfo()
{
    // Waits for a running capture callback, which is allowed here on the encoder thread, before
    // the ring that callback fills is freed.
    m_queue.release();
    m_encoder.reset();
    (void)m_fdout.close();
    m_tAudioBuf.release();
}

} // namespace zelmora
