/*
 * Drives the recording of a clip from the touches on a button. A press shows a waiting notice,
 * asks for the microphone where the system needs that, and starts the speech controller; a release
 * or the time limit stops it. The controller's progress comes back through the record... methods,
 * which update the overlay and the host. The flags set on the touch side decide in
 * recordFinished() whether the clip is kept or dropped, so they are cleared before each start.
 */
#include "NewAudio/ClipRecorder.h"

#include "NewAudio/ChatRecordView.h"
#include "NewAudio/ClipRecorderHost.h"
#include "NewAudio/SpeechController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/AudioSession.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"

#include <optional>

namespace zelmora {

namespace {

bool asksForMicrophone()
{
    return kit::ui::foundationVersionNumber() > kit::ui::FoundationVersionNumber6_1;
}

} // namespace

std::shared_ptr<ClipRecorder> ClipRecorder::create(std::weak_ptr<ClipRecorderHost> host,
    const std::shared_ptr<kit::ui::Button>& button, bool uploadKept)
{
    auto recorder = std::make_shared<ClipRecorder>(Private {}, std::move(host), button, uploadKept);
    // Wired after construction, as the handlers need a weak reference to an object that a
    // shared_ptr already owns.
    if (button)
        recorder->wireButton(button);
    return recorder;
}

ClipRecorder::ClipRecorder(Private, std::weak_ptr<ClipRecorderHost> host, std::weak_ptr<kit::ui::Button> button,
    bool uploadKept)
    : m_host(std::move(host))
    , m_button(std::move(button))
    , m_recordView(ChatRecordView::create())
    , m_uploadKept(uploadKept)
{
}

void ClipRecorder::setSpeechController(std::shared_ptr<SpeechController> controller)
{
    m_speechController = std::move(controller);
}

void ClipRecorder::wireButton(const std::shared_ptr<kit::ui::Button>& button)
{
    using kit::ui::ControlEvent;
    // `button` is captured by reference because this helper lives only for this call. The handlers
    // outlive it and hold the recorder weakly, so the button does not keep it alive.
    auto on = [&button, weak = weakSelf<ClipRecorder>()](ControlEvent event, void (ClipRecorder::*operation)()) {
        button->addTarget(event, [weak, operation] {
            if (auto self = weak.lock())
                (self.get()->*operation)();
        });
    };
    on(ControlEvent::TouchDown, &ClipRecorder::startRecord);
    on(ControlEvent::TouchUpInside, &ClipRecorder::stopRecord);
    on(ControlEvent::TouchUpOutside | ControlEvent::TouchCancel, &ClipRecorder::exitRecord);
    on(ControlEvent::TouchDragEnter, &ClipRecorder::normalStatus);
    on(ControlEvent::TouchDragExit, &ClipRecorder::deleteStatus);
}

// MARK: The button

void ClipRecorder::startRecord()
{
    auto host = m_host.lock();
    if (!host)
        return;
    // From here on each outcome has to close the notice: a refused or late permission, a missing
    // controller, and the began and failed reports.
    host->showRecordingWait(kit::localized("chat_prepare"));
    if (!asksForMicrophone())
        return beginRecord();
    // The answer may come on another thread: it is acted on on the main one.
    kit::media::AudioSession::shared().requestRecordPermission([weak = weakSelf<ClipRecorder>()](bool granted) {
        kit::RunLoop::main().post([weak, granted] {
            if (auto self = weak.lock())
                self->permissionAnswered(granted);
        });
    });
}

void ClipRecorder::permissionAnswered(bool granted)
{
    auto host = m_host.lock();
    if (!host)
        return;
    auto button = m_button.lock();
    // The finger may have left the button while the question was on screen. Starting then would
    // record with no release to come, so the button must still be highlighted.
    if (granted && button && button->isHighlighted())
        return beginRecord();
    host->closeRecordingWait();
    if (granted)
        return;
    kit::ui::AlertView::create(kit::localized("chat_record_permission_title"),
        kit::localized("chat_record_permission_msg"), {}, kit::localized("photo_empty_avatar_cancel"))
        ->show();
}

void ClipRecorder::beginRecord()
{
    auto host = m_host.lock();
    if (!host)
        return;
    if (!m_speechController)
        return host->closeRecordingWait();
    host->recordingWillBegin();
    // Cleared before the controller starts, so that its first reports are not judged by the
    // previous clip's touches.
    m_stopped = m_exited = m_timedOut = m_liftedEarly = false;
    m_speechController->startRecord();
}

void ClipRecorder::stopRecord()
{
    auto host = m_host.lock();
    if (m_timedOut || !m_speechController || !host)
        return;
    m_stopped = true;
    m_speechController->stopRecord(host->clipAddressee(), m_uploadKept, std::nullopt, kit::Value());
}

void ClipRecorder::exitRecord()
{
    if (m_timedOut || !m_speechController)
        return;
    // Set before the stop, so that recordFinished() sees it and deletes the clip however long it
    // is.
    m_exited = true;
    m_speechController->stopRecord({}, false, std::nullopt, kit::Value());
}

void ClipRecorder::normalStatus()
{
    m_recordView->normalStatus();
}

void ClipRecorder::deleteStatus()
{
    m_recordView->deleteStatus();
}

// MARK: The controller's reports

void ClipRecorder::recordBegan(const std::string& clipId)
{
    auto host = m_host.lock();
    if (!host)
        return;
    host->closeRecordingWait();
    // The finger can lift before recording has begun. The overlay is then not shown, and
    // m_liftedEarly makes recordFinished() drop the clip without a second tip.
    if (isCutShort()) {
        m_liftedEarly = true;
        return host->showRecordingTip(kit::localized("chat_record_time_notenough"));
    }
    m_recordView->showInView(host->recordingOverlayParent());
    host->recordingBegan(clipId);
}

void ClipRecorder::recordProgress(uint32_t changeTime, uint32_t volum)
{
    if (m_timedOut)
        return;
    // Integer division counts full seconds: 59999 ms is 59 and 60000 ms is 60.
    if (changeTime / 1000 < MAX_CLIP_SECONDS)
        return m_recordView->refreshWithTime(changeTime, volum);
    // The limit ends the recording as a release would; the finger's later release is ignored.
    stopRecord();
    // Set after stopRecord(), which returns at once when the flag is on and would leave the
    // recording running.
    m_timedOut = true;
}

void ClipRecorder::recordFinished(const std::string& clipId, int lengthMs)
{
    auto host = m_host.lock();
    // Closed before the host is checked, so the overlay goes and the view beneath takes touches
    // again even when the host is gone.
    m_recordView->close();
    if (!host)
        return;
    host->recordingEnded();
    // Copied because the members are cleared before the host is called, and the decision below
    // still needs them.
    bool exited = m_exited;
    bool liftedEarly = m_liftedEarly;
    // The lifts belong to this clip; the limit's stays until the next start, as the finger may
    // still be down.
    m_stopped = m_exited = m_liftedEarly = false;
    // A clip of exactly MIN_CLIP_MS is kept. A shorter one is deleted, and its tip is shown only
    // if the finger did not choose to discard it.
    if (!exited && !liftedEarly && lengthMs >= static_cast<int>(MIN_CLIP_MS))
        return host->clipKept(clipId, lengthMs);
    if (m_speechController)
        (void)m_speechController->speechFileDelete(clipId);
    host->clipDropped(clipId);
    // The early lift had its tip when the recording began.
    if (!exited && !liftedEarly)
        host->showRecordingTip(kit::localized("chat_record_time_notenough"));
}

void ClipRecorder::recordFailed()
{
    auto host = m_host.lock();
    m_recordView->close();
    if (!host)
        return;
    // The failure may come before recordBegan(), with the waiting notice still up, so it is closed
    // here as well.
    host->closeRecordingWait();
    host->recordingEnded();
}

} // namespace zelmora
