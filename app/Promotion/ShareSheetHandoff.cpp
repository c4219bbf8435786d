/*
 * Adapts the action sheet to the hand-off interface and packs web pages and pictures into
 * messenger requests. The sheet's buttons only call the opener's send block with a scene number;
 * the opener then calls sendWebPage or sendImage with that number to do the sending.
 */
#include "Promotion/ShareSheetHandoff.h"

#include "Promotion/ShareActionSheet.h"

#include "kit/foundation/Log.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/services/MessengerApi.h"

namespace zelmora {

std::shared_ptr<MessengerShareSheet> ShareSheetHandoff::make(kit::ui::Rect frame, Blocks blocks)
{
    auto sheet = ShareActionSheet::initWithFrame(frame);
    auto send = std::move(blocks.send);
    // An empty send block is not wrapped, since calling it would throw; the buttons then do
    // nothing but close the sheet.
    if (send) {
        sheet->setSendWeiXin([send] { send(kSceneSession); });
        sheet->setSendWeiXinFriend([send] { send(kSceneTimeline); });
    }
    // Without a dismiss block the sheet stays up, as it slides away only when one is set.
    sheet->setDismissBlock(std::move(blocks.dismiss));
    return std::make_shared<ShareSheetHandoff>(std::move(sheet));
}

// The opener has to add this view to its own and take it out again, usually in its dismiss block.
std::shared_ptr<kit::ui::View> ShareSheetHandoff::view() { return m_sheet; }

void ShareSheetHandoff::showSheet() { m_sheet->show(); }

bool ShareSheetHandoff::isMessengerInstalled() const
{
    return kit::services::MessengerApi::isMessengerInstalled();
}

void ShareSheetHandoff::sendWebPage(const WebPage& page, int scene)
{
    kit::services::MessengerMessage message;
    message.kind = kit::services::MessengerMessage::Kind::WebPage;
    // Any number other than the timeline's goes to a chat, so an unexpected scene is not posted
    // publicly.
    message.scene = scene == kSceneTimeline ? kit::services::MessengerScene::Timeline : kit::services::MessengerScene::Session;
    message.description = page.description;
    if (page.thumbnail)
        message.thumbData = kit::media::ImageEncoder::jpegRepresentation(*page.thumbnail, 0.9);
    message.webpageUrl = page.url;
    // A refusal is only logged; the opener gets no return value to act on.
    if (!kit::services::MessengerApi::sendRequest(message))
        kit::log::info("messenger: the web page was not accepted");
}

// The picture goes as JPEG at the lowest quality, which keeps the message small.
void ShareSheetHandoff::sendImage(const Picture& picture, int scene)
{
    // The encoder needs a picture to work on, so without one nothing is sent or logged.
    if (!picture.image)
        return;
    kit::services::MessengerMessage message;
    message.kind = kit::services::MessengerMessage::Kind::Image;
    message.scene = scene == kSceneTimeline ? kit::services::MessengerScene::Timeline
                                            : kit::services::MessengerScene::Session;
    message.title = picture.title;
    message.thumbData = kit::media::ImageEncoder::jpegRepresentation(*picture.image, 0.9);
    message.imageData = kit::media::ImageEncoder::jpegRepresentation(*picture.image, 0);
    if (!kit::services::MessengerApi::sendRequest(message))
        kit::log::info("messenger: the picture was not accepted");
}

} // namespace zelmora
