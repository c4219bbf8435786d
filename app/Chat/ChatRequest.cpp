/*
 * Turns a filled request into the action that carries it: action() uses the method and the
 * parameter text, the other two the form fields. The catalog goes along in each case, as an
 * argument or as a tag, so a delegate can tell which request was answered.
 */
#include "Chat/ChatRequest.h"

#include "Connect/FileDownload.h"
#include "Connect/TFHttpAsyncAction.h"
#include "Connect/THttpAsyncAction.h"

namespace zelmora {

std::shared_ptr<THttpAsyncAction> ChatRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

std::shared_ptr<TFHttpAsyncAction> ChatRequest::formAction(kit::Value files,
    std::weak_ptr<TFHttpAsyncActionDelegate> delegate) const
{
    auto action = TFHttpAsyncAction::create(url, fields, std::move(files), std::move(delegate));
    action->setTag(catalog);
    return action;
}

std::shared_ptr<FileDownload> ChatRequest::downloadAction(kit::Value dataObject,
    std::weak_ptr<TFHttpAsyncActionDelegate> delegate) const
{
    auto action = FileDownload::create(url, fields, std::move(dataObject), std::move(delegate));
    // Set before the action is handed out, so the limits are in place when it is queued.
    action->setReplyKind(RequestLimits::Kind::Picture);
    action->setTag(catalog);
    return action;
}

} // namespace zelmora
