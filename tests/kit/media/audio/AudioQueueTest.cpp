/*
 * Tests the audio queues against scripted sound devices, and the audio session on its own. The
 * devices are process-wide, so the fixture resets them around each test, and tests that need sound
 * install their device before starting the queue. Buffers then go to a callback on another thread,
 * which records their samples under a mutex or counts its calls, and may enqueue them again. Sound
 * is paced by the test's manual clock or, with an unpaced device, not held back at all.
 */
#include "kit/media/AudioDevices.h"
#include "kit/media/AudioInputQueue.h"
#include "kit/media/AudioOutputQueue.h"
#include "kit/media/AudioSession.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/media/ScriptedAudioInput.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>

using namespace kit::media;

namespace {

// Two bytes a sample at 8000 samples a second make 16 bytes a millisecond, so 640 bytes are 320
// samples or 40 ms.
const AudioStreamFormat kVoice = AudioStreamFormat::linearPcm16(8000, 1);

// Counts up from 1, so no sample of the signal can be mistaken for the zeros of silence.
std::vector<int16_t> ramp(std::size_t count)
{
    std::vector<int16_t> samples(count);
    std::iota(samples.begin(), samples.end(), int16_t(1));
    return samples;
}

// What a queue's callback saw, kept across threads.
struct Deliveries {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::vector<int16_t>> buffers;

    // Runs on the queue's thread. The samples are copied out because the callback may enqueue the
    // same buffer again, after which the queue refills it.
    void add(const AudioQueueBuffer& buffer)
    {
        std::lock_guard lock(mutex);
        buffers.emplace_back(buffer.samples().begin(), buffer.samples().end());
        changed.notify_all();
    }
    // Waits in real time, not on the manual clock, and gives false after 10 seconds. More buffers
    // than asked for also satisfy it, so a test that needs an exact number has to check that
    // itself.
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return buffers.size() >= count; });
    }
    std::vector<std::vector<int16_t>> snapshot()
    {
        std::lock_guard lock(mutex);
        return buffers;
    }
};

struct AudioQueueTest : ::testing::Test {
    AudioQueueTest() { AudioDevices::reset(); }
    ~AudioQueueTest() override { AudioDevices::reset(); }

    // An input queue that hands back every buffer and enqueues it again.
    std::shared_ptr<AudioInputQueue> recordingQueue(bool requeue = true)
    {
        // The callback holds a bare this, so the queue has to be disposed before the fixture and
        // its deliveries go away. An empty buffer is what a stop after queued buffers hands back,
        // and it is not enqueued again.
        auto created = AudioInputQueue::create(kVoice, [this, requeue](AudioQueue& queue, AudioQueueBuffer& buffer) {
            deliveries.add(buffer);
            if (requeue && buffer.audioDataByteSize > 0)
                (void)queue.enqueueBuffer(buffer);
        });
        EXPECT_FALSE(created.isError());
        return created.value();
    }
    // A failed ASSERT here leaves only this helper: the test that called it runs on with fewer
    // buffers queued.
    void enqueueBuffers(AudioQueue& queue, int count, uint32_t bytes)
    {
        for (int i = 0; i < count; ++i) {
            auto buffer = queue.allocateBuffer(bytes);
            ASSERT_FALSE(buffer.isError());
            ASSERT_FALSE(queue.enqueueBuffer(*buffer.value()).isError());
        }
    }

    kit::testing::PlatformReset platform;
    Deliveries deliveries;
};

} // namespace

TEST_F(AudioQueueTest, theMicrophoneHandsOverEachBufferOnlyOnceItsSoundHasPassedOnTheClock)
{
    AudioDevices::shared().setInput(std::make_shared<ScriptedAudioInput>(ramp(1000)));
    auto queue = recordingQueue();
    enqueueBuffers(*queue, 3, 640); // 40 ms each.
    ASSERT_FALSE(queue->start().isError());

    platform.clock->advance(0.039);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // Time for a wrongly early buffer to show.
    EXPECT_TRUE(deliveries.snapshot().empty());

    platform.clock->advance(0.081); // 120 ms in all: three buffers.
    ASSERT_TRUE(deliveries.waitFor(3));
    // The callback has enqueued the buffers again, but the clock stands still at 120 ms, so no
    // fourth buffer can fill before the queue is disposed.
    queue->dispose();
    auto buffers = deliveries.snapshot();
    ASSERT_EQ(buffers.size(), 3u);
    std::vector<int16_t> heard;
    for (const auto& buffer : buffers) {
        EXPECT_EQ(buffer.size(), 320u);
        heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    auto expected = ramp(1000);
    expected.resize(960); // Silence after the signal's end: none yet at 960 samples.
    EXPECT_EQ(heard, expected);
}

TEST_F(AudioQueueTest, stoppingAfterQueuedBuffersHandsEachBackEmptyWhileAnImmediateStopKeepsThemForTheNextStart)
{
    AudioDevices::shared().setInput(std::make_shared<ScriptedAudioInput>(std::vector<int16_t> {}, AudioPace::Clock));
    // The callback enqueues nothing here, so the three buffers handed back after the second start
    // are the ones the immediate stop left queued.
    auto queue = recordingQueue(false);
    enqueueBuffers(*queue, 3, 640);
    ASSERT_FALSE(queue->start().isError());
    queue->stop(AudioQueue::StopMode::Immediately);
    platform.clock->advance(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(deliveries.snapshot().empty());
    EXPECT_FALSE(queue->isRunning());

    ASSERT_FALSE(queue->start().isError());
    // The clock has not moved since this start, so the buffers hold no sound and come back without
    // samples.
    queue->stop(AudioQueue::StopMode::AfterQueuedBuffers);
    ASSERT_TRUE(deliveries.waitFor(3));
    for (const auto& buffer : deliveries.snapshot())
        EXPECT_TRUE(buffer.empty());
    queue->dispose();
}

TEST_F(AudioQueueTest, noCallbackRunsAfterDisposeWhetherFromTheCallbackOrFromAnotherThread)
{
    AudioDevices::shared().setInput(std::make_shared<ScriptedAudioInput>(ramp(100), AudioPace::Unpaced));
    std::atomic<int> calls { 0 };
    auto created = AudioInputQueue::create(kVoice, [&calls](AudioQueue& queue, AudioQueueBuffer& buffer) {
        // Two buffers go round: calls 1 to 4 each enqueue theirs again, and the fifth disposes the
        // queue. The buffer still queued then must not bring a sixth call.
        if (++calls == 5)
            queue.dispose(); // From its own thread: takes effect when this callback returns.
        else
            (void)queue.enqueueBuffer(buffer);
    });
    ASSERT_FALSE(created.isError());
    std::weak_ptr<AudioInputQueue> watched = created.value();
    enqueueBuffers(*created.value(), 2, 320);
    ASSERT_FALSE(created.value()->start().isError());
    created.value().reset(); // The owner lets go: the queue lives on until disposed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watched.expired() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(calls.load(), 5);

    auto queue = recordingQueue();
    enqueueBuffers(*queue, 3, 320);
    auto spare = queue->allocateBuffer(320).value();
    AudioDevices::shared().setInput(std::make_shared<ScriptedAudioInput>(ramp(100), AudioPace::Unpaced));
    ASSERT_FALSE(queue->start().isError());
    ASSERT_TRUE(deliveries.waitFor(10));
    queue->dispose();
    auto seen = deliveries.snapshot().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(deliveries.snapshot().size(), seen);
    EXPECT_TRUE(queue->enqueueBuffer(*spare).isError());
    EXPECT_TRUE(queue->allocateBuffer(320).isError());
}

TEST_F(AudioQueueTest, theLoudspeakerKeepsWhatAnOutputQueuePlayedInOrder)
{
    auto speaker = std::make_shared<RecordingAudioOutput>(AudioPace::Unpaced);
    AudioDevices::shared().setOutput(speaker);
    // Written by this thread until the queue starts, then by the callback alone. The two primed
    // buffers take 0 to 7 and the four refills 8 to 23.
    int16_t next = 0;
    std::atomic<int> played { 0 };
    auto created = AudioOutputQueue::create(kVoice, [&](AudioQueue& queue, AudioQueueBuffer& buffer) {
        if (++played > 4)
            return; // Nothing more to play: the buffer stays with its owner.
        for (auto& sample : buffer.sampleStorage())
            sample = next++;
        buffer.audioDataByteSize = buffer.audioDataBytesCapacity();
        (void)queue.enqueueBuffer(buffer);
    });
    ASSERT_FALSE(created.isError());
    auto queue = created.value();
    for (int i = 0; i < 2; ++i) {
        auto buffer = queue->allocateBuffer(8).value();
        for (auto& sample : buffer->sampleStorage())
            sample = next++;
        buffer->audioDataByteSize = 8;
        ASSERT_FALSE(queue->enqueueBuffer(*buffer).isError());
    }
    ASSERT_FALSE(queue->setVolume(1.0).isError());
    EXPECT_TRUE(queue->setVolume(1.5).isError());
    ASSERT_FALSE(queue->start().isError());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Six buffers are played, two primed and four refilled, and each brings one call. Calls 5 and
    // 6 enqueue nothing, so at six the queue has run dry.
    while (played.load() < 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    queue->dispose();
    auto expected = std::vector<int16_t>(24);
    std::iota(expected.begin(), expected.end(), int16_t(0));
    EXPECT_EQ(speaker->playedSamples(), expected); // Two primed buffers and four refills of 4 samples.
}

TEST_F(AudioQueueTest, startsFailAsOftenAsAskedAndFormatsOtherThan16BitPcmAreRefused)
{
    auto queue = recordingQueue();
    AudioDevices::shared().failQueueStarts(2, -66);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto started = queue->start();
        ASSERT_TRUE(started.isError());
        EXPECT_EQ(started.error().code, -66);
    }
    EXPECT_FALSE(queue->start().isError());
    queue->dispose();
    EXPECT_EQ(queue->start().error().code, kAudioQueueErrorDisposed);

    // Only the sample size differs from the format the other queues are created with, so the
    // refusal is for that, and it comes at creation rather than at start.
    auto eightBit = kVoice;
    eightBit.bitsPerChannel = 8;
    auto refused = AudioInputQueue::create(eightBit, [](AudioQueue&, AudioQueueBuffer&) { });
    ASSERT_TRUE(refused.isError());
    EXPECT_EQ(refused.error().code, kAudioQueueErrorUnsupportedFormat);
}

// The session is process-wide, so it is reset at both ends. It refuses a category until it is
// initialised; an interruption then makes it inactive but leaves the category as it was set.
TEST(AudioSessionTest, anInterruptionDeactivatesTheSessionAndTellsTheListener)
{
    AudioSession::reset();
    auto& session = AudioSession::shared();
    EXPECT_TRUE(session.setCategory(AudioSessionCategory::PlayAndRecord).isError()); // Not initialised yet.
    std::vector<AudioInterruption> heard;
    ASSERT_FALSE(session.initialize([&heard](AudioInterruption interruption) { heard.push_back(interruption); }).isError());
    ASSERT_FALSE(session.setCategory(AudioSessionCategory::PlayAndRecord).isError());
    ASSERT_FALSE(session.setActive(true).isError());
    session.beginInterruption();
    EXPECT_FALSE(session.isActive());
    session.endInterruption();
    EXPECT_EQ(heard, (std::vector { AudioInterruption::Began, AudioInterruption::Ended }));
    EXPECT_EQ(session.category(), AudioSessionCategory::PlayAndRecord);
    AudioSession::reset();
}
