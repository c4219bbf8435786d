/*
 * Ties the capture and playback records to one delegate. A start call sets the session category,
 * gives the record callbacks bound to the clip's identifier, and queues a began or error step; the
 * callbacks queue further steps as the clip goes on. Each step runs on the main thread, provided
 * the engine still exists, and ends in a delegate call. The steps find the engine through the weak
 * reference set in create(), so an engine built any other way would report nothing.
 */
#include "NewAudio/AmrFormat.h"

#include "NewAudio/Depend/pcm/AmrClipReader.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioPlayer.h"

namespace zelmora {

namespace {

using kit::media::AudioSessionCategory;

// Queued without waiting, so that no audio thread ever waits for the main thread; a report for an
// engine that has gone away is dropped there.
void postStep(const std::weak_ptr<AmrFormat>& weak, std::function<void(AmrFormat&)> step)
{
    // The pointer from lock() keeps the engine alive until the step returns, even if the delegate
    // lets go of its last reference meanwhile.
    kit::RunLoop::main().post([weak, step = std::move(step)] {
        if (auto self = weak.lock())
            step(*self);
    });
}

} // namespace

std::shared_ptr<AmrFormat> AmrFormat::create()
{
    auto format = std::make_shared<AmrFormat>(Private {});
    // The constructor cannot do this, as no shared_ptr owns the engine yet. It must come before
    // the observer is added, because the observer's lambda copies m_weakSelf; copied earlier, it
    // would be empty and interruptions would be ignored.
    format->m_weakSelf = format;
    format->m_interruptionObserver = kit::NotificationCenter::defaultCenter().addObserver(kInterruptionListener,
        [weak = format->m_weakSelf](const kit::Notification&) {
            if (auto self = weak.lock())
                self->recordInterrupted();
        });
    format->initAudioSession();
    return format;
}

AmrFormat::AmrFormat(Private)
{
}

AmrFormat::~AmrFormat()
{
    (void)kit::media::AudioSession::shared().setActive(false);
    // m_weakSelf no longer locks once destruction has begun, so steps queued by the stops below
    // are dropped.
    m_delegate.reset();
    m_interruptionObserver.reset();
    // Stopped before the wait: the encoder ends only once capture has.
    if (isRecordingAmr())
        stopRecordAmr();
    // The encoder works on m_recordInfo, which is destroyed right after this body, so it has to be
    // done by then.
    waitingCompressThreadFinish();
    if (isPlayingAmr())
        stopPlayAmr();
}

void AmrFormat::initAudioSession()
{
    // The callback captures no engine. It posts the named event, and the observer added in
    // create() passes it to recordInterrupted(), so the session never holds a pointer to an engine
    // that has gone.
    auto initialized = kit::media::AudioSession::shared().initialize([](kit::media::AudioInterruption interruption) {
        if (interruption == kit::media::AudioInterruption::Began)
            kit::NotificationCenter::defaultCenter().post(kInterruptionListener);
    });
    // A failure is logged and no more: create() still returns the engine.
    if (initialized.isError())
        kit::log::error(kit::format("ERROR INITIALIZING AUDIO SESSION! %d", initialized.error().code));
}

void AmrFormat::toMain(std::function<void(AmrFormat&)> step) const
{
    postStep(m_weakSelf, std::move(step));
}

void AmrFormat::changeSession(AudioSessionCategory category)
{
    // exchange() stores the new category and returns the old one in a single atomic step, so when
    // two threads ask for the same change, one of them goes on to the session and the other
    // returns.
    if (m_category.exchange(category) == category)
        return;
    auto& session = kit::media::AudioSession::shared();
    if (auto set = session.setCategory(category); set.isError())
        kit::log::warning("audio session category: " + set.error().message);
    (void)session.setActive(true);
}

void AmrFormat::recordInterrupted()
{
    m_recordInfo.interrupt();
}

int64_t AmrFormat::getAmrTimeMsLength(const std::filesystem::path& path)
{
    return AmrClipReader::getAmrTimeMsLength(path);
}

std::string AmrFormat::playIdentifier() const
{
    std::lock_guard lock(m_identifierMutex);
    return m_playIdentifier;
}

// Recording

void AmrFormat::startRecordAmr(const std::filesystem::path& path, const std::string& identifier)
{
    // Both clips use the same m_recordInfo, so the previous one must be fully encoded before its
    // state is taken over.
    waitingCompressThreadFinish();
    changeSession(AudioSessionCategory::PlayAndRecord);
    // Zero means that recording started; any other result is reported as an error under the same
    // identifier.
    int result = m_recordInfo.startRecordAmrFile(path, AmrClipFormat::kRecordMode, recordReports(identifier));
    if (result == 0)
        toMain([identifier](AmrFormat& self) { self.recordBegin(identifier); });
    else
        toMain([identifier](AmrFormat& self) { self.recordError(identifier); });
}

void AmrFormat::stopRecordAmr()
{
    m_recordInfo.stopRecordAmrFile();
}

AmrRecordInfo::Reports AmrFormat::recordReports(const std::string& identifier) const
{
    // The callbacks hold a weak reference, so a running capture does not keep the engine alive,
    // and their own copy of the identifier, since the caller's string may be gone when they run.
    return {
        [weak = m_weakSelf, identifier](uint32_t ms, uint32_t level) {
            postStep(weak, [identifier, ms, level](AmrFormat& self) { self.setRecordTime(identifier, ms, level); });
        },
        [weak = m_weakSelf, identifier](uint32_t length) {
            postStep(weak, [identifier, length](AmrFormat& self) { self.recordFinish(identifier, length); });
        },
    };
}

void AmrFormat::recordBegin(const std::string& identifier)
{
    tellDelegate(&AmrFormatDelegate::amrFormatRecordBegan, identifier);
}

void AmrFormat::recordError(const std::string& identifier)
{
    tellDelegate(&AmrFormatDelegate::amrFormatRecordError, identifier);
}

void AmrFormat::setRecordTime(const std::string& identifier, uint32_t ms, uint32_t level)
{
    tellDelegate(&AmrFormatDelegate::amrFormatRecord, identifier, ms, level);
}

void AmrFormat::recordFinish(const std::string& identifier, uint32_t length)
{
    // tellDelegate() is not used here because the closing sound depends on the delegate too:
    // without one there is neither report nor sound.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    delegate->amrFormatRecordFinished(*this, identifier, length);
    playEndSound();
}

void AmrFormat::playEndSound()
{
    // The player is made at the first finished clip and kept for later ones. After a failure
    // m_audioPlayer stays null, so the next finished clip tries again.
    if (!m_audioPlayer) {
        auto path = kit::Bundle::main().pathForResource("playend", "wav");
        // A missing file is turned into an error result, so that it and a file that cannot be
        // opened share the one warning below.
        auto player = path ? kit::media::AudioPlayer::createWithContentsOfFile(*path)
                           : kit::Result<std::shared_ptr<kit::media::AudioPlayer>>(kit::makeError("no playend.wav"));
        if (player.isError())
            return kit::log::warning("end-of-recording sound: " + player.error().message);
        m_audioPlayer = player.value();
        m_audioPlayer->prepareToPlay();
    }
    m_audioPlayer->play();
}

// Playing

void AmrFormat::startPlayAmr(const std::filesystem::path& path, const std::string& identifier)
{
    {
        // Set before the start, so playIdentifier() already names this clip while it is being
        // opened, and still names it if the start fails. The lock is released before the slower
        // session and file work.
        std::lock_guard lock(m_identifierMutex);
        m_playIdentifier = identifier;
    }
    changeSession(AudioSessionCategory::MediaPlayback);
    int result = m_playInfo.startPlayAmrFile(path, playReports(identifier));
    if (result != 0)
        return toMain([identifier](AmrFormat& self) { self.playError(identifier); });
    toMain([identifier](AmrFormat& self) { self.playBegin(identifier); });
    m_playInfo.setReportsProgress(true); // After the began report, so that no time report passes it.
}

void AmrFormat::stopPlayAmr()
{
    m_playInfo.stopPlayAmrFile();
}

AmrPlayInfo::Reports AmrFormat::playReports(const std::string& identifier) const
{
    return {
        [weak = m_weakSelf, identifier](uint32_t played, uint32_t total) {
            postStep(weak, [identifier, played, total](AmrFormat& self) { self.setPlayTime(identifier, played, total); });
        },
        [weak = m_weakSelf, identifier] {
            postStep(weak, [identifier](AmrFormat& self) { self.playFinish(identifier); });
        },
    };
}

void AmrFormat::playBegin(const std::string& identifier)
{
    tellDelegate(&AmrFormatDelegate::amrFormatPlayBegan, identifier);
}

void AmrFormat::playError(const std::string& identifier)
{
    tellDelegate(&AmrFormatDelegate::amrFormatPlayError, identifier);
}

void AmrFormat::setPlayTime(const std::string& identifier, uint32_t played, uint32_t total)
{
    tellDelegate(&AmrFormatDelegate::amrFormatPlay, identifier, played, total);
}

void AmrFormat::playFinish(const std::string& identifier)
{
    tellDelegate(&AmrFormatDelegate::amrFormatPlayFinished, identifier);
}

} // namespace zelmora
