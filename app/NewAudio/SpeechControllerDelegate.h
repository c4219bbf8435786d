#pragma once

#include <cstdint>
#include <string>

namespace zelmora {

class SpeechController;

// Why an upload or download failed: the code as decimal text ("-3" when no reply came or the reply
// was no clip) and a text.
struct SpeechError {
    std::string retcode;
    std::string error;
    bool operator==(const SpeechError&) const = default;
};

// Every report of a voice clip controller, on the main thread.
class SpeechControllerDelegate {
public:
    virtual ~SpeechControllerDelegate() = default;

    virtual void speechRecordBegan(SpeechController&, const std::string& msgId) = 0;
    // After every capture buffer (about every 40 ms): ms recorded and the level, 0 to 32768.
    virtual void speechRecord(SpeechController&, const std::string& /*msgId*/, uint32_t /*changeTime*/,
        uint32_t /*volum*/) { }
    // Also with length 0 after a failed start.
    virtual void speechRecordFinished(SpeechController&, const std::string& msgId, int speechLength) = 0;
    // The recording failed to start, or one was asked for while one runs (then with a fresh id that
    // names no file).
    virtual void speechRecordError(SpeechController&, const std::string& msgId) = 0;

    virtual void speechPlayBegan(SpeechController&, const std::string& msgId) = 0;
    virtual void speechPlay(SpeechController&, const std::string& /*msgId*/, uint32_t /*changeTime*/,
        uint32_t /*totallyTime*/) { }
    virtual void speechPlayFinished(SpeechController&, const std::string& msgId) = 0;
    virtual void speechPlayError(SpeechController&, const std::string& msgId) = 0;

    virtual void speechUploadBegan(SpeechController&, const std::string& /*msgId*/) { }
    // The service took the clip, and its file now carries the new id.
    virtual void speechUploadSuccessed(SpeechController&, const std::string& msgId, const std::string& newMsgId) = 0;
    virtual void speechUploadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) = 0;

    virtual void speechDownloadBegan(SpeechController&, const std::string& /*msgId*/) { }
    // The clip file is there, downloaded or found.
    virtual void speechDownloadSuccessed(SpeechController&, const std::string& msgId) = 0;
    virtual void speechDownloadFailed(SpeechController&, const std::string& msgId, const SpeechError& error) = 0;
};

} // namespace zelmora
