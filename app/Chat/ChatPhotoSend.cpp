/*
 * Carries photos between their files, the request queue and the chat screen. Sending writes the
 * JPEG, shows the message, uploads the file and passes the message on with the file id the service
 * returned; downloading fetches the picture of a message that lacks its file. Messages wait in
 * m_waiting under their id, and all three action reports go through finish(), which clears the
 * queue entry and gives back the messages that still have a row. The screen is held weakly, and
 * once it is gone the work ends quietly.
 */
#include "Chat/ChatPhotoSend.h"

#include "Chat/ChatPayRequests.h"
#include "Chat/ChatViewController.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/FileDownload.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/TFHttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ChatMessage.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

std::string loginToken()
{
    // Read for each request instead of being kept, so a request carries the token stored at that
    // moment.
    return ShareData::sharedInstance().deviceInfo()->token;
}

} // namespace

std::shared_ptr<ChatPhotoSend> ChatPhotoSend::create(std::weak_ptr<ChatViewController> screen)
{
    // The constructor is public for make_shared, but its Private argument can only be named inside
    // the class, which leaves create() as the way to make one.
    return std::make_shared<ChatPhotoSend>(Private {}, std::move(screen));
}

ChatPhotoSend::ChatPhotoSend(Private, std::weak_ptr<ChatViewController> screen)
    : m_screen(std::move(screen))
{
}

std::optional<std::filesystem::path> ChatPhotoSend::photoPath(const std::string& msgId)
{
    if (msgId.empty())
        return std::nullopt; // ".jpg" would be one file for every photo without an id.
    return ZelmoraLocalData::safeFilePath(ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Image"),
        msgId + ".jpg");
}

bool ChatPhotoSend::photoExists(const std::string& msgId)
{
    auto path = photoPath(msgId);
    return path && kit::FileManager::fileExists(*path);
}

void ChatPhotoSend::deletePhoto(const std::string& msgId)
{
    if (auto path = photoPath(msgId); path && kit::FileManager::fileExists(*path))
        (void)kit::FileManager::removeItem(*path);
}

void ChatPhotoSend::sendImage(const kit::ui::Image& image)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    auto message = std::make_shared<ChatMessage>();
    // A new message must bring its id from its constructor: without one photoPath() gives nothing
    // and the send ends below.
    auto path = photoPath(message->msgId);
    auto jpeg = kit::media::ImageEncoder::jpegRepresentation(image, JPEG_QUALITY);
    // The file is written before the message is added, so a photo that cannot be encoded or stored
    // leaves no row behind.
    if (!path || jpeg.empty() || kit::FileManager::writeFileAtomically(*path, jpeg).isError()) {
        kit::log::warning("chat: the photo could not be kept");
        return;
    }
    message->isAck = true;
    message->friendUid = screen->peerUid();
    message->msgStatus = ChatMessage::kStatusSending;
    message->msgType = ChatMessage::kPhotoType;
    message->createdAt = ChatViewController::wholeSecondsNow();
    message->isRead = true;
    // The row must exist before the upload answers, because finish() drops messages that have
    // none.
    screen->appendChatMessage(message);
    upload(message);
}

void ChatPhotoSend::upload(const std::shared_ptr<ChatMessage>& message)
{
    auto screen = m_screen.lock();
    auto path = photoPath(message->msgId);
    if (!screen || !path)
        return;
    auto request =
        ChatPayRequests::photoUpload(ShareData::sharedInstance().currentUid(), message->friendUid, loginToken());
    auto action = request.formAction({ { "upload_file", path->string() } }, weakSelf<ChatPhotoSend>());
    // The id is the action's key in the queue and the way finish() gets back to the message.
    action->setDataObject(message->msgId);
    // Registered before the action is queued, so the answer finds it. If the queue refuses the
    // action, the message still waits under the same id and shares the running action's answer.
    m_waiting.add(message);
    (void)screen->actionQueue()->addTFAction(action); // Refused: the running upload answers.
}

void ChatPhotoSend::download(const std::shared_ptr<ChatMessage>& message)
{
    auto screen = m_screen.lock();
    if (!screen)
        return;
    if (!photoPath(message->msgId)) // Nowhere to keep it.
        return screen->refreshChatView(*message, ChatMessage::kStatusFailed);
    screen->refreshChatView(*message, ChatMessage::kStatusSending);
    // linkURL holds the service's file id, the same field that uploaded() fills for a sent photo.
    auto request = ChatPayRequests::photoDownload(ShareData::sharedInstance().currentUid(), message->friendUid,
        message->linkURL, loginToken());
    auto action = request.downloadAction(message->msgId, weakSelf<ChatPhotoSend>());
    m_waiting.add(message);
    (void)screen->actionQueue()->addTFAction(action); // Refused: the running download answers.
}

// `screen` is filled for the callers to hold while they loop. uploaded(), downloaded() and
// failed() lock m_screen again without testing it, which works only while that pointer keeps the
// screen alive. With the screen gone the list is empty, so none of them runs.
std::vector<std::shared_ptr<ChatMessage>> ChatPhotoSend::finish(TFHttpAsyncAction& action,
    std::shared_ptr<ChatViewController>& screen)
{
    screen = m_screen.lock();
    if (!screen)
        return {};
    kit::Value id = action.dataObject(); // `action` may be gone once it leaves the queue.
    // Done even if no message is left to report to, so that the same id can be queued again.
    screen->actionQueue()->removeTFAction(id);
    auto messages = id.is_string() ? m_waiting.take(id.get<std::string>())
                                   : std::vector<std::shared_ptr<ChatMessage>> {};
    std::erase_if(messages, [&](const auto& message) { return screen->rowOf(*message) < 0; }); // Deleted meanwhile.
    return messages;
}

void ChatPhotoSend::tFHttpAsyncActionDidFinishWithInfo(TFHttpAsyncAction& action, const kit::Value& info)
{
    std::shared_ptr<ChatViewController> screen;
    // Read before finish(), because the action may be destroyed when it leaves the queue.
    uint32_t tag = action.tag();
    for (const auto& message : finish(action, screen)) {
        if (tag == ChatPayRequests::CATALOG_PHOTO_UPLOAD)
            uploaded(message, info);
        else
            failed(message, tag); // A download that answered text instead of a picture.
    }
}

void ChatPhotoSend::tFHttpAsyncActionDidFailWithError(TFHttpAsyncAction& action, const std::string&)
{
    std::shared_ptr<ChatViewController> screen;
    // Must also be read before finish() removes the action; failed() needs it to tell an upload
    // from a download.
    uint32_t tag = action.tag();
    for (const auto& message : finish(action, screen))
        failed(message, tag);
}

void ChatPhotoSend::tFHttpAsyncActionDidFinishDownloadingWithFilePath(TFHttpAsyncAction& action,
    const std::filesystem::path&)
{
    std::shared_ptr<ChatViewController> screen;
    // No tag is needed here, as a saved file is taken to mean a download.
    for (const auto& message : finish(action, screen))
        downloaded(message);
}

void ChatPhotoSend::uploaded(const std::shared_ptr<ChatMessage>& message, const kit::Value& info)
{
    auto screen = m_screen.lock();
    // A missing retcode reads as 0 and so counts as a failure; 1 alone is success.
    if (getIntValueForKey(info, "retcode", 0) != 1)
        return failed(message, ChatPayRequests::CATALOG_PHOTO_UPLOAD);
    // Stored before the hand-over, since the message goes out over the link with this id.
    message->linkURL = getWholeStringValueForKey(info, "file_id", "");
    // Stays "sending" until the link acknowledges the photo frame.
    screen->handToHub(message);
}

void ChatPhotoSend::downloaded(const std::shared_ptr<ChatMessage>& message)
{
    auto screen = m_screen.lock();
    screen->refreshChatView(*message, ChatMessage::kStatusDelivered);
    int index = screen->rowOf(*message);
    // A message without a row has nothing to reload or scroll to, though its status has been
    // updated.
    if (index < 0)
        return;
    screen->reloadRow(index, kit::ui::TableViewRowAnimation::Fade);
    screen->myTableView()->scrollToRowAtIndexPath({ 0, index }, kit::ui::TableViewScrollPosition::Top, true);
}

void ChatPhotoSend::failed(const std::shared_ptr<ChatMessage>& message, uint32_t tag)
{
    auto screen = m_screen.lock();
    // A failed upload is a message that was not sent and goes through the screen's send failure
    // path; a failed download only changes the photo's status.
    if (tag == ChatPayRequests::CATALOG_PHOTO_UPLOAD)
        return screen->markSendFailed(message);
    screen->refreshChatView(*message, ChatMessage::kStatusFailed);
}

} // namespace zelmora
