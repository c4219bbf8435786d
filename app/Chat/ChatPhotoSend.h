#pragma once

// The chat screen's photos: a picked picture is kept as a JPEG file "<message id>.jpg" in the
// member's "Image" folder, shown at once as a sending photo message, uploaded to the photo service
// and then sent over the chat link with the file id the service gave it; received and stored photos
// whose file is missing are downloaded into that folder. Uploads and downloads run in the screen's
// request queue keyed by the message id, so a second request for the same message while one runs
// is dropped.
//
// A photo stays "sending" (1) from the pick until the link's acknowledgement; a refused or failed
// upload marks it failed (2), as does a failed download. Reports reach the screen through a weak
// link; main thread only.

#include "Chat/PendingChatMessages.h"
#include "Connect/TFHttpAsyncActionDelegate.h"
#include "kit/foundation/Object.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class ChatMessage;
class ChatViewController;

class ChatPhotoSend final : public kit::Object, public TFHttpAsyncActionDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double JPEG_QUALITY = 0.9;

    static std::shared_ptr<ChatPhotoSend> create(std::weak_ptr<ChatViewController> screen);
    ChatPhotoSend(Private, std::weak_ptr<ChatViewController> screen);

    // The photo file of a message id in the member's "Image" folder; nothing for an empty or unsafe
    // id.
    static std::optional<std::filesystem::path> photoPath(const std::string& msgId);
    static bool photoExists(const std::string& msgId);
    static void deletePhoto(const std::string& msgId);

    // Writes the picture and adds its message; nothing happens when the file cannot be written.
    void sendImage(const kit::ui::Image& image);
    void upload(const std::shared_ptr<ChatMessage>& message);
    // Sets status 1 and fetches the picture of a received or stored photo; one whose id names no
    // file fails at once.
    void download(const std::shared_ptr<ChatMessage>& message);

    void tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info) override;
    void tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string& error) override;
    void tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction& action,
        const std::filesystem::path& path) override;

private:
    void uploaded(const std::shared_ptr<ChatMessage>& message, const kit::Value& info);
    void downloaded(const std::shared_ptr<ChatMessage>& message);
    void failed(const std::shared_ptr<ChatMessage>& message, uint32_t tag);
    // The screen and the messages the finished action was for; the action leaves the queue.
    std::vector<std::shared_ptr<ChatMessage>> finish(TFHttpAsyncAction& action,
        std::shared_ptr<ChatViewController>& screen);

    std::weak_ptr<ChatViewController> m_screen;
    PendingChatMessages m_waiting;
};

} // namespace zelmora
