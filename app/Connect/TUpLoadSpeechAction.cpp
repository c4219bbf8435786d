/*
 * Posts local files with the fields of a parameter text. The base action keeps the parameters,
 * renews their token and handles the reply; startAction adds the file dictionary, and upload
 * progress is passed on through notifySent.
 */
#include "Connect/TUpLoadSpeechAction.h"

#include "Connect/TMutableURLRequest.h"

#include "kit/foundation/Value.h"

namespace zelmora {

std::shared_ptr<TUpLoadSpeechAction> TUpLoadSpeechAction::create(std::string url, std::string parameters,
    kit::Value uploadSpeech, uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate)
{
    auto action = std::make_shared<TUpLoadSpeechAction>(Private {}, std::move(url), std::move(parameters),
        std::move(uploadSpeech), catalog, std::move(delegate));
    action->observeTokenStatus();
    return action;
}

TUpLoadSpeechAction::TUpLoadSpeechAction(Private, std::string url, std::string parameters, kit::Value files,
    uint32_t catalog, std::weak_ptr<THttpAsyncActionDelegate> delegate)
    : THttpAsyncAction(Private {}, std::move(url), "POST", catalog, std::move(delegate))
    , m_fileDictionary(std::move(files))
{
    setParameters(std::move(parameters));
}

void TUpLoadSpeechAction::startAction()
{
    // The files are read from their paths at every start, so a restart sends what they hold at
    // that moment. A dictionary that is no object sends the fields alone.
    startConnection(TMutableURLRequest::requestPostWithFile(m_fileDictionary, baseUrlStr(), parameters().value_or("")));
}

void TUpLoadSpeechAction::connectionDidSendBodyData(kit::UrlConnection& connection, long long,
    long long totalBytesWritten, long long totalBytesExpectedToWrite)
{
    // Progress of a connection that is no longer current is not reported.
    if (isCurrentConnection(connection))
        notifySent(totalBytesWritten, totalBytesExpectedToWrite);
}

} // namespace zelmora
