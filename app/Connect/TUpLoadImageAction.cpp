/*
 * Posts one image together with the fields of a parameter text. The base action keeps the URL,
 * parameters and delegate and handles the reply, while this class builds the body in startAction,
 * for a first start and a restart alike. Progress of the connection goes to the delegate through
 * notifySent.
 */
#include "Connect/TUpLoadImageAction.h"

#include "Connect/TMutableURLRequest.h"

namespace zelmora {

std::shared_ptr<TUpLoadImageAction> TUpLoadImageAction::create(std::string url, std::string parameters,
    std::shared_ptr<const kit::ui::Image> uploadImage, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate)
{
    auto action = std::make_shared<TUpLoadImageAction>(Private {}, std::move(url), std::move(parameters),
        std::move(uploadImage), catalog, std::move(delegate));
    action->observeTokenStatus();
    return action;
}

TUpLoadImageAction::TUpLoadImageAction(Private, std::string url, std::string parameters,
    std::shared_ptr<const kit::ui::Image> image, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate)
    : THttpAsyncAction(Private {}, std::move(url), "POST", catalog, std::move(delegate))
    , m_localImage(std::move(image))
{
    // Kept in the base class, where putCurrentToken can replace the token before a restart.
    setParameters(std::move(parameters));
}

void TUpLoadImageAction::startAction()
{
    // Stands in when no image is set, as the request builder takes a reference.
    static const kit::ui::Image noImage(0, 0);
    startConnection(TMutableURLRequest::requestPostWithImage(m_localImage ? *m_localImage : noImage, baseUrlStr(),
        parameters().value_or("")));
}

void TUpLoadImageAction::connectionDidSendBodyData(kit::UrlConnection& connection, long long, long long totalBytesWritten,
    long long totalBytesExpectedToWrite)
{
    if (isCurrentConnection(connection))
        notifySent(totalBytesWritten, totalBytesExpectedToWrite);
}

} // namespace zelmora
