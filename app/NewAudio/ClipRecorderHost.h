#pragma once

#include <memory>
#include <string>

namespace kit::ui {
class View;
}

namespace zelmora {

// What a screen that records clips with a held button does at each step of the recording. The
// recorder calls it on the main thread.
class ClipRecorderHost {
public:
    virtual ~ClipRecorderHost() = default;

    // The view the recording overlay covers while the clip is recorded.
    virtual std::shared_ptr<kit::ui::View> recordingOverlayParent() = 0;
    virtual void showRecordingWait(const std::string& text) = 0;
    virtual void closeRecordingWait() = 0;
    // A short clip's "too short" tip.
    virtual void showRecordingTip(const std::string& text) = 0;
    // Whom a released clip is addressed to (as decimal text).
    virtual std::string clipAddressee() = 0;

    // Before the recording starts: the screen locks what must not be touched meanwhile, stops
    // playback and lets go of an earlier clip.
    virtual void recordingWillBegin() = 0;
    // The recording runs under `clipId` and the overlay is up.
    virtual void recordingBegan(const std::string& /*clipId*/) { }
    // The recording is over (finished or failed) and the overlay gone.
    virtual void recordingEnded() = 0;
    // A released clip long enough to keep.
    virtual void clipKept(const std::string& clipId, int lengthMs) = 0;
    // A clip too short or dragged off; its file is already deleted.
    virtual void clipDropped(const std::string& clipId) = 0;
};

} // namespace zelmora
